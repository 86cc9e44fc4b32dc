// The response display: its grid, its curve points against the filter's own response and both
// mixes, recomputation only on a change, the frame update on the real node (crossover line,
// handle, analysers), what it paints, and that it leaves the analysers when it goes.
#include "constants/ZELInterfaceColors.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/XDisplaySupport.h"
#include "ui/views/response/ZELCrossoverHandle.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"
#include "ui/views/response/ZELOrvelFilterResponseAxes.h"
#include "ui/views/response/ZELOrvelFilterResponseXYPad.h"

#include <gtest/gtest.h>

#include <complex>
#include <map>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Axes = ZELOrvelFilterResponseAxes;
using Curves = ZELOrvelFilterResponseCurves;
using Snapshot = ZELOrvelFilterDisplayHandover::Snapshot;

namespace
{
constexpr float W = 374.0f;
constexpr float H = 171.0f;

/** A live filter run until its ramps have settled, copied into a snapshot as the node hands it. */
struct SnapshotRig
{
    SnapshotRig() { live.prepareToPlay (48000.0f, 256.0f); }

    void settle (int mode, float cutoff, float resonance = 0.5f, float spread = 0.3f, float morph = 0.4f)
    {
        float left[256], right[256];

        for (int done = 0; done < 8192; done += 256)
        {
            std::fill (left, left + 256, 0.0f);
            std::fill (right, right + 256, 0.0f);
            live.process (mode, cutoff, resonance, spread, morph, left, right, 256);
        }

        take();
    }

    void take()
    {
        snapshot.filter->copyResponseStateFrom (live);
        snapshot.valid = true;
    }

    /** The low band split at frequency (Hz). */
    void splitAt (float frequency)
    {
        ZELMultiBandBank bank;
        bank.setMaxNumBands (2);
        bank.prepareToPlay (48000.0f, 256.0f);
        bank.setCrossoverFrequency (frequency);
        float l[256] = {}, r[256] = {};

        for (int i = 0; i < 40; ++i)
        {
            bank.split (l, r, 256);
            bank.matchPhase (l, r, 256);
        }

        snapshot.crossover = *bank.getCrossover (0);
        snapshot.numCrossoversUsed = 1;
        snapshot.lowBandActive = true;
    }

    ZELOrvelFilter live;
    Snapshot snapshot;
};

//==============================================================================
struct GridCase
{
    int mode;
    const char* family;
    size_t points;
    float low, high;
};

class ResponseGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P (ResponseGrid, PointsPerFamilyAtTheDisplaysWidth)
{
    const auto& c = GetParam();
    const auto density = Curves::densityForMode (c.mode);
    EXPECT_EQ (density.low, c.low);
    EXPECT_EQ (density.high, c.high);

    std::vector<Curves::GridPoint> grid;
    Curves::buildGrid (grid, W, density);
    EXPECT_EQ (grid.size(), c.points) << c.family;
    EXPECT_EQ (grid.front().x, 0.0f);
    EXPECT_FLOAT_EQ (grid.front().frequency, 6.0f);
    EXPECT_LE (grid.back().x, W);
    EXPECT_GT (grid.back().frequency, 21900.0f);

    // Sparse at the low end, dense at the high end.
    EXPECT_NEAR (grid[1].x - grid[0].x, 1.0f / c.low, 1.0e-4f);
    EXPECT_NEAR (grid.back().x - grid[grid.size() - 2].x, 1.0f / c.high, 0.01f);

