// The filter node: its properties and hooks, and its signal path inside the processor.
#include "tests/processor/ProcessorTestRig.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <limits>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;
using Node = ZELOrvelFilterNode;

// Settings every NodeRig uses: 48 kHz with 256-sample blocks. Measurements start at sample 9600,
// which is 0.2 s into a run, so that parameter ramps and filter transients have died away by then.
constexpr double rate = 48000.0;
constexpr int block = 256;
constexpr int settled = 9600;

// A ProcessorRig that is already prepared when it is built, so a test can run audio at once. Tests
// that must set properties before preparation use ProcessorRig directly and call prepare
// themselves after setting them.
struct NodeRig : ProcessorRig
{
    NodeRig() { prepare (rate, block); }

    // Builds a stereo sine at the given peak and runs it through the node in 256-sample blocks.
    // The default length of 24000 samples is half a second at 48 kHz.
    juce::AudioBuffer<float> runSine (double frequency, float peak, int samples = 24000)
    {
        return run (orveltest::sine (2, samples, frequency, rate, peak), block);
    }

    // Feeds the same steady value on both channels, which gives the envelope follower a fixed
    // level to settle on.
    juce::AudioBuffer<float> runConstant (float value, int samples)
    {
        juce::AudioBuffer<float> input (2, samples);
        juce::FloatVectorOperations::fill (input.getWritePointer (0), value, samples);
        juce::FloatVectorOperations::fill (input.getWritePointer (1), value, samples);
        return run (input, block);
    }
};

// Turns an amplitude ratio into decibels, for example 0.25 gives about -12.04 dB. A ratio of zero
// gives minus infinity.
double db (double ratio) { return 20.0 * std::log10 (ratio); }

// Returns the largest absolute difference between two buffers, over both channels, from sample
// start to the end of a. Both buffers need at least two channels, and b must be at least as long
// as a.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start)
{
    float largest = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = start; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

    return largest;
}

/** How many of the comb's line pages the system has made (present in memory). */
size_t presentPages (const ZELSimpleCombFilter& comb)
{
    // mincore needs a page-aligned address, so the line's address is rounded down to its page.
    // With 4096-byte pages, an address of 10000 becomes 8192.
    const auto page = (size_t) ::sysconf (_SC_PAGESIZE);
    const auto start = (uintptr_t) comb.getLineMemory() & ~(uintptr_t) (page - 1);
    const auto end = (uintptr_t) comb.getLineMemory() + comb.getLineBytes();
    // Holds one byte per page from the aligned start to the end of the line, rounding up. Start
    // 8192 and end 20000 give (11808 + 4095) / 4096 = 3 pages.
    std::vector<unsigned char> present ((end - start + page - 1) / page);

    // If the query fails, the function reports no pages present rather than failing the test here.
    if (::mincore (reinterpret_cast<void*> (start), end - start, present.data()) != 0)
        return 0;

    // mincore sets the lowest bit of a page's byte when that page is resident.
    return (size_t) std::count_if (present.begin(), present.end(), [] (unsigned char p) { return (p & 1) != 0; });
}

size_t allPages (const ZELSimpleCombFilter& comb)
{
    const auto page = (size_t) ::sysconf (_SC_PAGESIZE);
    // The line's size in bytes, rounded up to whole pages.
    return (comb.getLineBytes() + page - 1) / page;
}

//==============================================================================
TEST (FilterNode, AFreshNodeHoldsItsDefaults)
{
    ProcessorRig rig;
    const auto& tree = rig.node->getPropertyTree();

    EXPECT_EQ ((int) tree[Info::FilterModePropertyIdentifier], 18);
    // The stored value is the float 0.005f widened to double, so it is compared exactly as that
    // double. The live copy below equals 0.005f.
    EXPECT_EQ ((double) tree[Info::FollowAttackPropertyIdentifier], 0.004999999888241291);
    EXPECT_EQ ((double) tree[Info::FollowReleasePropertyIdentifier], 0.25);
    EXPECT_TRUE ((bool) tree[Info::LowBandBypassPropertyIdentifier]);
    EXPECT_FALSE ((bool) tree[Info::MonoLowBandActivePropertyIdentifier]);
    EXPECT_FALSE ((bool) tree[Info::InputSendModePropertyIdentifier]);
    EXPECT_EQ ((int) tree[Info::OutputLimiterModePropertyIdentifier], 0);

    // Every check on the live copies runs without processing any audio, so the defaults must
    // already be in place at construction.
    const auto& live = rig.node->getLiveProperties();
    EXPECT_EQ (live.filterMode.get(), 18);
    EXPECT_EQ (live.followAttack.get(), 0.005f);
    EXPECT_TRUE (live.lowBandBypass.get());

    // The node has one stereo bus on each side.
    EXPECT_EQ (rig.node->getBus (true, 0)->getName(), "Inputs");
    EXPECT_EQ (rig.node->getBus (false, 0)->getName(), "Outputs");
    EXPECT_EQ (rig.node->getTotalNumInputChannels(), 2);
    EXPECT_EQ (rig.node->getTotalNumOutputChannels(), 2);

    // Property changes reach the copies the audio thread reads.
    rig.setProperty (Info::OutputLimiterModePropertyIdentifier, 2);
    // No block is processed between setting these values and reading them back, so the copies have
    // to be updated on the thread that sets the property.
    rig.setProperty (Info::FollowReleasePropertyIdentifier, 0.5);
    EXPECT_EQ (live.outputLimiterMode.get(), 2);
    EXPECT_EQ (live.followRelease.get(), 0.5f);
}

