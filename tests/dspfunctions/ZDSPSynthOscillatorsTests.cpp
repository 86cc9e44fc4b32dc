// The unit generators' oscillators: phase reset, smoothing that never passes its target, the
// wavetable and sample players, the phase-modulation operator, the corrected and raw sawtooths
// and the audio-to-phase-modulation converter.
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace test_zdsp_synth_oscillators_tests
{
namespace
{
using namespace zdsp;
constexpr double twoPi = 6.283185307179586;

double rms (const float* d, int n)
{
    double e = 0;
    for (int i = 0; i < n; ++i)
        e += (double) d[i] * d[i];
    return std::sqrt (e / n);
}

TEST (SynthOscillators, SetPhaseLoadsAtTheNextUpdateWithTheLastValue)
{
    RawSawOsc osc (100, 1000, 48000);
    float d[4];
    osc.SetPhase (0.9f);
    osc.SetPhase (0.25f); // the last value counts
    osc.Update (d, 4, 0.0f, 0.0f, nullptr);
    EXPECT_EQ (d[0], 0.5f); // 2^30 as a ramp value
    osc.SetPhase (1.0f);    // 2^32 wraps to 0
    osc.Update (d, 4, 0.0f, 0.0f, nullptr);
    EXPECT_EQ (d[0], 0.0f);
    for (float p : { -3.0f, NAN })
    {
        osc.SetPhase (0.5f);
        osc.Update (d, 1, 0.0f, 0.0f, nullptr);
        osc.SetPhase (p);
        osc.Update (d, 1, 0.0f, 0.0f, nullptr);
        EXPECT_EQ (d[0], 0.0f) << p;
    }
}

TEST (SynthOscillators, SmoothingFactorAboveOneOverNActsAsOneOverN)
{
    // c = 1/n arrives exactly at the block's end; a larger c would overshoot (and, for integer
    // controls, overflow or index outside the table); it is limited to 1/n.
    for (float c : { 1.0f, 7.5f, INFINITY })
    {
        FMOsc limited (100, 5000, 48000), exact (100, 5000, 48000);
        std::vector<int> a (64), b (64);
        limited.UpdateMod (a.data(), 64, c, 0.7f, 1.0f, 1.0f, nullptr, false);
        exact.UpdateMod (b.data(), 64, 1.0f / 64.0f, 0.7f, 1.0f, 1.0f, nullptr, false);
        EXPECT_EQ (a, b) << c;
    }
    FMOsc frozen (100, 5000, 48000);
    std::vector<float> d (64, 1.0f);
    frozen.UpdateCar (d.data(), 64, NAN, 0.7f, 1.0f, 0.0f, nullptr, false); // NaN c: frozen at 0
    for (float v : d)
        EXPECT_EQ (v, 0.0f);
}

TEST (SynthOscillators, OperatorIsACosineOfTheGivenAmplitude)
{
    FMOsc osc (100, 5000, 48000);
    std::vector<float> d (256);
    osc.UpdateCar (d.data(), 256, 1.0f / 256.0f, 0.4f, 0.5f, 0.0f, nullptr, false); // glide there
    osc.SetPhase (0.0f);
    osc.UpdateCar (d.data(), 256, 0.0f, 0.4f, 0.5f, 0.0f, nullptr, false);
    const double amplitude = 16383.0 * 0.5 * 6.1020255e-5;
    EXPECT_NEAR (d[0], amplitude, 1e-6);
    double peak = 0;
    for (float v : d)
        peak = std::max (peak, (double) std::fabs (v));
    EXPECT_NEAR (peak, amplitude, 1e-3);

    // add = true sums into the buffer.
    std::vector<float> sum (256, 1.0f);
    osc.SetPhase (0.0f);
    osc.UpdateCar (sum.data(), 256, 0.0f, 0.4f, 0.5f, 0.0f, nullptr, true);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR (sum[(std::size_t) i], 1.0f + d[(std::size_t) i], 1e-6);
}

TEST (SynthOscillators, ModulatorDoesNotMoveTheCarrierFrequency)
{
    // Two operators: a modulator at 3x the carrier's frequency control phase-modulates the
    // carrier. The carrier's fundamental stays where it was.
    FMOsc modulator (100, 5000, 48000), carrier (100, 5000, 48000), plain (100, 5000, 48000);
    const int n = 4096;
    std::vector<int> pm (n);
    std::vector<float> out (n), reference (n);
    for (int block = 0; block < 2; ++block)
    {
        modulator.UpdateMod (pm.data(), n, 1.0f / n, 0.6f, 0.01f, 0.0f, nullptr, false);
        carrier.UpdateCar (out.data(), n, 1.0f / n, 0.4f, 1.0f, 0.0f, pm.data(), false);
        plain.UpdateCar (reference.data(), n, 1.0f / n, 0.4f, 1.0f, 0.0f, nullptr, false);
    }
    // The strongest bin is the carrier's in both.
    auto peak = [] (std::vector<float> v)
    {
        BlkDsp::realfft (v.data(), (int) v.size());
        int best = 1;
        double most = 0;
        for (int k = 1; k < (int) v.size() / 2; ++k)
        {
            const double p = (double) v[(std::size_t) (2 * k)] * v[(std::size_t) (2 * k)] + (double) v[(std::size_t) (2 * k + 1)] * v[(std::size_t) (2 * k + 1)];
            if (p > most)
            {
                most = p;
                best = k;
            }
        }
        return best;
    };
    EXPECT_EQ (peak (out), peak (reference));
    EXPECT_NE (out, reference);
}

TEST (SynthOscillators, PulseOfHalfWidthIsASquare)
{
    VAOsc osc (50, 2000, 48000);
    osc.SetShape (1);
    const int n = 4800;
    std::vector<float> d (n);
    for (int block = 0; block < 3; ++block)
        osc.Update (d.data(), n, 1.0f / n, 0.3f, 0.5f, nullptr);
    osc.Update (d.data(), n, 0.0f, 0.3f, 0.5f, nullptr);
    double mean = 0;
    int high = 0;
    for (float v : d)
    {
        mean += v;
        high += v > 0.0f;
    }
    EXPECT_NEAR (mean / n, 0.0, 0.02);
    EXPECT_NEAR (high / (double) n, 0.5, 0.02);
    EXPECT_NEAR (rms (d.data(), n), 0.5, 0.05); // the pulse's levels are +-0.5

    osc.Update (d.data(), n, 1.0f / n, 0.3f, 0.0f, nullptr);
    osc.Update (d.data(), n, 0.0f, 0.3f, 0.0f, nullptr);
    EXPECT_LT (rms (d.data(), n), 0.05); // width 0: near silence

    VAOsc saw (50, 2000, 48000);
    saw.Update (d.data(), n, 1.0f / n, 0.3f, 0.5f, nullptr);
    saw.Update (d.data(), n, 0.0f, 0.3f, 0.5f, nullptr);
    EXPECT_NEAR (rms (d.data(), n), 1.0 / std::sqrt (3.0), 0.05);
}

TEST (SynthOscillators, RawSawtoothLowFrequencyModeAboveTheInt32Increment)
{
    // fmax = 0.0037 fs: low-frequency mode, whose target increment 2^40 f/fs exceeds 2^31 - 1.
    const float fs = 48000.0f, f = 0.0037f * fs;
    RawSawOsc osc (f / 4, f, fs);
    std::vector<float> d (512);
    osc.Update (d.data(), 512, 1.0f / 512, 1.0f, nullptr);
    osc.Update (d.data(), 512, 0.0f, 1.0f, nullptr);
    int rising = 0;
    for (int i = 1; i < 512; ++i)
    {
        const double step = d[(std::size_t) i] - d[(std::size_t) (i - 1)];
        if (step > 0)
        {
            EXPECT_NEAR (step, 2.0 * 0.0037, 2e-4) << i;
            ++rising;
        }
    }
    EXPECT_GT (rising, 500);
}

TEST (SynthOscillators, AudioToPhaseModulationWrapsLargeSums)
{
    // |in| >= 2 at depth 1 takes the rounded sum beyond int32: it wraps, modulo 2^32, times 16.
    AudioToPM converter (48000, 200);
    std::vector<float> in (256, 3.0f);
    std::vector<int> out (256);
    for (int block = 0; block < 40; ++block)
        converter.Update (in.data(), out.data(), 256, 1.0f / 256, 1.0f);
    // The steady state: r = 3 * 2^29, r_prev + r = 3 * 2^30, times 16 modulo 2^32.
    const uint32_t expected = (uint32_t) (uint64_t) (3.0 * 1073741824.0) * 16u;
    const int32_t difference = (int32_t) ((uint32_t) out[255] - expected);
    EXPECT_LT (std::abs (difference), 16 * 65536); // float resolution of the recurrence
    for (int v : out)
        EXPECT_EQ (v % 16, 0);

    for (float bad : { INFINITY, -INFINITY, NAN, 1e30f })
    {
        AudioToPM fresh (48000, 200);
        std::vector<float> x (8, bad);
        fresh.Update (x.data(), out.data(), 1, 1.0f, 1.0f); // the depth arrives
        fresh.Update (x.data(), out.data(), 8, 0.0f, 1.0f);
        EXPECT_EQ (out[7], 0) << bad;
    }
}

TEST (SynthOscillators, AudioToPhaseModulationOfASmallSignal)
{
    // A slow sine at depth 1 swings the phase by 4 cycles per unit of input.
    AudioToPM converter (48000, 2000);
    const int n = 4800;
    std::vector<float> in (n);
    std::vector<int> out (n);
    for (int i = 0; i < n; ++i)
        in[(std::size_t) i] = 0.1f * (float) std::sin (twoPi * 10.0 * i / n);
    converter.Update (in.data(), out.data(), 1, 1.0f, 1.0f);
    converter.Update (in.data(), out.data(), n, 0.0f, 1.0f);
    int peak = 0;
    for (int v : out)
        peak = std::max (peak, std::abs (v));
    EXPECT_NEAR (peak / 4294967296.0, 0.4, 0.02); // a tenth of full scale: 0.4 cycles
}

TEST (WaveOsc, OneHarmonicPlaysAtHalfRms)
{
    const int size = 256;
    WaveOsc osc (size, 2, 20, 20000, 48000);
    std::vector<float> spectrum ((std::size_t) size - 2, 0.0f);
    spectrum[1] = 1.0f; // harmonic 1, a sine
    osc.LoadTable (spectrum.data(), 0);
    osc.LoadTable (spectrum.data(), 1);
    const int n = 48000;
    std::vector<float> d (n);
    osc.Update (d.data(), n, 1.0f / n, 0.3f, 0.0f, 0.0f, nullptr);
    osc.Update (d.data(), n, 0.0f, 0.3f, 0.0f, 0.0f, nullptr);
    // RMS 0.5 over the size + 1 stored values (the wrap sample of a sine is 0): the cycle
    // itself plays slightly louder, 0.5 sqrt(1 + 1/size) = 0.501.
    EXPECT_NEAR (rms (d.data(), n), 0.501, 5e-4);
}

TEST (WaveOsc, NoEnergyAboveTheBandLimit)
{
    const int size = 2048;
    const float fs = 44100.0f;
    WaveOsc osc (size, 2, 20, 20000, fs);
    std::vector<float> spectrum ((std::size_t) size - 2, 0.0f);
    for (int m = 1; m < size / 2; ++m)
        spectrum[(std::size_t) (2 * m - 1)] = 1.0f / (float) m; // a sawtooth
    osc.LoadTable (spectrum.data(), 0);
    osc.LoadTable (spectrum.data(), 1);

    // Each band keeps the harmonics below 18 kHz at its lowest frequency; higher in the band,
    // the top harmonics pass 18 kHz but fold back no lower than that. Below 18 kHz the output
    // holds only harmonics, apart from the linear interpolation's images (below -60 dB).
    const int n = 16384;
    for (float freq : { 0.2f, 0.35f, 0.55f, 0.7f, 0.85f })
    {
        const double f0 = 20.0 * std::pow (1000.0, (double) freq) / fs * n; // in bins
        std::vector<float> d (n), w (n);
        osc.Update (d.data(), n, 1.0f / n, freq, 0.0f, 0.5f, nullptr);
        osc.Update (d.data(), n, 0.0f, freq, 0.0f, 0.5f, nullptr);
        BlkDsp::bhw4 (w.data(), n);
        BlkDsp::mul (d.data(), w.data(), n);
        BlkDsp::realfft (d.data(), n);
        double total = 0, alias = 0;
        for (int k = 1; k < n / 2; ++k)
        {
            const double p = (double) d[(std::size_t) (2 * k)] * d[(std::size_t) (2 * k)]
                             + (double) d[(std::size_t) (2 * k + 1)] * d[(std::size_t) (2 * k + 1)];
            total += p;
            const double harmonic = std::round (k / f0) * f0;
            if (k * fs / n < 18000.0f && std::fabs (k - harmonic) > 8.0)
                alias += p;
        }
        EXPECT_LT (alias / total, 1e-6) << freq;
    }
}

TEST (WaveOsc, WaveControlMovesAcrossTheWaveforms)
{
    const int size = 64;
    WaveOsc osc (size, 3, 20, 20000, 48000);
    std::vector<float> sine ((std::size_t) size - 2, 0.0f), silence ((std::size_t) size - 2, 0.0f);
    sine[1] = 1.0f;
    osc.LoadTable (sine.data(), 0);
    osc.LoadTable (silence.data(), 1);
    osc.LoadTable (sine.data(), 2);
    osc.LoadTable (sine.data(), 7); // outside: ignored
    osc.LoadTable (sine.data(), -1);
    const int n = 4800;
    std::vector<float> d (n);
    osc.Update (d.data(), n, 1.0f / n, 0.3f, 0.0f, 0.5f, nullptr);
    osc.Update (d.data(), n, 0.0f, 0.3f, 0.0f, 0.5f, nullptr);
    EXPECT_LT (rms (d.data(), n), 1e-3); // the silent middle waveform

    for (float c : { 1.0f, 1000.0f }) // beyond 1/n: limited, never past the last waveform
    {
        osc.Update (d.data(), n, c, 0.3f, 0.0f, 1.0f, nullptr);
        osc.Update (d.data(), n, 0.0f, 0.3f, 0.0f, 1.0f, nullptr);
        EXPECT_NEAR (rms (d.data(), n), 0.5, 0.01);
    }
}

TEST (WaveOsc, EqualBoundsAtTheTableCutoff)
{
    // fa = fb and fT = fmin: the band offset is 0/0, taken as 0.
    WaveOsc osc (256, 2, 440, 440, 48000);
    std::vector<float> spectrum (254, 0.0f);
    spectrum[1] = 1.0f;
    osc.LoadTable (spectrum.data(), 0);
    osc.LoadTable (spectrum.data(), 1);
    std::vector<float> d (4800);
    for (float freq : { 0.0f, 0.5f, 1.0f, NAN })
    {
        osc.Update (d.data(), 4800, 1.0f / 4800, freq, 0.0f, 0.0f, nullptr);
        osc.Update (d.data(), 4800, 0.0f, freq, 0.0f, 0.0f, nullptr);
        EXPECT_NEAR (rms (d.data(), 4800), 0.5, 0.01) << freq;
    }
}

TEST (SampleOsc, ReproducesAPreparedSample)
{
    const int len = 2000;
    std::vector<float> original (len), data (len + 16);
    for (int i = 0; i < len; ++i)
        original[(std::size_t) i] = (float) (0.5 * std::sin (twoPi * 0.013 * i) + 0.3 * std::sin (twoPi * 0.051 * i + 1.0));
    std::copy (original.begin(), original.end(), data.begin());
    SampleOsc::PreComp (data.data(), len, 0, 44100);

    SampleOsc osc;
    std::vector<float> out (len);
    const int status = osc.Update (out.data(), data.data(), len - 8, 0.0f, 1.0f, len, 0, 0.0f);
    EXPECT_EQ (status, 0);
    for (int i = 16; i < len - 16; ++i)
        EXPECT_NEAR (out[(std::size_t) i], original[(std::size_t) i], 0.01) << i;

    // Without a loop it ends with status 1 and zeros.
    std::vector<float> tail (64, 5.0f);
    EXPECT_EQ (osc.Update (tail.data(), data.data(), 64, 0.0f, 1.0f, len, -1, 0.0f), 1);
    EXPECT_EQ (tail.back(), 0.0f);

    // Backwards from the start: status -1.
    EXPECT_EQ (osc.Update (tail.data(), data.data(), 64, 0.0f, -1.0f, len, 10, 0.0f), -1);
    EXPECT_EQ (tail.back(), 0.0f);
}

TEST (SampleOsc, LoopsWrapInsideTheLoop)
{
    const int len = 100;
    std::vector<float> data (len + 16);
    for (int i = 0; i < len; ++i)
        data[(std::size_t) i] = (float) i;
    SampleOsc::PreComp (data.data(), len, 3, 44100);

    // The guard continues the three-sample loop (prepared data is filtered, so compare the
    // preparation of the same loop written out by hand).
    std::vector<float> byHand (len + 16);
    for (int i = 0; i < len + 16; ++i)
        byHand[(std::size_t) i] = i < len ? (float) i : (float) (97 + (i - len) % 3);
    std::vector<float> zeros (16);
    float state[16] = {};
    std::vector<float> h (17);
    const float half[9] = { 0.0074f, -0.0251f, 0.0561f, -0.1067f, 0.1849f, -0.3117f, 0.5023f, -0.7006f, 1.7897f };
    for (int i = 0; i < 9; ++i)
        h[(std::size_t) i] = h[(std::size_t) (16 - i)] = half[i];
    BlkDsp::fir (byHand.data(), len + 16, h.data(), 16, state);
    for (int i = 0; i < len + 16; ++i)
        EXPECT_EQ (data[(std::size_t) i], byHand[(std::size_t) i]) << i;

    SampleOsc osc;
    std::vector<float> out (1000);
    EXPECT_EQ (osc.Update (out.data(), data.data(), 1000, 0.0f, 1.7f, len, 0, 3.0f), 0);
    EXPECT_EQ (osc.Update (out.data(), data.data(), 1000, 0.0f, 1.0f, len, 5000, 1000.0f), 0); // start > len, whole loop
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
}
} // namespace
} // namespace test_zdsp_synth_oscillators_tests
