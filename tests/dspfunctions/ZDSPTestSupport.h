#pragma once

// Small helpers of the block DSP library tests. The tests use only GoogleTest, the library and
// the standard library, so they also build on their own under the sanitizers (see README.md).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace zdsptest
{
/** ||actual - expected|| / ||expected|| (Euclidean). */
template <typename A, typename E>
double relativeL2 (const A* actual, const E* expected, std::size_t n)
{
    long double error = 0, reference = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const long double d = (long double) actual[i] - (long double) expected[i];
        error += d * d;
        reference += (long double) expected[i] * (long double) expected[i];
    }
    if (reference == 0)
        return (double) std::sqrt (error);
    return (double) std::sqrt (error / reference);
}

/** Deterministic floats in [-1, 1). */
inline std::vector<float> randomFloats (std::size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> values (n);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}

inline uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

/** A block with guard values on both sides that no call may touch. */
template <typename T>
struct GuardedBlock
{
    static constexpr int guard = 16;
    std::vector<T> storage;
    int size;

    explicit GuardedBlock (int n, T fill = T (1)) : storage ((std::size_t) n + 2 * guard, T (0)), size (n)
    {
        for (int i = 0; i < guard; ++i)
        {
            storage[(std::size_t) i] = sentinel (i);
            storage[(std::size_t) (guard + n + i)] = sentinel (i + guard);
        }
        for (int i = 0; i < n; ++i)
            storage[(std::size_t) (guard + i)] = fill + T (i);
    }

    static T sentinel (int i) { return T (-7777 - i); }

    T* data() { return storage.data() + guard; }

    bool guardsIntact() const
    {
        for (int i = 0; i < guard; ++i)
            if (storage[(std::size_t) i] != sentinel (i) || storage[(std::size_t) (guard + size + i)] != sentinel (i + guard))
                return false;
        return true;
    }

    std::vector<T> contents() const
    {
        return std::vector<T> (storage.begin() + guard, storage.begin() + guard + size);
    }
};
} // namespace zdsptest
