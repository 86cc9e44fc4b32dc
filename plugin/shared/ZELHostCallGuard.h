#pragma once

#include <exception>

namespace juce
{
class AudioProcessor;
}

/** The wrappers' edge: a call from a host into the plug-in runs through callGuarded, or is a
    function-try-block whose handler returns refuseThrown, so that nothing thrown inside crosses
    the C boundary into the host. What was thrown becomes the call's refusal and one log line.

    Threads: any; the functions share nothing but the log. */
namespace ZELHostCallGuard
{
/** The log line of an exception stopped at the wrappers' edge; never throws. */
void logStoppedException (juce::AudioProcessor* processor, const char* callbackName, const char* what) noexcept;

/** The same for the exception being handled, from inside a catch handler; never throws. */
void logCurrentException (juce::AudioProcessor* processor, const char* callbackName) noexcept;

/** For the handler of a function-try-block around a call from a host (catch (...)): logs what
    was thrown and gives the refusal to return. */
template <typename Result>
Result refuseThrown (juce::AudioProcessor* processor, const char* callbackName, Result refusal) noexcept
{
    logCurrentException (processor, callbackName);
    return refusal;
}

/** Runs a call from a host; anything it throws is logged and refusal returned instead. */
template <typename Result, typename Call>
Result callGuarded (juce::AudioProcessor* processor, const char* callbackName, Result refusal, Call&& call) noexcept
{
    try
    {
        return call();
    }
    catch (...)
    {
        logCurrentException (processor, callbackName);
    }

    return refusal;
}

/** The same for a call without a result. */
template <typename Call>
void callGuarded (juce::AudioProcessor* processor, const char* callbackName, Call&& call) noexcept
{
    callGuarded (processor, callbackName, false, [&call]
                 { call(); return true; });
}
} // namespace ZELHostCallGuard
