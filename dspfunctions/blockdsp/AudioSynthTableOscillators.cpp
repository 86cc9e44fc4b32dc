/*
 * Two oscillators read from tables. WaveOsc holds nwaves single cycles in nbands versions with
 * ever fewer harmonics, which LoadTable builds from spectra through an inverse real FFT. Its
 * Update picks one band from freq for the whole block and interpolates linearly along the cycle
 * and between neighbouring waves. SampleOsc plays caller data at a 32.32 fixed-point position
 * through 10 taps taken from a class table of 2048 rows, looping or stopping at the end. Its
 * PreComp pads the data with the 16 samples that Update's taps read past len and filters it in
 * place.
 */
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/AudioSynthShared.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <algorithm>
#include <cfloat>
#include <memory>
#include <new>
#include <vector>

namespace zdsp
{
using namespace synthdetail;

//==============================================================================================
// WaveOsc

namespace
{
// More bands than this never arise from real rates (about a hundred at most); the limit only
// keeps nonsense arguments from asking for a huge table.
constexpr int mostBands = 1024;
// Tables above 2^28 floats (1 GiB) count as an allocation failure.
constexpr uint64_t mostTableValues = 1u << 28;

int log2Of (int powerOfTwo)
{
    int k = 0;
    while ((1 << k) < powerOfTwo)
        ++k;
    return k;
}
} // namespace

WaveOsc::WaveOsc (int requestedSize, int requestedWaves, float fa, float fb, float fs)
{
    const auto mapping = frequencyMapping (fa, fb, fs, 2.3e-5f, 0.4999f);
    k0 = mapping.k0;
    range = mapping.range;

    size = BlkDsp::nexthipow2 (std::max (requestedSize, 4));
    const float fT = std::max (fs / (float) std::max (size, 1), mapping.fmin);
    const float W = std::min (18000.0f, 0.45f * fs);
    // bands counts the steps of ratio 1 / (fs / W - 1) from fmax down to fT. At fs = 48000, size
    // 2048 and fmax 12000: fT = 23.44 and W = 18000, so ln(23.44 / 12000) / ln 0.6 = 12.2 gives 13
    // bands, with rho = 0.619 and h0 = 768.
    const double bands = std::ceil (std::log (fT / mapping.fmax) / std::log (1.0f / (fs / W - 1.0f)));
    nbands = bands >= 1.0 ? (int) std::min (bands, (double) mostBands) : 1;
    rho = std::exp (std::log (fT / mapping.fmax) / (float) nbands);
    // With fa = fb and fT = fmin the quotient is 0/0: NaN counts as the lower limit, 0.
    offsetE = clampTo (std::log (fT / mapping.fmin) / range, 0.0f, 0.99f);
    bandScale = 1.0f / (1.0f - offsetE);
    h0 = W / fT;
    nwaves = std::max (2, std::min (requestedWaves, 65536));

    const uint64_t values = (uint64_t) nwaves * (uint64_t) (size + 1) * (uint64_t) nbands;
    table = size > 0 && values <= mostTableValues ? new (std::nothrow) float[values]() : nullptr;
    if (table == nullptr)
    {
        // The fallback is silent: two zeroed waves of 4 values each plus their wrap samples, 10
        // floats in all.
        nwaves = 2;
        nbands = 1;
        size = 4;
        table = new float[10]();
        rho = bandScale = h0 = offsetE = 0.0f;
    }

    // The top log2(size) bits of the phase index the cycle and the remaining bits are the
    // fraction; size 2048 gives a shift of 21.
    phaseShift = 32 - log2Of (size);
    phaseMask = (uint32_t) ((1ull << phaseShift) - 1u);
    phaseScale = std::ldexp (1.0f, -phaseShift);

    waveShift = 31;
    waveMask = INT32_MAX;
    // waveShift drops one bit per doubling of nwaves. With 8 waves it is 28, and maxPosition = 7
    // (2^28 - 1) keeps w at most 6 with its fraction below 1, so the wave w + 1 read in Update
    // exists.
    for (int p = 1; p < nwaves; p *= 2)
    {
        --waveShift;
        waveMask >>= 1;
    }
    waveScale = std::ldexp (1.0f, -waveShift);
    maxPosition = (double) (nwaves - 1) * (double) waveMask;
    bandIndexScale = (float) nbands * 65535.0f;

    phase = 0;
    increment = position = 0;
}

WaveOsc::~WaveOsc()
{
    delete[] table;
}

void WaveOsc::LoadTable (float* spectrum, int k)
{
    if (spectrum == nullptr || k < 0 || k >= nwaves)
        return;
    std::vector<float> p ((std::size_t) size), q ((std::size_t) size + 1);
    // The first pair of p stays zero and the spectrum fills from the second pair; its last two
    // values are left out.
    std::copy (spectrum, spectrum + size - 2, p.begin() + 2);

    // Pre-emphasis against the linear interpolation's droop, per harmonic pair.
    const float dl = 2.0f / (float) size;
    float l = 0.0f;
    for (int m = 0; m < size / 2; ++m)
    {
        const float f = 1.0f + (0.485f + 0.875f * l) * l * l;
        p[(std::size_t) (2 * m)] *= f;
        p[(std::size_t) (2 * m + 1)] *= f;
        l += dl;
    }

    // One cycle from the pairs below h (harmonics up to floor(h) - 1), with its wrap sample.
    auto cycle = [&] (float h)
    {
        const int pairs = h >= 1.0f ? (int) std::min (h, (float) (size / 2)) : 0;
        std::fill (q.begin(), q.end(), 0.0f);
        std::copy (p.begin(), p.begin() + 2 * pairs, q.begin());
        BlkDsp::realifft (q.data(), size);
        q[(std::size_t) size] = q[0];
    };
    const std::size_t row = (std::size_t) size + 1;
    auto store = [&] (int b, float g)
    {
        BlkDsp::mul (q.data(), g, size + 1);
        std::copy (q.begin(), q.end(), table + ((std::size_t) b * (std::size_t) nwaves + (std::size_t) k) * row);
    };

    cycle (h0);
    const float r = BlkDsp::rms (q.data(), size + 1);
    const float g = r < FLT_MIN ? 0.0f : 0.5f / r;
    store (0, g);
    float h = h0;
    for (int b = 1; b < nbands; ++b)
    {
        h *= rho;
        cycle (h);
        store (b, g); // the gain of the full version, so the bands match
    }
}

void WaveOsc::SetPhase (float p)
{
    reset.request (p);
}

void WaveOsc::Update (float* out, int n, float c, float freq, float fmod, float wave, int* pm)
{
    // The band comes from freq alone, not freq + fmod, and holds for the whole block. With 13
    // bands, a stretched position of 0.5 gives 0.5 13 65535 = 425978, which is band 6; position 1
    // gives band 12.
    const int64_t bandPosition = roundedWithin (clamp01 ((freq - offsetE) * bandScale) * bandIndexScale, 0, INT32_MAX);
    const int band = std::min ((int) (bandPosition >> 16), nbands - 1);

    reset.take (phase);
    if (n <= 0 || out == nullptr)
        return;

    const double cs = smoothing (c, n);
    const int64_t incrementTarget = saturate (targetIncrement ({ k0, range, 0, 0 }, freq + fmod), 0, INT32_MAX);
    const int32_t incrementStep = (int32_t) integerStep (incrementTarget, increment, cs, n);
    const int64_t positionTarget = (int64_t) ((double) clamp01 (wave) * maxPosition);
    const int32_t positionStep = (int32_t) integerStep (positionTarget, position, cs, n);

    const std::size_t row = (std::size_t) size + 1;
    const float* bandTable = table + (std::size_t) band * (std::size_t) nwaves * row;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t ph = phase + (uint32_t) phaseOffset (pm, i);
        const uint32_t j = ph >> phaseShift;
        const float fp = (float) (ph & phaseMask) * phaseScale;
        const int32_t w = position >> waveShift;
        const float fw = (float) (position & waveMask) * waveScale;
        phase += (uint32_t) increment;
        increment += incrementStep;
        position += positionStep;

        const float* a = bandTable + (std::size_t) w * row + j;
        const float* b = a + row;
        const float va = (1.0f - fp) * a[0] + fp * a[1];
        const float vb = (1.0f - fp) * b[0] + fp * b[1];
        out[i] = va + fw * (vb - va);
    }
}

