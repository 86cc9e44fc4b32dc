#pragma once

#include "dsp/core/ZELRunDesignKernels.h"

#include <new>
#include <type_traits>

/** The loops of ZELRunDesignKernels, written once over a lane pack that holds one or more
    consecutive updates per vector:

        using V = ...;                                   // the vector type of the designs
        static constexpr int updates = ...;              // consecutive updates per vector
        static V load (const D2* x);                     // the updates at x[0], x[1] ...
        static V broadcast (const D2& x);                // x for every update
        static void store (const ZELBiquadTerms<V>&, __m128d* at); // at: the first update's set
        static __m128d* next (__m128d* at, int j, int pairStride); // update j + updates's set

    The inputs hold an odd run's last update twice (ZELStageRunInputs), so a vector of updates
    is always whole.

    The cores are constructed in the scratch in place (the loops that read them back are the
    same pack's). Each vector's lanes go through exactly the operations ZELBiquadDesign defines, so the
    coefficients do not depend on the pack. Instantiate it in one translation unit per pack
    with a pack of internal linkage (then every instantiation stays inside that unit). */
template <typename Pack>
struct ZELRunDesignLoops
{
    using V = typename Pack::V;
    using D2 = ZELStereoSimd::D2;
    using Kernels = ZELRunDesignKernels;
    static constexpr int step = Pack::updates;

    static ZELBiquadDesign::TangentCore<V>* tangentArray (Kernels::TangentCores& c) noexcept
    {
        return reinterpret_cast<ZELBiquadDesign::TangentCore<V>*> (c.get());
    }

    static const ZELBiquadDesign::TangentCore<V>* tangentArray (const Kernels::TangentCores& c) noexcept
    {
        return reinterpret_cast<const ZELBiquadDesign::TangentCore<V>*> (c.get());
    }

    static ZELBiquadDesign::PeakCore<V>* peakArray (Kernels::PeakCores& c) noexcept
    {
        return reinterpret_cast<ZELBiquadDesign::PeakCore<V>*> (c.get());
    }

    static const ZELBiquadDesign::PeakCore<V>* peakArray (const Kernels::PeakCores& c) noexcept
    {
        return reinterpret_cast<const ZELBiquadDesign::PeakCore<V>*> (c.get());
    }

    /** Update j's x = pi f / fs. */
    static V bilinearX (const ZELStageRunInputs& at, V sampleRate, int j) noexcept
    {
        return ZELBiquadDesign::DirectTerms<V> { sampleRate, Pack::load (at.frequency + j), V() }.bilinearX();
    }

    /** Calls body (i, j, set) for the updates 0 .. n - 1, a vector of them at a time: the
        vector's index i, its first update j and the column's set of update j. */
    template <typename Body>
    static void forEachUpdate (int n, ZELRunColumn column, Body&& body) noexcept
    {
        __m128d* set = column.first;

        for (int i = 0, j = 0; j < n; ++i, j += step)
        {
            body (i, j, set);
            set = Pack::next (set, j, column.pairStride);
        }
    }

    /** Calls body with the kind as a constant, so that each kind's loop has no switch inside. */
    template <typename Body>
    static void withTangentKind (ZELFilterMode kind, Body&& body) noexcept
    {
        switch (kind)
        {
            case LowPass: body (std::integral_constant<ZELFilterMode, LowPass>()); break;
            case BandPass: body (std::integral_constant<ZELFilterMode, BandPass>()); break;
            case HighPass: body (std::integral_constant<ZELFilterMode, HighPass>()); break;
            case Notch: body (std::integral_constant<ZELFilterMode, Notch>()); break;
            case BandPassUnity: body (std::integral_constant<ZELFilterMode, BandPassUnity>()); break;
            default: body (std::integral_constant<ZELFilterMode, AllPass>()); break;
        }
    }

    static void tangentCores (const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n, Kernels::TangentCores& out) noexcept
    {
        using namespace ZELBiquadDesign;
        TangentCore<V>* cores = tangentArray (out);
        const V sampleRate = Pack::broadcast (in.sampleRate);

        for (int i = 0, j = 0; j < n; ++i, j += step)
            ::new (cores + i) TangentCore<V> (TangentTerms<V> (bilinearX (at, sampleRate, j)), Pack::load (in.q + j));
    }

    static void tangentCoresAtQ (const Kernels::TangentCores& source, const ZELStageRunInputs& in, int n, Kernels::TangentCores& out) noexcept
    {
        using namespace ZELBiquadDesign;
        const TangentCore<V>* from = tangentArray (source);
        TangentCore<V>* cores = tangentArray (out);

        for (int i = 0, j = 0; j < n; ++i, j += step)
            ::new (cores + i) TangentCore<V> (from[i].t, Pack::load (in.q + j));
    }

