#pragma once

#include <juce_graphics/juce_graphics.h>

/** Bounds on text from outside (the update service, files on disk) before it is laid out: JUCE
    lays out every character it is given, and fits a word wider than its line by trying it one
    character shorter at a time, so a long text or a long word would hold the message thread for
    seconds and draw lines millions of pixels wide. Pure functions; message thread or any other. */
namespace ZELShownText
{
/** The most characters of one issue text a card shows: its title and prompt take one line, its
    message at most four. */
inline constexpr int maxCardTextCharacters = 500;

/** At most maxCharacters of text; a text that was cut ends with an ellipsis. */
juce::String capLength (const juce::String& text, int maxCharacters);

/** text with a line feed put into every word wider than lineWidth in font, where the word meets
    the line's end, so that no word of the result is wider than a line. White space and every
    other character are kept. Linear in the text's length. */
juce::String breakLongWords (const juce::String& text, const juce::Font& font, float lineWidth);
} // namespace ZELShownText