//==============================================================================================
// SampleOsc

float* SampleOsc::c = nullptr;
int SampleOsc::instances = 0;

namespace
{
float* buildInterpolationTable()
{
    // 20480 values: 10 taps for each of 2048 fractional positions.
    constexpr int size = 20480;
    std::unique_ptr<float[]> c (new float[size]);
    std::unique_ptr<float[]> w (new float[size]);
    BlkDsp::set (c.get(), 1.0f, size);
    BlkDsp::kaiser (w.get(), size, 0.7);
    BlkDsp::mac (c.get(), w.get(), -0.9f, size);
    BlkDsp::kaiser (w.get(), size, 9.0);
    BlkDsp::mul (w.get(), c.get(), size);
    BlkDsp::sinc (c.get(), size, 3.8125);
    BlkDsp::mul (w.get(), c.get(), size);
    BlkDsp::mul (w.get(), 7.6021309f, size);
    // Row r holds tap s at 10 r + s: segment s reversed, interleaved with stride 10.
    for (int s = 0; s < 10; ++s)
    {
        BlkDsp::reverse (w.get() + 2048 * s, 2048);
        BlkDsp::interleave (c.get(), w.get() + 2048 * s, 2048, 10, s);
    }
    return c.release();
}
} // namespace

SampleOsc::SampleOsc() : position (0), increment (int64_t (1) << 32)
{
    acquireClassTable (sampleOscMutex(), c, instances, buildInterpolationTable);
}

