#pragma once

#include "parameters/ZELMapping.h"

#include <vector>

/** One row of the parameter table: names, ids, node slot, modulation naming and the value
    mappings of one host parameter. A plain value; copies are independent. */
struct ZELParamInfo
{
    /** The five per-slot modulation properties, in the order of the base names below. */
    enum ModulatorPropertyType
    {
        ModAmount = 0,
        ModBypass,
        ModBiPolar,
        ModRemapSkew,
        DepthModRange
    };

    /** Names that replace "base name + slot" for one modulator slot; empty entries do not. */
    struct ModulationNameOverride
    {
        juce::String modAmountName, modBypassName, modBiPolarName, modRemapSkewName, depthModRangeName;
    };

    juce::String name;
    juce::String hostName;
    juce::String hostId;
    int32_t nodeId = 0;
    int32_t nodeParameterIndex = 0;
    juce::String id;
    int32_t versionHint = 0;
    bool isModulatable = false;
    int32_t modulationChannelBase = -1;
    juce::String modAmountBaseName, modBypassBaseName, modBiPolarBaseName, modRemapSkewBaseName, depthModRangeBaseName;
    int32_t defaultMappingIndex = 0;
    bool hasSwitchableMappings = false;
    juce::Identifier currentMappingPropertyId;
    juce::Array<Mapping> mappings;
    std::vector<ModulationNameOverride> modulationNameOverrides;

    /** The node property of one modulator slot: the slot's override when it has a non-empty
        one for the type, otherwise the base name followed by the slot in decimal. */
    juce::Identifier getModIdentifier (ModulatorPropertyType type, int slot) const;
};
