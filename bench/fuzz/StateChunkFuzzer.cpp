// libFuzzer target: the plug-in state loader (setStateInformation) on a running instance. Each
// input is restored as a host would restore a saved state, after the instance has been put back
// to a known state; the audio thread runs throughout and aborts on output that is not finite,
// and an instance that does not play again after the restore aborts too.
#include "bench/fuzz/FuzzProcessorRig.h"

#include <cstdint>

namespace
{
orvelfuzz::FuzzProcessorRig* rig = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvelfuzz::prepareEnvironment();
    juce::initialiseJuce_GUI();

    // A low rate and long blocks: a fade is two blocks each way, so restores are quick.
    rig = new orvelfuzz::FuzzProcessorRig (22050.0, 512);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    rig->returnToFirstState();

    rig->restoreAndSettle (data, size);
    rig->housekeeping();
    return 0;
}
