// The noise generators' sequences from the start of the process, bit for bit. Each generator's
// state starts at 1 when the library is loaded; this executable draws from each in one test
// only, so the order the tests run in does not matter.
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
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
} // namespace
