// The spectrum analyser's audio side: sizes, the ring, the thread's activity, the spectrum and
// its outline.
#include "nodes/ZELFrequencyAnalyzer.h"
#include "tests/support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SizeCase
{
    double rate;
    int window, fft, hop, capacity, bins;
    friend void PrintTo (const SizeCase& c, std::ostream* os) { *os << c.rate << " Hz"; }
};

class AnalyzerSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P (AnalyzerSizes, FollowTheRate)
{
    const auto& c = GetParam();
    ZELFrequencyAnalyzer analyzer (nullptr);
    analyzer.prepareToPlay (c.rate);
    analyzer.setHzRange (6.0f, 22000.0f);

    EXPECT_EQ (analyzer.getWindowLength(), c.window);
    EXPECT_EQ (analyzer.getFFTSize(), c.fft);
    EXPECT_EQ (1 << analyzer.getFFTOrder(), c.fft);
    EXPECT_EQ (analyzer.getFIFO().getHop(), c.hop);
    EXPECT_EQ (analyzer.getFIFO().getCapacity(), c.capacity);
    EXPECT_EQ (analyzer.getBinsShown(), c.bins);
}

INSTANTIATE_TEST_SUITE_P (Rates, AnalyzerSizes, ::testing::Values (
    SizeCase { 44100.0, 3763, 4096, 1254, 11954, 2044 },
    SizeCase { 48000.0, 4096, 4096, 1365, 12287, 1878 },
    SizeCase { 96000.0, 8192, 8192, 2730, 24574, 1878 }));

struct FirstShowingCase
{
    double wantedRate;   // 0: the node never told one
    int window;
};

class AnalyzerFirstShowing : public ::testing::TestWithParam<FirstShowingCase> {};

// An instance whose editor never opens holds no analysis: the first showing builds it, at the
// rate the node asked for.
TEST_P (AnalyzerFirstShowing, BuildsTheAnalysisAtTheWantedRate)
{
    const auto& c = GetParam();
    ZELFrequencyAnalyzer analyzer (nullptr);
    analyzer.setHzRange (6.0f, 22000.0f);

    if (c.wantedRate > 0.0)
        analyzer.setWantedSampleRate (c.wantedRate);

    std::vector<float> block (512, 0.25f);
    analyzer.pushBlock (block.data(), block.data(), 512);
    EXPECT_FALSE (analyzer.isSetUp());

    juce::Component display;
    analyzer.setProcessActive (&display, { 0, 0, 374, 100 }, true);
    ASSERT_TRUE (analyzer.isSetUp());
    EXPECT_EQ (analyzer.getWindowLength(), c.window);
    EXPECT_EQ (analyzer.getBinsShown(), 1878);   // the range set before the set-up
    EXPECT_GT (analyzer.getNumPoints(), 0);

    analyzer.pushBlock (block.data(), block.data(), 512);
    EXPECT_EQ (analyzer.getFIFO().getNumAvailable(), 512);   // less than a window: not read yet
    analyzer.removeRequester (&display);
}

INSTANTIATE_TEST_SUITE_P (Rates, AnalyzerFirstShowing, ::testing::Values (
    FirstShowingCase { 0.0, 4096 },
    FirstShowingCase { 48000.0, 4096 },
    FirstShowingCase { 96000.0, 8192 }));

/** An analyser shown once at the given size, then hidden: its axis is laid out for that size and
    its thread is stopped, so tests can run the analysis themselves. */
std::unique_ptr<ZELFrequencyAnalyzer> makeLaidOutAnalyzer (juce::Component& display, int width, int height)
{
    auto analyzer = std::make_unique<ZELFrequencyAnalyzer> (nullptr);
    analyzer->mMinLevel = -96.0f;
    analyzer->mMaxLevel = 6.0f;
    analyzer->prepareToPlay (48000.0);
    analyzer->setHzRange (6.0f, 22000.0f);
    analyzer->setProcessActive (&display, { 0, 0, width, height }, true);
    analyzer->setProcessActive (&display, { 0, 0, width, height }, false);
    return analyzer;
}