    for (size_t i = 1; i < grid.size(); ++i)
        ASSERT_NEAR (grid[i].frequency, Axes::frequencyForX (grid[i].x, W), grid[i].frequency * 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Families, ResponseGrid,
                          ::testing::Values (GridCase { 0, "basic", 535, 1.0f, 4.0f },
                                             GridCase { 16, "basic", 535, 1.0f, 4.0f },
                                             GridCase { 20, "morph", 535, 1.0f, 4.0f },
                                             GridCase { 37, "formant", 535, 1.0f, 4.0f },
                                             GridCase { 38, "comb", 1711, 4.0f, 8.0f },
                                             GridCase { 50, "comb", 1711, 4.0f, 8.0f },
                                             GridCase { 51, "phaser", 856, 2.0f, 4.0f },
                                             GridCase { 58, "phaser", 856, 2.0f, 4.0f }));

TEST (ResponseGridEdges, NarrowerThanAPixelHasNoGridAndNoCurves)
{
    std::vector<Curves::GridPoint> grid;
    Curves::buildGrid (grid, 0.5f, { 1.0f, 4.0f });
    EXPECT_TRUE (grid.empty());

    SnapshotRig rig;
    rig.settle (1, 1000.0f);
    Curves curves;
    EXPECT_FALSE (curves.update (rig.snapshot, 0.5f, H));
    EXPECT_TRUE (curves.getLeftPath().isEmpty());
}

//==============================================================================
// Low band off and fully wet, a point is the filter's own response: every grid point of every
// family, both channels (spread makes them differ).
TEST (ResponseCurvePoints, FullyWetPointsAreTheFiltersOwnResponse)
{
    for (int mode : { 1, 9, 18, 27, 33, 40, 46, 52, 57 })
    {
        SnapshotRig rig;
        rig.settle (mode, 900.0f);
        Curves curves;
        ASSERT_TRUE (curves.update (rig.snapshot, W, H)) << mode;

        const auto& grid = curves.getGrid();
        ASSERT_EQ (curves.getLeftMagnitudes().size(), grid.size());

        for (size_t i = 0; i < grid.size(); ++i)
        {
            std::complex<float> l, r;
            rig.live.getComplexResponseForFrequency (grid[i].frequency, l, r);
            ASSERT_NEAR (curves.getLeftMagnitudes()[i], std::abs (l), std::abs (l) * 1.0e-5f + 1.0e-9f) << mode << " at " << grid[i].frequency;
            ASSERT_NEAR (curves.getRightMagnitudes()[i], std::abs (r), std::abs (r) * 1.0e-5f + 1.0e-9f) << mode << " at " << grid[i].frequency;
        }

        EXPECT_FALSE (curves.channelsEqual()) << mode;
    }
}

TEST (ResponseCurvePoints, PathsFollowTheLevelAxis)
{
    SnapshotRig rig;
    rig.settle (1, 900.0f, 0.8f, 0.0f);
    Curves curves;
    curves.update (rig.snapshot, W, H);

    // Start below the bottom-left corner, go up to the first level at x = -5, then every point.
    const auto& grid = curves.getGrid();
    juce::Path::Iterator it (curves.getLeftPath());
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.elementType, juce::Path::Iterator::startNewSubPath);
    EXPECT_EQ (it.x1, -5.0f);
    EXPECT_EQ (it.y1, H + 5.0f);
    ASSERT_TRUE (it.next());
    EXPECT_EQ (it.x1, -5.0f);

    for (size_t i = 0; i < grid.size(); ++i)
    {
        ASSERT_TRUE (it.next());
        const auto expected = Axes::yForDecibels (20.0 * std::log10 ((double) curves.getLeftMagnitudes()[i]), H);
        ASSERT_EQ (it.x1, grid[i].x);
        ASSERT_NEAR (it.y1, expected, 1.0e-3) << grid[i].frequency;
    }

