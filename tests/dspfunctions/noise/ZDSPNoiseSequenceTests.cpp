// The noise generators' sequences and the carrier loop's dither from the start of the process,
// bit for bit. Each seed starts at 1 when the library is loaded; this executable draws from each
// in one test only, so the order the tests run in does not matter.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
using zdsp::AudioAnalysis;
using zdsp::BlkDsp;

uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

TEST (NoiseSequences, UniformNoiseStartsTheSameInEveryProcess)
{
    // Empty blocks draw nothing.
    float untouched[2] = { 7.0f, 7.0f };
    BlkDsp::unoise (untouched, 0);
    BlkDsp::unoise (untouched, -4);
    BlkDsp::unoise (nullptr, 6);
    EXPECT_EQ (untouched[0], 7.0f);

    float d[6];
    BlkDsp::unoise (d, 2);
    BlkDsp::unoise (d + 2, 4); // continues where the first call stopped
    const float expected[6] = { -0.69098306f, 0.9634774f, -0.29748774f, 0.6516645f, 0.08655071f, -0.4283383f };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (bitsOf (d[i]), bitsOf (expected[i])) << i << ": " << d[i];
    EXPECT_EQ (d[0], 2.0f * (1.0f + (float) (663608941u >> 9) / 8388608.0f) - 3.0f);
}

TEST (NoiseSequences, GaussianNoiseHasAStateOfItsOwn)
{
    float d[3];
    BlkDsp::gnoise (d, 3, 4);
    const float expected[3] = { 0.54271305f, -1.0263059f, -1.8448173f };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (bitsOf (d[i]), bitsOf (expected[i])) << i << ": " << d[i];
}

/** The dither value of the carrier loop's seed z: the float of bit pattern (z >> 9) | 0x40000000. */
float ditherOf (uint32_t z)
{
    const uint32_t bits = (z >> 9) | 0x40000000u;
    float t;
    std::memcpy (&t, &bits, sizeof t);
    return t;
}

TEST (NoiseSequences, CarrierLoopDitherStartsTheSameInEveryProcess)
{
    // On silence from a fresh state at phase 0 the first output pair is (a d0 + oI, oQ): the
    // input dither through the low-pass, and the output offsets.
    auto firstPair = []
    {
        float x = 0.0f, out[2] = { 0.0f, 0.0f }, state[2] = { 0.0f, 0.0f }, freq = 0.0f, phase = 0.0f;
        AudioAnalysis::costas (&x, out, 1, 0.01f, 0.0f, freq, phase, state);
        return std::pair<float, float> (out[0], out[1]);
    };
    auto expected = [] (uint32_t z)
    {
        const float t = ditherOf (z), a = 6.28f * 0.02f;
        const float I = 0.0f + a * ((2.0f + t) * 2.5e-16f * 1.0f - 0.0f);
        return std::pair<float, float> (I + (t - 2.761f) * 8e-17f, (t - 1.629f) * -1.3e-16f);
    };

    const uint32_t z1 = 663608941u, z2 = z1 * 663608941u, z3 = z2 * 663608941u;
    const auto first = firstPair();
    EXPECT_EQ (bitsOf (first.first), bitsOf (expected (z1).first));
    EXPECT_EQ (bitsOf (first.second), bitsOf (expected (z1).second));

    // An empty block advances the seed all the same.
    float freq = 0.0f, phase = 0.0f;
    AudioAnalysis::costas (nullptr, nullptr, 0, 0.01f, 0.0f, freq, phase, nullptr);
    const auto third = firstPair();
    EXPECT_NE (bitsOf (third.second), bitsOf (expected (z2).second));
    EXPECT_EQ (bitsOf (third.first), bitsOf (expected (z3).first));
    EXPECT_EQ (bitsOf (third.second), bitsOf (expected (z3).second));
}
} // namespace