// Pairs a filter mode with the resonance mapping index that a restore should pick for it. PrintTo
// makes gtest name a failing case by its mode.
struct MappingCase
{
    int mode;
    int expectedMapping;
    friend void PrintTo (const MappingCase& c, std::ostream* os) { *os << "mode " << c.mode; }
};

class ResonanceMappingOnRestore : public ::testing::TestWithParam<MappingCase> {};

TEST_P (ResonanceMappingOnRestore, FollowsTheModeWhenTheStateLacksIt)
{
    // The mapping property is removed so that the restore has to derive the mapping from the mode
    // alone. The cases expect modes 45 and 58 to give mapping 1, and modes 37 and 0 to give
    // mapping 0.
    ProcessorRig rig;
    auto& tree = rig.node->getPropertyTree();
    tree.removeProperty (Info::NormResonanceCurrentMappingPropertyIdentifier, nullptr);
    tree.setProperty (Info::FilterModePropertyIdentifier, GetParam().mode, nullptr);

    // The argument true is passed here as it would be for a restore of saved state.
    rig.node->stateInformationUpdated (true);

    EXPECT_EQ ((int) tree[Info::NormResonanceCurrentMappingPropertyIdentifier], GetParam().expectedMapping);
    // The parameter's own mapping index has to agree with the tree, not only the stored property.
    EXPECT_EQ (rig.parameter (Node::NormResonanceSlot).getCurrentMappingIndex(), GetParam().expectedMapping);
}

INSTANTIATE_TEST_SUITE_P (Modes, ResonanceMappingOnRestore, ::testing::Values (
    MappingCase { 45, 1 }, MappingCase { 37, 0 }, MappingCase { 58, 1 }, MappingCase { 0, 0 }));

TEST (FilterNode, ResyncRephasesTheAmpModulatorOnlyWithoutAJump)
{
    NodeRig rig;
    // 2048 samples of audio move the oscillator away from zero phase, so that the check for an
    // unchanged phase below means something.
    rig.runSine (1000.0, 0.5f, 2048);

    auto& left = rig.node->getAmpModulator().getLeftOscillator();
    auto& right = rig.node->getAmpModulator().getRightOscillator();
    const float before = left.getPhase();
    ASSERT_NE (before, 0.0f);

    // With true, a resync leaves the modulator's phase where it was.
    rig.node->flushAndResync (true);
    EXPECT_EQ (left.getPhase(), before);

    // A host at position 0: both oscillators start their cycle.
    rig.playHead.position = 0;
    rig.node->flushAndResync (false);
    EXPECT_EQ (left.getPhase(), 0.0f);
    EXPECT_EQ (right.getPhase(), 0.0f);
}

// At amount 0 the modulator changes no sample but keeps running: each oscillator's phase moves
// on by its frequency over the rate every sample, the frequency gliding after the cutoff, so
// that turning the amount up later finds it where it would be.
TEST (FilterNode, TheAmpModulatorKeepsRunningAtAmountZeroWhileTheCutoffGlides)
{
    NodeRig rig;
    rig.runSine (1000.0, 0.5f, 4 * block);

    auto& left = rig.node->getAmpModulator().getLeftOscillator();
    auto& right = rig.node->getAmpModulator().getRightOscillator();

    // A model of the node's glide. A smoothed value follows the cutoff over floor(48000 * 256 /
    // 44100) = 278 samples, and the phase grows by frequency / rate on each sample.
    ZELSmoothedValue frequency;
    frequency.setCurrentAndTargetValue (left.getFrequency());
    // The ramp of 278 samples is longer than one block of 256, so the glide never finishes inside
    // a block while the cutoff alternates.
    frequency.reset ((int) std::floor (rate * 256.0 / 44100.0));
    double phase = left.getPhase();

    for (int step = 0; step < 12; ++step)
    {
        // The cutoff alternates between 300 Hz and 5000 Hz on each block, so the glide changes
        // direction before it arrives.
        rig.setMapped (Node::CutoffSlot, step % 2 == 0 ? 300.0f : 5000.0f);
        rig.runSine (1000.0, 0.5f, block);

        // The target is the cutoff the node used for the block just run, read back after the run.
        frequency.setTargetValue (rig.node->getBlockValue (Node::CutoffSlot));

        for (int i = 0; i < block; ++i)
            phase += (double) frequency.getNextValue() / rate;

        // Wraps the phase into the range 0 to 1, as the oscillator's phase is kept.
        phase -= std::floor (phase);
        EXPECT_NEAR (left.getPhase(), phase, 1.0e-4) << "block " << step;
        // At amount zero both oscillators must hold the identical phase.
        EXPECT_EQ (right.getPhase(), left.getPhase()) << "block " << step;
    }
}