    EXPECT_FALSE (it.next());
    EXPECT_TRUE (curves.channelsEqual());   // no spread
}

// Bypassed, the mix is on magnitudes: a notch of -inf dB at half mix shows -6 dB. With the low
// band split off it is complex: the split with a flat engine is an all-pass at any mix, and the
// filtered high band meets the phase-matched dry path.
TEST (ResponseCurvePoints, BothMixes)
{
    SnapshotRig rig;
    rig.settle (ZELFilterModes::modeNamed ("Notch 1"), 1000.0f, 0.0f, 0.0f);
    ASSERT_LT (ZELFilterModes::modeNamed ("Notch 1"), ZELFilterModes::numModes);

    for (float mix : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        rig.snapshot.dryWet = mix;
        rig.snapshot.lowBandActive = false;

        for (float f : { 100.0f, 1000.0f, 8000.0f })
        {
            std::complex<float> l, r;
            rig.live.getComplexResponseForFrequency (f, l, r);
            float left, right;
            Curves::evaluate (rig.snapshot, f, left, right);
            EXPECT_NEAR (left, mix * std::abs (l) + 1.0f - mix, 1.0e-5f) << mix << " " << f;
        }
    }

    rig.snapshot.dryWet = 0.5f;
    float atNotch, unused;
    Curves::evaluate (rig.snapshot, 1000.0f, atNotch, unused);
    EXPECT_NEAR (20.0f * std::log10 (atNotch), -6.02f, 0.1f);

    // Low band active.
    rig.splitAt (200.0f);
    const auto& x = rig.snapshot.crossover;

    for (float mix : { 0.0f, 0.3f, 1.0f })
    {
        rig.snapshot.dryWet = mix;

        for (float f : { 50.0f, 200.0f, 1000.0f, 5000.0f })
        {
            std::complex<float> e, er, lp, hp, ap, unusedRight;
            rig.live.getComplexResponseForFrequency (f, e, er);
            x.lowPass.getComplexResponseForFrequency (f, lp, unusedRight);
            x.highPass.getComplexResponseForFrequency (f, hp, unusedRight);
            x.allPassB.getComplexResponseForFrequency (f, ap, unusedRight);
            float left, right;
            Curves::evaluate (rig.snapshot, f, left, right);
            EXPECT_NEAR (left, std::abs (mix * (lp + hp * e) + (1.0f - mix) * ap), 1.0e-5f) << mix << " " << f;
        }
    }

    // Fully wet, a notch far above the crossover keeps its depth through the split.
    rig.snapshot.dryWet = 1.0f;
    Curves::evaluate (rig.snapshot, 1000.0f, atNotch, unused);
    EXPECT_LT (20.0f * std::log10 (atNotch), -20.0f);

    // A flat engine: the split sums to an all-pass whatever the mix.
    SnapshotRig flat;
    flat.settle (ZELFilterModes::modeNamed ("Notch 1"), 1000.0f, 0.0f, 0.0f);
    flat.live.resetEngines();
    ZELOrvelFilter passing;
    flat.snapshot.filter->copyResponseStateFrom (passing);   // no mode: the response is 1
    flat.splitAt (300.0f);

    for (float mix : { 0.0f, 0.5f, 1.0f })
    {
        flat.snapshot.dryWet = mix;

        for (float f : { 30.0f, 300.0f, 3000.0f })
        {
            float left, right;
            Curves::evaluate (flat.snapshot, f, left, right);
            EXPECT_NEAR (left, 1.0f, 1.0e-4f) << mix << " " << f;
            EXPECT_NEAR (right, 1.0f, 1.0e-4f) << mix << " " << f;
        }
    }
}

TEST (ResponseCurvePoints, FlatAtFullDryLiesAtZeroDecibelsAndBothChannelsAgree)
{
    SnapshotRig rig;
    rig.settle (1, 900.0f, 0.7f, 0.8f);
    rig.snapshot.dryWet = 0.0f;
    Curves curves;
    curves.update (rig.snapshot, W, H);

    EXPECT_TRUE (curves.channelsEqual());
    EXPECT_EQ (curves.getLeftPath(), curves.getRightPath());
    const auto bounds = curves.getLeftPath().getBounds();
    EXPECT_FLOAT_EQ (juce::Path (curves.getLeftPath()).getPointAlongPath (200.0f).y, 0.5625f * H);
    EXPECT_EQ (bounds.getRight(), curves.getGrid().back().x);
}

//==============================================================================
TEST (ResponseRecompute, OnlyWhatTheCurvesShowCausesARecompute)
{
    SnapshotRig rig;
    rig.settle (20, 900.0f);
    Curves curves;

    ASSERT_TRUE (curves.update (rig.snapshot, W, H));
    EXPECT_EQ (curves.getRecomputeCount(), 1);

    // The same state again, and the same state after more blocks (the filter states move, the
    // response does not).
    EXPECT_FALSE (curves.update (rig.snapshot, W, H));
    rig.settle (20, 900.0f);
    EXPECT_FALSE (curves.update (rig.snapshot, W, H));
    EXPECT_EQ (curves.getRecomputeCount(), 1);

    // A new height only moves the points.
    const auto before = curves.getLeftPath().getBounds();
    EXPECT_FALSE (curves.update (rig.snapshot, W, 2.0f * H));
    EXPECT_NEAR (curves.getLeftPath().getBounds().getY(), 2.0f * before.getY(), 1.0e-3f);
    EXPECT_EQ (curves.getRecomputeCount(), 1);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    };