void feed (ZELFrequencyAnalyzer& analyzer, int samples, double frequency)
{
    std::vector<float> left ((size_t) samples), right ((size_t) samples);

    for (int i = 0; i < samples; ++i)
        left[(size_t) i] = right[(size_t) i] = frequency > 0.0 ? 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / 48000.0)
                                                                : 0.0f;

    analyzer.getFIFO().processBlock (left.data(), right.data(), samples);
}

TEST (AnalyzerRing, AFullRingDropsTheNewestSamples)
{
    ZELFrequencyAnalyzer analyzer (nullptr);
    analyzer.prepareToPlay (48000.0);
    auto& fifo = analyzer.getFIFO();
    const int capacity = fifo.getCapacity();

    std::vector<float> ones ((size_t) capacity, 1.0f), twos (100, 2.0f);
    fifo.processBlock (ones.data(), ones.data(), capacity);
    EXPECT_EQ (fifo.getNumAvailable(), capacity - 1) << "never completely full";

    fifo.processBlock (twos.data(), twos.data(), 100);
    EXPECT_EQ (fifo.getNumAvailable(), capacity - 1);

    // The oldest window is still the first samples written.
    fifo.readWindow();
    EXPECT_EQ (fifo.getWorkChannel (0)[0], 1.0f);
    EXPECT_EQ (fifo.getWorkChannel (1)[fifo.getWindowLength() - 1], 1.0f);
    EXPECT_EQ (fifo.getNumAvailable(), capacity - 1 - fifo.getHop());
}

TEST (AnalyzerRing, SilenceAtTheFloorWakesTheThreadOnlyToEmptyAFillingRing)
{
    juce::Component display;
    auto analyzer = makeLaidOutAnalyzer (display, 374, 200);
    auto& fifo = analyzer->getFIFO();
    const int window = fifo.getWindowLength();
    const int hop = fifo.getHop();
    const std::vector<float> silence ((size_t) window, 0.0f);

    // Until the outline lies at the floor, a ready window of silence wakes the thread.
    EXPECT_TRUE (fifo.processBlock (silence.data(), silence.data(), window));
    analyzer->analyseOneWindow();

    // Then silence wakes it only when the ring is three quarters full.
    int blocks = 0;

    while (! fifo.processBlock (silence.data(), silence.data(), hop) && blocks < 100)
        ++blocks;

    EXPECT_GT (blocks, 0);
    EXPECT_GE (fifo.getNumAvailable(), fifo.getCapacity() - fifo.getCapacity() / 4);

    while (fifo.getNumAvailable() >= window)
        analyzer->analyseOneWindow();

    // A block with anything but zeros in it wakes the thread as soon as a window is ready.
    while (fifo.getNumAvailable() + hop < window)
        EXPECT_FALSE (fifo.processBlock (silence.data(), silence.data(), hop));

    std::vector<float> click ((size_t) hop, 0.0f);
    click[0] = 1.0e-3f;
    EXPECT_TRUE (fifo.processBlock (silence.data(), click.data(), hop));
}

