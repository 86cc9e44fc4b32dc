// The stand-alone build's test audio inside the processor, driven by the real global settings.
#include "constants/ZELGlobalInfoDefines.h"
#include "core/ZELFolderManager.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/TestEnvironment.h"

namespace
{
/** A processor built as the stand-alone wrapper builds it. */
struct StandaloneProcessor
{
    // The wrapper type is a static setting that the next constructed processor picks up. It is put
    // back to undefined right after construction, so processors created later in the same test
    // process are not also marked as stand-alone.
    StandaloneProcessor()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
        processor = std::make_unique<OrvelFilterAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    std::unique_ptr<OrvelFilterAudioProcessor> processor;
};

TEST (TestAudioWiring, TheSampleNamedInTheSettingsReplacesTheInputInTheStandaloneBuild)
{
    const orveltest::ScopedVarnockRoot root;

    // A 441-sample ramp at 44.1 kHz, played at 88.2 kHz after conversion.
    juce::AudioBuffer<float> ramp (2, 441);
    for (int i = 0; i < 441; ++i)
    {
        // Each frame holds a distinct value: left is (i + 1) / 1000, so 0.001 up to 0.441, and
        // right is its negative. An output taken from the wrong sample index therefore shows up as
        // a mismatch.
        ramp.setSample (0, i, (float) (i + 1) / 1000.0f);
        ramp.setSample (1, i, -(float) (i + 1) / 1000.0f);
    }

    const auto sampleFile = root.getFolder().getChildFile ("test.wav");
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (sampleFile), 44100.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (ramp, 0, ramp.getNumSamples());
    }

    // Development features on in the settings file, the switch on and the path set.
    juce::ValueTree settings (ZELGlobalInfo::GLOBAL_INFO);
    settings.setProperty (ZELGlobalInfoDefines::DEV_FEATURES_MODE, true, nullptr);
    settings.setProperty (ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, sampleFile.getFullPathName(), nullptr);
    juce::ValueTree devFeatures (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE);
    devFeatures.setProperty (ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true, nullptr);
    settings.appendChild (devFeatures, nullptr);
    ASSERT_TRUE (ZELFolderManager::getAppFolder().getChildFile ("global.settings").replaceWithText (settings.toXmlString()));

    StandaloneProcessor standalone;
    auto& processor = *standalone.processor;
    ASSERT_TRUE (processor.getTestAudio().isStandalone());
    ASSERT_NE (processor.getTestAudio().getSample(), nullptr);

    // A fully dry mix leaves the sample unchanged, so the comparison below can use exact equality.
    processor.getParameters()[ZELOrvelFilterNode::DryWetSlot]->setValueNotifyingHost (0.0f);
    // The play position is reset to zero so that output index i lines up with sample frame i %
    // 882.
    ZELProcessorTestAudio::setPlayPosition (0);
    processor.prepareToPlay (88200.0, 512);

    ASSERT_TRUE (processor.getTestAudio().isPlaying());
    ASSERT_TRUE (processor.getTestAudio().getSample()->isLoaded());
    // The length is 882 because 441 frames × (88200 / 44100) = 882.
    EXPECT_EQ (processor.getTestAudio().getSample()->getLength(), 882);

    // The input is ignored: the output (dry, after the ramps) is the looping sample.
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 512);
    std::vector<float> left, right;

    for (int b = 0; b < 20; ++b)
    {
        block.clear();
        // Only the left channel gets the 0.9 input. If it leaked through, the left comparison
        // would fail.
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.9f, 512);
        processor.processBlock (block, midi);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
        right.insert (right.end(), block.getReadPointer (1), block.getReadPointer (1) + 512);
    }

    const auto* sample = processor.getTestAudio().getSample();

    // The first 4000 samples (about 45 ms at 88.2 kHz) are skipped so the ramps can settle. The
    // remaining samples, up to 10240 from 20 blocks of 512, must match the looping sample exactly.
    for (size_t i = 4000; i < left.size(); ++i)
    {
        ASSERT_EQ (left[i], sample->getLeft()[i % 882]) << i;
        ASSERT_EQ (right[i], sample->getRight()[i % 882]) << i;
    }
}
} // namespace
