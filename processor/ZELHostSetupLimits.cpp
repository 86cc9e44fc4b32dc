#include "processor/ZELHostSetupLimits.h"

#include "core/ZELLogger.h"
#include "core/ZELProcessorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
void logLine (juce::AudioProcessor* processor, ZELLogLevel level, const juce::String& text)
{
    if (auto* ours = dynamic_cast<ZELProcessorInterface*> (processor))
        ours->getLogStream() << (level == ZELLogLevel::WARN ? ZELLog::warn : ZELLog::info) << text << ZELLog::flush;
    else
        ZELLogger::writeToLogStatic (text, level);
}
} // namespace

std::optional<int> ZELHostSetupLimits::check (juce::AudioProcessor* processor, const char* callName, double sampleRate,
                                               juce::int64 maxBlockLength)
{
    // Text only for a line that is written: an oversampling change prepares again on the audio
    // thread, which must not allocate.
    const auto call = [callName] { return juce::String ("The host's call ") + callName; };

    if (! std::isfinite (sampleRate) || sampleRate < minSampleRate || sampleRate > maxSampleRate)
    {
        logLine (processor, ZELLogLevel::WARN,
                 call() + " was refused: a sample rate of " + juce::String (sampleRate) + " Hz is outside 1000 to 3072000 Hz");
        return std::nullopt;
    }

    if (maxBlockLength <= 0)
    {
        logLine (processor, ZELLogLevel::WARN,
                 call() + " was refused: a largest block of " + juce::String (maxBlockLength) + " samples holds no audio");
        return std::nullopt;
    }

    if (maxBlockLength > maxPreparedBlockLength)
    {
        logLine (processor, ZELLogLevel::INFO,
                 call() + " announced blocks of up to " + juce::String (maxBlockLength) + " samples: the plug-in prepares for "
                     + juce::String (maxPreparedBlockLength) + " and runs longer blocks in slices of that length");
        return maxPreparedBlockLength;
    }

    return (int) maxBlockLength;
}
