#pragma once

// The names of the ways a parameter's value can be read as a time, and the display names of
// tempo-synced lengths, speed factors and ratios. Built at load (inline variables initialise in
// the order of this header wherever it is included) and never changed.

#include <juce_core/juce_core.h>

/** All tempo-synced lengths, shortest first; position i is division i of ZELTimeDivision. */
inline const juce::StringArray ZELTimeDivisionStrings {
    "1/128", "1/64 T", "1/128 D", "1/64", "1/32 T", "1/64 D", "1/32", "1/16 T", "1/32 D", "1/16",
    "1/8 T", "1/16 D", "1/8", "1/4 T", "1/8 D", "1/4", "1/2 T", "1/4 D", "1/2", "1 Bar T",
    "1/2 D", "1 Bar", "1 Bar D", "2 Bar", "3 Bar", "4 Bar", "6 Bar", "8 Bar", "12 Bar", "16 Bar",
    "32 Bar"
};

/** Grid divisions, longest first, each straight length followed by its triplet. */
inline const juce::StringArray ZELDAWGridDivisionStrings {
    "4 Bar", "2 Bar", "1 Bar", "1/2", "1/2 T", "1/4", "1/4 T", "1/8", "1/8 T", "1/16", "1/16 T",
    "1/32", "1/32 T", "1/64", "1/64 T", "1/128", "1/128 T"
};

/** All lengths, longest first. Two texts differ from the forward list read backwards:
    "1.5 Bar" (6 beats) and "1/1 T" (8/3 beats). */
inline const juce::StringArray ZELTimeDivisionInvertedStrings {
    "32 Bar", "16 Bar", "12 Bar", "8 Bar", "6 Bar", "4 Bar", "3 Bar", "2 Bar", "1.5 Bar", "1 Bar",
    "1/2 D", "1/1 T", "1/2", "1/4 D", "1/2 T", "1/4", "1/8 D", "1/4 T", "1/8", "1/16 D",
    "1/8 T", "1/16", "1/32 D", "1/16 T", "1/32", "1/64 D", "1/32 T", "1/64", "1/128 D", "1/64 T",
    "1/128"
};

inline const juce::StringArray ZELWholeTimeDivisionStrings {
    "1/128", "1/64", "1/32", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bar", "3 Bar", "4 Bar",
    "6 Bar", "8 Bar", "12 Bar", "16 Bar", "32 Bar"
};

inline const juce::StringArray ZELWholeTimeDivisionStringsInverted {
    "32 Bar", "16 Bar", "12 Bar", "8 Bar", "6 Bar", "4 Bar", "3 Bar", "2 Bar", "1 Bar", "1/2",
    "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"
};

inline const juce::StringArray ZELTripletTimeDivisionStrings {
    "1/128 T", "1/64 T", "1/32 T", "1/16 T", "1/8 T", "1/4 T", "1/2 T", "1 Bar T"
};

inline const juce::StringArray ZELTripletTimeDivisionStringsInverted {
    "1 Bar T", "1/2 T", "1/4 T", "1/8 T", "1/16 T", "1/32 T", "1/64 T", "1/128 T"
};

inline const juce::StringArray ZELDottedTimeDivisionStrings {
    "1/128 D", "1/64 D", "1/32 D", "1/16 D", "1/8 D", "1/4 D", "1/2 D", "1 Bar D"
};

inline const juce::StringArray ZELDottedTimeDivisionStringsInverted {
    "1 Bar D", "1/2 D", "1/4 D", "1/8 D", "1/16 D", "1/32 D", "1/64 D", "1/128 D"
};

/** Signed lengths: 28 negative (1/128 up to 8 Bar), "0 Bar", 28 positive (8 Bar down to 1/128). */
inline const juce::StringArray ZELTimeDivisionBipolarStrings {
    "-1/128", "-1/64 T", "-1/128 D", "-1/64", "-1/32 T", "-1/64 D", "-1/32", "-1/16 T", "-1/32 D",
    "-1/16", "-1/8 T", "-1/16 D", "-1/8", "-1/4 T", "-1/8 D", "-1/4", "-1/2 T", "-1/4 D", "-1/2",
    "-1 Bar T", "-1/2 D", "-1 Bar", "-1 Bar D", "-2 Bar", "-3 Bar", "-4 Bar", "-6 Bar", "-8 Bar",
    "0 Bar",
    "8 Bar", "6 Bar", "4 Bar", "3 Bar", "2 Bar", "1.5 Bar", "1 Bar", "1/2 D", "1/1 T", "1/2",
    "1/4 D", "1/2 T", "1/4", "1/8 D", "1/4 T", "1/8", "1/16 D", "1/8 T", "1/16", "1/32 D",
    "1/16 T", "1/32", "1/64 D", "1/32 T", "1/64", "1/128 D", "1/64 T", "1/128"
};

