#pragma once

// Small helpers of the block DSP library tests. The tests use only GoogleTest, the library and
// the standard library, so they also build on their own under the sanitizers (see README.md).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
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

/** n samples of sin (2 pi i / period + phase). */
inline std::vector<float> sineWave (int n, double period, double phase)
{
    std::vector<float> x ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) std::sin (2.0 * M_PI * i / period + phase);
    return x;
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

/** The blocks a bad-input table hands to each call: guarded float, int and double blocks and a
    position, none of which a call with a bad count or a null block may change. */
struct BadInputBlocks
{
    GuardedBlock<float> a { 32 }, b { 32, 100.0f }, c { 32, -50.0f };
    GuardedBlock<int> i { 32 }, j { 32 };
    GuardedBlock<double> d { 32 }, e { 32 };
    int pos = 3;

    float* A() { return a.data(); }
    float* B() { return b.data(); }
    float* C() { return c.data(); }

    /** True when the blocks hold what a fresh set holds and every guard is intact. */
    bool untouched() const
    {
        const BadInputBlocks fresh;
        return a.contents() == fresh.a.contents() && b.contents() == fresh.b.contents()
               && c.contents() == fresh.c.contents() && i.contents() == fresh.i.contents()
               && j.contents() == fresh.j.contents() && d.contents() == fresh.d.contents()
               && e.contents() == fresh.e.contents() && pos == fresh.pos && a.guardsIntact()
               && b.guardsIntact() && c.guardsIntact() && i.guardsIntact() && j.guardsIntact()
               && d.guardsIntact() && e.guardsIntact();
    }
};

/** A row of a bad-input table: the call and the value it must return. */
struct BadInputCase
{
    std::string name;
    std::function<double (BadInputBlocks&)> call;
    double expected = 0.0;
};

/** A call without a result, as a row's call. */
inline std::function<double (BadInputBlocks&)> returnsNothing (std::function<void (BadInputBlocks&)> f)
{
    return [f] (BadInputBlocks& blocks)
    {
        f (blocks);
        return 0.0;
    };
}
} // namespace zdsptest
