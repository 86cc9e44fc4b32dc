#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <ostream>
#include <sys/types.h>

namespace orveltest
{
/** The outcome of one run of orvel-host. */
struct HostRun
{
    int exitCode = -1;
    juce::String output;   // standard output and standard error together
};

/** One of the built plug-in bundles a host test runs through, named by its format in test names. */
struct BundleCase
{
    const char* format;
    const char* bundle;
    friend void PrintTo (const BundleCase& c, std::ostream* os) { *os << c.format; }
};

/** Runs orvel-host with the given arguments and waits for it (at most timeoutMs). While it
    runs, whileRunning (when given) is called every few milliseconds with the child's process id. */
HostRun runHost (const juce::String& hostBinary, const juce::StringArray& arguments, int timeoutMs = 120000,
                 const std::function<void (pid_t)>& whileRunning = {});

/** Writes a 32-bit float WAV file. */
void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

/** Reads a WAV file whole; fails the current test when it cannot. */
juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr);

/** Seeded white noise at the given peak. */
juce::AudioBuffer<float> makeNoise (int channels, int samples, float peak = 0.5f, juce::int64 seed = 42);
} // namespace orveltest
