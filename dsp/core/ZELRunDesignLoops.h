#pragma once

#include "dsp/core/ZELRunDesignKernels.h"

#include <new>
#include <type_traits>

/** The loops of ZELRunDesignKernels, written once over a lane pack that holds one or more
    consecutive updates per vector:

        using V = ...;                                 // the vector type of the designs
        static constexpr int updates = ...;            // consecutive updates per vector
        static V load (const D2* x, int j, int n);     // updates j, j + 1 ... of x (below n)
        static V broadcast (const D2& x);              // x for every update
        static void store (const ZELBiquadTerms<V>&, ZELStereoCoefficients* column, int j, int stride, int n);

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
    static V bilinearX (const ZELStageRunInputs& at, V sampleRate, int j, int n) noexcept
    {
        return ZELBiquadDesign::DirectTerms<V> { sampleRate, Pack::load (at.frequency, j, n), V() }.bilinearX();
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

        for (int j = 0; j < n; j += step)
            ::new (cores + j / step) TangentCore<V> (TangentTerms<V> (bilinearX (at, sampleRate, j, n)), Pack::load (in.q, j, n));
    }

    static void tangentCoresAtQ (const Kernels::TangentCores& source, const ZELStageRunInputs& in, int n, Kernels::TangentCores& out) noexcept
    {
        using namespace ZELBiquadDesign;
        const TangentCore<V>* from = tangentArray (source);
        TangentCore<V>* cores = tangentArray (out);

        for (int j = 0; j < n; j += step)
            ::new (cores + j / step) TangentCore<V> (from[j / step].t, Pack::load (in.q, j, n));
    }

    static void tangentDesigns (ZELFilterMode kind, const Kernels::TangentCores& cores, const ZELStageRunInputs& in, int n,
                                ZELStereoCoefficients* column, int stride) noexcept
    {
        const ZELBiquadDesign::TangentCore<V>* own = tangentArray (cores);

        withTangentKind (kind, [&] (auto k)
        {
            ZELBiquadTerms<V> terms;

            for (int j = 0; j < n; j += step)
            {
                ZELBiquadDesign::tangentKind (k, own[j / step], Pack::load (in.q, j, n), terms);
                Pack::store (terms, column, j, stride, n);
            }
        });
    }

    static void loneTangentDesigns (ZELFilterMode kind, const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n,
                                    ZELStereoCoefficients* column, int stride) noexcept
    {
        using namespace ZELBiquadDesign;
        const V sampleRate = Pack::broadcast (in.sampleRate);

        withTangentKind (kind, [&] (auto k)
        {
            ZELBiquadTerms<V> terms;

            for (int j = 0; j < n; j += step)
            {
                const V q = Pack::load (in.q, j, n);
                const TangentCore<V> core (TangentTerms<V> (bilinearX (at, sampleRate, j, n)), q);
                tangentKind (k, core, q, terms);
                Pack::store (terms, column, j, stride, n);
            }
        });
    }

    static void peakCores (const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n, Kernels::PeakCores& out) noexcept
    {
        using namespace ZELBiquadDesign;
        PeakCore<V>* cores = peakArray (out);
        const V sampleRate = Pack::broadcast (in.sampleRate);

        for (int j = 0; j < n; j += step)
            ::new (cores + j / step) PeakCore<V> (DirectTerms<V> { sampleRate, Pack::load (at.frequency, j, n), V() }.peakCore());
    }

    static void peakDesigns (ZELFilterMode kind, const Kernels::PeakCores& cores, const ZELStageRunInputs& in, int n,
                             ZELStereoCoefficients* column, int stride) noexcept
    {
        using namespace ZELBiquadDesign;
        using ZELStereoSimd::positiveOrZero;
        using ZELStereoSimd::squareRoot;
        const PeakCore<V>* own = peakArray (cores);
        ZELBiquadTerms<V> terms;

        for (int j = 0; j < n; j += step)
        {
            const V q = Pack::load (in.q, j, n);
            const V a = positiveOrZero (squareRoot (Pack::load (in.gain, j, n)));

            if (kind == Peak)
                peak (own[j / step], q, a, terms);
            else
                shelf (kind == LowShelf, own[j / step], q, a, terms);

            Pack::store (terms, column, j, stride, n);
        }
    }

    static void onePoleDesigns (ZELFilterMode kind, const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n,
                                ZELStereoCoefficients* column, int stride) noexcept
    {
        const V sampleRate = Pack::broadcast (in.sampleRate);
        ZELBiquadTerms<V> terms;

        for (int j = 0; j < n; j += step)
        {
            ZELBiquadDesign::onePole (kind, bilinearX (at, sampleRate, j, n), terms);
            Pack::store (terms, column, j, stride, n);
        }
    }

    static constexpr ZELRunDesignKernels kernels { &tangentCores, &tangentCoresAtQ, &tangentDesigns, &loneTangentDesigns,
                                                   &peakCores, &peakDesigns, &onePoleDesigns };
};