    const std::vector<Change> changes {
        { "cutoff", [&] { rig.settle (20, 1200.0f); } },
        { "morph", [&] { rig.settle (20, 1200.0f, 0.5f, 0.3f, 0.7f); } },
        { "dry/wet", [&] { rig.snapshot.dryWet = 0.5f; } },
        { "low band on", [&] { rig.splitAt (200.0f); } },
        { "crossover", [&] { rig.splitAt (400.0f); } },
        { "low band off", [&] { rig.snapshot.lowBandActive = false; } },
        { "mode, same family", [&] { rig.settle (21, 1200.0f, 0.5f, 0.3f, 0.7f); } },
        { "comb delay", [&] { rig.settle (40, 300.0f); } },
        { "comb feedback", [&] { rig.settle (40, 300.0f, 0.8f); } },
        { "phaser cutoff", [&] { rig.settle (53, 300.0f); } },
        { "phaser cutoff again", [&] { rig.settle (53, 310.0f); } },
        { "basic cutoff", [&] { rig.settle (2, 310.0f); } },
    };

    int expected = 1;

    for (const auto& change : changes)
    {
        change.apply();
        EXPECT_TRUE (curves.update (rig.snapshot, W, H)) << change.what;
        EXPECT_FALSE (curves.update (rig.snapshot, W, H)) << change.what;
        EXPECT_EQ (curves.getRecomputeCount(), ++expected) << change.what;
    }
}

TEST (ResponseRecompute, TheGridFollowsTheFamilyNotTheMode)
{
    SnapshotRig rig;
    Curves curves;
    rig.settle (1, 900.0f);
    curves.update (rig.snapshot, W, H);
    EXPECT_EQ (curves.getGrid().size(), 535u);

    rig.settle (3, 900.0f);
    curves.update (rig.snapshot, W, H);
    EXPECT_EQ (curves.getGrid().size(), 535u);
    EXPECT_EQ (curves.getGridDensity(), (Curves::Density { 1.0f, 4.0f }));

    rig.settle (44, 900.0f);
    curves.update (rig.snapshot, W, H);
    EXPECT_EQ (curves.getGrid().size(), 1711u);
    EXPECT_EQ (curves.getLeftMagnitudes().size(), 1711u);
    EXPECT_EQ (curves.getRightMagnitudes().size(), 1711u);
}

//==============================================================================
/** The display on the real processor's filter node, at the filter view's size. */
struct DisplayRig
{
    DisplayRig()
    {
        display.setBounds (186, 56, (int) W, (int) H);
        display.connectToNode (rig.node);
    }

