#pragma once

// Music vocabulary shared by every module: note names, enharmonic alternatives, the note-name
// patterns, scale, voicing, tuning and sound-matching names. Built at load after the accidental
// signs (inline variables initialise in include order) and never changed.

#include "constants/ZELSpecialCharacters.h"

#include <map>
#include <regex>

/** The twelve pitch classes, position = semitones above C. */
inline const juce::StringArray ZELNoteStringsSharp {
    "C", "C" + ZELSpecialCharacters::SharpSymbol, "D", "D" + ZELSpecialCharacters::SharpSymbol, "E", "F",
    "F" + ZELSpecialCharacters::SharpSymbol, "G", "G" + ZELSpecialCharacters::SharpSymbol, "A",
    "A" + ZELSpecialCharacters::SharpSymbol, "B"
};

inline const juce::StringArray ZELNoteStringsFlat {
    "C", "D" + ZELSpecialCharacters::FlatSymbol, "D", "E" + ZELSpecialCharacters::FlatSymbol, "E", "F",
    "G" + ZELSpecialCharacters::FlatSymbol, "G", "A" + ZELSpecialCharacters::FlatSymbol, "A",
    "B" + ZELSpecialCharacters::FlatSymbol, "B"
};

/** The sharp name, a slash and the flat name for the black keys. */
inline const juce::StringArray ZELNoteStringsMix {
    "C", "C" + ZELSpecialCharacters::SharpSymbol + "/D" + ZELSpecialCharacters::FlatSymbol, "D",
    "D" + ZELSpecialCharacters::SharpSymbol + "/E" + ZELSpecialCharacters::FlatSymbol, "E", "F",
    "F" + ZELSpecialCharacters::SharpSymbol + "/G" + ZELSpecialCharacters::FlatSymbol, "G",
    "G" + ZELSpecialCharacters::SharpSymbol + "/A" + ZELSpecialCharacters::FlatSymbol, "A",
    "A" + ZELSpecialCharacters::SharpSymbol + "/B" + ZELSpecialCharacters::FlatSymbol, "B"
};

/** Each sharp-list name to its alternative spelling. */
inline const std::map<juce::String, juce::String> ZELSharpEnharmonics {
    { "C", "B" + ZELSpecialCharacters::SharpSymbol },
    { "C" + ZELSpecialCharacters::SharpSymbol, "B" + ZELSpecialCharacters::DoubleSharpSymbol },
    { "D", "C" + ZELSpecialCharacters::DoubleSharpSymbol },
    { "D" + ZELSpecialCharacters::SharpSymbol, "E" + ZELSpecialCharacters::FlatSymbol },
    { "E", "D" + ZELSpecialCharacters::DoubleSharpSymbol },
    { "F", "E" + ZELSpecialCharacters::SharpSymbol },
    { "F" + ZELSpecialCharacters::SharpSymbol, "E" + ZELSpecialCharacters::DoubleSharpSymbol },
    { "G", "F" + ZELSpecialCharacters::DoubleSharpSymbol },
    { "G" + ZELSpecialCharacters::SharpSymbol, "A" + ZELSpecialCharacters::FlatSymbol },
    { "A", "G" + ZELSpecialCharacters::DoubleSharpSymbol },
    { "A" + ZELSpecialCharacters::SharpSymbol, "B" + ZELSpecialCharacters::FlatSymbol },
    { "B", "A" + ZELSpecialCharacters::DoubleSharpSymbol }
};

/** Each flat-list name to its alternative spelling. */
inline const std::map<juce::String, juce::String> ZELFlatEnharmonics {
    { "C", "D" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "D" + ZELSpecialCharacters::FlatSymbol, "C" + ZELSpecialCharacters::SharpSymbol },
    { "D", "E" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "E" + ZELSpecialCharacters::FlatSymbol, "F" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "E", "F" + ZELSpecialCharacters::FlatSymbol },
    { "F", "G" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "G" + ZELSpecialCharacters::FlatSymbol, "F" + ZELSpecialCharacters::SharpSymbol },
    { "G", "A" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "A" + ZELSpecialCharacters::FlatSymbol, "G" + ZELSpecialCharacters::SharpSymbol },
    { "A", "B" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "B" + ZELSpecialCharacters::FlatSymbol, "C" + ZELSpecialCharacters::DoubleFlatSymbol },
    { "B", "C" + ZELSpecialCharacters::FlatSymbol }
};

namespace ZELNoteHelpers
{
/** An upper-cased note name with octave: letter, optional "#" or "B" (flat), and a one-digit
    octave with optional sign. Groups: 1 letter, 2 accidental, 3 octave. */
inline const std::regex ZELNoteRegexPatternUppercase { "^([A-G])([#B])?([-+]?[0-9])$" };

/** The same without the octave. Groups: 1 letter, 2 accidental. */
inline const std::regex ZELNoteNoOctaveRegexPatternUppercase { "^([A-G])([#B])?$" };
} // namespace ZELNoteHelpers

inline const juce::StringArray ZELScaleTypeStrings {
    "Major", "Minor", "Harmonic Major", "Harmonic Minor", "Dorian", "Phrygian", "Lydian",
    "Mixolydian", "Locrian", "Pentatonic Major", "Pentatonic Minor", "Phrygian Dominant",
    "Lydian Dominant", "Hungarian Minor", "Minor Blues", "Major Blues", "Hirajoshi",
    "Melodic Minor", "Super Locrian"
};

inline const juce::StringArray ZELVoicingTypesString {
    "Root", "1st Inv.", "2nd Inv.", "3rd Inv.", "4th Inv.", "Spread 1", "Spread 2", "Stacked",
    "Super Sus.", "Low Power"
};

inline const juce::StringArray ZELTuningModeStrings { "Key", "Fixed", "Ratio", "Scale" };

namespace ZELMatchingHelpers
{
inline const juce::StringArray MatchingModeNames {
    "MFCC L1", "Mel dB L1", "Spectral KL", "Mel KL", "Mel Wasserstein-1"
};
} // namespace ZELMatchingHelpers
