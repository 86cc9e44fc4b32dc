#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

class ZELParameter;

/** What a parameter remembers across mapping switches, and the unit conversion between a
    frequency, a note, a time and a tempo-synced division. One per parameter, owned by it. */
class ZELParameterMappingConversion
{
public:
    explicit ZELParameterMappingConversion (ZELParameter& owner) : mOwner (owner) {}

    /** Mappings whose values can be converted into one another through a length in seconds. */
    static bool isMappingSupported (const juce::Identifier& mappingId);

    /** The value E in the units of oldMapping expressed in the units of newMapping at the tempo,
        before snapping; nothing when no conversion rule joins the two. */
    static std::optional<float> convert (float value, const juce::Identifier& oldMapping,
                                         const juce::Identifier& newMapping, float bpm);

    /** The mapping in force after the last switch (empty before the first), and the mapped
        value recorded with it. */
    juce::Identifier getLastMapping() const;
    float getLastMappedValue() const { return lastMappedValue.load(); }

    /** Records the owner's mapping at mappingIndex (-1 for none), with or without a value. */
    void remember (int mappingIndex);
    void remember (int mappingIndex, float mappedValue);
    void rememberValue (float mappedValue) { lastMappedValue.store (mappedValue); }

private:
    ZELParameter& mOwner;

    // The mapping is kept as the owner's mapping index, so that replacing it is a lock-free
    // exchange that never allocates; its name is read from the owner's table row.
    std::atomic<int> lastMappingIndex { -1 };
    std::atomic<float> lastMappedValue { 0.0f };
};