    void audio (int blocks = 4)
    {
        juce::AudioBuffer<float> buffer (2, 256);

        for (int i = 0; i < blocks; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < 256; ++s)
                    buffer.setSample (channel, s, 0.1f * std::sin (0.05f * (float) (s + 256 * i)));

            rig.process (buffer);
        }
    }

    int recomputes() const { return display.getCurves().getRecomputeCount(); }

    /** Frames with a few blocks of audio before each, as a display at 60 Hz sees them. A frame
        reads what the first block after the previous frame published. */
    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            audio (4);
            display.onVBlankCallback();
        }
    }

    /** Frames until every ramp of the parameters and engines has ended (a third of a second). */
    void settle() { frames (20); }

    juce::Image paint (float scale = 1.0f)
    {
        return orveltest::paintImage ((int) W, (int) H, [this] (juce::Graphics& g) { display.paintEntireComponent (g, false); }, scale);
    }

    orveltest::ProcessorRig rig;
    ZELOrvelFilterResponse display { &rig.processor };
};

TEST (ResponseDisplayFrames, CurvesFollowTheNodeAndRecomputeOnlyOnAChange)
{
    DisplayRig d;
    EXPECT_EQ (d.display.getCrossoverParameter(), &d.rig.parameter (ZELOrvelFilterNode::LowCrossoverFreqSlot));
    EXPECT_EQ (d.display.getXYPad()->mXParameter, &d.rig.parameter (ZELOrvelFilterNode::CutoffSlot));
    EXPECT_EQ (d.display.getXYPad()->mYParameter, &d.rig.parameter (ZELOrvelFilterNode::NormResonanceSlot));
    EXPECT_EQ (d.display.getXYPad()->mWheelParameter, &d.rig.parameter (ZELOrvelFilterNode::MorphSlot));

    // Not prepared, no audio runs (the stand-alone without a device): the node draws its
    // response itself.
    d.display.onVBlankCallback();
    EXPECT_EQ (d.recomputes(), 1);
    EXPECT_FALSE (d.display.getCurves().getLeftPath().isEmpty());

    // Prepared at 96 kHz: the curves stand until the first block publishes, then show its rate.
    d.rig.prepare (96000.0, 256);
    d.display.onVBlankCallback();
    EXPECT_EQ (d.recomputes(), 1);

    d.settle();
    EXPECT_GE (d.recomputes(), 2);
    EXPECT_FALSE (d.display.getCurves().getLeftPath().isEmpty());

    // Audio runs, nothing changes: the curves stand.
    int before = d.recomputes();
    d.frames (10);
    EXPECT_EQ (d.recomputes(), before);

    // The cutoff glides: the curves follow it frame by frame, then stand again.
    d.rig.setMapped (ZELOrvelFilterNode::CutoffSlot, 5000.0f);
    d.audio (1);
    d.display.onVBlankCallback();
    d.audio (1);
    d.display.onVBlankCallback();
    EXPECT_GT (d.recomputes(), before);
    d.settle();
    before = d.recomputes();
    d.frames (10);
    EXPECT_EQ (d.recomputes(), before);

    // A frame shows the node's filter as the block before it left it.
    d.rig.setMapped (ZELOrvelFilterNode::CutoffSlot, 700.0f);
    d.audio (1);
    d.display.onVBlankCallback();
    d.audio (1);
    d.display.onVBlankCallback();
    auto* filter = d.rig.node->getFilter();
    const auto& grid = d.display.getCurves().getGrid();

    for (size_t i = 0; i < grid.size(); i += 50)
    {
        std::complex<float> l, r;
        filter->getComplexResponseForFrequency (grid[i].frequency, l, r);
        EXPECT_NEAR (d.display.getCurves().getLeftMagnitudes()[i], std::abs (l), 1.0e-5f * std::abs (l)) << grid[i].frequency;
    }

    // A new preparation replaces the node's filter; the display goes on through the handover.
    d.rig.prepare (48000.0, 512);
    before = d.recomputes();
    d.settle();
    EXPECT_GT (d.recomputes(), before);   // another rate, another response near 22 kHz

    // Released: the node draws its response itself again, at 48 kHz.
    d.rig.processor.releaseResources();
    d.display.onVBlankCallback();
    EXPECT_FALSE (d.display.getCurves().getLeftPath().isEmpty());
}

