#pragma once

// What the unit generators share: control mappings, smoothing, conversions that never leave
// their type's range, the phase reset, the denormal guard pairs and the class-table lifetime.
#include <cmath>
#include <cstdint>
#include <mutex>

namespace zdsp::synthdetail
{
/** e^x for x in [0, ln(fmax/fmin)] of the oscillators: a polynomial raised to the 16th power. */
inline float E16 (float x)
{
    float p = 1.0f + x * (0.062500305f + x * (0.0019527233f + x * (4.08663e-5f + x * (6.0184965e-7f + x * 1.0856791e-8f))));
    p *= p;
    p *= p;
    p *= p;
    p *= p;
    return p;
}

/** e^x for the filters and the envelope: a cubic raised to the 32nd power. */
inline float E32 (float x)
{
    float q = 0.99999636f + x * (0.031261317f + x * (0.00048274797f + x * 5.949053e-6f));
    q *= q;
    q *= q;
    q *= q;
    q *= q;
    q *= q;
    return q;
}

/** x limited to [lo, hi]; NaN gives lo. */
inline float clampTo (float x, float lo, float hi)
{
    return x >= lo ? (x <= hi ? x : hi) : lo;
}

inline float clamp01 (float x)
{
    return clampTo (x, 0.0f, 1.0f);
}

/** The smoothing factor of a block of n samples, limited to [0, 1/n] (NaN: 0), so that no
    control passes its target inside the block. n <= 0 limits it to [0, 1]. */
inline double smoothing (float c, int n)
{
    const double most = n > 0 ? 1.0 / (double) n : 1.0;
    return c > 0.0f ? ((double) c < most ? (double) c : most) : 0.0;
}

/** The per-sample step of an integer quantity: (target - present) c truncated, never more
    than an n-th of the distance, so n steps never pass the target. */
inline int64_t integerStep (int64_t target, int64_t present, double c, int n)
{
    const int64_t distance = target - present;
    int64_t step = (int64_t) ((double) distance * c);
    if (n > 0)
    {
        const int64_t most = distance / n;
        if ((distance >= 0 && step > most) || (distance < 0 && step < most))
            step = most;
    }
    return step;
}

/** Truncation toward zero into [lo, hi]; NaN gives 0 when 0 is in range, else lo. */
inline int64_t saturate (double v, int64_t lo, int64_t hi)
{
    if (! (v == v))
        return lo <= 0 && 0 <= hi ? 0 : lo;
    if (v <= (double) lo)
        return lo;
    if (v >= (double) hi)
        return hi;
    return (int64_t) v;
}

inline int32_t saturate32 (double v)
{
    return (int32_t) saturate (v, INT32_MIN, INT32_MAX);
}

/** Half away from zero, into [lo, hi] (NaN: lo). */
inline int64_t roundedWithin (double v, int64_t lo, int64_t hi)
{
    if (! (v >= (double) lo))
        return lo;
    if (v >= (double) hi)
        return hi;
    return (int64_t) (v >= 0.0 ? v + 0.5 : v - 0.5);
}

/** Frequency bounds fa and fb (Hz) limited to [lo fs, hi fs]: k0 is the phase increment of the
    lower one, range ln(fmax/fmin); a control p gives the increment k0 E16(p range). */
struct FrequencyMapping
{
    double k0;
    float range;
    float fmin, fmax;
};

inline FrequencyMapping frequencyMapping (float fa, float fb, float fs, float lo, float hi, double k0Scale = 1.0)
{
    const float fmin = clampTo (fa < fb ? fa : fb, lo * fs, hi * fs);
    const float fmax = clampTo (fa < fb ? fb : fa, lo * fs, hi * fs);
    return { 4294967296.0 * (double) fmin / (double) fs * k0Scale, std::log (fmax / fmin), fmin, fmax };
}

inline double targetIncrement (const FrequencyMapping& m, float p)
{
    return m.k0 * (double) E16 (clamp01 (p) * m.range);
}

/** The reset phase of SetPhase (p): round(p 2^30) * 4, wrapping, p at most 1 and not below 0. */
inline uint32_t resetPhaseOf (float p)
{
    const float limited = p > 0.0f ? (p < 1.0f ? p : 1.0f) : 0.0f;
    return (uint32_t) roundedWithin ((double) limited * 1073741824.0, 0, 1073741824) * 4u;
}

inline int32_t phaseOffset (const int* pm, int i)
{
    return pm != nullptr ? pm[i] : 0;
}

/** 16 small values, pairs of a positive and a smaller value of either sign, from unoise. */
void makeGuardTable (float* guard);

/** The guard pair for this block, and the index advanced to the next pair. */
inline const float* takeGuardPair (const float* guard, int& index)
{
    const float* pair = guard + index;
    index = (index + 2) & 15;
    return pair;
}

/** 4096 values of unoise pinked by the filter of the Noise generator, times 3e-15. */
void makePinkNoiseTable (float* table);

/** One step of the pinking filter over white noise x; w1..w3 the filter's state. */
inline float pink (float x, float& w1, float& w2, float& w3)
{
    const float w = x + 2.479309f * w1 - 1.9850127f * w2 + 0.5056004f * w3;
    const float y = 0.57735f * w - 1.093526f * w1 + 0.553428f * w2 - 0.035872f * w3;
    w3 = w2;
    w2 = w1;
    w1 = w;
    return y;
}

/** A class table built by the first instance and freed by the last, under the class's mutex.
    Returns the instance count before this instance. */
template <typename T, typename Build>
int acquireClassTable (std::mutex& m, T*& table, int& instances, Build build)
{
    const std::lock_guard<std::mutex> lock (m);
    if (table == nullptr)
        table = build();
    return instances++;
}

template <typename T>
void releaseClassTable (std::mutex& m, T*& table, int& instances)
{
    const std::lock_guard<std::mutex> lock (m);
    if (instances < 2 && table != nullptr)
    {
        delete[] table;
        table = nullptr;
    }
    --instances;
}

/** The class mutexes, made when the library is loaded in this order. */
std::mutex& sampleOscMutex();
std::mutex& chambFilterMutex();
std::mutex& moogFilterMutex();
std::mutex& fmOscMutex();
std::mutex& vaOscMutex();
} // namespace zdsp::synthdetail
