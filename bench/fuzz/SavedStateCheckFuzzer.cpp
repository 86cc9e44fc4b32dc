// libFuzzer target: orvel-host's check of a saved state file (host/SavedStateCheck), as every
// command runs it before a restore, for both formats and both kinds of plug-in: the first byte
// picks the format (its lowest bit set: VST3, else LV2) and whether the plug-in is Orvel Filter
// (the next bit); the rest is the file. The check reads a VST3 state with JUCE's XML parser and
// an LV2 state with the lilv JUCE bundles, which must neither crash nor hang on it; besides what
// the sanitizers report, libFuzzer's -malloc_limit_mb and -rss_limit_mb stop a run on an
// allocation of what a file claims but does not hold, and -timeout on a check that does not end.
#include "bench/fuzz/FuzzProcessorRig.h"

#include "host/SavedStateCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvelfuzz::prepareEnvironment();
    juce::initialiseJuce_GUI();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;

    const bool isVST3 = (data[0] & 1) != 0;
    const bool isOrvelFilter = (data[0] & 2) != 0;
    const juce::MemoryBlock state (data + 1, size - 1);
    orvelhost::SavedStateCheck::whyNotTaken (state, isVST3, isOrvelFilter);
    return 0;
}
