#pragma once

#include <juce_core/juce_core.h>

// The parameters' texts need this below the widget toolkit, whose graphic helpers it belongs
// to by name (ui/toolkit/ZELGraphicHelpers.h includes it).
namespace ZELGraphicHelpers
{
/** A copy of text with the four accidental signs written in ASCII: sharp "#", flat "b",
    double sharp "##", double flat "bb". Hosts and fonts without the signs read this form. */
juce::String getEscapedMusicNoteString (const juce::String& text);
} // namespace ZELGraphicHelpers
