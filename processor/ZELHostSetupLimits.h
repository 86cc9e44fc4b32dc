#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace juce
{
class AudioProcessor;
}

/** What the plug-in prepares for, whatever a host announces (a careless or broken host once
    asked for a negative rate, infinity, or blocks of 2^31 samples, and the instance tried to
    allocate gigabytes or crashed).

    - Sample rates from 1 kHz to 3.072 MHz are taken: the fastest audio interfaces run at
      768 kHz, hosts that run plug-ins oversampled at four times that. A rate that is not
      finite or lies outside is refused.
    - A block length of 1 to 65,536 samples is prepared as announced; a longer one is prepared
      at 65,536 (blocks longer than that run in slices of it: the plug-in's buffers then stay
      the size of a real host's largest). A length of 0 or less is refused.

    A refused or bounded setup writes one log line. The wrappers check a host's setup here
    before anything is prepared and answer a refusal as their format says; the processor's own
    preparation checks again, for any other caller.

    Threads: any; nothing is shared but the log. */
namespace ZELHostSetupLimits
{
constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 3072000.0;
constexpr int maxPreparedBlockLength = 65536;

/** The block length to prepare for, or nothing when the setup is refused; writes the one log
    line of a refused or bounded setup, naming the host's call. */
std::optional<int> check (juce::AudioProcessor* processor, const char* callName, double sampleRate, juce::int64 maxBlockLength);
} // namespace ZELHostSetupLimits
