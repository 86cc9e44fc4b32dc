#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace zdsp::blkdetail
{
/** The per-call dither of the recursive filters and the carrier loop: the function's seed
    advanced once (an atomic compare-exchange, so concurrent calls never lose a step), t in
    [2, 4) from its top bits, P = (2 + t) 2.5e-16 and Q = -1.5e-16 t. They keep recursions away
    from denormal numbers. */
struct Dither
{
    float t, P, Q;

    explicit Dither (std::atomic<uint32_t>& seed)
    {
        uint32_t old = seed.load (std::memory_order_relaxed);
        uint32_t next;
        do
            next = old * 663608941u;
        while (! seed.compare_exchange_weak (old, next, std::memory_order_relaxed));

        const uint32_t bits = (next >> 9) | 0x40000000u;
        std::memcpy (&t, &bits, sizeof t);
        P = (2.0f + t) * 2.5e-16f;
        Q = t * -1.5e-16f;
    }
};
} // namespace zdsp::blkdetail
