/*
 * Drives ZELStringHelpers::convertCase through a table of UTF-8 inputs, each with a ZELTextCase
 * and its expected result. The table covers unchanged, lower, upper, capitalised and sentence
 * case, with and without restored abbreviations, and re-cases ASCII letters only. Further tests
 * cover empty text under every case value, out-of-range case values, and the flag arguments of
 * toCapitalizedCase. They also check that toSentenceCase ignores its third argument, that
 * restoreSpecialWords restores only whole blank-separated words, and that getUtf8PrefixLength cuts
 * a byte budget back to a character boundary.
 */
#include "core/ZELStringHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Builds the String from UTF-8 explicitly, so the byte escapes in the table are read as multi-byte
// characters rather than as single 8-bit characters.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

struct CaseConversion
{
    const char* input;       // UTF-8
    ZELTextCase textCase;
    const char* expected;    // UTF-8
};

class ConvertCaseTest : public ::testing::TestWithParam<CaseConversion> {};

TEST_P (ConvertCaseTest, GivesTheExpectedText)
{
    const auto& c = GetParam();
    EXPECT_EQ (ZELStringHelpers::convertCase (utf8 (c.input), c.textCase), utf8 (c.expected))
        << "input '" << c.input << "', case " << (int) c.textCase;
}

using TC = ZELTextCase;

// Capitalised and sentence forms trim the outer blanks but keep inner runs of blanks and tabs. An
// apostrophe or hyphen starts a new capital, and a word that begins with a digit keeps a lowercase
// rest. An abbreviation is restored after a blank or an opening bracket, but not when punctuation
// follows it inside the word, so "lfo:" gives "Lfo:" while "(hz)" gives "(Hz)".
INSTANTIATE_TEST_SUITE_P (Cases, ConvertCaseTest, ::testing::Values (
    // Dispatch: unchanged, lower and upper case.
    CaseConversion { " Mixed Case ", TC::Unchanged, " Mixed Case " },
    CaseConversion { "Mixed Case", TC::Lower, "mixed case" },
    CaseConversion { "Mixed Case", TC::Upper, "MIXED CASE" },

    // Capitalised words, with and without the abbreviations.
    CaseConversion { "lfo rate", TC::CapitalizedWithSpecialWords, "LFO Rate" },
    CaseConversion { "filter khz", TC::CapitalizedWithSpecialWords, "Filter kHz" },
    CaseConversion { "lfo rate", TC::Capitalized, "Lfo Rate" },
    CaseConversion { "  LFO RATE  ", TC::CapitalizedWithSpecialWords, "LFO Rate" },
    CaseConversion { "  LFO RATE  ", TC::Capitalized, "Lfo Rate" },
    CaseConversion { "mp3 file", TC::CapitalizedWithSpecialWords, "MP3 File" },
    CaseConversion { "a  lfo", TC::CapitalizedWithSpecialWords, "A  LFO" },
    CaseConversion { "lfo: rate", TC::CapitalizedWithSpecialWords, "Lfo: Rate" },
    CaseConversion { "(hz) range", TC::CapitalizedWithSpecialWords, "(Hz) Range" },
    CaseConversion { "rock'n'roll", TC::Capitalized, "Rock'N'Roll" },
    CaseConversion { "low-pass", TC::Capitalized, "Low-Pass" },
    CaseConversion { "3d view", TC::Capitalized, "3d View" },
    CaseConversion { "tab\tseparated", TC::Capitalized, "Tab\tSeparated" },

    // Sentence case.
    CaseConversion { "CUTOFF IN KHZ", TC::SentenceWithSpecialWords, "Cutoff in kHz" },
    CaseConversion { "db range", TC::SentenceWithSpecialWords, "dB range" },
    CaseConversion { "hp filter at 2 khz", TC::SentenceWithSpecialWords, "HP filter at 2 kHz" },
    CaseConversion { "hp filter at 2 khz", TC::Sentence, "Hp filter at 2 khz" },
    CaseConversion { "42 voices", TC::Sentence, "42 Voices" },
    CaseConversion { "  two  blanks  ", TC::SentenceWithSpecialWords, "Two  blanks" },

    // Text outside ASCII is never classified or re-cased here; it keeps its code points, and a
    // word that starts with it keeps its own first letter.
    CaseConversion { "\xc3\xa9" "cole de musique", TC::Capitalized, "\xc3\xa9" "cole De Musique" },
    CaseConversion { "\xc3\xa9" "lan vital", TC::Sentence, "\xc3\xa9" "lan vital" },
    CaseConversion { "caf\xc3\xa9 \xe2\x99\xaf" "lfo", TC::CapitalizedWithSpecialWords, "Caf\xc3\xa9 \xe2\x99\xaf" "lfo" },
    CaseConversion { "\xe2\x80\xa2 lfo \xe2\x80\xa2 hz", TC::CapitalizedWithSpecialWords, "\xe2\x80\xa2 LFO \xe2\x80\xa2 Hz" },
    CaseConversion { "\xf0\x9d\x84\xaa" " sharp", TC::Sentence, "\xf0\x9d\x84\xaa" " sharp" }));

