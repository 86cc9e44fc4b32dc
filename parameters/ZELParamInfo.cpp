/*
 * Builds the node property name for one property of one modulator slot. It prefers a non-empty
 * per-slot override and otherwise joins the base name with the slot number.
 */
#include "parameters/ZELParamInfo.h"

juce::Identifier ZELParamInfo::getModIdentifier (ModulatorPropertyType type, int slot) const
{
    // Returns a reference to whichever argument matches type. DepthModRange, and any value outside
    // the enum, fall through to depthRange.
    auto pick = [type] (const juce::String& amount, const juce::String& bypass, const juce::String& biPolar,
                        const juce::String& remapSkew, const juce::String& depthRange) -> const juce::String&
    {
        switch (type)
        {
            case ModAmount:     return amount;
            case ModBypass:     return bypass;
            case ModBiPolar:    return biPolar;
            case ModRemapSkew:  return remapSkew;
            case DepthModRange: break;
        }

        return depthRange;
    };

    // A negative slot, or one past the override list, skips the overrides, but the fallback still
    // appends the slot. For example, ModBypass at slot 3 with no override gives modBypassBaseName
    // followed by "3".
    if (slot >= 0 && (size_t) slot < modulationNameOverrides.size())
    {
        const auto& o = modulationNameOverrides[(size_t) slot];
        const auto& overrideName = pick (o.modAmountName, o.modBypassName, o.modBiPolarName, o.modRemapSkewName, o.depthModRangeName);

        if (overrideName.isNotEmpty())
            return overrideName;
    }

    return pick (modAmountBaseName, modBypassBaseName, modBiPolarBaseName, modRemapSkewBaseName, depthModRangeBaseName)
           + juce::String (slot);
}
