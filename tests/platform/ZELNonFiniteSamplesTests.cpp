// The one pass that gives a channel's peak and tells a non-finite sample, and the one that only tells.
#include "platform/ZELNonFiniteSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace test_zel_non_finite_samples_tests
{
using namespace ZELNonFiniteSamples;

// Compares largestMagnitudeBits and allFinite against a plain scalar loop for each length, special
// value and position. With the sign cleared, IEEE float bit patterns order as magnitudes do, and
// infinity's pattern lies above every finite one and below every NaN. So bits below infinityBits
// means every sample is finite.
TEST (NonFiniteSamples, TheLargestMagnitudeIsThePeakWhereverItSitsAndNonFiniteSamplesOutrankIt)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float special[] = { 0.75f, -0.75f, -0.0f, 1.0e-40f, 3.0e38f, inf, -inf, nan };

    // Lengths around the four vectors of sixteen samples and the scalar tail; the special
    // sample at every position among quiet ones.
    for (int length : { 1, 3, 15, 16, 17, 31, 32, 33, 64, 100 })
    {
        for (float value : special)
        {
            for (int position = 0; position < length; ++position)
            {
                std::vector<float> samples ((size_t) length);

                for (int i = 0; i < length; ++i)
                    samples[(size_t) i] = 0.01f * (float) ((i % 7) - 3);

                samples[(size_t) position] = value;

                float peak = 0.0f;
                bool finite = true;

                for (float s : samples)
                {
                    finite = finite && std::isfinite (s);
                    peak = std::max (peak, std::abs (s));
                }

                const auto bits = largestMagnitudeBits (samples.data(), length);
                ASSERT_EQ (bits < infinityBits, finite) << length << ", " << value << " at " << position;
                ASSERT_EQ (allFinite (samples.data(), length), finite) << length << ", " << value << " at " << position;

                if (finite)
                {
                    // The peak is one sample's magnitude, so exact equality holds.
                    ASSERT_EQ (magnitudeFromBits (bits), peak) << length << ", " << value << " at " << position;
                }
            }
        }
    }

    // Empty input gives magnitude 0 and counts as all finite.
    EXPECT_EQ (largestMagnitudeBits (nullptr, 0), 0u);
    EXPECT_TRUE (allFinite (nullptr, 0));
}

TEST (NonFiniteSamples, ReplacingLeavesFiniteSamplesAndSilencesTheRest)
{
    float samples[] = { 0.5f, std::numeric_limits<float>::infinity(), -0.25f, std::numeric_limits<float>::quiet_NaN(),
                        -std::numeric_limits<float>::infinity(), 3.0e38f };
    // Only infinities and NaN become zero; 3e38 is large but finite, so it stays.
    replaceNonFiniteByZero (samples, 6);

    const float expected[] = { 0.5f, 0.0f, -0.25f, 0.0f, 0.0f, 3.0e38f };

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (samples[i], expected[i]) << i;
}
} // namespace test_zel_non_finite_samples_tests