//==============================================================================
TEST (FilterSignalPath, MetersShowTheBlockPeaksOfInputAndOutput)
{
    NodeRig rig;
    juce::AudioBuffer<float> input (2, block);
    input.clear();
    // The peaks are placed at samples 17 and 3 of otherwise silent blocks. The meters show
    // magnitudes, so -0.25 reads as 0.25.
    input.setSample (0, 17, 0.75f);
    input.setSample (1, 3, -0.25f);

    // A quiet sine with a peak of 0.1 runs first, so that the node has passed signal before the
    // block that is measured.
    rig.run (orveltest::sine (2, 4096, 100.0, rate, 0.1f), block);
    rig.run (input, block);

    EXPECT_FLOAT_EQ (rig.node->getMeterValue (Node::INPUT_AMP_LEFT), 0.75f);
    EXPECT_FLOAT_EQ (rig.node->getMeterValue (Node::INPUT_AMP_RIGHT), 0.25f);
    EXPECT_GT (rig.node->getMeterValue (Node::OUTPUT_AMP_LEFT), 0.0f);
    EXPECT_GT (rig.node->getMeterValue (Node::OUTPUT_AMP_RIGHT), 0.0f);
}

// The signal path leaves out the passes that would change nothing (unity gains, a dry path nobody
// hears, a check of the engine's output where the output check sees the same samples): the
// meters must still read the block peaks, the analysers still get their blocks and a non-finite
// sample still becomes silence, whichever passes run.
TEST (FilterSignalPath, MetersAndAnalysersFollowTheBlockWhicheverPassesRun)
{
    // Fields left out of a case keep their defaults: unity gains, fully wet, no send mode, no
    // crossover and no limiter.
    struct Case
    {
        const char* name;
        float inputGainDb = 0.0f, dryWet = 1.0f, outputGainDb = 0.0f;
        bool sendMode = false, crossover = false;
        int limiter = 0;
    };

    const Case cases[] = {
        { "defaults" },
        { "input gain", -6.0f },
        { "input gain in send mode", -6.0f, 1.0f, 0.0f, true },
        { "dry/wet", 0.0f, 0.5f },
        { "output gain", 0.0f, 1.0f, 6.0f },
        { "crossover", 0.0f, 1.0f, 0.0f, false, true },
        { "limiter", 0.0f, 1.0f, 0.0f, false, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NodeRig rig;
        rig.setMapped (Node::InputGainSlot, c.inputGainDb);
        rig.setMapped (Node::DryWetSlot, c.dryWet);
        rig.setMapped (Node::OutputGainSlot, c.outputGainDb);
        rig.setProperty (Info::InputSendModePropertyIdentifier, c.sendMode);
        rig.setProperty (Info::LowBandBypassPropertyIdentifier, ! c.crossover);
        rig.setProperty (Info::OutputLimiterModePropertyIdentifier, c.limiter);
        rig.runSine (300.0, 0.5f, 9600); // every ramp at rest

        juce::Component display;
        auto& analyzers = rig.node->getAnalyzers();
        analyzers.getInputAnalyzer().setProcessActive (&display, { 0, 0, 374, 100 }, true);
        analyzers.getOutputAnalyzer().setProcessActive (&display, { 0, 0, 374, 100 }, true);

        auto audio = orveltest::sine (2, block, 300.0, rate, 0.5f);
        // The left spike of 0.8 stands above the sine's 0.5 peak, so it sets the left input peak.
        audio.setSample (0, 40, 0.8f);
        // A NaN on the right channel at sample 7 has to come out as a finite sample.
        audio.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());
        const float gain = juce::Decibels::decibelsToGain (c.inputGainDb);
        const float inputLeft = 0.8f * gain;
        // The right peak is taken from sample 8 on, so the NaN is not counted. The input meters
        // are expected to read after the input gain, also in send mode.
        const float inputRight = audio.getMagnitude (1, 8, block - 8) * gain;

        {
            // processBlock is called directly while holding the node's callback lock. This
            // processes the buffer in place, so the same buffer can be inspected afterwards.
            const juce::ScopedLock sl (rig.node->getCallbackLock());
            juce::MidiBuffer midi;
            rig.node->processBlock (audio, midi);
        }

        EXPECT_NEAR (rig.node->getMeterValue (Node::INPUT_AMP_LEFT), inputLeft, 1.0e-5f);
        EXPECT_NEAR (rig.node->getMeterValue (Node::INPUT_AMP_RIGHT), inputRight, 1.0e-5f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < block; ++i)
                ASSERT_TRUE (std::isfinite (audio.getSample (channel, i))) << channel << ", " << i;

        // The output meters must equal the final buffer's peaks exactly, so they read the samples
        // after every pass that ran.
        EXPECT_EQ (rig.node->getMeterValue (Node::OUTPUT_AMP_LEFT), audio.getMagnitude (0, 0, block));
        EXPECT_EQ (rig.node->getMeterValue (Node::OUTPUT_AMP_RIGHT), audio.getMagnitude (1, 0, block));
        EXPECT_GT (audio.getMagnitude (0, 0, block), 0.0f);

        // Either samples waiting in the FIFO or a newly built outline proves that the analyser got
        // the block.
        EXPECT_GT (analyzers.getInputAnalyzer().getFIFO().getNumAvailable() + (int) analyzers.getInputAnalyzer().hasNewOutline(), 0);
        EXPECT_GT (analyzers.getOutputAnalyzer().getFIFO().getNumAvailable() + (int) analyzers.getOutputAnalyzer().hasNewOutline(), 0);
        // The requesters are removed before the display component goes out of scope at the end of
        // this loop pass.
        analyzers.getInputAnalyzer().removeRequester (&display);
        analyzers.getOutputAnalyzer().removeRequester (&display);
    }
}