/** Signed lengths growing from minus 32 bars through "0" to 32 bars. */
inline const juce::StringArray ZELTimeDivisionBipolarInvertedStrings {
    "-32 Bar", "-16 Bar", "-12 Bar", "-8 Bar", "-6 Bar", "-4 Bar", "-3 Bar", "-2 Bar", "-1.5 Bar",
    "-1 Bar", "-1/2 D", "-1/1 T", "-1/2", "-1/4 D", "-1/2 T", "-1/4", "-1/8 D", "-1/4 T", "-1/8",
    "-1/16 D", "-1/8 T", "-1/16", "-1/32 D", "-1/16 T", "-1/32", "-1/64 D", "-1/32 T", "-1/64",
    "-1/128 D", "-1/64 T", "-1/128",
    "0",
    "1/128", "1/64 T", "1/128 D", "1/64", "1/32 T", "1/64 D", "1/32", "1/16 T", "1/32 D", "1/16",
    "1/8 T", "1/16 D", "1/8", "1/4 T", "1/8 D", "1/4", "1/2 T", "1/4 D", "1/2", "1 Bar T",
    "1/2 D", "1 Bar", "1 Bar D", "2 Bar", "3 Bar", "4 Bar", "6 Bar", "8 Bar", "12 Bar", "16 Bar",
    "32 Bar"
};

inline const juce::StringArray ZELSpeedString {
    "Freeze", "x 1/8", "x 1/4", "x 1/3", "x 1/2", "x 2/3", "x 3/4", "x 1", "x 1.5", "x 2", "x 3", "x 4"
};

inline const juce::StringArray ZELBipolarSpeedString {
    "x -2", "x -1.5", "x -1", "x -7/8", "x -3/4", "x -2/3", "x -5/8", "x -1/2", "x -3/8", "x -1/3",
    "x -1/4", "x -1/8", "Freeze", "x 1/8", "x 1/4", "x 1/3", "x 3/8", "x 1/2", "x 5/8", "x 2/3",
    "x 3/4", "x 7/8", "x 1", "x 1.5", "x 2"
};

inline const juce::StringArray ZELRatioPercentStrings {
    "0%", "12.5%", "25%", "50%", "75%", "100%", "150%", "200%", "300%", "400%", "600%", "800%"
};

inline const juce::StringArray ZELRatioStrings {
    "0:0", "1:8", "1:4", "1:2", "1:1.5", "1:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "8:1"
};

/** The value-mapping names that read a value as a time. Each text equals its constant's name,
    so an identifier built later from the same text is the same pooled object. */
namespace TimeMappingIDs
{
inline const juce::Identifier NoteToMS { "NoteToMS" };
inline const juce::Identifier Hz { "Hz" };
inline const juce::Identifier Time { "Time" };
inline const juce::Identifier TimeInverted { "TimeInverted" };
inline const juce::Identifier NoteNameToMidiNote { "NoteNameToMidiNote" };
inline const juce::Identifier SyncRate { "SyncRate" };
inline const juce::Identifier SyncRateZeroStart { "SyncRateZeroStart" };
inline const juce::Identifier SyncRateWhole { "SyncRateWhole" };
inline const juce::Identifier SyncRateTriplet { "SyncRateTriplet" };
inline const juce::Identifier SyncRateDotted { "SyncRateDotted" };
inline const juce::Identifier SyncRateInverted { "SyncRateInverted" };
inline const juce::Identifier SyncRateWholeInverted { "SyncRateWholeInverted" };
inline const juce::Identifier SyncRateTripletInverted { "SyncRateTripletInverted" };
inline const juce::Identifier SyncRateDottedInverted { "SyncRateDottedInverted" };
} // namespace TimeMappingIDs
