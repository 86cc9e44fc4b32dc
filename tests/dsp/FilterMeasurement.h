#pragma once

#include "dsp/core/ZELFilterLaws.h"
#include "dsp/filter/ZELOrvelFilter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

/** Test helpers: the steady-state gain of a filter object measured with sine waves, and the
    engine's own response at the same points. */
namespace filtertest
{
constexpr double twoPi = 6.283185307179586;
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;

/** A file in tests/dsp/data (the data folder's sibling holds the test folders). */
inline std::string dspDataPath (const std::string& name)
{
    std::string testsFolder (ORVEL_TEST_DATA_DIR);
    testsFolder = testsFolder.substr (0, testsFolder.find_last_of ('/'));
    return testsFolder + "/dsp/data/" + name;
}

struct Settings
{
    int mode = 18;
    float cutoff = 1000.0f;
    float resonance = 0.3f;
    float spread = 0.25f;
    float morph = 0.0f;
    int engineMode = -1; // >= 0: the bare morph engine in this mode, with q from the resonance law
};

struct StereoGain
{
    double left = 0.0;
    double right = 0.0;
};

inline double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

/** Amplitude of a sinusoid of a known frequency in a signal, by least squares over the window. */
inline double fitAmplitude (const std::vector<float>& signal, int start, double omega)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;

    for (size_t n = (size_t) start; n < signal.size(); ++n)
    {
        const double s = std::sin (omega * (double) n);
        const double c = std::cos (omega * (double) n);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += signal[n] * s;
        yc += signal[n] * c;
    }

    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

/** Runs a fresh filter object (or bare morph engine) in steady settings on a sine and returns
    the gain per channel. If response is given, it receives the magnitude of the engine's own
    response at the end of the run. */
inline StereoGain measureGain (const Settings& settings, float frequency, StereoGain* response = nullptr,
                               int settleSamples = 24000, int measureSamples = 12000)
{
    ZELOrvelFilter filter;
    ZELMorphFilter engine;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    engine.prepareToPlay (sampleRate, (float) blockSize);
    const bool bare = settings.engineMode >= 0;
    const float q = ZELFilterLaws::resonanceToQ (settings.resonance);

    const int total = settleSamples + measureSamples;
    const double omega = twoPi * (double) frequency / (double) sampleRate;
    const float amplitude = 0.25f;
    std::vector<float> left ((size_t) total), right ((size_t) total);

    for (int n = 0; n < total; ++n)
        left[(size_t) n] = right[(size_t) n] = amplitude * (float) std::sin (omega * (double) n);

    for (int start = 0; start < total; start += blockSize)
    {
        const int count = std::min (blockSize, total - start);

        if (bare)
        {
            engine.setParameters (settings.engineMode, settings.cutoff, q, settings.spread, settings.morph);
            engine.processBlock (left.data() + start, right.data() + start, count);
        }
        else
        {
            filter.process (settings.mode, settings.cutoff, settings.resonance, settings.spread, settings.morph,
                            left.data() + start, right.data() + start, count);
        }
    }

    if (response != nullptr)
    {
        std::complex<float> l, r;

        if (bare)
            engine.getComplexResponseForFrequency (frequency, l, r);
        else
            filter.getComplexResponseForFrequency (frequency, l, r);

        response->left = std::abs (l);
        response->right = std::abs (r);
    }

    return { fitAmplitude (left, settleSamples, omega) / amplitude, fitAmplitude (right, settleSamples, omega) / amplitude };
}

/** Runs a prepared bare morph engine on silence in one mode, set up every block of 512 as the
    filter object does, until its smoothers have settled. */
inline void settleEngine (ZELMorphFilter& engine, int mode, float cutoff, float q, float spread, float morph,
                          int samples = 4096)
{
    std::vector<float> l ((size_t) samples, 0.0f), r ((size_t) samples, 0.0f);

    for (int done = 0; done < samples; done += blockSize)
    {
        engine.setParameters (mode, cutoff, q, spread, morph);
        engine.processBlock (l.data() + done, r.data() + done, std::min (blockSize, samples - done));
    }
}

/** The left channel's present response of the engine's stage k (1-based). */
inline std::complex<float> stageResponse (const ZELMorphFilter& engine, int k, float f)
{
    std::complex<float> l, r;
    engine.getStage (k - 1).getComplexResponseForFrequency (f, l, r);
    return l;
}

/** Settles a filter object on silence in the given settings (the smoothers reach their targets). */
inline void settle (ZELOrvelFilter& filter, const Settings& settings, int samples = 24000)
{
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);

    for (int done = 0; done < samples; done += blockSize)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        filter.process (settings.mode, settings.cutoff, settings.resonance, settings.spread, settings.morph,
                        left.data(), right.data(), blockSize);
    }
}
} // namespace filtertest