class EmptyTextTest : public ::testing::TestWithParam<int> {};

TEST_P (EmptyTextTest, StaysEmpty)
{
    EXPECT_EQ (ZELStringHelpers::convertCase ({}, (ZELTextCase) GetParam()), juce::String());
}

// Values 0 to 7 are tried, and empty input must give an empty String for each of them.
INSTANTIATE_TEST_SUITE_P (EveryCase, EmptyTextTest, ::testing::Range (0, 8));

TEST (StringHelpers, UnknownCaseValueReturnsTheTextUnchanged)
{
    // For these values the text keeps even its outer blanks, so no trimming or re-casing takes
    // place.
    EXPECT_EQ (ZELStringHelpers::convertCase (" Some TEXT ", (ZELTextCase) 7), " Some TEXT ");
    EXPECT_EQ (ZELStringHelpers::convertCase (" Some TEXT ", (ZELTextCase) -1), " Some TEXT ");
}

TEST (StringHelpers, CapitalisingWithoutTrimKeepsOuterBlanks)
{
    // By these two results, the second argument restores abbreviations and the third trims. With
    // trimming off, both outer and inner blanks stay as they were.
    EXPECT_EQ (ZELStringHelpers::toCapitalizedCase ("  LFO RATE ", false, false), "  Lfo Rate ");
    EXPECT_EQ (ZELStringHelpers::toCapitalizedCase ("  lfo  rate ", true, false), "  LFO  Rate ");
}

TEST (StringHelpers, SentenceCaseIgnoresItsThirdArgument)
{
    EXPECT_EQ (ZELStringHelpers::toSentenceCase (" MIDI in ", true, true),
               ZELStringHelpers::toSentenceCase (" MIDI in ", true, false));
}

TEST (StringHelpers, RestoringWordsKeepsEverySpacing)
{
    EXPECT_EQ (ZELStringHelpers::restoreSpecialWords ("  lfo   bpm "), "  LFO   BPM ");
    // A word followed by a comma is not a whole word here, so it stays lowercase. Empty input
    // gives empty output.
    EXPECT_EQ (ZELStringHelpers::restoreSpecialWords ("lfo,"), "lfo,");
    EXPECT_EQ (ZELStringHelpers::restoreSpecialWords (""), "");
}

TEST (StringHelpers, AUtf8BeginningNeverEndsInsideACharacter)
{
    // kept is the largest byte count no greater than maxBytes that ends on a character boundary.
    // For example, two three-byte characters with room for five bytes keep three. A stray
    // continuation byte counts as one byte on its own, so the last case keeps 2.
    struct Case { const char* bytes; size_t maxBytes; size_t kept; };

    // "a", "é" (2 bytes), "€" (3), "😀" (4), then a stray continuation byte.
    const Case cases[] { { "abc", 10, 3 }, { "abc", 2, 2 }, { "", 4, 0 },
                         { "a\xc3\xa9", 2, 1 }, { "a\xc3\xa9", 3, 3 },
                         { "\xe2\x82\xac\xe2\x82\xac", 5, 3 }, { "\xe2\x82\xac", 1, 0 },
                         { "ab\xf0\x9f\x98\x80", 5, 2 }, { "ab\xf0\x9f\x98\x80", 6, 6 },
                         { "a\x80\x80", 2, 2 } };

    for (const auto& c : cases)
        EXPECT_EQ (ZELStringHelpers::getUtf8PrefixLength (c.bytes, std::strlen (c.bytes), c.maxBytes), c.kept)
            << c.bytes << " at " << c.maxBytes;
}
} // namespace
