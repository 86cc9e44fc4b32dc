// Accidental signs written in ASCII for fonts and hosts that lack them.
#include "parameters/ZELMusicNoteText.h"

#include <gtest/gtest.h>

namespace
{
TEST (EscapedMusicNoteString, WritesTheFourSignsInAscii)
{
    using ZELGraphicHelpers::getEscapedMusicNoteString;
    // Each accidental sign, given as UTF-8 bytes, becomes the ASCII spelling in its expected
    // string, one or two characters long. Text that already uses ASCII # and b, or has no signs,
    // comes back unchanged.
    EXPECT_EQ (getEscapedMusicNoteString (juce::CharPointer_UTF8 ("C\xe2\x99\xaf" "4")), "C#4");
    EXPECT_EQ (getEscapedMusicNoteString (juce::CharPointer_UTF8 ("E\xe2\x99\xad")), "Eb");
    EXPECT_EQ (getEscapedMusicNoteString (juce::CharPointer_UTF8 ("F\xf0\x9d\x84\xaa")), "F##");
    EXPECT_EQ (getEscapedMusicNoteString (juce::CharPointer_UTF8 ("B\xf0\x9d\x84\xab")), "Bbb");
    EXPECT_EQ (getEscapedMusicNoteString ("2.50 kHz"), "2.50 kHz");
    EXPECT_EQ (getEscapedMusicNoteString ("C# and b"), "C# and b");
}
} // namespace