    static void tangentDesigns (ZELFilterMode kind, const Kernels::TangentCores& cores, const ZELStageRunInputs& in, int n,
                                ZELRunColumn column) noexcept
    {
        const ZELBiquadDesign::TangentCore<V>* own = tangentArray (cores);

        withTangentKind (kind, [&] (auto k)
        {
            forEachUpdate (n, column, [&] (int i, int j, __m128d* set)
            {
                ZELBiquadTerms<V> terms;
                ZELBiquadDesign::tangentKind (k, own[i], Pack::load (in.q + j), terms);
                Pack::store (terms, set);
            });
        });
    }

    static void loneTangentDesigns (ZELFilterMode kind, const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n,
                                    ZELRunColumn column) noexcept
    {
        using namespace ZELBiquadDesign;
        const V sampleRate = Pack::broadcast (in.sampleRate);

        withTangentKind (kind, [&] (auto k)
        {
            forEachUpdate (n, column, [&] (int, int j, __m128d* set)
            {
                const V q = Pack::load (in.q + j);
                const TangentCore<V> core (TangentTerms<V> (bilinearX (at, sampleRate, j)), q);
                ZELBiquadTerms<V> terms;
                tangentKind (k, core, q, terms);
                Pack::store (terms, set);
            });
        });
    }

    static void tangentBanks (const Kernels::TangentBanks& banks, int n) noexcept
    {
        using namespace ZELBiquadDesign;
        using Banks = Kernels::TangentBanks;

        // Local copies: the stores into the columns cannot touch them, so the compiler keeps
        // them (and each core) in registers instead of loading them again after every store.
        const int count = banks.banks;
        const TangentCore<V>* cores[Banks::maxBanks];
        const D2* qs[Banks::maxBanks];
        __m128d* firsts[Banks::maxBanks * Banks::kinds];

        for (int b = 0; b < count; ++b)
        {
            cores[b] = tangentArray (*banks.cores[b]);
            qs[b] = banks.in[b]->q;

            for (int k = 0; k < Banks::kinds; ++k)
                firsts[b * Banks::kinds + k] = banks.firsts[b * Banks::kinds + k];
        }

        // The divisions stay in the small loops of the cores, where many updates overlap them;
        // this loop only multiplies and stores.
        forEachUpdate (n, ZELRunColumn { firsts[0], banks.pairStride }, [&] (int i, int j, __m128d* set)
        {
            const std::ptrdiff_t offset = set - firsts[0]; // of update j's set in every column

            for (int b = 0; b < count; ++b)
            {
                const TangentCore<V> core = cores[b][i];
                const V q = Pack::load (qs[b] + j);
                __m128d* const* columns = firsts + b * Banks::kinds;
                ZELBiquadTerms<V> terms;

                tangentKind (LowPass, core, q, terms);
                Pack::store (terms, columns[0] + offset);
                tangentKind (BandPass, core, q, terms);
                Pack::store (terms, columns[1] + offset);
                tangentKind (HighPass, core, q, terms);
                Pack::store (terms, columns[2] + offset);
                tangentKind (Notch, core, q, terms);
                Pack::store (terms, columns[3] + offset);
            }
        });
    }

    static void peakCores (const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n, Kernels::PeakCores& out) noexcept
    {
        using namespace ZELBiquadDesign;
        PeakCore<V>* cores = peakArray (out);
        const V sampleRate = Pack::broadcast (in.sampleRate);

        for (int i = 0, j = 0; j < n; ++i, j += step)
            ::new (cores + i) PeakCore<V> (DirectTerms<V> { sampleRate, Pack::load (at.frequency + j), V() }.peakCore());
    }

    static void peakDesigns (ZELFilterMode kind, const Kernels::PeakCores& cores, const ZELStageRunInputs& in, int n,
                             ZELRunColumn column) noexcept
    {
        using namespace ZELBiquadDesign;
        using ZELStereoSimd::positiveOrZero;
        using ZELStereoSimd::squareRoot;
        const PeakCore<V>* own = peakArray (cores);

        forEachUpdate (n, column, [&] (int i, int j, __m128d* set)
        {
            const V q = Pack::load (in.q + j);
            const V a = positiveOrZero (squareRoot (Pack::load (in.gain + j)));
            ZELBiquadTerms<V> terms;

            if (kind == Peak)
                peak (own[i], q, a, terms);
            else
                shelf (kind == LowShelf, own[i], q, a, terms);

            Pack::store (terms, set);
        });
    }

    static void onePoleDesigns (ZELFilterMode kind, const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n,
                                ZELRunColumn column) noexcept
    {
        const V sampleRate = Pack::broadcast (in.sampleRate);

        forEachUpdate (n, column, [&] (int, int j, __m128d* set)
        {
            ZELBiquadTerms<V> terms;
            ZELBiquadDesign::onePole (kind, bilinearX (at, sampleRate, j), terms);
            Pack::store (terms, set);
        });
    }

    static constexpr ZELRunDesignKernels kernels { &tangentCores, &tangentCoresAtQ, &tangentDesigns, &loneTangentDesigns,
                                                   &tangentBanks, &peakCores, &peakDesigns, &onePoleDesigns };
};
