// Which block DSP functions allocate: apart from the allocators and the file functions, only
// fir and the matrix temporaries may. This executable replaces the process's allocator to
// count the calls made on the counting thread (tests/support/allocation).
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/FFTKernels.h"
#include "dspfunctions/blockdsp/SpecMath.h"
#include "dspfunctions/halfband/PolyphaseIir2Designer.h"
#include "dspfunctions/oscillator/PolyBLEP.h"
#include "tests/support/allocation/CountingAllocator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using zdsp::BlkDsp;
using zdsp::cpx;
using orveltest::allocationsDuring;

TEST (Allocations, OnlyFirAndTheMatrixTemporariesAllocate)
{
    // m is an 8×8 matrix of ones with 4 on the diagonal, that is, all-ones plus 3·I. Its
    // eigenvalues are 3 (seven times) and 11, so it is nonsingular (determinant 3⁷·11 = 24057) and
    // lu, mdet and minvmulm below get a solvable input.
    std::vector<float> a (4096, 0.5f), b (4096, 0.25f), c (4096, 0.125f), m (64, 1.0f);
    // d gives the double-precision transforms and polynomials their input, coefficients is a
    // three-entry filter set, and state holds eight zeroed filter-state values.
    std::vector<double> d (4096, 0.5), coefficients { 0.5, 0.25, 0.125 }, state (8, 0.0);
    // idx is the integer output for ftoi, findpeaks, select and isort.
    std::vector<int> idx (4096);
    for (int i = 0; i < 8; ++i)
        m[(std::size_t) (i * 8 + i)] = 4.0f;

    // allocationsDuring runs the lambda and returns how many allocations it made on the counting
    // thread, so every call in this block must perform none.
    const long quiet = allocationsDuring ([&]
    {
        // The calls share and overwrite the same buffers, so each one sees whatever the previous
        // call left. Only the allocation count is checked here, not any result.
        BlkDsp::fft (a.data(), 1024);
        BlkDsp::ifft (d.data(), 1024);
        BlkDsp::realfft (a.data(), 4096);
        BlkDsp::realifft (a.data(), 4096);
        BlkDsp::dct (d.data(), 2048);
        BlkDsp::idst (a.data(), 2048);
        BlkDsp::realsymfft (a.data(), 2048);
        zdsp::cdft (4096, -1, d.data());
        zdsp::dfst (1024, a.data());
        BlkDsp::logabs (a.data(), 4096);
        BlkDsp::fsin (a.data(), 4096);
        BlkDsp::cumsum (a.data(), 4096);
        BlkDsp::diff (a.data(), 4096);
        BlkDsp::integrate (a.data(), 4096, true, 0, 0);
        BlkDsp::normalize (a.data(), 4096);
        (void) BlkDsp::sum (a.data(), 4096);
        (void) BlkDsp::dotp (a.data(), b.data(), 4096);
        BlkDsp::add (a.data(), b.data(), 4096);
        BlkDsp::mac (a.data(), b.data(), 0.5f, 4096);
        // Source and destination overlap by one sample, and this copy must still manage without a
        // temporary buffer.
        BlkDsp::copy (a.data() + 1, a.data(), 4000);
        BlkDsp::conv (a.data(), b.data(), 100, 50);
        BlkDsp::ccorr (a.data(), b.data(), 100, 20, 120);
        BlkDsp::uacorr (c.data(), a.data(), 64, 1000);
        BlkDsp::bacorr (c.data(), a.data(), 64, 1000);
        BlkDsp::fconv (a.data(), b.data(), 1000, 1000);
        BlkDsp::fccorr (a.data(), b.data(), 1000, 1000);
        BlkDsp::facorr (a.data(), 1000);
        BlkDsp::cpxmul (a.data(), b.data(), 2048);
        BlkDsp::cpxmac (a.data(), b.data(), cpx { 1, 2 }, 2048);
        BlkDsp::cpxinv (a.data(), 2048, false);
        (void) BlkDsp::cpxsum (a.data(), 2048);
        (void) BlkDsp::cpxdotp (a.data(), b.data(), 2048);
        BlkDsp::cpxptc (c.data(), a.data(), b.data(), 1024);
        BlkDsp::realtocpx (c.data(), c.data(), nullptr, 1024);
        BlkDsp::ftoi (idx.data(), a.data(), 4096);
        BlkDsp::pxfade (a.data(), b.data(), 4096);
        BlkDsp::polyval (a.data(), 4096, d.data(), 2);
        BlkDsp::cpxpolyval (a.data(), 2048, b.data(), 5);
        BlkDsp::chebyval (a.data(), 4096, d.data(), 2);
        BlkDsp::unwrap (a.data(), 4096);
        (void) BlkDsp::findpeaks (a.data(), idx.data(), 4096);
        (void) BlkDsp::select (a.data(), b.data(), c.data(), nullptr, idx.data(), nullptr, 1000);
        (void) BlkDsp::linlookup (c.data(), 100, a.data(), 8, 0.5f, 1.25f);
        // isort works on the full 4096 entries of a and idx.
        BlkDsp::isort (a.data(), idx.data(), 4096);
        // The square matrix operations here work in place on m without allocating. A non-square
        // transpose, checked further below, takes exactly one allocation.
        BlkDsp::mtrace (m.data(), 8);
        BlkDsp::mxpose (m.data(), 8, 8);
        BlkDsp::mident (m.data(), 8);
        BlkDsp::mmulv (c.data(), m.data(), a.data(), 8, 8);
        // pos is passed by reference as the delay's running position and starts at 0.
        int pos = 0;
        BlkDsp::delay (c.data(), a.data(), 300, b.data(), pos, 200);
        // With 0 as its fourth argument fir stays allocation-free. The same function with 2 or 31
        // there allocates exactly once, as checked below.
        BlkDsp::fir (a.data(), 4096, coefficients.data(), 0, b.data());
        BlkDsp::iir (a.data(), 4096, coefficients.data(), 2, state.data());
        // The state pointer c.data() + 8 keeps the filter's state apart from the first eight
        // values of c, which are also passed as an argument.
        BlkDsp::iir1 (a.data(), 4096, b.data(), c.data(), c.data() + 8);
        BlkDsp::viir1 (a.data(), 4096, b.data(), b.data(), c.data(), c.data(), c.data() + 8);
        BlkDsp::biquad (a.data(), 4096, coefficients.data(), coefficients.data(), state.data());
        BlkDsp::med3 (a.data(), 4096, c.data());
        BlkDsp::med5 (a.data(), 4096, c.data());
    });
    // Any single allocation anywhere in the sequence above fails this test.
    EXPECT_EQ (quiet, 0);

    // Both calls must allocate exactly one time, whether the fourth argument is 2 or 31.
    EXPECT_EQ (allocationsDuring ([&] { BlkDsp::fir (a.data(), 512, coefficients.data(), 2, b.data()); }), 1);
    EXPECT_EQ (allocationsDuring ([&] { BlkDsp::fir (a.data(), 512, b.data(), 31, c.data()); }), 1);
    // The matrix routines are only required to allocate at least once, because their exact number
    // of temporaries is not fixed by the test.
    EXPECT_GE (allocationsDuring ([&] { (void) BlkDsp::lu (m.data(), 8, idx.data()); }), 1);
    EXPECT_GE (allocationsDuring ([&] { (void) BlkDsp::mdet (m.data(), 8); }), 1);
    EXPECT_GE (allocationsDuring ([&] { (void) BlkDsp::minvmulm (c.data(), m.data(), 8, 2); }), 1);
    EXPECT_GE (allocationsDuring ([&] { BlkDsp::mmulm (c.data(), m.data(), a.data(), 8, 8, 4); }), 1);
    // Transposing a 2×3 matrix takes exactly one allocation, whereas the 8×8 transpose above takes
    // none.
    EXPECT_EQ (allocationsDuring ([&] { BlkDsp::mxpose (c.data(), 2, 3); }), 1);
}

