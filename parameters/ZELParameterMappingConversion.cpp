/*
 * Converts a value between the time, frequency, note and sync-rate mappings when a parameter
 * switches mapping. It also keeps, for its owning parameter, the last mapping index and the value
 * mapped in it. isMappingSupported gates convert, and convert routes each pair through seconds or
 * hertz with the ZELMappingHelpers functions. getLastMapping resolves the stored index against the
 * owner's mapping list.
 */
#include "parameters/ZELParameterMappingConversion.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELMappingHelpers.h"
#include "constants/ZELValueMappingIdentifiers.h"

#include <cmath>

namespace
{
// Built at load, so a switch on the audio thread never builds it.
const juce::Identifier supportedMappings[] {
    "Hz", "Time", "NoteNameToMidiNote", "SyncRate", "SyncRateZeroStart", "SyncRateZeroStartFree",
    "SyncRateWhole", "SyncRateTriplet", "SyncRateDotted", "SyncRateInverted", "SyncRateWholeInverted",
    "SyncRateTripletInverted", "SyncRateDottedInverted"
};
} // namespace

// A linear search over the fixed list above; a name not in it is never converted.
bool ZELParameterMappingConversion::isMappingSupported (const juce::Identifier& mappingId)
{
    return std::find (std::begin (supportedMappings), std::end (supportedMappings), mappingId) != std::end (supportedMappings);
}

std::optional<float> ZELParameterMappingConversion::convert (float value, const juce::Identifier& oldMapping,
                                                             const juce::Identifier& newMapping, float bpm)
{
    using namespace ZELMappingHelpers;

    // Equal-tempered note number with 440 Hz as note 69: 880 Hz gives 12 × 1 + 69 = 81.
    const auto noteForFrequency = [] (float frequency) { return 12.0f * std::log2 (frequency / 440.0f) + 69.0f; };

    // Any mapping converted into Time goes through the helper's seconds. Pairs with neither Time
    // nor Hz on either side reach the final nullopt.
    if (newMapping == TimeMappingIDs::Time)
        return (float) time_mapping_to_seconds (value, oldMapping, bpm);

    if (oldMapping == TimeMappingIDs::Time)
    {
        if (newMapping != TimeMappingIDs::NoteNameToMidiNote)
            return (float) get_closest_time_division_index_for_mapping_type (value, newMapping, bpm);

        // A period in seconds becomes a frequency by its reciprocal: 0.01 s gives 100 Hz, about
        // note 43.35.
        return noteForFrequency (1.0f / value);
    }

    // A frequency is the reciprocal of the old mapping's period in seconds.
    if (newMapping == TimeMappingIDs::Hz)
        return (float) (1.0 / time_mapping_to_seconds (value, oldMapping, bpm));

    if (oldMapping == TimeMappingIDs::Hz)
    {
        if (newMapping != TimeMappingIDs::NoteNameToMidiNote)
            return (float) get_closest_time_division_index_for_mapping_type (1.0f / value, newMapping, bpm);

        return noteForFrequency (value);
    }

    return std::nullopt;
}

juce::Identifier ZELParameterMappingConversion::getLastMapping() const
{
    const auto index = lastMappingIndex.load();
    const auto& mappings = mOwner.getParamInfo().mappings;

    // An index outside the owner's list gives a null Identifier, which the mapping switch treats
    // as having no previous mapping.
    return juce::isPositiveAndBelow (index, mappings.size()) ? mappings.getReference (index).name : juce::Identifier();
}

void ZELParameterMappingConversion::remember (int mappingIndex)
{
    lastMappingIndex.exchange (mappingIndex);
}

void ZELParameterMappingConversion::remember (int mappingIndex, float mappedValue)
{
    // Records the mapping now in effect together with the value expressed in its units.
    lastMappingIndex.exchange (mappingIndex);
    lastMappedValue.store (mappedValue);
}