SampleOsc::~SampleOsc()
{
    releaseClassTable (sampleOscMutex(), c, instances);
}

void SampleOsc::PreComp (float* data, int len, int looplen, float fs)
{
    if (data == nullptr || len < 0 || len > INT32_MAX - 16)
        return;
    const int loop = std::min (looplen, len);
    // data needs room for len + 16 values. For len 100 and looplen 10 the pad repeats data[90..99]
    // and then data[90..95]; without a loop it is zeros.
    for (int t = 0; t < 16; ++t)
        data[len + t] = loop >= 1 ? data[len - loop + t % loop] : 0.0f;

    // Symmetric emphasis filters of order 16 (delay 8): the first nine coefficients.
    static const float high[9] = { 0.0028f, -0.0119f, 0.0322f, -0.0709f, 0.1375f, -0.2544f, 0.4384f, -0.6334f, 1.7224f };
    static const float low[9] = { 0.0074f, -0.0251f, 0.0561f, -0.1067f, 0.1849f, -0.3117f, 0.5023f, -0.7006f, 1.7897f };
    const float* half = fs > 47500.0f ? high : low;
    float coefficients[17];
    for (int i = 0; i < 9; ++i)
        coefficients[i] = coefficients[16 - i] = half[i];
    float state[16] = {};
    BlkDsp::fir (data, len + 16, coefficients, 16, state);
}

int SampleOsc::Update (float* out, float* data, int n, float glide, float rate, int len, int start, float looplen)
{
    if (n <= 0 || out == nullptr || data == nullptr)
        return 0;
    constexpr int64_t one = int64_t (1) << 32;
    constexpr int64_t fastest = int64_t (1) << 60; // 2^28 source samples per sample
    len = std::min (len, 1 << 30);

    const int64_t target = saturate ((double) rate * 4294967296.0, -fastest, fastest);
    int64_t step = 0;
    // A start of 0 or more jumps to that sample and takes the new rate at once; a negative start
    // glides the rate using glide.
    if (start >= 0)
    {
        position = ((int64_t) std::min (start, len) + 4) * one;
        increment = target;
    }
    else
    {
        step = integerStep (target, increment, smoothing (glide, n), n);
    }

    // Position start s reads from data[s + 4], and the last position before end reads up to
    // data[len + 12], inside the pad.
    const int64_t end = ((int64_t) len + 4) * one;
    const int64_t loop = std::min (saturate ((double) looplen * 4294967296.0, 0, fastest), (int64_t) len * one);

    for (int i = 0; i < n; ++i)
    {
        if (position >= end)
        {
            // Without a loop the rest of the block is zero and 1 is returned. The rate still moves
            // as if stepped, and a backward rate leaves the position just inside the end so the
            // next call plays.
            if (loop <= 0)
            {
                std::fill (out + i, out + n, 0.0f);
                increment += step * (n - i);
                if (increment < 0)
                    position = end - 1;
                return 1;
            }
            position -= loop;
            // An increment longer than the loop can leave the position past the end; the modulo
            // folds it back inside the loop.
            if (position >= end)
                position = end - loop + (position - end) % loop;
        }
        // Running off the front returns -1 with zeros, and a forward rate restarts playing from
        // position 0.
        if (position < 0)
        {
            std::fill (out + i, out + n, 0.0f);
            increment += step * (n - i);
            if (increment > 0)
                position = 0;
            return -1;
        }
        const float* x = data + (position >> 32);
        // The top 11 bits of the fraction choose one of the 2048 tap rows.
        const float* taps = c + 10 * (((uint32_t) position) >> 21);
        float sum = 0.0f;
        for (int s = 0; s < 10; ++s)
            sum += taps[s] * x[s];
        out[i] = sum;
        position += increment;
        increment += step;
    }
    return 0;
}
} // namespace zdsp
