// Text from outside made fit to lay out: words wider than a line broken where they meet its end,
// and texts cut to what a card shows.
#include "constants/ZELInterfaceFonts.h"
#include "ui/toolkit/ZELShownText.h"

#include <gtest/gtest.h>

namespace
{
namespace Fonts = ZELInterfaceDefines::Fonts;

// A text and whether breaking must change it.
struct BreakCase
{
    const char* name;
    juce::String text;
    bool changed;
};

// Prints only the name, so a failure does not dump texts of thousands of characters.
void PrintTo (const BreakCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongWords : public ::testing::TestWithParam<BreakCase> {};

TEST_P (LongWords, AreBrokenWhereTheyMeetTheLineEndAndNothingElseChanges)
{
    const auto& c = GetParam();
    const auto font = Fonts::INTERTEXT_SM();
    const float lineWidth = 365.0f;

    const auto broken = ZELShownText::breakLongWords (c.text, font, lineWidth);

    EXPECT_EQ (broken != c.text, c.changed);
    // Only newlines may be added: with every newline removed, the two texts must be the same.
    EXPECT_EQ (broken.removeCharacters ("\n"), c.text.removeCharacters ("\n"));

    juce::StringArray words;
    // Every word, split at spaces and newlines, must fit the line width.
    words.addTokens (broken, " \n", "");

    for (const auto& word : words)
        EXPECT_LE (font.getStringWidthFloat (word), lineWidth) << word.substring (0, 20);

    // A broken word fills its lines: the next character would not have fitted.
    juce::StringArray lines;
    lines.addLines (broken);

    for (int i = 0; i + 1 < lines.size(); ++i)
    {
        // A line without spaces, followed by a line that does not start with one, is a piece of a
        // broken word; its next character must have taken it to within 1 pixel of the width.
        if (! lines[i].containsChar (' ') && lines[i].isNotEmpty() && ! lines[i + 1].startsWithChar (' ') && lines[i + 1].isNotEmpty())
        {
            EXPECT_GT (font.getStringWidthFloat (lines[i] + lines[i + 1].substring (0, 1)), lineWidth - 1.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, LongWords, ::testing::Values (
    BreakCase { "short_words_untouched", "Filters got faster and the editor opens sooner.\nFixes", false },
    BreakCase { "wide_letters", juce::String::repeatedString ("W", 2000), true },
    BreakCase { "narrow_letters", juce::String::repeatedString ("il", 1000), true },
    BreakCase { "long_word_between_short_ones", "See " + juce::String::repeatedString ("abc", 300) + " for more\nand then", true },
    BreakCase { "wide_characters", juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\xbc\xa2\xc3\xa9"), 400), true },
    BreakCase { "white_space_kept", "  two  blanks\t\ttabs  ", false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CardTexts, AreCutWithAnEllipsisOnlyWhenLonger)
{
    EXPECT_EQ (ZELShownText::capLength ("Short", 5), "Short");
    // "Longer" is 6 characters, above the cap of 5, so it keeps 4 and adds the ellipsis character
    // (U+2026), making 5 in all.
    EXPECT_EQ (ZELShownText::capLength ("Longer", 5), "Long" + juce::String::charToString (0x2026));
    // The cap counts characters, not UTF-8 bytes, so a multi-byte text capped at 2 keeps its first
    // character and the ellipsis.
    EXPECT_EQ (ZELShownText::capLength (juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9"), 2),
               juce::String::fromUTF8 ("\xc3\xa9") + juce::String::charToString (0x2026));
}
} // namespace
