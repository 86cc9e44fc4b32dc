/*
 * Checks a host's announced sample rate and largest block against the fixed limits, writing one
 * log line for a refusal or a bound and none for a setup that is accepted.
 */
#include "processor/ZELHostSetupLimits.h"

#include "processor/ZELHostCallLog.h"

#include <cmath>

std::optional<int> ZELHostSetupLimits::check (juce::AudioProcessor* processor, const char* callName, double sampleRate,
                                              juce::int64 maxBlockLength)
{
    // Text only for a line that is written: an oversampling change prepares again on the audio
    // thread, which must not allocate.
    if (! std::isfinite (sampleRate) || sampleRate < minSampleRate || sampleRate > maxSampleRate)
    {
        // NaN and infinities are caught by isfinite before the range test; 0 Hz, negative rates
        // and 4 MHz are all refused here.
        ZELHostCallLog::logRefusedCall (processor, callName, "a sample rate of " + juce::String (sampleRate) + " Hz is outside 1000 to 3072000 Hz");
        return std::nullopt;
    }

    if (maxBlockLength <= 0)
    {
        ZELHostCallLog::logRefusedCall (processor, callName, "a largest block of " + juce::String (maxBlockLength) + " samples holds no audio");
        return std::nullopt;
    }

    // A host announcing 1,000,000 samples gets 65536 and an info line; a host announcing 512 gets
    // 512 and no line.
    if (maxBlockLength > maxPreparedBlockLength)
    {
        ZELHostCallLog::logLine (processor, ZELLogLevel::INFO,
                                 juce::String ("The host's call ") + callName + " announced blocks of up to "
                                     + juce::String (maxBlockLength) + " samples: the plug-in prepares for "
                                     + juce::String (maxPreparedBlockLength) + " and runs longer blocks in slices of that length");
        return maxPreparedBlockLength;
    }

    // The cast cannot overflow: the value lies between 1 and 65536 here.
    return (int) maxBlockLength;
}
