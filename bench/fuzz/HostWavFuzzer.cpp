// libFuzzer target: arbitrary bytes as orvel-host's --in file, read by its WAV reader
// (host/WavFile.cpp) as a render reads it. Besides what the sanitizers report, a run stops when
// the reader gives audio it should have refused (no channels or more than two, a rate outside
// the band) or more samples than the file's bytes can hold.
#include "bench/fuzz/FuzzProcessorRig.h"

#include "host/HostError.h"
#include "host/WavFile.h"
#include "samples/ZELAudioFileIntake.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace
{
juce::File inputFile;

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "host WAV fuzzer: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvelfuzz::prepareEnvironment();
    inputFile = juce::File (juce::SystemStats::getEnvironmentVariable ("VARNOCK_ROOT", {}))
                    .getChildFile ("fuzzed-input-" + juce::String ((int) ::getpid()) + ".wav");

    // The reader's warning about a file that holds less than it claims goes to standard error
    // for every such input; the sanitizers write their reports without the stream.
    std::cerr.rdbuf (nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    inputFile.replaceWithData (data, size);

    try
    {
        const auto contents = orvelhost::readWavFile (inputFile);
        const auto& audio = contents.audio;
        using Limits = ZELAudioFileIntake::Limits;

        require (audio.getNumChannels() == 1 || audio.getNumChannels() == 2, "a channel count the host refuses");
        require (contents.sampleRate >= Limits::minSampleRate && contents.sampleRate <= Limits::maxSampleRate, "a rate outside the band");
        require ((juce::int64) audio.getNumSamples() * audio.getNumChannels() <= (juce::int64) size, "more samples than the file's bytes hold");
    }
    catch (const orvelhost::HostError&)
    {
    }

    return 0;
}
