// The note vocabulary and the note-name pattern the note texts rely on.
#include "constants/ZELNoteVocabulary.h"

#include <gtest/gtest.h>

namespace
{
// Kept as juce::String so that "C" + sharp yields a juce::String that compares directly with the
// list entries.
const juce::String sharp = ZELSpecialCharacters::SharpSymbol;
const juce::String flat = ZELSpecialCharacters::FlatSymbol;

// The three lists are indexed by semitone above C. Index 1 is C sharp and index 10 is B flat, as
// the last three checks show. Only the accidentals tell the lists apart: the Mix list writes both
// spellings joined by a slash.
TEST (NoteVocabulary, ListsAgreeOnNaturalsAndSpellAccidentalsWithTheSigns)
{
    // ASSERT rather than EXPECT, so the indexing below never runs past the end of a short list.
    ASSERT_EQ (ZELNoteStringsSharp.size(), 12);
    ASSERT_EQ (ZELNoteStringsFlat.size(), 12);
    ASSERT_EQ (ZELNoteStringsMix.size(), 12);

    // The seven natural notes, counted in semitones from C at 0.
    for (int natural : { 0, 2, 4, 5, 7, 9, 11 })
    {
        EXPECT_EQ (ZELNoteStringsSharp[natural], ZELNoteStringsFlat[natural]);
        EXPECT_EQ (ZELNoteStringsSharp[natural], ZELNoteStringsMix[natural]);
    }

    EXPECT_EQ (ZELNoteStringsSharp[1], "C" + sharp);
    EXPECT_EQ (ZELNoteStringsFlat[10], "B" + flat);
    EXPECT_EQ (ZELNoteStringsMix[1], "C" + sharp + "/D" + flat);
}

// The sharp map has twelve keys and gives each key its spelling on the sharp side, for example C
// to B sharp. E sharp is a value only, never a key. The flat map goes the other way: E to F flat,
// and B flat to C double flat.
TEST (NoteVocabulary, EnharmonicMaps)
{
    EXPECT_EQ (ZELSharpEnharmonics.size(), 12u);
    EXPECT_EQ (ZELSharpEnharmonics.at ("C"), "B" + sharp);
    EXPECT_EQ (ZELSharpEnharmonics.at ("F"), "E" + sharp);
    EXPECT_EQ (ZELSharpEnharmonics.at ("D" + sharp), "E" + flat);
    // count rather than at, because at would throw for a missing key instead of failing the check.
    EXPECT_EQ (ZELSharpEnharmonics.count ("E" + sharp), 0u);

    EXPECT_EQ (ZELFlatEnharmonics.at ("B" + flat), "C" + ZELSpecialCharacters::DoubleFlatSymbol);
    EXPECT_EQ (ZELFlatEnharmonics.at ("E"), "F" + flat);
    EXPECT_EQ (ZELFlatEnharmonics.at ("D" + flat), "C" + sharp);

    // The keys are gathered in the map's own iteration order. The expected text therefore fixes
    // that order: a name comes right before the same name with the flat sign appended, as in "A A"
    // + flat.
    juce::StringArray keys;
    for (const auto& [key, value] : ZELFlatEnharmonics)
        keys.add (key);

    EXPECT_EQ (keys.joinIntoString (" "),
               "A A" + flat + " B B" + flat + " C D D" + flat + " E E" + flat + " F G G" + flat);
}

// One search: the text, which of the two uppercase patterns to use, and whether a match is
// expected.
struct PatternCase
{
    const char* text;
    bool withOctave;
    bool matches;
};

class NotePattern : public ::testing::TestWithParam<PatternCase> {};

// regex_search matches anywhere in the text. So the rejected " C3", and "G3" against the pattern
// without an octave, only fail if the patterns are anchored at both ends.
TEST_P (NotePattern, MatchesUpperCaseNoteNamesOnly)
{
    const auto& c = GetParam();
    const auto& pattern = c.withOctave ? ZELNoteHelpers::ZELNoteRegexPatternUppercase
                                       : ZELNoteHelpers::ZELNoteNoOctaveRegexPatternUppercase;
    // Streaming c.text names the failing case in the output.
    EXPECT_EQ (std::regex_search (std::string (c.text), pattern), c.matches) << c.text;
}

// Accepted octaves are one digit with an optional minus, as in "DB-1", so "C10" fails. A second
// letter B, or a plus sign, counts as an accidental. Only one accidental is allowed ("C##3"
// fails), letters must be A to G in upper case, and the octave pattern requires an octave ("C"
// fails).
INSTANTIATE_TEST_SUITE_P (Cases, NotePattern, ::testing::Values (
    PatternCase { "C3", true, true }, PatternCase { "C#3", true, true }, PatternCase { "DB-1", true, true },
    PatternCase { "A+4", true, true }, PatternCase { "BB0", true, true },
    PatternCase { "c3", true, false }, PatternCase { "C10", true, false }, PatternCase { "H3", true, false },
    PatternCase { "C##3", true, false }, PatternCase { "C", true, false }, PatternCase { " C3", true, false },
    PatternCase { "C\xe2\x99\xaf" "3", true, false },
    PatternCase { "G", false, true }, PatternCase { "F#", false, true }, PatternCase { "BB", false, true },
    PatternCase { "G3", false, false }));

// Group 1 is the letter, group 2 the accidental and group 3 the octave. In "BB0" the second B is
// read as the accidental, not as a second note.
TEST (NotePattern, GroupsAreLetterAccidentalOctave)
{
    std::smatch groups;
    const std::string text = "BB0";
    ASSERT_TRUE (std::regex_search (text, groups, ZELNoteHelpers::ZELNoteRegexPatternUppercase));
    EXPECT_EQ (groups[1].str(), "B");
    EXPECT_EQ (groups[2].str(), "B");
    EXPECT_EQ (groups[3].str(), "0");

    const std::string plain = "B3";
    ASSERT_TRUE (std::regex_search (plain, groups, ZELNoteHelpers::ZELNoteRegexPatternUppercase));
    // With no accidental, group 2 is unmatched rather than matched empty, so callers must test
    // matched before reading it.
    EXPECT_FALSE (groups[2].matched);
    EXPECT_EQ (groups[3].str(), "3");
}

// An index check at the last position (18 of 19) pins both the length and the order of the scale
// names.
TEST (NoteVocabulary, NameLists)
{
    EXPECT_EQ (ZELScaleTypeStrings.size(), 19);
    EXPECT_EQ (ZELScaleTypeStrings[18], "Super Locrian");
    EXPECT_EQ (ZELVoicingTypesString.size(), 10);
    EXPECT_EQ (ZELTuningModeStrings.joinIntoString (","), "Key,Fixed,Ratio,Scale");
    EXPECT_EQ (ZELMatchingHelpers::MatchingModeNames[4], "Mel Wasserstein-1");
}
} // namespace
