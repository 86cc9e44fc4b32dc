// Tempo-synced lengths and the nearest division for a length.
#include "parameters/ZELMappingHelpers.h"
#include "constants/ZELValueMappingIdentifiers.h"

#include <gtest/gtest.h>

namespace
{
using namespace ZELMappingHelpers;

// At 120 BPM a beat lasts half a second.
struct DivisionCase
{
    int index;
    const char* name;
    // The expected length at 120 BPM: 1/4 is one beat, 0.5, and 1 Bar is four beats, 2.0.
    double seconds;
};

class DivisionsAt120 : public ::testing::TestWithParam<DivisionCase> {};

TEST_P (DivisionsAt120, LastTheirBeatsAtHalfASecondEach)
{
    const auto& c = GetParam();
    EXPECT_EQ (ZELTimeDivisionStrings[c.index], c.name);
    EXPECT_DOUBLE_EQ (samples_per_time_division (120.0, c.index), c.seconds);
    // The inverted table holds the same entries in reverse, so index 30 - i gives entry i's
    // length. For example, inverted 15 is 1/4 again and inverted 0 is 32 Bar, 64.0.
    EXPECT_DOUBLE_EQ (samples_per_time_division_inverted (120.0, 30 - c.index), c.seconds);
}

// Up to index 20 the entries come in threes: a note, the triplet of the next longer note (1/64 T =
// 2/3 × 1/32 = 1/48), and the dotted note (1/128 D = 3/2 × 1/64 = 3/128). Bar lengths follow from
// 21. Each case is named by its index.
INSTANTIATE_TEST_SUITE_P (Table, DivisionsAt120, ::testing::Values (
    DivisionCase { 0, "1/128", 1.0 / 64 }, DivisionCase { 1, "1/64 T", 1.0 / 48 }, DivisionCase { 2, "1/128 D", 3.0 / 128 },
    DivisionCase { 3, "1/64", 1.0 / 32 }, DivisionCase { 4, "1/32 T", 1.0 / 24 }, DivisionCase { 5, "1/64 D", 3.0 / 64 },
    DivisionCase { 6, "1/32", 1.0 / 16 }, DivisionCase { 7, "1/16 T", 1.0 / 12 }, DivisionCase { 8, "1/32 D", 3.0 / 32 },
    DivisionCase { 9, "1/16", 1.0 / 8 }, DivisionCase { 10, "1/8 T", 1.0 / 6 }, DivisionCase { 11, "1/16 D", 3.0 / 16 },
    DivisionCase { 12, "1/8", 0.25 }, DivisionCase { 13, "1/4 T", 1.0 / 3 }, DivisionCase { 14, "1/8 D", 0.375 },
    DivisionCase { 15, "1/4", 0.5 }, DivisionCase { 16, "1/2 T", 2.0 / 3 }, DivisionCase { 17, "1/4 D", 0.75 },
    DivisionCase { 18, "1/2", 1.0 }, DivisionCase { 19, "1 Bar T", 4.0 / 3 }, DivisionCase { 20, "1/2 D", 1.5 },
    DivisionCase { 21, "1 Bar", 2.0 }, DivisionCase { 22, "1 Bar D", 3.0 }, DivisionCase { 23, "2 Bar", 4.0 },
    DivisionCase { 24, "3 Bar", 6.0 }, DivisionCase { 25, "4 Bar", 8.0 }, DivisionCase { 26, "6 Bar", 12.0 },
    DivisionCase { 27, "8 Bar", 16.0 }, DivisionCase { 28, "12 Bar", 24.0 }, DivisionCase { 29, "16 Bar", 32.0 },
    DivisionCase { 30, "32 Bar", 64.0 }),
    [] (const auto& info) { return std::to_string (info.param.index); });

TEST (TempoSync, SmallerTablesAt120)
{
    // The whole table keeps only the 16 plain entries, so index 15 is 32 Bar (64 s) and its
    // inverted form maps i to 15 - i. The triplet and dotted tables have 8 entries each and are
    // reversed as 7 - i: dotted 7 is 1 Bar D (3 s), and dotted inverted 7 is 1/128 D.
    EXPECT_DOUBLE_EQ (samples_per_time_division_whole (120.0, 0), 1.0 / 64);
    EXPECT_DOUBLE_EQ (samples_per_time_division_whole (120.0, 15), 64.0);
    EXPECT_DOUBLE_EQ (samples_per_time_division_whole_inverted (120.0, 0), 64.0);
    EXPECT_DOUBLE_EQ (samples_per_time_division_triplet (120.0, 7), 4.0 / 3);
    EXPECT_DOUBLE_EQ (samples_per_time_division_triplet_inverted (120.0, 0), 4.0 / 3);
    EXPECT_DOUBLE_EQ (samples_per_time_division_dotted (120.0, 7), 3.0);
    EXPECT_DOUBLE_EQ (samples_per_time_division_dotted_inverted (120.0, 7), 3.0 / 128);
}

TEST (TempoSync, TempoBelowOneCountsAsOne)
{
    // Any tempo below 1, including NaN, counts as 1 BPM, where a beat lasts 60 s, so index 15
    // (1/4, one beat) gives 60.
    for (double tempo : { 0.0, -50.0, 0.5, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_DOUBLE_EQ (samples_per_time_division (tempo, 15), 60.0) << tempo;
}

TEST (TempoSync, IndexOutsideItsTableLastsMinusOneSecond)
{
    // One step past either end of any table gives -1 instead of a clamped entry.
    EXPECT_EQ (samples_per_time_division (120.0, -1), -1.0);
    EXPECT_EQ (samples_per_time_division (120.0, 31), -1.0);
    EXPECT_EQ (samples_per_time_division_whole (120.0, 16), -1.0);
    EXPECT_EQ (samples_per_time_division_triplet (120.0, 8), -1.0);
    EXPECT_EQ (samples_per_time_division_dotted_inverted (120.0, -3), -1.0);
}

//==============================================================================
struct SecondsCase
{
    const char* mapping;
    double value;
    double seconds;

    friend void PrintTo (const SecondsCase& c, std::ostream* os) { *os << c.mapping << " " << c.value; }
};

class TimeMappingToSeconds : public ::testing::TestWithParam<SecondsCase> {};

TEST_P (TimeMappingToSeconds, ReadsTheValueAsALength)
{
    const auto& c = GetParam();
    // The tolerance has an absolute part and a relative part, so it fits both the millisecond note
    // periods and the lengths of many seconds.
    EXPECT_NEAR (time_mapping_to_seconds (c.value, juce::Identifier (c.mapping), 120.0), c.seconds, 1.0e-9 + std::abs (c.seconds) * 1.0e-6);
}

// Note mappings give one period of the note's frequency (note 69 is 440 Hz, so 1/440 s), and Hz
// gives 1/250 = 0.004 s. SyncRate reads the full table at its rounded index (15 is 1/4, 0.5 s),
// and SyncRateInverted reads at 30 - index (8 reads 22, 1 Bar D, 3 s). SyncRateZeroStart makes
// step 0 zero length and step n entry n - 1, so step 2 is 1/64 T, 1/48 s. Indices past the table
// give -1. Time, Percent and SyncRateZeroStartFree return these values as given.
INSTANTIATE_TEST_SUITE_P (Cases, TimeMappingToSeconds, ::testing::Values (
    SecondsCase { "NoteNameToMidiNote", 69.0, 1.0 / 440.0 },
    SecondsCase { "NoteToMS", 81.0, 1.0 / 880.0 },
    SecondsCase { "Hz", 250.0, 0.004 },
    SecondsCase { "Time", 0.3, 0.3 },
    SecondsCase { "TimeInverted", 0.3, 0.3 },
    SecondsCase { "SyncRate", 15.0, 0.5 },
    SecondsCase { "SyncRate", 14.5, 0.5 },       // halves away from zero
    SecondsCase { "SyncRateInverted", 8.0, 3.0 },
    SecondsCase { "SyncRateWhole", 5.0, 0.5 },
    SecondsCase { "SyncRateTriplet", 5.0, 1.0 / 3 },
    SecondsCase { "SyncRateDotted", 5.0, 0.75 },
    SecondsCase { "SyncRateWholeInverted", 10.0, 0.5 },
    SecondsCase { "SyncRateTripletInverted", 2.0, 1.0 / 3 },
    SecondsCase { "SyncRateDottedInverted", 2.0, 0.75 },
    SecondsCase { "SyncRateZeroStart", 0.0, 0.0 },
    SecondsCase { "SyncRateZeroStart", 1.0, 1.0 / 64 },
    SecondsCase { "SyncRateZeroStart", 0.5, 0.0 },        // halves to even
    SecondsCase { "SyncRateZeroStart", 2.5, 1.0 / 48 },   // halves to even: step 2, division 1
    SecondsCase { "SyncRate", 40.0, -1.0 },
    SecondsCase { "SyncRate", 1.0e12, -1.0 },
    SecondsCase { "Percent", 0.7, 0.7 },
    SecondsCase { "SyncRateZeroStartFree", 3.0, 3.0 }));

//==============================================================================
TEST (NearestDivision, WholeTable)
{
    const auto beat = 0.5f;   // 120 BPM
    // At 120 BPM, 0.5 s is 1/4, whole index 5. Both zero and a 1/128 length (1/64 s) land on index
    // 0.
    EXPECT_EQ (get_closest_whole_time_division_index (beat, 120.0f), 5);
    EXPECT_EQ (get_closest_whole_time_division_index (0.0f, 120.0f), 0);
    EXPECT_EQ (get_closest_whole_time_division_index (beat / 32, 120.0f), 0);
    // Halfway between 1 and 2 beats goes to the longer; just below half to the shorter.
    EXPECT_EQ (get_closest_whole_time_division_index (0.75f, 120.0f), 6);
    EXPECT_EQ (get_closest_whole_time_division_index (0.74f, 120.0f), 5);
    // 200 beats is 100 s, beyond 32 Bar's 64 s, and gives 16, one past the whole table's last
    // index.
    EXPECT_EQ (get_closest_whole_time_division_index (200 * beat, 120.0f), 16);
}

TEST (NearestDivision, TripletAndDottedTables)
{
    // 1/3 s is 1/4 T, triplet index 5, and 0.75 s is 1/4 D, dotted index 5. 100 s is longer than
    // every triplet and gives 8, one past that table's last index.
    EXPECT_EQ (get_closest_triplet_time_division_index (1.0f / 3, 120.0f), 5);
    EXPECT_EQ (get_closest_triplet_time_division_index (100.0f, 120.0f), 8);
    EXPECT_EQ (get_closest_dotted_time_division_index (0.75f, 120.0f), 5);
}

struct SyncRateCase
{
    const char* mapping;
    float beats;
    int expected;

    friend void PrintTo (const SyncRateCase& c, std::ostream* os) { *os << c.mapping << " " << c.beats << " beats"; }
};

class NearestSyncRate : public ::testing::TestWithParam<SyncRateCase> {};

TEST_P (NearestSyncRate, PicksThePosition)
{
    const auto& c = GetParam();
    // Multiplying beats by 0.5 turns them into seconds at 120 BPM before the search.
    EXPECT_EQ (get_closest_time_division_index_for_mapping_type (c.beats * 0.5f, juce::Identifier (c.mapping), 120.0f), c.expected);
}

// Each result is in its mapping's own index space. ZeroStart is shifted by one, so 1 beat is 16
// and 200 beats is 30. Inverted mappings count from the long end: 1 beat is 15 in SyncRateInverted
// and 10 (15 - 5) in SyncRateWholeInverted, and 6 beats (3 s, entry 22) is 8. Hz and Percent give
// 0.
INSTANTIATE_TEST_SUITE_P (Cases, NearestSyncRate, ::testing::Values (
    SyncRateCase { "SyncRate", 1.0f, 15 },
    SyncRateCase { "SyncRate", 64.0f, 29 },          // 16 Bar
    SyncRateCase { "SyncRate", 200.0f, 29 },         // the 32 Bar entry is never chosen
    SyncRateCase { "SyncRate", 3.5f, 21 },           // halfway between 3 and 4 beats goes to the longer
    SyncRateCase { "SyncRate", 3.4f, 20 },
    SyncRateCase { "SyncRate", 1.0f / 64, 0 },
    SyncRateCase { "SyncRateZeroStart", 1.0f, 16 },
    SyncRateCase { "SyncRateZeroStart", 0.0f, 0 },
    SyncRateCase { "SyncRateZeroStart", 0.01f, 0 },       // nearer to the zero step
    SyncRateCase { "SyncRateZeroStart", 1.0f / 64, 1 },   // halfway goes to the first entry
    SyncRateCase { "SyncRateZeroStart", 1.0f / 48, 1 },
    SyncRateCase { "SyncRateZeroStart", 200.0f, 30 },
    SyncRateCase { "SyncRateInverted", 1.0f, 15 },
    SyncRateCase { "SyncRateInverted", 6.0f, 8 },
    SyncRateCase { "SyncRateInverted", 200.0f, 1 },
    SyncRateCase { "SyncRateWhole", 200.0f, 16 },          // past the last entry: one past its index
    SyncRateCase { "SyncRateWholeInverted", 200.0f, 0 },
    SyncRateCase { "SyncRateWholeInverted", 1.0f, 10 },
    SyncRateCase { "SyncRateDottedInverted", 1.5f, 2 },
    SyncRateCase { "SyncRateTripletInverted", 200.0f, 0 },
    SyncRateCase { "Hz", 1.0f, 0 },
    SyncRateCase { "Percent", 1.0f, 0 }));
} // namespace
