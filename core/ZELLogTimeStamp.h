#pragma once

#include <cstdint>

/** The UTC time stamp of log lines, "2025-03-07T14:05:09.042Z". Pure integer arithmetic with
    no allocation, lock or library call, so the crash handler can use it inside a signal
    handler; the ordinary log lines use the same function. */
struct ZELLogTimeStamp
{
    static constexpr int length = 24;

    /** Writes the stamp of the given time (milliseconds since 1970-01-01T00:00:00Z) and a
        terminating zero into buffer. */
    static void format (int64_t millisecondsSinceEpoch, char (&buffer)[length + 1]) noexcept;

    /** The current time in milliseconds since the epoch; async-signal-safe. */
    static int64_t now() noexcept;
};