// The stand-alone without an audio device runs no block: the node works the response out
// itself at 48 kHz, and it must be the one audio at that rate gives.
TEST (ResponseWithoutAudio, IsTheResponseAudioGivesAt48kHz)
{
    struct Case
    {
        const char* name;
        int mode;
        float cutoff;
        bool lowBand;
    };

    const Case cases[] = {
        { "morph, default", ZELFilterModes::defaultMode, 1000.0f, false },
        { "basic, low cutoff", 2, 300.0f, false },
        { "comb with the low band split off", 40, 2000.0f, true },
        { "phaser", 53, 5000.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DisplayRig d;
        d.rig.node->selectFilterMode (c.mode);
        d.rig.node->applyModeChangeRequests();
        d.rig.setMapped (ZELOrvelFilterNode::CutoffSlot, c.cutoff);
        d.rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, ! c.lowBand);

        // Frames without audio, long enough for every glide.
        for (int frame = 0; frame < 60; ++frame)
            d.display.onVBlankCallback();

        EXPECT_EQ (d.display.isCrossoverShown(), c.lowBand);
        const auto withoutAudio = d.display.getCurves().getLeftMagnitudes();
        ASSERT_FALSE (withoutAudio.empty());

        d.rig.prepare (48000.0, 256);
        d.settle();
        const auto& withAudio = d.display.getCurves().getLeftMagnitudes();
        const auto& grid = d.display.getCurves().getGrid();
        ASSERT_EQ (withAudio.size(), withoutAudio.size());

        for (size_t i = 0; i < grid.size(); i += 7)
            EXPECT_NEAR (withoutAudio[i], withAudio[i], 1.0e-3f * withAudio[i] + 1.0e-6f) << grid[i].frequency << " Hz";
    }
}

TEST (ResponseWithoutAudio, TheStandaloneSaysNoDeviceIsOpenUntilAudioRuns)
{
    std::map<bool, juce::Image> tops;

    for (const auto type : { juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_VST3 })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (type));
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        OrvelFilterAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        ZELOrvelFilterResponse display { &processor };
        display.setSize ((int) W, (int) H);
        display.connectToNode (processor.getFilterNode());
        display.onVBlankCallback();

        const bool standalone = type == juce::AudioProcessor::wrapperType_Standalone;
        EXPECT_EQ (display.isNoDeviceNoticeShown(), standalone);
        EXPECT_FALSE (display.getCurves().getLeftPath().isEmpty());

        tops[standalone] = orveltest::paintImage ((int) W, 24, [&] (juce::Graphics& g)
                                                  { display.paint (g); });

        processor.prepareToPlay (44100.0, 512);
        display.onVBlankCallback();
        EXPECT_FALSE (display.isNoDeviceNoticeShown());
        processor.releaseResources();
    }

    // The same filter in both: what differs at the display's top is the notice.
    EXPECT_FALSE (orveltest::imagesNear (tops[true], tops[false]));
}

