#pragma once

#include <chrono>
#include <cstdint>

/** A monotonic clock for measuring durations on any thread (it never jumps with the wall
    clock). It stands in for the platform's absolute-time counter. */
namespace ZELMonotonicClock
{
inline std::int64_t nowNanoseconds() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double nowSeconds() noexcept
{
    return (double) nowNanoseconds() * 1.0e-9;
}
} // namespace ZELMonotonicClock
