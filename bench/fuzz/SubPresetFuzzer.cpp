// libFuzzer target: a sub-preset file loaded into a running instance through its preset manager,
// as the preset bar loads one. Each input is written to a file in the user's sub-preset folder
// and loaded with the standard load function of the filter node; the audio thread runs
// throughout and aborts on output that is not finite, and an instance that does not play again
// after the load aborts too.
#include "bench/fuzz/FuzzProcessorRig.h"

#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELSubPresetActions.h"

#include <cstdint>

namespace
{
orvelfuzz::FuzzProcessorRig* rig = nullptr;
juce::File subPresetFile;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvelfuzz::prepareEnvironment();
    juce::initialiseJuce_GUI();

    rig = new orvelfuzz::FuzzProcessorRig (22050.0, 512);
    subPresetFile = ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter").getChildFile ("Fuzzed.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    rig->returnToFirstState();

    subPresetFile.replaceWithData (data, size);

    auto* subPresets = rig->getProcessor().getPresetManagerInterface()->getSubPresetActions();
    subPresets->loadSubPreset (subPresetFile, subPresets->getStandardSubPresetLoadFunction (3), "fuzz", true);
    rig->waitUntilRunningAgain();
    rig->housekeeping();
    return 0;
}