TEST (AnalyzerSpectrum, ASineShowsItsPeakInItsBin)
{
    juce::Component display;
    auto analyzer = makeLaidOutAnalyzer (display, 374, 200);
    feed (*analyzer, analyzer->getWindowLength(), 1500.0);
    analyzer->analyseOneWindow();

    int peakBin = 0;
    for (int bin = 1; bin < analyzer->getBinsShown(); ++bin)
        if (analyzer->getPeak (bin) > analyzer->getPeak (peakBin))
            peakBin = bin;

    EXPECT_EQ (peakBin, 128);   // 1500 Hz / (48000 / 4096) = 128
    EXPECT_TRUE (analyzer->hasNewOutline());

    // The magnitude of a sine of amplitude 0.5 on a bin, under a window of mean 1: 0.5 * N / 2,
    // its neighbours under the Hann window's side lobes half of it, the bins further off none.
    const auto n = (float) analyzer->getWindowLength();
    EXPECT_NEAR (analyzer->getPeak (128), 0.25f * n, 1.0e-3f * n);
    EXPECT_NEAR (analyzer->getPeak (127), 0.125f * n, 1.0e-3f * n);
    EXPECT_NEAR (analyzer->getPeak (129), 0.125f * n, 1.0e-3f * n);
    EXPECT_LT (analyzer->getPeak (131), 1.0e-3f * n);

    // Peaks decay by 0.7 per window when the signal stops.
    const float peak = analyzer->getPeak (peakBin);
    feed (*analyzer, analyzer->getFIFO().getHop(), 0.0);
    feed (*analyzer, analyzer->getWindowLength(), 0.0);
    for (int i = 0; i < 5; ++i)
        analyzer->analyseOneWindow();
    EXPECT_LT (analyzer->getPeak (peakBin), peak * 0.7f);
}

TEST (AnalyzerOutline, AnUnchangedSpectrumIsNoNewOutlineSoAnIdleDisplayDoesNotRepaint)
{
    juce::Component display;
    auto analyzer = makeLaidOutAnalyzer (display, 374, 200);
    const int hop = analyzer->getFIFO().getHop();

    // Silence from the start: the first outline (at the level floor) is new, the next are not.
    feed (*analyzer, analyzer->getWindowLength(), 0.0);
    analyzer->analyseOneWindow();
    ASSERT_TRUE (analyzer->hasNewOutline());
    const auto atFloor = analyzer->getOutline();
    analyzer->clearNewOutline();

    for (int window = 0; window < 4; ++window)
    {
        feed (*analyzer, hop, 0.0);
        analyzer->analyseOneWindow();
        EXPECT_FALSE (analyzer->hasNewOutline()) << window;
        EXPECT_EQ (analyzer->getOutline(), atFloor);
    }

    // A tone is new at once, and so is its decay after it stops, down to the floor again.
    feed (*analyzer, hop, 1500.0);
    analyzer->analyseOneWindow();
    EXPECT_TRUE (analyzer->hasNewOutline());
    analyzer->clearNewOutline();

    feed (*analyzer, hop, 0.0);
    analyzer->analyseOneWindow();
    EXPECT_TRUE (analyzer->hasNewOutline()) << "the held peaks fall";
}

TEST (AnalyzerOutline, ExtendsTwoCornerRadiiBeyondTheAreaAndSilenceLiesBelowTheBottom)
{
    juce::Component display;
    auto analyzer = makeLaidOutAnalyzer (display, 374, 200);
    feed (*analyzer, analyzer->getWindowLength(), 0.0);
    analyzer->analyseOneWindow();

    const std::lock_guard<std::recursive_mutex> lock (analyzer->getOutlineLock());
    const auto bounds = analyzer->getOutline().getBounds();

    // Radius ceil (374 / 50) = 8: 16 pixels beyond the left, right and bottom edges.
    EXPECT_FLOAT_EQ (bounds.getX(), -16.0f);
    EXPECT_FLOAT_EQ (bounds.getRight(), 390.0f);
    EXPECT_FLOAT_EQ (bounds.getBottom(), 216.0f);

    // Silence reads as the minimum level minus 6 dB: 6 / 102 of the height below the bottom.
    EXPECT_NEAR (bounds.getY(), 200.0f + 200.0f * 6.0f / 102.0f, 0.01f);
}

//==============================================================================
// A display repaints only the areas where the outline changed: every pixel a new outline
// changes must lie in them, or the display keeps stale pixels of an old spectrum.

