// The fade ramp of whole-state changes.
#include "processor/ZELFunctionalFadeOut.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Runs blocks of ones through the ramp and returns the gains it applied. */
std::vector<float> gains (ZELFunctionalFadeOut& fade, int numSamples, int blockSize = 256)
{
    std::vector<float> result;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        std::vector<float> left ((size_t) n, 1.0f), right ((size_t) n, 1.0f);
        fade.process (left.data(), right.data(), n);
        result.insert (result.end(), left.begin(), left.end());
    }

    return result;
}

/** A fade prepared for a rate (with 512-sample blocks). */
struct PreparedFade : ZELFunctionalFadeOut
{
    explicit PreparedFade (float rate) { prepareToPlay (rate, 512.0f); }
};

TEST (FadeOut, LastsFortyMillisecondsAndCompletesInTheBlockThatEndsIt)
{
    PreparedFade fade (44100.0f);
    EXPECT_EQ (fade.getRampLength(), 1764);
    EXPECT_EQ (PreparedFade (48000.0f).getRampLength(), 1920);

    ASSERT_TRUE (fade.startFadeOut());
    gains (fade, 1000, 1000);
    EXPECT_FALSE (fade.consumeFadeOutCompleted());

    // A block that starts 1000 samples in is silent after 764 samples and completes the fade.
    const auto block = gains (fade, 1000, 1000);
    EXPECT_FLOAT_EQ (block[0], 1.0f - 1000.0f / 1764.0f);
    EXPECT_NEAR (block[763], 1.0f / 1764.0f, 1.0e-7f);
    EXPECT_EQ (block[764], 0.0f);
    EXPECT_EQ (block[999], 0.0f);
    EXPECT_TRUE (fade.consumeFadeOutCompleted());
    EXPECT_FALSE (fade.consumeFadeOutCompleted());
    EXPECT_TRUE (fade.isClosed());
}

TEST (FadeOut, AClosedRampStaysClosed)
{
    PreparedFade fade (44100.0f);
    fade.startFadeOut();
    gains (fade, 2000);
    fade.consumeFadeOutCompleted();

    EXPECT_FALSE (fade.startFadeOut());
    EXPECT_TRUE (fade.isClosed());
    EXPECT_EQ (gains (fade, 100)[50], 0.0f);
    EXPECT_FALSE (fade.consumeFadeOutCompleted());
}

TEST (FadeIn, WaitsForTheLatencyThenRisesToFullLevel)
{
    PreparedFade fade (44100.0f);
    fade.setLatencyOffset (500);
    fade.startFadeOut();
    gains (fade, 2000);
    fade.startFadeIn();

    const auto ramp = gains (fade, 500 + 1764 + 100, 333);

    for (int i = 0; i < 500; ++i)
        ASSERT_EQ (ramp[(size_t) i], 0.0f) << i;

    EXPECT_EQ (ramp[500], 0.0f);
    EXPECT_FLOAT_EQ (ramp[501], 1.0f / 1764.0f);
    EXPECT_FLOAT_EQ (ramp[500 + 1763], 1763.0f / 1764.0f);
    EXPECT_EQ (ramp[500 + 1764], 1.0f);
    EXPECT_TRUE (fade.isOpen());
}

TEST (FadeIn, OnAnOpenRampChangesNothing)
{
    PreparedFade fade (44100.0f);
    fade.startFadeIn();
    EXPECT_TRUE (fade.isOpen());

    for (float gain : gains (fade, 600))
        ASSERT_EQ (gain, 1.0f);
}

TEST (FadeIn, DuringAFadeOutDropsToSilenceThenRises)
{
    PreparedFade fade (44100.0f);
    fade.startFadeOut();
    gains (fade, 300);
    fade.startFadeIn();

    const auto ramp = gains (fade, 1764);
    EXPECT_EQ (ramp[0], 0.0f);
    EXPECT_FLOAT_EQ (ramp[1000], 1000.0f / 1764.0f);
    EXPECT_FALSE (fade.consumeFadeOutCompleted());
}

TEST (FadeOut, InterruptingAFadeInStartsFromFullLevel)
{
    PreparedFade fade (44100.0f);
    fade.startFadeOut();
    gains (fade, 2000);
    fade.startFadeIn();
    gains (fade, 100);

    fade.startFadeOut();
    EXPECT_EQ (gains (fade, 1)[0], 1.0f);
}
} // namespace
