// Included by the build's copy of JUCE's VST3 wrapper after the VST3 SDK's headers: it uses the
// SDK's types and includes nothing else.
//
// JUCE 7.0.5 answered a host's getState with whatever the stream's one write answered, and a
// stream may take fewer bytes than it is given (IBStream reports how many it took): a stream
// that took half the state, or none of it, was told that the state had been saved.
#pragma once

#include <algorithm>
#include <cstddef>

/** Writes size bytes into the host's stream, each write going on where the one before ended.
    Returns how many bytes the stream took: all of them, or fewer when a write failed or took
    nothing. */
inline size_t writeWholeState (Steinberg::IBStream& stream, const void* data, size_t size)
{
    size_t written = 0;

    while (written < size)
    {
        const auto wanted = (Steinberg::int32) std::min<size_t> (size - written, 0x7fffffff);
        Steinberg::int32 took = 0;
        auto* from = const_cast<char*> (static_cast<const char*> (data)) + written;

        if (stream.write (from, wanted, &took) != Steinberg::kResultOk || took <= 0)
            break;

        written += (size_t) std::min (took, wanted);
    }

    return written;
}