/** Pink-ish noise (white noise through a one-pole low-pass), seeded. */
void feedNoise (ZELFrequencyAnalyzer& analyzer, int samples, juce::Random& random, float level)
{
    std::vector<float> left ((size_t) samples), right ((size_t) samples);
    float l = 0.0f, r = 0.0f;

    for (int i = 0; i < samples; ++i)
    {
        l = 0.9f * l + 0.1f * (random.nextFloat() * 2.0f - 1.0f);
        r = 0.9f * r + 0.1f * (random.nextFloat() * 2.0f - 1.0f);
        left[(size_t) i] = level * l;
        right[(size_t) i] = level * r;
    }

    analyzer.getFIFO().processBlock (left.data(), right.data(), samples);
}

/** The outline as the display draws it: a gradient fill and a 1-pixel edge, at a scale. */
juce::Image drawOutline (ZELFrequencyAnalyzer& analyzer, int width, int height, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    const std::lock_guard<std::recursive_mutex> lock (analyzer.getOutlineLock());
    g.setColour (juce::Colours::white);
    g.strokePath (analyzer.getOutline(), juce::PathStrokeType (1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue.withAlpha (0.2f), 0.0f, (float) height, false));
    g.fillPath (analyzer.getOutline());
    return image;
}

struct ChangeCase
{
    const char* name;
    double toneBefore, toneAfter; // Hz, 0 for noise
    float scale;
    bool local; // a change that should leave most of the display alone
    friend void PrintTo (const ChangeCase& c, std::ostream* os) { *os << c.name << " at " << c.scale; }
};

class AnalyzerOutlineChanges : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P (AnalyzerOutlineChanges, EveryPixelANewOutlineChangesLiesInTheTakenAreas)
{
    const auto& c = GetParam();
    constexpr int width = 374, height = 171;
    juce::Component display;
    auto analyzer = makeLaidOutAnalyzer (display, width, height);
    const int hop = analyzer->getFIFO().getHop();
    juce::Random random (11);

    const auto feedSignal = [&] (double tone, int samples)
    {
        if (tone > 0.0)
            feed (*analyzer, samples, tone);
        else
            feedNoise (*analyzer, samples, random, 0.5f);
    };

    feedSignal (c.toneBefore, analyzer->getWindowLength());
    analyzer->analyseOneWindow();

    for (int window = 0; window < 3; ++window)
    {
        feedSignal (c.toneBefore, hop);
        analyzer->analyseOneWindow();
    }

    juce::RectangleList<int> taken;
    {
        const std::lock_guard<std::recursive_mutex> lock (analyzer->getOutlineLock());
        taken = analyzer->getOutlineChanges().take (2.0f); // the display's margin
    }