TEST (FilterSignalPath, TheInputGainFeedsOnlyTheFilterInSendMode)
{
    for (bool sendMode : { true, false })
    {
        ProcessorRig rig;
        rig.setProperty (Info::InputSendModePropertyIdentifier, sendMode);
        // The mix is fully dry, so the only thing to check is whether the input gain reaches the
        // dry signal.
        rig.setMapped (Node::DryWetSlot, 0.0f);
        rig.setMapped (Node::InputGainSlot, -12.0f);
        // Preparation comes after the properties are set, so they are in place from the first
        // sample.
        rig.prepare (rate, block);

        const auto input = orveltest::sine (2, 19200, 300.0, rate, 0.5f);
        const auto output = rig.run (input, block);
        const double gainDb = db (orveltest::rms (output, 0, settled) / orveltest::rms (input, 0, settled));

        if (sendMode)
        {
            // In send mode the dry path takes no gain, so after settling the output equals the
            // input sample for sample.
            for (int i = settled; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
        }
        else
        {
            // Outside send mode, the -12 dB gain applies to the dry signal as well.
            EXPECT_NEAR (gainDb, -12.0, 0.01);
        }
    }
}

TEST (FilterSignalPath, TheDryPathGetsTheCrossoverPhaseButKeepsItsLevel)
{
    ProcessorRig rig;
    // Turning off the low band bypass switches the crossover on, and its all-pass filtering
    // applies to the dry path too.
    rig.setProperty (Info::LowBandBypassPropertyIdentifier, false);
    rig.setMapped (Node::DryWetSlot, 0.0f);
    rig.prepare (rate, block);

    const auto input = orveltest::sine (2, 19200, 160.0, rate, 0.5f);
    const auto output = rig.run (input, block);

    EXPECT_TRUE (rig.node->isCrossoverActive());
    EXPECT_TRUE (rig.node->hasCrossoverChanged());
    // At 160 Hz the all-pass shifts the phase enough to move samples by more than 0.1, yet the RMS
    // level stays within 0.01 dB.
    EXPECT_GT (largestDifference (output, input, settled), 0.1f) << "the all-pass shifts the phase";
    EXPECT_NEAR (db (orveltest::rms (output, 0, settled) / orveltest::rms (input, 0, settled)), 0.0, 0.01);
}

TEST (FilterSignalPath, AMonoLowBandMakesLowSignalsMonoAndKeepsHighOnesStereo)
{
    // Builds a sine on the left channel only, so any level on the right channel must come from the
    // mono low band.
    auto leftOnly = [] (double frequency)
    {
        auto audio = orveltest::sine (2, 24000, frequency, rate, 0.5f);
        audio.clear (1, 0, audio.getNumSamples());
        return audio;
    };

    ProcessorRig rig;
    rig.setProperty (Info::LowBandBypassPropertyIdentifier, false);
    rig.setProperty (Info::MonoLowBandActivePropertyIdentifier, true);
    rig.setMapped (Node::LowCrossoverFreqSlot, 300.0f);
    rig.setMapped (Node::CutoffSlot, 20000.0f);
    rig.prepare (rate, block);
    rig.node->selectFilterMode (1);   // LP 12 at 20 kHz: the high band passes

    const auto low = rig.run (leftOnly (40.0), block);
    // 40 Hz lies below the 300 Hz crossover. Summing it to mono puts the same level on both
    // channels, giving a ratio near 0 dB.
    EXPECT_NEAR (db (orveltest::rms (low, 1, settled) / orveltest::rms (low, 0, settled)), 0.0, 0.5);

    const auto high = rig.run (leftOnly (5000.0), block);
    // 5000 Hz lies above the crossover, so it stays on the left, and the right channel is more
    // than 40 dB down.
    EXPECT_LT (db (orveltest::rms (high, 1, settled) / orveltest::rms (high, 0, settled)), -40.0);
}

TEST (FilterSignalPath, TheFollowerPushesTheCutoffUpOrDown)
{
    for (float follow : { 1.0f, -1.0f })
    {
        NodeRig rig;
        rig.setMapped (Node::CutoffSlot, 1000.0f);
        rig.setMapped (Node::CutoffFollowSlot, follow);
        // One second of a steady level of 1.0 drives the follower from a cutoff of 1000 Hz. A
        // follow of +1 must push the cutoff above 19 kHz, and a follow of -1 below 9 Hz.
        rig.runConstant (1.0f, 48000);

        const float cutoff = rig.node->getBlockValue (Node::CutoffSlot);

        if (follow > 0.0f)
            EXPECT_GT (cutoff, 19000.0f);
        else
            EXPECT_LT (cutoff, 9.0f);
    }
}

TEST (FilterSignalPath, InTheBipolarMappingTheMorphFollowActsTwiceAsStrongAndReachesMinusOne)
{
    struct Case { int mode; float morphFollow; float expectedMorph; };

    // Mode 18 uses the unipolar mapping, so a follow of 0.5 gives 0.5 and a follow of -1 stops at
    // 0. Mode 51 uses the bipolar mapping, so 0.5 gives 1.0 and -1 gives -1.
    for (const auto& c : { Case { 18, 0.5f, 0.5f }, Case { 51, 0.5f, 1.0f }, Case { 51, -1.0f, -1.0f }, Case { 18, -1.0f, 0.0f } })
    {
        NodeRig rig;
        rig.node->selectFilterMode (c.mode);
        // The requests from the mode selection are applied at once, so the morph mapping is in
        // place before the run.
        rig.node->applyModeChangeRequests();
        rig.setMapped (Node::MorphSlot, 0.0f);
        rig.setMapped (Node::MorphFollowSlot, c.morphFollow);
        rig.runConstant (1.0f, 48000);

        EXPECT_NEAR (rig.node->getBlockValue (Node::MorphSlot), c.expectedMorph, 0.01f) << "mode " << c.mode << " follow " << c.morphFollow;
    }
}

TEST (FilterSignalPath, AmpModHasFullDepthAtLowCutoffsAndNoneFromTenKilohertz)
{
    auto render = [] (float cutoff, float ampMod)
    {
        // Each render uses a fresh rig, so the two renders start from the same state and can be
        // compared sample by sample.
        NodeRig rig;
        rig.node->selectFilterMode (1);
        rig.setMapped (Node::CutoffSlot, cutoff);
        rig.setMapped (Node::AmpModSlot, ampMod);
        return rig.runConstant (0.5f, 24000);
    };

    // At 500 Hz the modulation swings the level (a 500 Hz tremolo on a constant input).
    EXPECT_GT (largestDifference (render (500.0f, 1.0f), render (500.0f, 0.0f), settled), 0.2f);

    // From 10 kHz up the depth gain is silent: the signal passes unchanged.
    EXPECT_LT (largestDifference (render (12000.0f, 1.0f), render (12000.0f, 0.0f), settled), 1.0e-6f);
}

TEST (FilterSignalPath, TheLimiterHoldsItsCeilingAndIsInertWhenOff)
{
    for (int mode : { 0, 1, 2 })
    {
        ProcessorRig rig;
        rig.setProperty (Info::OutputLimiterModePropertyIdentifier, mode);
        rig.setMapped (Node::DryWetSlot, 0.0f);
        // The mix is fully dry, and a 12 dB output gain raises the 0.9 peak to about 0.9 * 3.98 =
        // 3.58. The limiter is therefore tested on a signal well above full scale.
        rig.setMapped (Node::OutputGainSlot, 12.0f);
        rig.prepare (rate, block);

        const auto output = rig.run (orveltest::sine (2, 19200, 200.0, rate, 0.9f), block);
        const float peak = output.getMagnitude (0, 0, output.getNumSamples());

        if (mode == 0)
            EXPECT_GT (peak, 3.0f);
        else
            EXPECT_LE (peak, 0.94406092f) << "mode " << mode;
    }
}

TEST (FilterSignalPath, ACutoffInItsNoteMappingIsANoteNumber)
{
    NodeRig rig;
    // Mapping 1 of the cutoff takes a note number instead of a frequency.
    rig.setProperty (Info::CutoffCurrentMappingPropertyIdentifier, 1);
    ASSERT_EQ (rig.parameter (Node::CutoffSlot).getCurrentMappingIndex(), 1);
    rig.setMapped (Node::CutoffSlot, 69.0f);
    rig.runConstant (0.0f, 4096);

    // Note 69 maps to 440 Hz, following the usual MIDI tuning.
    EXPECT_FLOAT_EQ (rig.node->getBlockValue (Node::CutoffSlot), 440.0f);
}

//==============================================================================
TEST (FilterModeSelection, SwitchesMappingsAndAsksForMorphAndResonance)
{
    NodeRig rig;
    rig.setMapped (Node::NormResonanceSlot, 0.4f);
    rig.setMapped (Node::MorphSlot, 0.7f);
    // A short run brings the ramps of the new values to rest before the mode changes.
    rig.runConstant (0.0f, 512);

    // Into the phasers: both mappings go bipolar, morph to 0, resonance keeps its amount.
    rig.node->selectFilterMode (55);
    auto& tree = rig.node->getPropertyTree();
    EXPECT_EQ ((int) tree[Info::FilterModePropertyIdentifier], 55);
    EXPECT_EQ ((int) tree[Info::MorphCurrentMappingPropertyIdentifier], 1);
    EXPECT_EQ ((int) tree[Info::NormResonanceCurrentMappingPropertyIdentifier], 1);
    EXPECT_EQ (rig.parameter (Node::MorphSlot).getCurrentMappingIndex(), 1);

    // One processed block applies the requests that the mode selection made for morph and
    // resonance.
    rig.runConstant (0.0f, block);
    EXPECT_FLOAT_EQ (rig.parameter (Node::MorphSlot).getMappedValue(), 0.0f);
    EXPECT_NEAR (rig.parameter (Node::NormResonanceSlot).getMappedValue(), 0.4f, 1.0e-5f);

    // Back to a basic mode from a negative resonance: made non-negative.
    rig.setMapped (Node::NormResonanceSlot, -0.5f);
    // On going back to a basic mode, a resonance of -0.5 becomes 0.5 and its mapping returns to 0.
    rig.node->selectFilterMode (3);
    rig.runConstant (0.0f, block);
    EXPECT_EQ ((int) tree[Info::NormResonanceCurrentMappingPropertyIdentifier], 0);
    EXPECT_NEAR (rig.parameter (Node::NormResonanceSlot).getMappedValue(), 0.5f, 1.0e-5f);

    // Within one family nothing is asked.
    rig.setMapped (Node::MorphSlot, 0.3f);
    // Modes 3 and 4 belong to one family, so the morph value of 0.3 stays as it was.
    rig.node->selectFilterMode (4);
    rig.runConstant (0.0f, block);
    EXPECT_NEAR (rig.parameter (Node::MorphSlot).getMappedValue(), 0.3f, 1.0e-5f);
}

//==============================================================================
TEST (FilterSignalPath, AnOverflowingBlockDoesNotSilenceTheNodeForGood)
{
    // With the crossover splitting off the low band, its states take the infinities too.
    for (const bool crossover : { false, true })
    {
        SCOPED_TRACE (crossover ? "crossover" : "no crossover");
        NodeRig rig;
        rig.node->selectFilterMode (1);
        // A 12 dB gain turns 3e38 into about 1.2e39. That is beyond the largest float, about
        // 3.4e38, so the samples become infinite.
        rig.setMapped (Node::InputGainSlot, 12.0f);
        rig.setProperty (Info::LowBandBypassPropertyIdentifier, ! crossover);
        rig.runSine (1000.0, 0.5f, 4096);

        // Finite input that the input gain takes beyond the float range: infinities reach the
        // engine and its states.
        rig.runConstant (3.0e38f, block);
        ASSERT_NE (rig.node->getFilter(), nullptr);
        // Right after the overflowing block, no state in the engine may hold a non-finite value.
        EXPECT_FALSE (rig.node->getFilter()->hasNonFiniteState());

        // The first 4096 samples give the node time to recover, and only the block after them is
        // checked.
        rig.runSine (1000.0, 0.5f, 4096);
        const auto after = rig.runSine (1000.0, 0.5f, block);

        for (int i = 0; i < block; ++i)
            ASSERT_TRUE (std::isfinite (after.getSample (0, i))) << i;

        EXPECT_GT (after.getMagnitude (0, 0, block), 0.1f) << "silenced for good";
    }
}

// Sums inside the engines overflow on a square wave near the largest float, although every
// input sample is finite. In every mode, behind every number of oversampling stages and with
// the cutoff pushed by the follower too, the host gets only finite samples (with the limiter
// off), and ordinary audio after the burst comes out again.
struct HugeInputCase
{
    // The number of oversampling stages, and the cutoff follow amount used to push the cutoff too.
    int oversamplingStages;
    float cutoffMod;

    friend void PrintTo (const HugeInputCase& c, std::ostream* os)
    {
        *os << c.oversamplingStages << " stages, cutoff mod " << c.cutoffMod;
    }
};

class HugeFiniteInput : public ::testing::TestWithParam<HugeInputCase> {};

TEST_P (HugeFiniteInput, GivesOnlyFiniteOutputInEveryMode)
{
    ProcessorRig rig;
    rig.setMapped (Node::CutoffFollowSlot, GetParam().cutoffMod);
    // The oversampling factor is set in the processor settings before preparation, so preparation
    // builds that many stages.
    rig.processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettingsStatics::OVERSAMPLE_FACTOR_PROPERTY,
                                                                     GetParam().oversamplingStages, nullptr);
    rig.prepare (rate, block);
    // The limiter is off, so every finite sample has to come from the engine itself.
    ASSERT_EQ ((int) rig.node->getLiveProperties().outputLimiterMode.get(), 0);

    juce::AudioBuffer<float> square (2, 4 * block);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < square.getNumSamples(); ++i)
            square.setSample (channel, i, (i / 24) % 2 == 0 ? 3.0e38f : -3.0e38f);

    const auto ordinary = orveltest::sine (2, 4 * block, 440.0, rate, 0.5f);
    juce::StringArray failures;

    // One rig goes through every mode in turn. Failures are collected and reported together, so a
    // single run shows each mode that fails.
    for (int mode = 0; mode <= ZELFilterModes::lastMode; ++mode)
    {
        rig.node->selectFilterMode (mode);
        const auto burst = rig.run (square, block);
        const auto after = rig.run (ordinary, block);

        int nonFinite = 0, nonFiniteAfter = 0;

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < burst.getNumSamples(); ++i)
                nonFinite += std::isfinite (burst.getSample (channel, i)) ? 0 : 1;

            for (int i = 0; i < after.getNumSamples(); ++i)
                nonFiniteAfter += std::isfinite (after.getSample (channel, i)) ? 0 : 1;
        }

        if (nonFinite > 0 || nonFiniteAfter > 0)
            failures.add ("mode " + juce::String (mode) + ": " + juce::String (nonFinite) + " in the burst, "
                          + juce::String (nonFiniteAfter) + " after");

        // Only mode 0 is checked for sound after the burst, using the second half of the ordinary
        // signal.
        if (mode == 0)
        {
            EXPECT_GT (after.getMagnitude (0, after.getNumSamples() / 2, after.getNumSamples() / 2), 0.01f)
                << "silent after the burst";
        }
    }

    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (SignalPath, HugeFiniteInput, ::testing::Values (
    HugeInputCase { 0, 0.0f }, HugeInputCase { 1, 0.0f }, HugeInputCase { 2, 0.0f },
    HugeInputCase { 0, 2.0f }, HugeInputCase { 1, 2.0f }, HugeInputCase { 2, 2.0f }));

