// The filter node's display handover: what a read gives, when the audio thread copies, and that
// the display's copy survives the node replacing its filter and crossover bank.
#include "dsp/filter/ZELOrvelFilterDisplayHandover.h"
#include "tests/processor/ProcessorTestRig.h"

#include <gtest/gtest.h>

#include <complex>

namespace
{
using Snapshot = ZELOrvelFilterDisplayHandover::Snapshot;

void run (ZELOrvelFilter& filter, int mode, float cutoff, int samples = 4096)
{
    float left[256], right[256];

    for (int done = 0; done < samples; done += 256)
    {
        std::fill (left, left + 256, 0.0f);
        std::fill (right, right + 256, 0.0f);
        filter.process (mode, cutoff, 0.4f, 0.2f, 0.3f, left, right, 256);
    }
}

float leftMagnitude (const ZELOrvelFilter& filter, float frequency)
{
    std::complex<float> l, r;
    filter.getComplexResponseForFrequency (frequency, l, r);
    return std::abs (l);
}

TEST (DisplayHandover, AReadGivesWhatWasPublishedOnce)
{
    ZELOrvelFilterDisplayHandover handover;
    Snapshot snapshot;
    EXPECT_FALSE (handover.read (snapshot));   // nothing published yet
    EXPECT_FALSE (snapshot.valid);

    ZELOrvelFilter live;
    live.prepareToPlay (48000.0f, 256.0f);
    run (live, 44, 700.0f);

    ZELMultiBandBank bank;
    bank.setMaxNumBands (2);
    bank.prepareToPlay (48000.0f, 256.0f);
    bank.setCrossoverFrequency (250.0f);
    float l[256] = {}, r[256] = {};
    bank.split (l, r, 256);

    handover.publish (live, &bank, 0.25f, true);
    ASSERT_TRUE (handover.read (snapshot));
    EXPECT_TRUE (snapshot.valid);
    EXPECT_EQ (snapshot.dryWet, 0.25f);
    EXPECT_TRUE (snapshot.lowBandActive);
    EXPECT_EQ (snapshot.numCrossoversUsed, 1);
    EXPECT_EQ (snapshot.filter->getEngineState().selectedMode, 44);

    for (float f : { 60.0f, 700.0f, 9000.0f })
    {
        EXPECT_EQ (leftMagnitude (*snapshot.filter, f), leftMagnitude (live, f)) << f;

        std::complex<float> a, b, c, d;
        bank.getCrossover (0)->lowPass.getComplexResponseForFrequency (f, a, b);
        snapshot.crossover.lowPass.getComplexResponseForFrequency (f, c, d);
        EXPECT_EQ (a, c) << f;
    }

    EXPECT_FALSE (handover.read (snapshot));   // read once
    EXPECT_TRUE (snapshot.valid);              // and kept
}

TEST (DisplayHandover, TheAudioThreadCopiesOnlyWhatTheDisplayAskedFor)
{
    ZELOrvelFilterDisplayHandover handover;
    ZELOrvelFilter live;
    live.prepareToPlay (48000.0f, 256.0f);
    Snapshot snapshot;

    // Before any display asked (an instance without an editor), blocks copy nothing.
    run (live, 2, 500.0f);
    handover.publish (live, nullptr, 1.0f, false);
    EXPECT_FALSE (handover.isSnapshotReady());
    EXPECT_FALSE (handover.read (snapshot));   // the display's first ask

    handover.publish (live, nullptr, 1.0f, false);
    EXPECT_TRUE (handover.isSnapshotReady());

    // Further blocks before the display reads leave the first copy alone.
    run (live, 2, 3000.0f);
    handover.publish (live, nullptr, 0.5f, false);
    ASSERT_TRUE (handover.read (snapshot));
    EXPECT_EQ (snapshot.dryWet, 1.0f);
    EXPECT_LT (leftMagnitude (*snapshot.filter, 2000.0f), 0.3f);   // the 500 Hz low-pass

    // The read asked for the next one: the next block copies the 3 kHz state.
    handover.publish (live, nullptr, 0.5f, false);
    ASSERT_TRUE (handover.read (snapshot));
    EXPECT_EQ (snapshot.dryWet, 0.5f);
    EXPECT_GT (leftMagnitude (*snapshot.filter, 2000.0f), 0.9f);
    EXPECT_EQ (snapshot.numCrossoversUsed, 0);   // no bank: no crossover
}

// The node rebuilds its filter and bank in every preparation; the handover is the node's own, so
// the display reads it across re-preparations and after a release.
TEST (DisplayHandover, SurvivesTheNodeReplacingItsFilter)
{
    orveltest::ProcessorRig rig;
    rig.setProperty (ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier, 40);
    rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, false);
    rig.prepare (48000.0, 256);

    auto& handover = rig.node->getDisplayHandover();
    Snapshot snapshot;
    juce::AudioBuffer<float> buffer (2, 256);
    handover.request();   // a display opens

    for (int rate : { 48000, 96000, 44100 })
    {
        rig.prepare ((double) rate, 256);
        buffer.clear();
        rig.process (buffer);
        ASSERT_TRUE (handover.read (snapshot)) << rate;
        EXPECT_TRUE (snapshot.lowBandActive);
        EXPECT_EQ (snapshot.numCrossoversUsed, 1);
        EXPECT_EQ (snapshot.filter->getEngineState().selectedMode, 40);
        EXPECT_EQ (snapshot.filter->getSampleRate(), (float) rate);
    }

    rig.processor.releaseResources();
    EXPECT_FALSE (handover.read (snapshot));
    EXPECT_EQ (snapshot.filter->getEngineState().selectedMode, 40);   // the copy stands
}
} // namespace
