// The processor driven as a demanding host drives it: many sample rates and block sizes, repeated
// preparation, parameters and filter modes changed every block, the state saved and restored
// while audio runs, and bad input samples. This executable replaces the allocator so that it can
// count what the audio thread allocates (not in a sanitizer build, whose runtime owns the
// allocator: there the same runs look for memory errors and races instead).
#include "nodes/ZELOrvelFilterNode.h"
#include "parameters/ZELParameter.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/support/allocation/CountingAllocator.h"

#include <gtest/gtest.h>

#include <iostream>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <thread>

//==============================================================================
namespace
{
/** A host timeline that plays on, with an occasional locate. */
class StressPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing.load());
        info.setBpm (120.0);
        info.setTimeInSamples (position.load());
        return info;
    }

    std::atomic<bool> playing { true };
    std::atomic<juce::int64> position { 0 };
};

struct Tally
{
    long blocks = 0;
    long nonFiniteOutputs = 0;
    long subnormalOutputs = 0;
    long subnormalStates = 0;
    long blocksAllowedToAllocate = 0;
};

/** Stands for the editor's controls: our parameters then tell listeners of every change,
    which from the audio thread goes through their pending-call flags. */
struct ControlListener : ZELParameter::Listener
{
    void parameterChanged (const juce::String&) override { ++changes; }
    void parameterMappingChanged (const juce::String&) override { ++changes; }
    int changes = 0;
};

/** Stands for the plug-in wrapper and the analytics: JUCE calls these on the changing thread. */
struct WrapperListener : juce::AudioProcessorListener, juce::AudioProcessorParameter::Listener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override {}
};

class HostStress : public ::testing::Test
{
protected:
    OrvelFilterAudioProcessor processor;
    StressPlayHead playHead;
    ZELOrvelFilterNode* node = nullptr;
    Tally tally;
    ControlListener controls;
    WrapperListener wrapper;

    void SetUp() override
    {
        node = processor.getFilterNode();
        ASSERT_NE (node, nullptr);
        processor.setPlayHead (&playHead);
        processor.addListener (&wrapper);

        for (auto* parameter : processor.getParameters())
        {
            parameter->addListener (&wrapper);
            dynamic_cast<ZELParameter*> (parameter)->addListener (&controls);
        }
    }

    void TearDown() override
    {
        for (auto* parameter : processor.getParameters())
        {
            parameter->removeListener (&wrapper);
            dynamic_cast<ZELParameter*> (parameter)->removeListener (&controls);
        }

        processor.removeListener (&wrapper);
    }

    /** What a block may allocate: the re-preparation after a change of oversampling, block size
        or latency, which the processor applies at the start of that block. */
    bool blockMayAllocate()
    {
        auto* settings = processor.getProcessorSettings();
        auto* graph = processor.getGraphManager();
        return settings->mOversamplingChanged.load() || settings->mBlockSizeChanged.load()
            || graph->wasSequenceRebuilt() || graph->hasNodeLatencyChanged();
    }

    /** One block as a plug-in wrapper delivers it: under the callback lock, skipped (silent)
        while the processor is suspended. */
    void runBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, std::mt19937& random)
    {
        const bool mayAllocate = blockMayAllocate();
        const auto preparationsBefore = processor.getSettingsPreparationCount();
        const long allocationsBefore = orveltest::countedAllocations();

        // Automation reaches the parameters on the audio thread, as VST3 hosts deliver it.
        std::uniform_int_distribution<int> parameterIndex (0, ZELOrvelFilterNode::NumSlots - 1);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        {
            std::optional<orveltest::ScopedAllocationCounting> counting;

            if (! mayAllocate)
                counting.emplace();

            for (int i = 0; i < 3; ++i)
                processor.getParameters()[parameterIndex (random)]->setValueNotifyingHost (unit (random));

            // As the wrappers call it: no lock, the processor is silent while suspended.
            processor.processBlock (buffer, midi);
        }

        // A settings change the message thread made between the look at the flags and the block
        // re-prepared in this block after all: its allocations are allowed too.
        const bool rePrepared = processor.getSettingsPreparationCount() != preparationsBefore;

        if (rePrepared && ! mayAllocate)
            orveltest::setCountedAllocations (allocationsBefore);

        tally.blocksAllowedToAllocate += (mayAllocate || rePrepared) ? 1 : 0;

        playHead.position.store (playHead.position.load() + buffer.getNumSamples());
        ++tally.blocks;

        for (int channel = 0; channel < 2; ++channel)
        {
            const float* data = buffer.getReadPointer (channel);

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                tally.nonFiniteOutputs += std::isfinite (data[i]) ? 0 : 1;
                tally.subnormalOutputs += std::fpclassify (data[i]) == FP_SUBNORMAL ? 1 : 0;
            }
        }

        const juce::ScopedLock sl (node->getCallbackLock());
        node->visitStates ([this] (double state) { tally.subnormalStates += std::fpclassify (state) == FP_SUBNORMAL ? 1 : 0; });
    }

    static void fillInput (juce::AudioBuffer<float>& buffer, std::mt19937& random, bool withBadSamples)
    {
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, sample (random) * 0.8f);

        if (withBadSamples && buffer.getNumSamples() > 0)
        {
            std::uniform_int_distribution<int> position (0, buffer.getNumSamples() - 1);
            buffer.setSample (0, position (random), std::numeric_limits<float>::quiet_NaN());
            buffer.setSample (1, position (random), std::numeric_limits<float>::infinity());
            buffer.setSample (1, position (random), -std::numeric_limits<float>::infinity());
        }
    }
};

