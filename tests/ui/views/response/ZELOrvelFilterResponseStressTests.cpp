// The response display's frames on the message thread while another thread renders audio and the
// oversampling changes every 20 blocks, which makes the audio thread rebuild the node's filter
// and crossover bank between blocks. The sanitizer runs select it as ResponseDisplayStress.*.
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/XDisplaySupport.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST (ResponseDisplayStress, FramesWhileAnotherThreadRendersAndChangesTheOversampling)
{
    orveltest::ProcessorRig rig;
    rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, false);
    rig.setProperty (ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier, 44);
    rig.prepare (48000.0, 256);

    // Shown in a window where there is a display, so that both analysers run too.
    juce::Component window;
    window.setBounds (0, 0, 400, 200);
    ZELOrvelFilterResponse display (&rig.processor);
    display.setBounds (10, 10, 374, 171);
    window.addAndMakeVisible (display);

    if (orveltest::isDisplayAvailable())
    {
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
    }

    display.connectToNode (rig.node);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        float phase = 0.0f;

        while (! stop.load())
        {
            for (int s = 0; s < 256; ++s, phase += 0.031f)
            {
                buffer.setSample (0, s, 0.3f * std::sin (phase));
                buffer.setSample (1, s, 0.3f * std::sin (1.3f * phase));
            }

            rig.process (buffer);
            blocks.fetch_add (1);
        }
    });

    auto& settings = rig.processor.getProcessorSettings()->mSettingsTree;
    const auto preparationsBefore = rig.processor.getSettingsPreparationCount();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    int switchedAt = 0;
    int stages = 0;
    int frames = 0;
    float cutoff = 200.0f;

    // At least 5 s, and under a slow sanitizer until enough has happened (within a generous cap).
    const auto enoughDone = [&]
    {
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        if (elapsed > 300000.0)
            return true;

        return elapsed >= 5000.0 && frames > 100 && blocks.load() > 200
               && rig.processor.getSettingsPreparationCount() - preparationsBefore > 5u;
    };

    while (! enoughDone())
    {
        // The settings menu changes the oversampling on the message thread; the next block
        // re-prepares on the audio thread.
        if (blocks.load() - switchedAt >= 20)
        {
            switchedAt = blocks.load();
            stages = (stages + 1) % 3;
            settings.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, stages, nullptr);
        }

        cutoff = cutoff > 8000.0f ? 200.0f : cutoff * 1.1f;
        rig.setMapped (ZELOrvelFilterNode::CutoffSlot, cutoff);

        display.onVBlankCallback();
        orveltest::paintImage (374, 171, [&] (juce::Graphics& g) { display.paintEntireComponent (g, false); });
        ++frames;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    stop.store (true);
    audio.join();

    EXPECT_GT (frames, 100);
    EXPECT_GT (blocks.load(), 200);
    EXPECT_GT (rig.processor.getSettingsPreparationCount() - preparationsBefore, 5u);
    EXPECT_GT (display.getCurves().getRecomputeCount(), 10);
}
} // namespace
