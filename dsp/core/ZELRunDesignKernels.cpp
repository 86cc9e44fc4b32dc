#include "dsp/core/ZELRunDesignLoops.h"

#include <atomic>

namespace
{
/** One update per SSE2 vector: the loops as the stages' own ticks design. */
struct OneUpdate
{
    using V = ZELStereoSimd::D2;
    static constexpr int updates = 1;

    static V load (const V* x) noexcept { return *x; }
    static V broadcast (const V& x) noexcept { return x; }

    static void store (const ZELBiquadTerms<V>& terms, __m128d* at) noexcept
    {
        at[0] = terms.a1.v;
        at[2] = terms.a2.v;
        at[4] = terms.b1.v;
        at[6] = terms.b2.v;
        at[8] = terms.b0.v;
    }

    /** The first set of a pair is followed by the second, the second by the next pair's first. */
    static __m128d* next (__m128d* at, int j, int pairStride) noexcept { return at + ((j & 1) != 0 ? pairStride - 1 : 1); }
};

std::atomic<bool> wideAllowed { true };
std::atomic<const ZELRunDesignKernels*> chosen { nullptr };

const ZELRunDesignKernels* choose() noexcept
{
    return wideAllowed.load (std::memory_order_relaxed) && ZELRunDesignKernels::wideAvailable() ? &zelRunDesignKernelsAvx
                                                                                                  : &zelRunDesignKernelsSse2;
}
} // namespace

const ZELRunDesignKernels zelRunDesignKernelsSse2 = ZELRunDesignLoops<OneUpdate>::kernels;

bool ZELRunDesignKernels::wideAvailable() noexcept
{
    // Checks the operating system's support of the AVX registers too.
    return __builtin_cpu_supports ("avx");
}

const ZELRunDesignKernels& ZELRunDesignKernels::active() noexcept
{
    const ZELRunDesignKernels* kernels = chosen.load (std::memory_order_relaxed);

    if (kernels == nullptr)
    {
        kernels = choose();
        chosen.store (kernels, std::memory_order_relaxed);
    }

    return *kernels;
}

void ZELRunDesignKernels::allowWide (bool allowed) noexcept
{
    wideAllowed.store (allowed, std::memory_order_relaxed);
    chosen.store (choose(), std::memory_order_relaxed);
}