TEST (Allocations, MathematicalFunctionsAllocateOnlyWhereTheySay)
{
    using zdsp::SpecMath;
    using zhb::PolyphaseIir2Designer;
    // Filling a with positives keeps the geometric and harmonic means defined. (i·37) mod 101 lies
    // in 0..100, so a holds 1..101; for example, i = 3 gives 111 mod 101 = 10, so a[3] = 11.
    std::vector<float> a (256, 0.5f), b (256, 0.25f), c (256, 0.125f), f (8), q (8), g (8);
    std::vector<double> d (64, 0.5), e (64, 0.25), coef (16);
    std::vector<int> bins (8);
    for (int i = 0; i < 256; ++i)
        a[(std::size_t) i] = 1.0f + (float) ((i * 37) % 101);

    const long quiet = allocationsDuring ([&]
    {
        // Every result is added into sink, and the empty asm statement at the end takes sink as an
        // input with a memory clobber, so the compiler cannot drop these calls as unused.
        float sink = 0;
        for (double x : { 0.3, 2.5, 7.0, 13.0 })
            sink += (float) (SpecMath::erf (x) + SpecMath::erfc (x) + SpecMath::gammaln (x) + SpecMath::dbesj0 (x) + SpecMath::dbesj1 (x));
        sink += SpecMath::gammalnf (3.5f) + SpecMath::probit (0.3f) + SpecMath::rgamma (2.0f, 1.5f) + SpecMath::rbeta (0.3f, 2.0f, 5.0f);
        sink += SpecMath::bessj (3.0f, 5) + SpecMath::bessj (30.0f, 5) + SpecMath::asinhf (0.5f) + SpecMath::atanh (0.25);
        SpecMath::pmulpoly (d.data(), 4, e.data(), 3);
        SpecMath::addpoly (d.data(), 7, e.data(), 9);
        SpecMath::scalepoly (d.data(), 0.5, 9);
        SpecMath::diffpoly (d.data(), 9);
        SpecMath::integratepoly (d.data(), 9);
        SpecMath::revpoly (d.data(), 9);
        SpecMath::pstocheby (d.data(), 9);
        // Whichever end holds the constant term, p is ±(x⁴ − 1), whose roots are ±1 and ±i. r has
        // room for eight doubles.
        double p[5] = { -1, 0, 0, 0, 1 }, r[8];
        sink += (float) SpecMath::findroot (p, r, 4);
        SpecMath::roottops (d.data(), e.data(), b.data(), 4);
        sink += SpecMath::paraext (0, 1, 0.5f).re;
        SpecMath::fitcubic (c.data(), b.data());
        SpecMath::fqbutter (f.data(), q.data(), 5);
        SpecMath::fqlowpass (f.data(), 1000.0f, 3, 48000.0f);
        SpecMath::fqcheby (f.data(), q.data(), 1.0f, 3);
        SpecMath::fqbandpass (f.data(), q.data(), g.data(), 1000.0f, 100.0f, 2, 48000.0f);
        SpecMath::dsbiquad (b.data(), c.data(), 1000.0f, 0.7f, 6, 3.0f);
        SpecMath::eqzbiquad (d.data(), e.data(), 0.1f, 0.7f, 6, 3.0f);
        SpecMath::dzbilin (b.data(), c.data(), 0.1f, 4, 3.0f);
        sink += (float) PolyphaseIir2Designer::compute_coefs (coef.data(), 80.0, 0.05);
        sink += (float) PolyphaseIir2Designer::compute_coefs_spec_order_gdly (coef.data(), nullptr, nullptr, 6, 3.0, 0.05, 1e-6, 0, 200, 0.02, 0.3);
        sink += BlkDsp::mean (a.data(), 256) + BlkDsp::var (a.data(), 256) + BlkDsp::pdmean (b.data(), a.data(), 256);
        sink += BlkDsp::pdvar (b.data(), a.data(), 256) + BlkDsp::aad (a.data(), 256, 1.0f) + BlkDsp::gmean (a.data(), 256);
        sink += BlkDsp::hmean (a.data(), 256) + BlkDsp::cov (a.data(), b.data(), 256) + BlkDsp::cpears (a.data(), c.data(), 256);
        sink += BlkDsp::ckend (a.data(), c.data(), 64) + (float) BlkDsp::histogram (a.data(), bins.data(), 256, 8, 0.0f, 100.0f);
        BlkDsp::qqpairs (b.data(), c.data(), 64, true);
        sink += BlkDsp::grubbs (a.data(), 256, nullptr, nullptr) + BlkDsp::ttest (0, 10, 1, 1, false, 12, 0.5f, 2, nullptr).re;
        sink += BlkDsp::ftest (1, 10, 2, 12, false) + BlkDsp::binomtest (0.3f, 4, 20, false) + BlkDsp::cdfn (0.3f, 0, 1);
        sink += BlkDsp::chi2test (a.data(), b.data(), 8, 1, true).re + BlkDsp::civn (0, 1, 0.9f).im;
        asm volatile ("" : : "r"(sink) : "memory");
    });
    // Nothing in the block above may allocate, not even the polynomial and filter design helpers.
    EXPECT_EQ (quiet, 0);

    // The ones that say so take temporaries.
    EXPECT_GE (allocationsDuring ([&] { (void) BlkDsp::median (a.data(), 256); }), 1);
    // These must allocate at least once; the exact count is left open.
    EXPECT_GE (allocationsDuring ([&] { SpecMath::stoz (d.data(), e.data(), b.data(), c.data(), 4, 48000.0f); }), 1);
    EXPECT_GE (allocationsDuring ([&] { BlkDsp::freqz (b.data(), c.data(), a.data(), 16, d.data(), 2, e.data(), 2); }), 1);
    EXPECT_GE (allocationsDuring ([&] { SpecMath::sspoly (d.data(), 2, e.data(), 2); }), 1);
}

