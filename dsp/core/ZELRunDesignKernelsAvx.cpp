// Compiled with -mavx (cmake/OrvelCore.cmake) and run only where the processor has AVX
// (ZELRunDesignKernels::active). Nothing of external linkage may be defined here but the table:
// scripts/check-avx-object.py checks the object file.

// First: the designs' templates call ZELStereoSimd's functions by qualified name, so D4's must
// be declared before them.
#include "dsp/core/ZELStereoSimdWide.h"

#include "dsp/core/ZELRunDesignLoops.h"

namespace
{
using ZELStereoSimd::D4;

/** Two consecutive updates per AVX vector; an odd run's last vector holds its last update
    twice (the column's set after the run's last gets a copy of it). */
struct TwoUpdates
{
    using V = D4;
    static constexpr int updates = 2;

    // The inputs were just stored a sample at a time: two loads of the halves, which the
    // stores can forward (one load across both stores could not be forwarded and would wait).
    static V load (const ZELStereoSimd::D2* x) noexcept
    {
        return _mm256_insertf128_pd (_mm256_castpd128_pd256 (x[0].v), x[1].v, 1);
    }

    static V broadcast (const ZELStereoSimd::D2& x) noexcept { return _mm256_broadcast_pd (&x.v); }

    /** Both updates' sets, side by side in the column: one store a term. */
    static void store (const ZELBiquadTerms<V>& terms, __m128d* at) noexcept
    {
        double* t = reinterpret_cast<double*> (at);
        _mm256_storeu_pd (t, terms.a1.v);
        _mm256_storeu_pd (t + 4, terms.a2.v);
        _mm256_storeu_pd (t + 8, terms.b1.v);
        _mm256_storeu_pd (t + 12, terms.b2.v);
        _mm256_storeu_pd (t + 16, terms.b0.v);
    }

    static __m128d* next (__m128d* at, int, int pairStride) noexcept { return at + pairStride; }
};
} // namespace

const ZELRunDesignKernels zelRunDesignKernelsAvx = ZELRunDesignLoops<TwoUpdates>::kernels;
