// The band-limited oscillator: closed forms of its corrected waveforms, zero mean, the sine
// above a quarter of the rate, the phase rules and the alias suppression against naive
// waveforms.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/oscillator/PolyBLEP.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// dt is the phase step per sample in cycles, and sync sets the phase. The oscillator is returned
// by value, so each check reads get() from a fresh instance at exactly that phase.
PolyBLEP at (PolyBLEP::Waveform waveform, double dt, double phase, double width = 0.5)
{
    PolyBLEP osc;
    osc.setWaveform (waveform);
    osc.setdt (dt);
    osc.setPulseWidth (width);
    osc.sync (phase);
    return osc;
}

TEST (PolyBLEP, ClosedFormsAtOneHundredthOfTheRate)
{
    EXPECT_NEAR (at (PolyBLEP::TRIANGLE, 0.01, 0.25).get(), 1.0 - 0.04 / 3.0, 1e-12);
    // Phase 0.005 is half a step past the edge at dt 0.01, so the correction lowers the value from
    // 1 to 0.75. Exactly on the edge, as the next line shows, the value is 0.
    EXPECT_NEAR (at (PolyBLEP::SQUARE, 0.01, 0.005).get(), 0.75, 1e-12);
    EXPECT_EQ (at (PolyBLEP::SQUARE, 0.01, 0.0).get(), 0.0);
    EXPECT_EQ (at (PolyBLEP::SAWTOOTH, 0.01, 0.5).get(), 0.0);
    // A zero-mean pulse of width 0.3 with a step of 2 has its high level at 1.4 and its low level
    // at -0.6, since 0.3 * 1.4 + 0.7 * (-0.6) = 0.
    EXPECT_NEAR (at (PolyBLEP::RECTANGLE, 0.01, 0.1, 0.3).get(), 1.4, 1e-12);
    // Width 0.5: the pulse is the square.
    for (double t = 0.0; t < 1.0; t += 0.0137)
        EXPECT_NEAR (at (PolyBLEP::RECTANGLE, 0.01, t).get(), at (PolyBLEP::SQUARE, 0.01, t).get(), 1e-12) << t;
    // The variable triangle limits its width.
    EXPECT_EQ (at (PolyBLEP::MODIFIED_TRIANGLE, 0.01, 0.3, 0.0).get(), at (PolyBLEP::MODIFIED_TRIANGLE, 0.01, 0.3, 0.0001).get());
    // Widths of 0 and 1 behave exactly as 0.0001 and 0.9999 do.
    EXPECT_EQ (at (PolyBLEP::MODIFIED_TRIANGLE, 0.01, 0.3, 1.0).get(), at (PolyBLEP::MODIFIED_TRIANGLE, 0.01, 0.3, 0.9999).get());
}

class PolyBLEPWaveforms : public ::testing::TestWithParam<int> {};

TEST_P (PolyBLEPWaveforms, ZeroMeanOverAPeriod)
{
    PolyBLEP osc;
    osc.setWaveform ((PolyBLEP::Waveform) GetParam());
    osc.setPulseWidth (0.5);
    // 200 steps of 1/200 cover exactly one period, so the sum is the period's mean times 200.
    osc.setdt (1.0 / 200.0);
    double sum = 0;
    for (int i = 0; i < 200; ++i)
        sum += osc.getAndInc();
    // The rectified sines subtract their continuous means (2/pi, 4/pi): sampled arches differ
    // from those by a term of order dt^2. Every other waveform's residuals cancel exactly.
    const bool sampledArches = GetParam() == PolyBLEP::HALF_WAVE_RECTIFIED_SINE || GetParam() == PolyBLEP::FULL_WAVE_RECTIFIED_SINE;
    EXPECT_NEAR (sum / 200.0, 0.0, sampledArches ? 1e-4 : 1e-12);
}

TEST_P (PolyBLEPWaveforms, SineFromAQuarterOfTheRate)
{
    // At each of these steps, from a quarter of the rate up to just below half of it, every
    // waveform returns exactly its sine.
    for (double dt : { 0.25, 0.3, 0.49 })
    {
        auto osc = at ((PolyBLEP::Waveform) GetParam(), dt, 0.1, 0.3);
        EXPECT_EQ (osc.get(), osc.sin()) << dt;
    }
}

// The parameter runs over waveform indices 0 to 13.
INSTANTIATE_TEST_SUITE_P (PolyBLEP, PolyBLEPWaveforms, ::testing::Range (0, 14));

TEST (PolyBLEP, UnknownWaveformIsSilent)
{
    // Indices outside 0 to 13, on either side, give silence.
    EXPECT_EQ (at ((PolyBLEP::Waveform) 14, 0.01, 0.3).get(), 0.0);
    EXPECT_EQ (at ((PolyBLEP::Waveform) -1, 0.01, 0.3).get(), 0.0);
}