TEST (Allocations, UnitGeneratorUpdatesAndTheGeneratorsAllocateNothing)
{
    // Construction and table loading may allocate; Update, the setters, the generators and
    // the windows may not.
    using namespace zdsp;
    // Unit generators run in blocks of n = 64, while the generators at the end fill the whole
    // 4096-sample buffers.
    const int n = 64;
    std::vector<float> a (4096, 0.25f), b (4096, 0.5f), c (4096), data (4096 + 16, 0.1f);
    // Every phase-modulation entry is 1 << 20 = 1048576.
    std::vector<int> pm (4096, 1 << 20);
    // Only bin 1 of the spectrum loaded into table 0 is nonzero.
    std::vector<float> spectrum (254, 0.0f);
    spectrum[1] = 1.0f;

    // Every object is built before counting starts because construction and table loading may
    // allocate; PreComp is also called here, outside the measured block.
    WaveOsc wave (256, 4, 20, 20000, 48000);
    wave.LoadTable (spectrum.data(), 0);
    SampleOsc sample;
    SampleOsc::PreComp (data.data(), 4096, 1000, 48000);
    FMOsc fm (20, 20000, 48000);
    VAOsc va (20, 20000, 48000);
    RawSawOsc raw (20, 20000, 48000);
    AudioToPM audioToPm (48000, 1000);
    ChambFilter chamb (48000, 20);
    MoogFilter moog (48000, 20);
    Lowpass1 low (48000, 20);
    Highpass1 high (48000, 20);
    Hilbert hilbert;
    RingMod ring (48000);
    Noise noise;
    Delay delay (4096, 48000, 0.5f);
    VarDelay varDelay (1000);
    Envelope envelope (48000, 10, 4);
    Amp amp;
    PolyBLEP blep;

    // Eight blocks let the setters walk through their values inside the measured block: filter
    // types 0 to 4, noise and shapes 0 to 1, amp types and envelope events 0 to 2, and delay
    // settings 0 to 700.
    const long quiet = allocationsDuring ([&]
    {
        for (int block = 0; block < 8; ++block)
        {
            // c0 = 1/64 = 0.015625.
            const float c0 = 1.0f / n;
            wave.SetPhase (0.25f);
            wave.Update (a.data(), n, c0, 0.5f, 0.1f, 0.5f, pm.data());
            // The seventh argument is 0 on the first block only and −1 on every later block.
            sample.Update (a.data(), data.data(), n, c0, 1.5f, 4096, block == 0 ? 0 : -1, 1000.0f);
            fm.SetPhase (0.5f);
            fm.UpdateCar (a.data(), n, c0, 0.5f, 1.0f, 0.3f, pm.data(), false);
            // UpdateMod writes into pm, which the modulated Update calls that follow then read.
            fm.UpdateMod (pm.data(), n, c0, 0.5f, 1.0f, 0.3f, nullptr, true);
            va.SetShape (block % 2);
            va.Update (a.data(), n, c0, 0.5f, 0.3f, pm.data());
            raw.Update (a.data(), n, c0, 0.5f, pm.data());
            audioToPm.Update (b.data(), pm.data(), n, c0, 0.5f);
            chamb.SetType (block % 5);
            chamb.Update (a.data(), n, c0, 0.5f, 0.5f);
            chamb.UpdateCmp (a.data(), n, c0, 0.5f, 0.9f);
            moog.Update (a.data(), n, c0, 0.5f, 0.5f);
            low.Update (a.data(), n, c0, 0.5f);
            high.Update (a.data(), n, c0, 0.5f);
            hilbert.Update (a.data(), b.data(), c.data(), n);
            ring.Update (a.data(), b.data(), c.data(), n);
            noise.SetType (block % 2);
            noise.Update (a.data(), n);
            delay.SetType (100 * block);
            delay.Update (b.data(), a.data(), n);
            // The variable delay runs in place on a, with its delay growing from 10.3 by 1 per
            // block.
            varDelay.Update (a.data(), a.data(), n, c0, 10.3f + block);
            envelope.Preset (block % 2);
            envelope.Event (block % 3);
            envelope.SetParam (0, 0.3f, 1);
            envelope.Update (a.data(), n, 0.0f, 1.0f);
            amp.SetType (block % 3);
            amp.Update (a.data(), n, c0, 0.5f);
            for (int i = 0; i < n; ++i)
                a[(std::size_t) i] = (float) blep.getAndInc();
        }
        // After the loop the plain generators and windows fill all 4096 samples of a in one call
        // each.
        BlkDsp::sine (a.data(), 4096, 3, 0.1f, true);
        BlkDsp::cpxphasor (a.data(), 2048, 3, 0.1f, false);
        BlkDsp::chirp (a.data(), 4096, 1, 30, 0);
        BlkDsp::expchirp (a.data(), 4096, 1, 30, 0);
        BlkDsp::saw (a.data(), 4096, 5, 0.3f, 0, false);
        BlkDsp::unoise (a.data(), 4096);
        BlkDsp::gnoise (a.data(), 4096, 4);
        BlkDsp::enoise (a.data(), 4096);
        BlkDsp::cnoise (a.data(), 4096);
        BlkDsp::sinc (a.data(), 4096, 3.5);
        BlkDsp::kaiser (a.data(), 4096, 9.0);
        BlkDsp::gauss (a.data(), 4096, 0.3);
        BlkDsp::flattop (a.data(), 4096);
        (void) BlkDsp::goertzel (a.data(), 4096, 7);
    });
    // Apart from the Haar transforms, none of the updates, setters, generators or windows above
    // may allocate.
    EXPECT_EQ (quiet, 0);

    // The Haar transforms copy their block.
    EXPECT_EQ (allocationsDuring ([&] { BlkDsp::hwt (a.data(), 1024); }), 1);
    // Each Haar transform must allocate exactly once.
    EXPECT_EQ (allocationsDuring ([&] { BlkDsp::ihwt (a.data(), 1024); }), 1);
}
} // namespace
