/*
 * Tempo-sync arithmetic. Small constexpr helpers build the division tables: each inverted table is
 * its forward table reversed, and the triplet and dotted tables are the straight table scaled.
 * lengthOf turns one table entry into seconds at a tempo. time_mapping_to_seconds goes from a
 * mapped value to seconds. The get_closest functions go the other way and search the same tables
 * for the nearest entry, so a sync position converted to seconds and then back returns to that
 * position.
 */
#include "parameters/ZELMappingHelpers.h"
#include "constants/ZELValueMappingIdentifiers.h"

#include <cmath>

namespace ZELMappingHelpers
{
namespace
{
// Entry i of the result is entry N-1-i of the table, so each inverted table is derived from its
// forward one and the two cannot drift apart.
template <size_t N>
constexpr std::array<double, N> reversed (const std::array<double, N>& table)
{
    std::array<double, N> result {};

    for (size_t i = 0; i < N; ++i)
        result[i] = table[N - 1 - i];

    return result;
}

// These are the straight lengths from 1/32 up to 4 beats. The triplet and dotted tables are this
// one scaled, so all three have 8 entries and share indices.
constexpr std::array<double, 8> straightUpToABar { 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0 };

// For example, factor 1.5 turns the entry 1/4 into 3/8, and factor 1/1.5 turns it into 1/6.
template <size_t N>
constexpr std::array<double, N> scaled (const std::array<double, N>& table, double factor)
{
    std::array<double, N> result {};

    for (size_t i = 0; i < N; ++i)
        result[i] = table[i] * factor;

    return result;
}

double secondsPerBeat (double tempo)
{
    // A tempo below 1, a negative tempo and NaN (every comparison with NaN is false) are all taken
    // as 1 bpm, so this never divides by zero or goes negative. At 120 bpm a beat lasts 0.5 s.
    return 60.0 / (tempo >= 1.0 ? tempo : 1.0);
}

template <size_t N>
double lengthOf (const std::array<double, N>& table, double tempo, int division)
{
    // An index outside the table gives -1 instead of reading past the array.
    if (division < 0 || division >= (int) N)
        return -1.0;

    // For example, ZELTimeDivision[15] is 1 beat, which at 120 bpm gives 0.5 s.
    return table[(size_t) division] * secondsPerBeat (tempo);
}

// A mapped value read as a table position; positions far outside any table stay outside.
int positionOf (double roundedValue)
{
    // The 1e6 bound keeps the int cast defined. A huge, infinite or NaN value would not fit in an
    // int, so it becomes -1, and lengthOf then rejects it.
    return std::abs (roundedValue) < 1.0e6 ? (int) roundedValue : -1;
}

// This is a linear search that relies on the table being in ascending order. At the first entry
// longer than the duration, it picks the nearer of that entry and the one before it; only a strict
// > picks the shorter one, so ties go to the longer. A duration below entry 0 returns 0 at i = 1.
// For example, at 120 bpm in the whole table, 0.2 s lies between 0.125 and 0.25; 0.05 is not
// greater than 0.075, so the result is 4.
template <size_t N>
int nearestDivision (float duration, float tempo, const std::array<double, N>& table)
{
    auto d = [&] (size_t i) { return (float) lengthOf (table, tempo, (int) i); };

    if (duration == d (0))
        return 0;

    for (size_t i = 1; i < N; ++i)
    {
        if (duration == d (i))
            return (int) i;

        if (duration < d (i))
            return d (i) - duration > duration - d (i - 1) ? (int) i - 1 : (int) i;
    }

    return (int) N;
}

// The entry of the first 30 divisions nearest to duration (the longest, 32 bars, is never
// chosen); -1 stands for the zero step below the first entry when zeroStart is set.
int nearestSyncRateEntry (float duration, float tempo, bool zeroStart)
{
    auto d = [&] (int i) { return (float) lengthOf (ZELTimeDivision, tempo, i); };

    // Only entries 0 to 29 are searched, so entry 30, the longest, is never chosen.
    for (int i = 0; i < 30; ++i)
    {
        if (duration == d (i))
            return i;

        if (duration < d (i))
        {
            // Below the first entry, with zeroStart set, a duration nearer to 0 than to d(0) maps
            // to -1, the zero step; otherwise the result is entry 0. For example, at 120 bpm d(0)
            // is 0.015625 s; for 0.005 s, 0.0106 > 0.005, so the result is -1.
            if (i == 0)
                return zeroStart && d (0) - duration > duration ? -1 : 0;

            return d (i) - duration > duration - d (i - 1) ? i - 1 : i;
        }
    }

    // A length beyond entry 29 is held at 29.
    return 29;
}
} // namespace

// The 31 entries are in ascending order, which the nearest-entry searches rely on; index 15 is one
// beat.
const std::array<double, 31> ZELTimeDivision {
    1.0 / 32, 1.0 / 24, 3.0 / 64, 1.0 / 16, 1.0 / 12, 3.0 / 32, 1.0 / 8, 1.0 / 6, 3.0 / 16, 1.0 / 4,
    1.0 / 3, 3.0 / 8, 1.0 / 2, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3, 3.0 / 2, 2.0, 8.0 / 3,
    3.0, 4.0, 6.0, 8.0, 12.0, 16.0, 24.0, 32.0, 48.0, 64.0,
    128.0
};
const std::array<double, 31> ZELTimeDivisionInverted = reversed (ZELTimeDivision);
const std::array<double, 16> ZELWholeTimeDivision {
    1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 2, 1.0, 2.0, 4.0, 8.0, 12.0, 16.0, 24.0, 32.0, 48.0, 64.0, 128.0
};
const std::array<double, 16> ZELWholeTimeDivisionInverted = reversed (ZELWholeTimeDivision);
const std::array<double, 8> ZELTripletTimeDivision = scaled (straightUpToABar, 1.0 / 1.5);
const std::array<double, 8> ZELTripletTimeDivisionInverted = reversed (ZELTripletTimeDivision);
const std::array<double, 8> ZELDottedTimeDivision = scaled (straightUpToABar, 1.5);
const std::array<double, 8> ZELDottedTimeDivisionInverted = reversed (ZELDottedTimeDivision);

double samples_per_time_division (double tempo, int division)                  { return lengthOf (ZELTimeDivision, tempo, division); }
double samples_per_time_division_inverted (double tempo, int division)         { return lengthOf (ZELTimeDivisionInverted, tempo, division); }
double samples_per_time_division_whole (double tempo, int division)            { return lengthOf (ZELWholeTimeDivision, tempo, division); }
double samples_per_time_division_triplet (double tempo, int division)          { return lengthOf (ZELTripletTimeDivision, tempo, division); }
double samples_per_time_division_dotted (double tempo, int division)           { return lengthOf (ZELDottedTimeDivision, tempo, division); }
double samples_per_time_division_whole_inverted (double tempo, int division)   { return lengthOf (ZELWholeTimeDivisionInverted, tempo, division); }
double samples_per_time_division_triplet_inverted (double tempo, int division) { return lengthOf (ZELTripletTimeDivisionInverted, tempo, division); }
double samples_per_time_division_dotted_inverted (double tempo, int division)  { return lengthOf (ZELDottedTimeDivisionInverted, tempo, division); }

double time_mapping_to_seconds (double value, const juce::Identifier& id, double tempo)
{
    if (id == TimeMappingIDs::NoteToMS || id == TimeMappingIDs::NoteNameToMidiNote)
        return 1.0 / (440.0f * std::pow (2.0f, ((float) value - 69.0f) / 12.0f));

    if (id == TimeMappingIDs::Hz)
        return 1.0 / value;

    if (id == TimeMappingIDs::Time || id == TimeMappingIDs::TimeInverted)
        return value;

    if (id == TimeMappingIDs::SyncRateZeroStart)
    {
        const auto step = positionOf (std::nearbyint (value));   // halves to even
        // Position 0 is the zero step (0 s), and position p from 1 upward is ZELTimeDivision[p-1].
        // nearestSyncRateEntry(..., true) + 1 uses the same offset on the way back.
        return step == 0 ? 0.0 : samples_per_time_division (tempo, step - 1);
    }

    // A position outside its table, including the -1 from positionOf, makes lengthOf return -1
    // seconds.
    const auto position = positionOf (std::round (value));      // halves away from zero

    if (id == TimeMappingIDs::SyncRate)                 return samples_per_time_division (tempo, position);
    if (id == TimeMappingIDs::SyncRateInverted)         return samples_per_time_division_inverted (tempo, position);
    if (id == TimeMappingIDs::SyncRateWhole)            return samples_per_time_division_whole (tempo, position);
    if (id == TimeMappingIDs::SyncRateTriplet)          return samples_per_time_division_triplet (tempo, position);
    if (id == TimeMappingIDs::SyncRateDotted)           return samples_per_time_division_dotted (tempo, position);
    if (id == TimeMappingIDs::SyncRateWholeInverted)    return samples_per_time_division_whole_inverted (tempo, position);
    if (id == TimeMappingIDs::SyncRateTripletInverted)  return samples_per_time_division_triplet_inverted (tempo, position);
    if (id == TimeMappingIDs::SyncRateDottedInverted)   return samples_per_time_division_dotted_inverted (tempo, position);

    return value;
}

int get_closest_whole_time_division_index (float seconds, float tempo)   { return nearestDivision (seconds, tempo, ZELWholeTimeDivision); }
int get_closest_triplet_time_division_index (float seconds, float tempo) { return nearestDivision (seconds, tempo, ZELTripletTimeDivision); }
int get_closest_dotted_time_division_index (float seconds, float tempo)  { return nearestDivision (seconds, tempo, ZELDottedTimeDivision); }

int get_closest_time_division_index_for_mapping_type (float seconds, const juce::Identifier& id, float tempo)
{
    if (id == TimeMappingIDs::SyncRate)
        return nearestSyncRateEntry (seconds, tempo, false);

    // Adding 1 skips past the zero step, so -1 becomes position 0 and entry e becomes position
    // e+1.
    if (id == TimeMappingIDs::SyncRateZeroStart)
        return nearestSyncRateEntry (seconds, tempo, true) + 1;

    // ZELTimeDivisionInverted[k] is ZELTimeDivision[30-k], so forward entry e is position 30-e.
    // Because e stays between 0 and 29, the result stays between 1 and 30.
    if (id == TimeMappingIDs::SyncRateInverted)
        return 30 - nearestSyncRateEntry (seconds, tempo, false);

    if (id == TimeMappingIDs::SyncRateWhole)
        return get_closest_whole_time_division_index (seconds, tempo);

    if (id == TimeMappingIDs::SyncRateTriplet)
        return get_closest_triplet_time_division_index (seconds, tempo);

    if (id == TimeMappingIDs::SyncRateDotted)
        return get_closest_dotted_time_division_index (seconds, tempo);

    // For a length past the table, nearestDivision returns 16, so 15 - 16 = -1, which is clamped
    // to 0, the longest inverted entry.
    if (id == TimeMappingIDs::SyncRateWholeInverted)
        return juce::jlimit (0, 15, 15 - get_closest_whole_time_division_index (seconds, tempo));

    if (id == TimeMappingIDs::SyncRateTripletInverted)
        return juce::jlimit (0, 7, 7 - get_closest_triplet_time_division_index (seconds, tempo));

    if (id == TimeMappingIDs::SyncRateDottedInverted)
        return juce::jlimit (0, 7, 7 - get_closest_dotted_time_division_index (seconds, tempo));

    // Any mapping that is not tempo-sync has no division and gives 0.
    return 0;
}
} // namespace ZELMappingHelpers