TEST (AllocationHook, CountsWhatACountingThreadAllocates)
{
    if (! orveltest::allocationsAreCounted)
        GTEST_SKIP() << "the sanitizer's runtime owns the allocator";

    const long before = orveltest::countedAllocations();
    std::unique_ptr<int[]> notCounted (new int[8]);
    EXPECT_EQ (orveltest::countedAllocations(), before);

    {
        const orveltest::ScopedAllocationCounting counting;
        juce::HeapBlock<float> block (64);
        std::vector<int> vector (16);
        // The compiler may drop an allocation nobody looks at: let the addresses escape.
        asm volatile ("" : : "r"(block.get()), "r"(vector.data()) : "memory");
    }

    EXPECT_EQ (orveltest::countedAllocations(), before + 2);
    orveltest::setCountedAllocations (before);
}

TEST_F (HostStress, ManyFormatsChangingSettingsAndStateWhileAudioRuns)
{
    struct Format
    {
        double rate;
        int maximumBlock;
    };

    const Format formats[] = { { 44100.0, 512 }, { 22050.0, 1 }, { 192000.0, 8192 }, { 48000.0, 441 },
                               { 96000.0, 2048 }, { 88200.0, 64 }, { 176400.0, 333 }, { 48000.0, 4096 } };

    std::mt19937 mainRandom (7);
    int round = 0;

    for (const auto& format : formats)
    {
        processor.setRateAndBufferSizeDetails (format.rate, format.maximumBlock);
        processor.prepareToPlay (format.rate, format.maximumBlock);

        std::atomic<bool> stop { false };
        std::thread audio ([&, seed = (unsigned) round]
        {
            std::mt19937 random (seed + 100);
            std::uniform_int_distribution<int> length (1, format.maximumBlock);
            std::uniform_int_distribution<int> oneIn (0, 15);
            juce::AudioBuffer<float> buffer (2, format.maximumBlock);
            juce::MidiBuffer midi;
            midi.ensureSize (256);

            while (! stop.load())
            {
                // Block sizes change between calls, down to a single sample.
                const int n = oneIn (random) == 0 ? 1 : length (random);
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
                fillInput (view, random, oneIn (random) == 0);

                if (oneIn (random) == 0)
                    playHead.position.store (playHead.position.load() + 100000); // a locate

                runBlock (view, midi, random);
            }
        });

        // The message thread meanwhile: filter modes, node settings and whole states.
        std::uniform_int_distribution<int> modes (0, ZELFilterModes::lastMode);
        std::uniform_int_distribution<int> choice (0, 9);

        for (int step = 0; step < 12; ++step)
        {
            node->selectFilterMode (modes (mainRandom));

            auto& tree = node->getPropertyTree();
            tree.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, choice (mainRandom) < 5, nullptr);
            tree.setProperty (ZELOrvelFilterNodeInfo::MonoLowBandActivePropertyIdentifier, choice (mainRandom) < 5, nullptr);
            tree.setProperty (ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier, choice (mainRandom) % 3, nullptr);
            tree.setProperty (ZELOrvelFilterNodeInfo::InputSendModePropertyIdentifier, choice (mainRandom) < 3, nullptr);

            if (step % 4 == 3)
            {
                // A saved state with other processor settings, restored while audio runs.
                juce::MemoryBlock state;
                processor.getStateInformation (state);

                auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
                ASSERT_NE (xml, nullptr);

                if (auto* global = xml->getChildByName ("App_State")->getChildByName ("Global_Properties"))
                {
                    global->setAttribute ("OversamplingFactor", choice (mainRandom) % 3);
                    global->setAttribute ("InternalBlockSize", choice (mainRandom) % 7);
                }

                juce::AudioProcessor::copyXmlToBinary (*xml, state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (15);
        }

        stop.store (true);
        audio.join();

        processor.releaseResources();
        ++round;
    }

    std::cout << tally.blocks << " blocks, " << tally.blocksAllowedToAllocate << " re-prepared\n";
    EXPECT_GT (tally.blocks, 500);
    EXPECT_GT (controls.changes, 0) << "the controls heard of the audio thread's changes";
    EXPECT_EQ (tally.nonFiniteOutputs, 0);
    EXPECT_EQ (tally.subnormalOutputs, 0);
    EXPECT_EQ (tally.subnormalStates, 0);

    if (orveltest::allocationsAreCounted)
    {
        EXPECT_EQ (orveltest::countedAllocations(), 0) << "of " << tally.blocks << " blocks, "
                                                      << tally.blocksAllowedToAllocate << " re-prepared";
    }
}

TEST_F (HostStress, AfterABadSampleTheOutputIsFiniteAtOnce)
{
    processor.prepareToPlay (48000.0, 256);
    std::mt19937 random (3);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int mode : { 1, 18, 40, 55 })
    {
        node->selectFilterMode (mode);

        for (int block = 0; block < 40; ++block)
        {
            fillInput (buffer, random, block % 5 == 0);
            runBlock (buffer, midi, random);
        }
    }

    EXPECT_EQ (tally.nonFiniteOutputs, 0);
    ASSERT_NE (node->getFilter(), nullptr);
    EXPECT_FALSE (node->getFilter()->hasNonFiniteState());
}
} // namespace
