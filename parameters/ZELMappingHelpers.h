#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Tempo-sync helpers: the length in seconds of musical divisions at a tempo, a mapped value
    read as seconds, and the nearest division for a length. Pure functions. A tempo below
    1 beat per minute (or not a number) counts as 1. */
namespace ZELMappingHelpers
{
/** Division lengths in quarter-note beats. Each "Inverted" table is its forward table reversed. */
extern const std::array<double, 31> ZELTimeDivision;
extern const std::array<double, 31> ZELTimeDivisionInverted;
extern const std::array<double, 16> ZELWholeTimeDivision;
extern const std::array<double, 16> ZELWholeTimeDivisionInverted;
extern const std::array<double, 8> ZELTripletTimeDivision;
extern const std::array<double, 8> ZELTripletTimeDivisionInverted;
extern const std::array<double, 8> ZELDottedTimeDivision;
extern const std::array<double, 8> ZELDottedTimeDivisionInverted;

/** Length in seconds (despite the name) of one division at the tempo; -1 for an index
    outside the table. */
double samples_per_time_division (double tempo, int division);
double samples_per_time_division_inverted (double tempo, int division);
double samples_per_time_division_whole (double tempo, int division);
double samples_per_time_division_triplet (double tempo, int division);
double samples_per_time_division_dotted (double tempo, int division);
double samples_per_time_division_whole_inverted (double tempo, int division);
double samples_per_time_division_triplet_inverted (double tempo, int division);
double samples_per_time_division_dotted_inverted (double tempo, int division);

/** A value in the units of the mapping read as seconds: a note or frequency as its period, a
    time as itself, a tempo-sync position as its division's length. Other mappings: the value. */
double time_mapping_to_seconds (double value, const juce::Identifier& mappingId, double tempo);

/** The nearest division of the table to a length (ties go to the longer one); a length above
    the last entry gives the entry count, one past the last index. */
int get_closest_whole_time_division_index (float seconds, float tempo);
int get_closest_triplet_time_division_index (float seconds, float tempo);
int get_closest_dotted_time_division_index (float seconds, float tempo);

/** The nearest position for a length in the units of a tempo-sync mapping; 0 for any other. */
int get_closest_time_division_index_for_mapping_type (float seconds, const juce::Identifier& mappingId, float tempo);
} // namespace ZELMappingHelpers
