// Pictures of the response display for looking at, not a check: a few modes with the low band
// off and on, at scale 1 and 2, over the panel's dark background. Run by hand:
//   ORVEL_RESPONSE_PNG_DIR=/some/dir orvel_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*ResponseDisplayImages*'
#include "constants/ZELInterfaceColors.h"
#include "tests/processor/ProcessorTestRig.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
TEST (DISABLED_ResponseDisplayImages, WritesPngsOfAFewModes)
{
    // An unset or empty variable skips the test instead of failing it, so an ordinary run that
    // includes disabled tests writes nothing.
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ORVEL_RESPONSE_PNG_DIR", {});

    if (folder.isEmpty())
        GTEST_SKIP() << "set ORVEL_RESPONSE_PNG_DIR";

    juce::File (folder).createDirectory();

    struct Picture
    {
        const char* name;
        int mode;
        float cutoff, resonance, spread, dryWet;
        bool lowBand;
    };

    // Each picture gives a mode by number, then cutoff in Hz, resonance, spread and dry/wet as
    // mapped values; lowBand true means the low band is split off, so the bypass property below
    // takes its negation.
    for (const auto& p : { Picture { "lp24", 1, 1200.0f, 0.6f, 0.0f, 1.0f, false },
                           Picture { "lp24-lowband", 1, 1200.0f, 0.6f, 0.0f, 1.0f, true },
                           Picture { "morph-spread", 20, 900.0f, 0.5f, 0.6f, 1.0f, false },
                           Picture { "comb-lowband", 44, 300.0f, 0.7f, 0.0f, 1.0f, true },
                           Picture { "phaser-halfmix", 54, 700.0f, 0.5f, 0.0f, 0.5f, false } })
    {
        // A fresh rig for each picture keeps the previous mode's filter and analyser state out of
        // the next image.
        orveltest::ProcessorRig rig;
        rig.setProperty (ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier, p.mode);
        rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, ! p.lowBand);
        rig.setMapped (ZELOrvelFilterNode::CutoffSlot, p.cutoff);
        rig.setMapped (ZELOrvelFilterNode::NormResonanceSlot, p.resonance);
        rig.setMapped (ZELOrvelFilterNode::SpreadSlot, p.spread);
        rig.setMapped (ZELOrvelFilterNode::DryWetSlot, p.dryWet);
        rig.setMapped (ZELOrvelFilterNode::LowCrossoverFreqSlot, 180.0f);
        rig.prepare (48000.0, 256);

        ZELOrvelFilterResponse display (&rig.processor);
        display.setBounds (0, 0, 374, 171);
        display.connectToNode (rig.node);
        // The keeper stands in as a requester for both analysers, so they process even though the
        // display is not on screen.
        juce::Component keeper;

        for (auto* analyzer : { &rig.node->getAnalyzers().getInputAnalyzer(), &rig.node->getAnalyzers().getOutputAnalyzer() })
            analyzer->setProcessActive (&keeper, display.getLocalBounds(), true);

        // Seed 7 makes the same noise each run: both channels get an identical value in ±0.2.
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, 256);

        // 600 blocks of 256 samples at 48 kHz are 153600 samples, 3.2 s of audio, with a 3 ms
        // pause after every 20th block (30 pauses in all).
        for (int i = 0; i < 600; ++i)
        {
            for (int s = 0; s < 256; ++s)
            {
                const float v = 0.2f * (random.nextFloat() * 2.0f - 1.0f);
                buffer.setSample (0, s, v);
                buffer.setSample (1, s, v);
            }

            rig.process (buffer);

            if (i % 20 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }

        // One frame update takes in what the blocks left before anything is painted.
        display.onVBlankCallback();

        for (float scale : { 1.0f, 2.0f })
        {
            // Scale 2 gives a 748 by 342 image; the transform maps the display's 374 by 171 units
            // onto it.
            juce::Image image (juce::Image::ARGB, (int) (374 * scale), (int) (171 * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.fillAll (ZELInterfaceDefines::Colors::MONO_900);
                display.paintEntireComponent (g, false);
            }

            const auto file = juce::File (folder).getChildFile (juce::String (p.name) + "-" + juce::String ((int) scale) + "x.png");
            // The old file is deleted first because a juce::FileOutputStream writes after any
            // existing content.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (image, out);
        }

        // The keeper is removed before it goes out of scope, so neither analyser keeps it as a
        // requester.
        for (auto* analyzer : { &rig.node->getAnalyzers().getInputAnalyzer(), &rig.node->getAnalyzers().getOutputAnalyzer() })
            analyzer->removeRequester (&keeper);
    }
}
} // namespace
