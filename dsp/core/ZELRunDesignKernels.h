#pragma once

#include "dsp/core/ZELMultiFilter.h"

#include <cstdint>

/** The per-sample design loops of a run (ZELStageRunDesigner): the arithmetic of
    ZELBiquadDesign over a stage's run of updates, with the samples taken one per SSE2 vector or,
    where the processor has AVX, two per AVX vector (one division then serves two samples). Both
    give the same bits; which one runs is chosen once, at the first design, from the processor's
    features.

    The designers call active() on the audio thread; allowWide() is for tests and benchmarks,
    called while no engine designs. */
struct ZELRunDesignKernels
{
    static constexpr int maxRun = ZELStageRunInputs::maxUpdates;

    /** Scratch for one stage's cores over a run, in the layout of the loops that wrote them
        (only the same loops read them back), aligned for either width. */
    template <int DoublesPerSample>
    struct Cores
    {
        double* get() noexcept { return reinterpret_cast<double*> ((reinterpret_cast<std::uintptr_t> (raw) + 31u) & ~std::uintptr_t (31u)); }
        const double* get() const noexcept { return const_cast<Cores*> (this)->get(); }

        double raw[maxRun * DoublesPerSample + 4];
    };

    using TangentCores = Cores<16>; // ZELBiquadDesign::TangentCore of both channels
    using PeakCores = Cores<8>;     // ZELBiquadDesign::PeakCore of both channels

    /** Banks of the four kinds LowPass, BandPass, HighPass and Notch at the same frequencies,
        one bank per Q (the morph engine's banks): every bank's designs in one loop over the
        updates (tangentBanks), from the banks' cores (tangentCores, tangentCoresAtQ), instead of
        a loop for each stage that reads its bank's core and Q back. */
    struct TangentBanks
    {
        static constexpr int maxBanks = 2;
        static constexpr int kinds = 4;

        int banks = 0;
        const ZELStageRunInputs* in[maxBanks]; // each bank's inputs (its q)
        const TangentCores* cores[maxBanks];   // each bank's cores over the run
        __m128d* firsts[maxBanks * kinds];     // each stage's column, bank by bank (all pairStride apart)
        int pairStride = 0;
    };

    // Each loop covers updates 0 .. n - 1 of a run: the frequencies come from at, the sample
    // rate, Q and gain from in; update j's coefficients go to column.at (j). (The AVX loops
    // store an odd run's last update in both sets of its pair: the set after the run's last
    // gets a copy of it.)

    /** The tangent cores at the frequencies and Q. */
    void (*tangentCores) (const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n, TangentCores& out) noexcept;

    /** The cores of another stage's tangent terms (same frequencies) at this stage's Q. */
    void (*tangentCoresAtQ) (const TangentCores& source, const ZELStageRunInputs& in, int n, TangentCores& out) noexcept;

    /** A tangent kind's coefficients from its cores. */
    void (*tangentDesigns) (ZELFilterMode kind, const TangentCores& cores, const ZELStageRunInputs& in, int n,
                            ZELRunColumn column) noexcept;

    /** A tangent kind's coefficients straight from the inputs (a lone stage: no cores kept). */
    void (*loneTangentDesigns) (ZELFilterMode kind, const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n,
                                ZELRunColumn column) noexcept;

    /** The banks' coefficients from their cores. */
    void (*tangentBanks) (const TangentBanks& banks, int n) noexcept;

    /** The peak designs' sine and cosine terms at the frequencies. */
    void (*peakCores) (const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n, PeakCores& out) noexcept;

    /** Peak or a shelf from its cores, at the Q and gain. */
    void (*peakDesigns) (ZELFilterMode kind, const PeakCores& cores, const ZELStageRunInputs& in, int n,
                         ZELRunColumn column) noexcept;

    /** A one-pole kind at the frequencies. */
    void (*onePoleDesigns) (ZELFilterMode kind, const ZELStageRunInputs& at, const ZELStageRunInputs& in, int n,
                            ZELRunColumn column) noexcept;

    /** The loops the designers use: the AVX ones when the processor has AVX and they are
        allowed, else the SSE2 ones. */
    static const ZELRunDesignKernels& active() noexcept;

    /** Whether the processor can run the AVX loops. */
    static bool wideAvailable() noexcept;

    /** Allows the AVX loops (the default) or forces the SSE2 ones, for tests and benchmarks
        that compare the two. */
    static void allowWide (bool allowed) noexcept;
};

/** The two implementations (the AVX one is defined only in a translation unit built with AVX). */
extern const ZELRunDesignKernels zelRunDesignKernelsSse2;
extern const ZELRunDesignKernels zelRunDesignKernelsAvx;