TEST (ResponseDisplayFrames, CrossoverLineAndHandleFollowTheLowBand)
{
    DisplayRig d;
    d.rig.prepare (48000.0, 256);
    d.audio (4);
    d.display.onVBlankCallback();
    EXPECT_FALSE (d.display.isCrossoverShown());
    EXPECT_FALSE (d.display.getCrossoverHandle()->isVisible());

    d.rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, false);
    d.rig.setMapped (ZELOrvelFilterNode::LowCrossoverFreqSlot, 680.2f);
    d.audio (4);
    d.display.onVBlankCallback();
    ASSERT_TRUE (d.display.isCrossoverShown());
    EXPECT_TRUE (d.display.getCrossoverHandle()->isVisible());

    // 680.2 Hz lies at the centre of the axis.
    const auto line = d.display.getCrossoverLinePath().getBounds();
    EXPECT_NEAR (line.getX(), W / 2.0f, 0.05f);
    EXPECT_EQ (line.getY(), 0.0f);
    EXPECT_EQ (line.getHeight(), H);
    EXPECT_EQ (d.display.getCrossoverHandle()->getBounds(), juce::Rectangle<int> (177, 0, 20, 171));

    // The line stays a pixel inside; the handle's centre does not.
    EXPECT_EQ (ZELOrvelFilterResponse::crossoverLineX (6.0f, W), 1.0f);
    EXPECT_EQ (ZELOrvelFilterResponse::crossoverLineX (22000.0f, W), W - 1.0f);
    EXPECT_NEAR (ZELOrvelFilterResponse::crossoverLineX (440.0f, W), 0.4387f * W, 0.05f);

    // The double click's reset: the default, no gesture.
    auto& crossover = d.rig.parameter (ZELOrvelFilterNode::LowCrossoverFreqSlot);
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        int count = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++count; }
    } gestures;
    crossover.juce::AudioProcessorParameter::addListener (&gestures);
    d.display.getCrossoverHandle()->mOnDoubleClick();
    crossover.juce::AudioProcessorParameter::removeListener (&gestures);
    EXPECT_EQ (crossover.getValue(), crossover.getDefaultValue());
    EXPECT_EQ (gestures.count, 0);

    d.rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, true);
    d.audio (4);
    d.display.onVBlankCallback();
    EXPECT_FALSE (d.display.isCrossoverShown());
    EXPECT_FALSE (d.display.getCrossoverHandle()->isVisible());
}

//==============================================================================
/** How much of a colour a pixel shows over the display's background, the backplate well's
    MONO_900 that the opaque display paints first (0 … 255), on the channel where the two differ
    most. */
int coverOver (juce::Colour pixel, juce::Colour ink)
{
    const auto well = Colors::MONO_900;
    int span = 0, shown = 0;

    for (auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
        if (std::abs ((ink.*channel)() - (well.*channel)()) > std::abs (span))
        {
            span = (ink.*channel)() - (well.*channel)();
            shown = (pixel.*channel)() - (well.*channel)();
        }

    return span != 0 ? juce::jlimit (0, 255, shown * 255 / span) : 0;
}

bool isWell (juce::Colour pixel)
{
    return orveltest::colourNear (pixel, Colors::MONO_900, 0);
}

TEST (ResponseDisplayPaint, CurveLineShadeBarAndCorners)
{
    DisplayRig d;
    d.rig.setMapped (ZELOrvelFilterNode::DryWetSlot, 0.0f);   // flat: both curves on 0 dB
    d.rig.prepare (48000.0, 256);
    d.audio (40);
    d.display.onVBlankCallback();

    auto image = d.paint (4.0f);
    const int zeroDb = (int) (0.5625f * H * 4.0f);   // 96.19 px down
    const int bottom = (int) (H * 4.0f) - 2;

    // The curve's 1 px line in PURPS_200 at 0 dB; the fill below it, fading down; nothing above
    // but the well.
    EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (image, { 600, zeroDb - 3, 8, 6 }, Colors::MONO_900),
                                        Colors::PURPS_200, 8));
    EXPECT_TRUE (isWell (orveltest::pixel (image, 600, zeroDb - 12)));
    const auto below = coverOver (orveltest::pixel (image, 600, zeroDb + 20), Colors::PURPS_200);
    const auto further = coverOver (orveltest::pixel (image, 600, (int) (H * 4.0f) - 20), Colors::PURPS_200);
    EXPECT_GT (below, further);
    EXPECT_GT (below, 0x30);   // two fills of a mono curve

    // The outline: rounded bottom corners (7 px), square top ones; the well in the corners.
    const auto& outline = d.display.getOutlinePath();
    EXPECT_TRUE (outline.contains (0.5f, 0.5f));
    EXPECT_TRUE (outline.contains (W - 0.5f, 0.5f));
    EXPECT_FALSE (outline.contains (0.5f, H - 0.5f));
    EXPECT_FALSE (outline.contains (W - 0.5f, H - 0.5f));
    EXPECT_TRUE (outline.contains (7.5f, H - 0.5f));
    EXPECT_TRUE (outline.contains (W - 7.5f, H - 0.5f));
    EXPECT_TRUE (isWell (orveltest::pixel (image, 1, bottom)));
    EXPECT_FALSE (isWell (orveltest::pixel (image, 40, bottom)));

    // Low band on: the line and the grab bar in MONO_000, the shade left of the line.
    d.rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, false);
    d.rig.setMapped (ZELOrvelFilterNode::LowCrossoverFreqSlot, 680.2f);
    d.audio (4);
    d.display.onVBlankCallback();
    image = d.paint (4.0f);
    const int lineX = (int) (W / 2.0f * 4.0f);
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, lineX, 20), Colors::MONO_000, 2));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, lineX + 8, (int) (H * 2.0f)), Colors::MONO_000, 2));   // the bar, 2.5 px right
    EXPECT_TRUE (isWell (orveltest::pixel (image, lineX + 12, (int) (H * 2.0f) - 30))); // beyond the bar, above the curve
    EXPECT_TRUE (isWell (orveltest::pixel (image, lineX + 8, (int) (H * 2.0f) - 48))); // above the 22 px bar
    EXPECT_FALSE (isWell (orveltest::pixel (image, lineX - 40, 20))); // the shade
    EXPECT_TRUE (isWell (orveltest::pixel (image, lineX + 40, 20)));

    // The shade reaches down to the bottom (the flat curves' fill is the same along a row, so
    // only the shade tells the two sides apart; at the very bottom both fade into the well),
    // where the rounded corner clips it.
    EXPECT_FALSE (orveltest::colourNear (orveltest::pixel (image, 40, bottom - 24), orveltest::pixel (image, lineX + 40, bottom - 24), 1));
    EXPECT_TRUE (isWell (orveltest::pixel (image, 1, bottom)));
}