TEST (FilterSignalPath, PreparingAgainDiscardsFilterAndFollowerState)
{
    NodeRig rig;
    rig.setMapped (Node::CutoffFollowSlot, 1.0f);
    // 9600 samples of a steady 1.0 with a follow of 1 lift the follower's envelope above 0.5
    // before the release.
    rig.runConstant (1.0f, 9600);
    ASSERT_GT (rig.node->getFollower()->envelope, 0.5f);

    rig.node->releaseResources();
    // Releasing resources drops the filter engine entirely.
    EXPECT_EQ (rig.node->getFilter(), nullptr);
    rig.node->prepareToPlay (rate, block);

    EXPECT_EQ (rig.node->getFollower()->envelope, 0.0f);
    double sum = 0.0;
    // Every state of the rebuilt engine is visited, and their absolute values must add up to zero.
    rig.node->visitStates ([&sum] (double state) { sum += std::abs (state); });
    EXPECT_EQ (sum, 0.0);
}

//==============================================================================
TEST (FilterNodeAnalyzers, LiveAsLongAsTheNodeAndAreFedOnlyWhileShown)
{
    NodeRig rig;
    auto& holder = rig.node->getAnalyzers();
    auto* input = &holder.getInputAnalyzer();
    auto* output = &holder.getOutputAnalyzer();

    rig.runSine (1000.0, 0.5f, 4096);
    // A node that has never been shown builds no analysers and feeds none.
    EXPECT_FALSE (input->isSetUp()) << "never shown: nothing built, nothing fed";
    EXPECT_FALSE (output->isSetUp());

    // Preparation and release keep the same analysers; the rate waits for the next showing.
    rig.node->releaseResources();
    rig.node->prepareToPlay (96000.0, block);
    // The analyser objects keep their addresses through release and preparation.
    EXPECT_EQ (&holder.getInputAnalyzer(), input);
    EXPECT_EQ (&holder.getOutputAnalyzer(), output);
    // The rate stays at 48 kHz until the analyser is shown again.
    EXPECT_EQ (input->getSampleRate(), 48000.0);

    juce::Component display;
    input->setProcessActive (&display, { 0, 0, 374, 100 }, true);
    // Showing the analyser takes up the rate of the latest preparation, 96 kHz.
    EXPECT_EQ (input->getSampleRate(), 96000.0);
    EXPECT_TRUE (input->isProcessActive());
    // Only the input analyser was requested, so the output analyser stays inactive.
    EXPECT_FALSE (output->isProcessActive());

    juce::AudioBuffer<float> audio (2, 512);
    audio.clear();
    {
        const juce::ScopedLock sl (rig.node->getCallbackLock());
        juce::MidiBuffer midi;
        rig.node->processBlock (audio, midi);
    }
    EXPECT_GT (input->getFIFO().getNumAvailable() + (int) input->hasNewOutline(), 0);

    input->removeRequester (&display);
    // Removing the only requester makes the analyser inactive.
    EXPECT_FALSE (input->isProcessActive());
}
//==============================================================================
// The comb modes' delay lines (about 106 kB at 48 kHz) are pages the system makes only when they
// are written: an instance that plays other modes holds none of them. Choosing a comb mode makes
// them at once, on the thread that chooses it, so that the audio thread's first comb block does
// not wait for the system; a preparation in a comb mode makes them too.
TEST (FilterNode, TheCombLinesHoldMemoryOnlyWhileACombModeIsChosen)
{
    // Kernels before 5.14 cannot make pages ahead (the first writes then make them).
    ZELZeroPages probe (4096);
    // A probe of 4096 zero bytes checks whether pages can be made ahead of their first write. If
    // they cannot, the test is skipped.
    if (! ZELMemoryPages::prefaultForWriting (probe.get(), probe.getSize()))
        GTEST_SKIP() << "this kernel cannot make pages ahead of their first write";

    NodeRig rig;
    // The default mode is not a comb mode, so running audio must leave the comb lines untouched.
    rig.runConstant (0.25f, 4096);
    const auto& bank = rig.node->getFilter()->getCombFilter();
    // Each line spans more than 10 pages, so a count of zero present pages says something.
    ASSERT_GT (allPages (bank.getCombA()), 10u);
    EXPECT_EQ (presentPages (bank.getCombA()), 0u);
    EXPECT_EQ (presentPages (bank.getCombB()), 0u);

    // Setting the property alone, with no audio run, has to make every page of both lines present.
    rig.setProperty (Info::FilterModePropertyIdentifier, ZELFilterModes::modeNamed ("Comb +"));
    EXPECT_EQ (presentPages (bank.getCombA()), allPages (bank.getCombA()));
    EXPECT_EQ (presentPages (bank.getCombB()), allPages (bank.getCombB()));

    // A preparation in a comb mode gets lines that are made already.
    rig.prepare (rate, block);
    // The bank is looked up again after preparation, because preparation builds the filter anew.
    const auto& prepared = rig.node->getFilter()->getCombFilter();
    EXPECT_EQ (presentPages (prepared.getCombA()), allPages (prepared.getCombA()));
    EXPECT_EQ (presentPages (prepared.getCombB()), allPages (prepared.getCombB()));
}
} // namespace
