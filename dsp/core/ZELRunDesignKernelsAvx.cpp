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
    twice, and only one is stored. */
struct TwoUpdates
{
    using V = D4;
    static constexpr int updates = 2;

    // The inputs were just stored a sample at a time: two loads of the halves, which the
    // stores can forward (one load across both stores could not be forwarded and would wait).
    static V load (const ZELStereoSimd::D2* x, int j, int n) noexcept
    {
        const __m128d first = x[j].v;
        return _mm256_insertf128_pd (_mm256_castpd128_pd256 (first), j + 1 < n ? x[j + 1].v : first, 1);
    }

    static V broadcast (const ZELStereoSimd::D2& x) noexcept { return _mm256_broadcast_pd (&x.v); }

    static void store (const ZELBiquadTerms<V>& terms, ZELStereoCoefficients* column, int j, int stride, int n) noexcept
    {
        ZELStereoCoefficients& first = column[j * stride];
        first.a1 = _mm256_castpd256_pd128 (terms.a1.v);
        first.a2 = _mm256_castpd256_pd128 (terms.a2.v);
        first.b1 = _mm256_castpd256_pd128 (terms.b1.v);
        first.b2 = _mm256_castpd256_pd128 (terms.b2.v);
        first.b0 = _mm256_castpd256_pd128 (terms.b0.v);

        if (j + 1 < n)
        {
            ZELStereoCoefficients& second = column[(j + 1) * stride];
            second.a1 = _mm256_extractf128_pd (terms.a1.v, 1);
            second.a2 = _mm256_extractf128_pd (terms.a2.v, 1);
            second.b1 = _mm256_extractf128_pd (terms.b1.v, 1);
            second.b2 = _mm256_extractf128_pd (terms.b2.v, 1);
            second.b0 = _mm256_extractf128_pd (terms.b0.v, 1);
        }
    }
};
} // namespace

const ZELRunDesignKernels zelRunDesignKernelsAvx = ZELRunDesignLoops<TwoUpdates>::kernels;
