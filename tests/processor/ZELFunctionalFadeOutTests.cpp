// The fade ramp of whole-state changes.
#include "processor/ZELFunctionalFadeOut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace
{
/** Runs blocks of ones through the ramp, each taking the requests made before it as the
    audio callback does, and returns the gains it applied. */
std::vector<float> gains (ZELFunctionalFadeOut& fade, int numSamples, int blockSize = 256)
{
    std::vector<float> result;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min (blockSize, numSamples - start);
        fade.beginBlock();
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
//==============================================================================
// Requests from other threads wait for the next block, which takes them in the order they came,
// as if each had waited for the block in progress to end (as under JUCE's callback lock).

enum class Ramp
{
    open,
    fadingOut,
    closed,
    fadingIn
};

struct RequestCase
{
    Ramp start;
    const char* requests;   // 'O' a fade-out, 'I' a fade-in, in this order between two blocks
    Ramp after;
    float firstGain;        // of the next block; -1: between silence and full level
    bool completesAtOnce;   // the next block counts a fade-out as completed before any sample
};

std::ostream& operator<< (std::ostream& os, const RequestCase& c)
{
    return os << (int) c.start << " then \"" << c.requests << "\"";
}

Ramp rampOf (const ZELFunctionalFadeOut& fade)
{
    if (fade.isOpen())
        return Ramp::open;

    if (fade.isClosed())
        return Ramp::closed;

    return fade.isFadingOut() ? Ramp::fadingOut : Ramp::fadingIn;
}

/** A ramp at 48 kHz (1920 samples) brought into the given state by blocks of 64. */
void bringInto (ZELFunctionalFadeOut& fade, Ramp ramp)
{
    if (ramp == Ramp::open)
        return;

    fade.startFadeOut();
    gains (fade, ramp == Ramp::fadingOut ? 64 : 2048, 64);
    fade.consumeFadeOutCompleted();

    if (ramp == Ramp::fadingIn)
    {
        fade.startFadeIn();
        gains (fade, 64, 64);
    }
}

class FadeRequests : public ::testing::TestWithParam<RequestCase> {};

TEST_P (FadeRequests, TakeEffectAtTheNextBlockInTheOrderTheyCame)
{
    const auto& c = GetParam();
    PreparedFade fade (48000.0f);
    bringInto (fade, c.start);
    ASSERT_EQ (rampOf (fade), c.start);

    for (const char* r = c.requests; *r != 0; ++r)
    {
        if (*r == 'O')
            fade.startFadeOut();
        else
            fade.startFadeIn();
    }

    // The queries answer with the requests applied before any block takes them.
    EXPECT_EQ (rampOf (fade), c.after);

    EXPECT_EQ (fade.beginBlock(), c.after == Ramp::closed);
    EXPECT_EQ (fade.consumeFadeOutCompleted(), c.completesAtOnce);
    EXPECT_EQ (rampOf (fade), c.after);

    float block[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    fade.process (block, block + 2, 2);

    if (c.firstGain < 0.0f)
    {
        EXPECT_GT (block[0], 0.0f);
        EXPECT_LT (block[0], 1.0f);
    }
    else
    {
        EXPECT_EQ (block[0], c.firstGain);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, FadeRequests, ::testing::Values (
    RequestCase { Ramp::open, "", Ramp::open, 1.0f, false },
    RequestCase { Ramp::open, "O", Ramp::fadingOut, 1.0f, false },
    RequestCase { Ramp::open, "I", Ramp::open, 1.0f, false },
    RequestCase { Ramp::open, "OO", Ramp::fadingOut, 1.0f, false },
    RequestCase { Ramp::open, "OI", Ramp::fadingIn, 0.0f, false },
    RequestCase { Ramp::open, "IO", Ramp::fadingOut, 1.0f, false },
    RequestCase { Ramp::fadingOut, "", Ramp::fadingOut, -1.0f, false },
    RequestCase { Ramp::fadingOut, "O", Ramp::fadingOut, 1.0f, false },   // starts again from full level
    RequestCase { Ramp::fadingOut, "I", Ramp::fadingIn, 0.0f, false },
    RequestCase { Ramp::closed, "", Ramp::closed, 0.0f, false },
    RequestCase { Ramp::closed, "O", Ramp::closed, 0.0f, false },         // nothing asked: nothing to wait for
    RequestCase { Ramp::closed, "I", Ramp::fadingIn, 0.0f, false },
    RequestCase { Ramp::closed, "OI", Ramp::fadingIn, 0.0f, false },
    RequestCase { Ramp::closed, "IO", Ramp::fadingOut, 1.0f, false },
    RequestCase { Ramp::closed, "OIO", Ramp::fadingOut, 1.0f, false },    // the fade-in came between
    RequestCase { Ramp::closed, "IOI", Ramp::fadingIn, 0.0f, false },
    RequestCase { Ramp::fadingIn, "", Ramp::fadingIn, -1.0f, false },
    RequestCase { Ramp::fadingIn, "I", Ramp::fadingIn, 0.0f, false },     // starts again from silence
    RequestCase { Ramp::fadingIn, "O", Ramp::fadingOut, 1.0f, false }));

TEST (FadeRequests, ARequestDuringABlockWaitsForTheNextOne)
{
    PreparedFade fade (48000.0f);
    fade.startFadeOut();
    gains (fade, 1856, 64);   // 64 samples before the end of the fade-out

    // The block in progress took no request: a fade-in asked for meanwhile neither changes
    // the block's gains nor keeps it from completing the fade-out.
    ASSERT_FALSE (fade.beginBlock());
    fade.startFadeIn();
    EXPECT_EQ (rampOf (fade), Ramp::fadingIn);

    float left[64], right[64];
    std::fill (left, left + 64, 1.0f);
    std::fill (right, right + 64, 1.0f);
    fade.process (left, right, 64);
    EXPECT_EQ (left[0], 1.0f - 1856.0f / 1920.0f);
    EXPECT_TRUE (fade.consumeFadeOutCompleted());

    EXPECT_FALSE (fade.beginBlock());
    EXPECT_EQ (rampOf (fade), Ramp::fadingIn);
    EXPECT_EQ (gains (fade, 1, 1)[0], 0.0f);
}

// The wait for a fade-out that met the block closing the ramp must still end: that fade-out
// counts as completed when the next block takes it.
TEST (FadeRequests, AFadeOutAskedDuringTheBlockThatClosesTheRampCompletesAtTheNextBlock)
{
    PreparedFade fade (48000.0f);
    fade.startFadeOut();
    gains (fade, 1856, 64);

    ASSERT_FALSE (fade.beginBlock());
    EXPECT_TRUE (fade.startFadeOut());   // the ramp is still fading out: a fade-out is asked for

    float left[64], right[64];
    std::fill (left, left + 64, 1.0f);
    std::fill (right, right + 64, 1.0f);
    fade.process (left, right, 64);
    ASSERT_TRUE (fade.consumeFadeOutCompleted());

    EXPECT_TRUE (fade.beginBlock());
    EXPECT_TRUE (fade.consumeFadeOutCompleted());
    EXPECT_TRUE (fade.isClosed());
}
} // namespace