//==============================================================================
// The analysers run while a showing display asks for them, stop when it hides, and stop when it
// is destroyed (it leaves their requesters).
TEST (ResponseDisplayAnalysers, RunWhileShowingAndStopWhenHiddenOrDestroyed)
{
    ORVEL_REQUIRE_DISPLAY();
    orveltest::ProcessorRig rig;
    rig.prepare (48000.0, 256);
    auto& input = rig.node->getAnalyzers().getInputAnalyzer();
    auto& output = rig.node->getAnalyzers().getOutputAnalyzer();

    {
        juce::Component window;
        window.setBounds (0, 0, 400, 200);
        auto display = std::make_unique<ZELOrvelFilterResponse> (&rig.processor);
        display->setBounds (10, 10, (int) W, (int) H);
        window.addAndMakeVisible (*display);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        display->connectToNode (rig.node);

        display->onVBlankCallback();
        ASSERT_TRUE (display->isShowing());
        EXPECT_TRUE (input.isProcessActive());
        EXPECT_TRUE (output.isProcessActive());

        window.setVisible (false);
        display->onVBlankCallback();
        EXPECT_FALSE (input.isProcessActive());
        EXPECT_FALSE (output.isProcessActive());

        window.setVisible (true);
        display->onVBlankCallback();
        EXPECT_TRUE (input.isProcessActive());

        display.reset();
        EXPECT_FALSE (input.isProcessActive());
        EXPECT_FALSE (output.isProcessActive());
    }

    // A later display is a requester of its own and starts them again.
    juce::Component window;
    window.setBounds (0, 0, 400, 200);
    ZELOrvelFilterResponse display (&rig.processor);
    display.setBounds (10, 10, (int) W, (int) H);
    window.addAndMakeVisible (display);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    display.connectToNode (rig.node);
    display.onVBlankCallback();
    EXPECT_TRUE (input.isProcessActive());
}
} // namespace