TEST (PolyBLEP, NewOscillatorIsASilentSineAt44100)
{
    PolyBLEP osc;
    EXPECT_EQ (osc.getFreqInHz(), 0.0);
    EXPECT_EQ (osc.get(), 0.0);
    osc.setFrequency (441.0);
    EXPECT_NEAR (osc.getFreqInHz(), 441.0, 1e-9);
    osc.inc();
    // 441 Hz at the default 44100 Hz is a step of 0.01, so one increment from phase 0 gives sin(2
    // pi * 0.01).
    EXPECT_NEAR (osc.get(), std::sin (6.283185307179586 * 0.01), 1e-12);
}

TEST (PolyBLEP, SampleRateChangeKeepsTheFrequency)
{
    PolyBLEP osc;
    osc.setSampleRate (44100.0);
    osc.setFrequency (440.0);
    osc.setSampleRate (88200.0);
    EXPECT_NEAR (osc.getFreqInHz(), 440.0, 1e-9);
    // setdt sets the step directly, and the frequency follows it: 0.25 * 88200 = 22050 Hz.
    osc.setdt (0.25);
    EXPECT_EQ (osc.getFreqInHz(), 22050.0);
}

TEST (PolyBLEP, SyncKeepsThePhaseInTheCycle)
{
    struct Case
    {
        double p, phase;
    };
    // Each case pairs a requested phase with the phase kept in [0, 1). Very small negatives and
    // NaN land on 0, never on 1.
    for (const Case c : { Case { -0.25, 0.75 }, Case { 1.75, 0.75 }, Case { -1.0, 0.0 }, Case { -3.0, 0.0 },
                          Case { -1e-20, 0.0 }, Case { 0.0, 0.0 }, Case { 2.0, 0.0 }, Case { NAN, 0.0 } })
    {
        auto osc = at (PolyBLEP::SAWTOOTH, 0.0, c.p);
        // At increment 0 the ramp has no residual: it is 1 - 2 phase.
        EXPECT_EQ (osc.ramp(), 1.0 - 2.0 * c.phase) << c.p;
        osc.setdt (0.25);
        osc.inc();
        osc.setdt (0.0);
        // One step of 0.25 must wrap within the cycle as well: 0.75 + 0.25 lands on 0.
        EXPECT_EQ (osc.ramp(), 1.0 - 2.0 * std::fmod (c.phase + 0.25, 1.0)) << c.p;
    }
}

// Power outside the harmonics of a fundamental of 0.0371 fs: what aliasing folds back.
double aliasPower (const std::vector<double>& signal, double f0)
{
    const int n = (int) signal.size();
    std::vector<float> x ((std::size_t) n), w ((std::size_t) n);
    // The four-term window keeps leakage from the harmonics within a few bins.
    zdsp::BlkDsp::bhw4 (w.data(), n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) signal[(std::size_t) i] * w[(std::size_t) i];
    zdsp::BlkDsp::realfft (x.data(), n);
    double alias = 0;
    // DC and the bins from n/2 up are left out. realfft packs bin k as the pair of entries at 2k
    // and 2k + 1.
    for (int k = 1; k < n / 2; ++k)
    {
        const double f = (double) k / n;
        const double nearest = std::round (f / f0) * f0;
        // Any bin within 6 of a multiple of f0 counts as harmonic, and only the remaining bins add
        // to the alias power.
        if (std::fabs (f - nearest) * n <= 6.0)
            continue; // a harmonic and its window leakage
        alias += (double) x[(std::size_t) (2 * k)] * x[(std::size_t) (2 * k)] + (double) x[(std::size_t) (2 * k + 1)] * x[(std::size_t) (2 * k + 1)];
    }
    return alias;
}

TEST (PolyBLEP, AliasesAtLeastTwelveDecibelsBelowTheNaiveWaveforms)
{
    const double f0 = 0.0371;
    const int n = 1 << 15;
    for (auto waveform : { PolyBLEP::SAWTOOTH, PolyBLEP::SQUARE })
    {
        PolyBLEP osc;
        osc.setWaveform (waveform);
        osc.setdt (f0);
        std::vector<double> corrected ((std::size_t) n), naive ((std::size_t) n);
        double t = 0;
        for (int i = 0; i < n; ++i)
        {
            corrected[(std::size_t) i] = osc.getAndInc();
            // The half-cycle shift lines the naive ramp up with the oscillator's sawtooth, and the
            // square is high for the first half of each cycle.
            const double u = waveform == PolyBLEP::SAWTOOTH ? std::fmod (t + 0.5, 1.0) : t;
            naive[(std::size_t) i] = waveform == PolyBLEP::SAWTOOTH ? 2.0 * u - 1.0 : (t < 0.5 ? 1.0 : -1.0);
            t = std::fmod (t + f0, 1.0);
        }
        // A ratio of 12 dB means the naive waveform folds back at least about 16 times the power
        // of the corrected one.
        const double ratio = 10.0 * std::log10 (aliasPower (naive, f0) / aliasPower (corrected, f0));
        EXPECT_GE (ratio, 12.0) << waveform;
    }
}
} // namespace