    for (int window = 0; window < 3; ++window)
    {
        const auto before = drawOutline (*analyzer, width, height, c.scale);
        feedSignal (c.toneAfter, hop);
        analyzer->analyseOneWindow();
        const auto after = drawOutline (*analyzer, width, height, c.scale);

        {
            const std::lock_guard<std::recursive_mutex> lock (analyzer->getOutlineLock());
            taken = analyzer->getOutlineChanges().take (2.0f);
        }

        ASSERT_FALSE (taken.isEmpty()) << window;
        int changed = 0, outside = 0;

        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                {
                    ++changed;
                    const juce::Rectangle<float> pixel ((float) x / c.scale, (float) y / c.scale, 1.0f / c.scale, 1.0f / c.scale);

                    if (! taken.containsRectangle (pixel.getSmallestIntegerContainer()))
                        ++outside;
                }

        ASSERT_GT (changed, 0) << window;
        EXPECT_EQ (outside, 0) << window << ": of " << changed << " changed pixels";

        std::int64_t area = 0;
        for (const auto& r : taken)
            area += (std::int64_t) r.getWidth() * r.getHeight();

        if (c.local)
        {
            EXPECT_LT (area, width * height / 2) << window;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, AnalyzerOutlineChanges, ::testing::Values (ChangeCase { "noise on", 0.0, 0.0, 1.0f, false }, ChangeCase { "noise on", 0.0, 0.0, 2.0f, false }, ChangeCase { "a tone that stops", 1500.0, 0.0, 2.0f, false }, ChangeCase { "a steady tone", 300.0, 300.0, 1.0f, true }, ChangeCase { "a steady high tone", 9000.0, 9000.0, 1.5f, true }, ChangeCase { "a tone that moves", 200.0, 230.0, 1.0f, true }));

TEST (AnalyzerHzRange, KeepsThePeaksUnlessTheShownBinsChange)
{
    juce::Component display;
    auto analyzer = makeLaidOutAnalyzer (display, 374, 200);
    feed (*analyzer, analyzer->getWindowLength(), 1500.0);
    analyzer->analyseOneWindow();
    const float peak = analyzer->getPeak (128);
    ASSERT_GT (peak, 0.0f);

    analyzer->setHzRange (6.0f, 22000.0f);
    EXPECT_EQ (analyzer->getPeak (128), peak);

    analyzer->setHzRange (6.0f, 10000.0f);
    EXPECT_EQ (analyzer->getBinsShown(), 854);
    EXPECT_EQ (analyzer->getPeak (128), 0.0f);
}

TEST (AnalyzerActivity, RunsWhileAnyRequesterShowsAndStopsWithTheLast)
{
    ZELFrequencyAnalyzer analyzer (nullptr);
    analyzer.prepareToPlay (48000.0);
    juce::Component first, second;

    analyzer.setProcessActive (&first, { 0, 0, 300, 100 }, true);
    analyzer.setProcessActive (&second, { 0, 0, 300, 100 }, true);
    EXPECT_TRUE (analyzer.isProcessActive());
    EXPECT_TRUE (analyzer.isThreadRunning());

    // Fed while running: the thread analyses and builds outlines.
    std::vector<float> silence (4096, 0.0f);
    for (int i = 0; i < 4; ++i)
        analyzer.pushBlock (silence.data(), silence.data(), 4096);

    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return analyzer.hasNewOutline(); }, 5000));

    analyzer.setProcessActive (&first, {}, false);
    EXPECT_TRUE (analyzer.isProcessActive());

    // The last one goes away (a display destroyed while showing): the thread stops.
    analyzer.removeRequester (&second);
    EXPECT_FALSE (analyzer.isProcessActive());
    EXPECT_FALSE (analyzer.isThreadRunning());
    EXPECT_TRUE (analyzer.getOutline().isEmpty());

    // Not running: the audio thread's blocks are not taken.
    const int leftOver = analyzer.getFIFO().getNumAvailable();
    analyzer.pushBlock (silence.data(), silence.data(), 4096);
    EXPECT_EQ (analyzer.getFIFO().getNumAvailable(), leftOver);

    // Shown again: a fresh ring.
    analyzer.setProcessActive (&first, { 0, 0, 300, 100 }, true);
    EXPECT_TRUE (analyzer.isThreadRunning());
    EXPECT_LT (analyzer.getFIFO().getNumAvailable(), analyzer.getWindowLength());
    analyzer.setProcessActive (&first, {}, false);
}

TEST (AnalyzerActivity, AThreadWaitingForAudioEndsWhenAskedToStop)
{
    // The thread sleeps on a wake-up of its own, not on juce::Thread's event that stopThread
    // signals: without being woken it would be killed after the time-out.
    ZELFrequencyAnalyzer analyzer (nullptr);
    analyzer.prepareToPlay (48000.0);
    juce::Component display;
    analyzer.setProcessActive (&display, { 0, 0, 300, 100 }, true);
    ASSERT_TRUE (analyzer.isThreadRunning());

    EXPECT_TRUE (analyzer.stopThread (60000)) << "ended by itself";
    EXPECT_FALSE (analyzer.isThreadRunning());
    analyzer.removeRequester (&display);
}
} // namespace
