// The developer CPU meter: activation, colours, text, repaint pacing and the read-out menu.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELProcessorProfilingStatics.h"
#include "graph/ZELNeutralProcessor.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/support/XDisplaySupport.h"
#include "ui/toolkit/ZELCPUMeter.h"

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::colourNear;
using orveltest::pixel;

/** A processor that reports the rate, block size and latency the test gives it. */
struct ReportingProcessor : ZELNeutralProcessor<juce::AudioProcessor>
{
    // The rate, block size and latency come from juce::AudioProcessor's own setters, called in the
    // readout tests; these overrides only give the processor a name and no audio or MIDI work.
    const juce::String getName() const override { return "Reporting"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
};

/** A meter whose frame hook the test calls. */
struct ExposedMeter : ZELCPUMeter
{
    using ZELCPUMeter::ZELCPUMeter;
    using ZELCPUMeter::onVBlankCallback;
};

// Builds a one-click left-button press at (10, 10), with the component as both event component and
// originator, the current time as both event and mouse-down time, and unit pressure.
juce::MouseEvent clickOn (juce::Component& component)
{
    const auto position = juce::Point<float> (10.0f, 10.0f);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false };
}

class CPUMeter : public ::testing::Test
{
protected:
    // The feature flag must be on before any meter is built, because a meter decides at
    // construction whether it is active; tests that need an inactive meter switch it off first.
    CPUMeter()
    {
        pi.processor = &processor;
        setProfiling (true);
    }

    // The developer feature is keyed by the string form of the profiling id.
    void setProfiling (bool on) { pi.global.devFeatures[ZELProcessorProfilingStatics::PROCESSOR_PROFILING_ID.toString()] = on; }

    // A scale of 1.0 makes image pixels match component coordinates, so the probes can use
    // component positions.
    juce::Image paintMeter (ZELCPUMeter& meter) { return meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f); }

    orveltest::UiTestProcessor pi;
    ReportingProcessor processor;
};

//==============================================================================
TEST_F (CPUMeter, ComesAliveWithTheDeveloperFeatureAndSwitchesMeasurementOnAndOff)
{
    {
        ExposedMeter meter (&pi);
        EXPECT_TRUE (meter.mIsActive);
        EXPECT_TRUE (meter.mCallVBlankCallback);
        // Building an active meter switches CPU profiling on exactly once.
        EXPECT_EQ (pi.cpuProfilingSwitches, std::vector<bool> ({ true }));

        // A nonzero usage shows that deactivation resets the reading to 0.
        meter.mUsage = 0.5f;
        setProfiling (false);
        // Changing the flag alone does nothing; the meter reacts to the bus message.
        pi.messageManager->postMessage (ZELCPUMeter::PROCESSOR_PROFILING_CHANGED);

        EXPECT_FALSE (meter.mIsActive);
        EXPECT_FALSE (meter.mCallVBlankCallback);
        EXPECT_EQ (meter.mUsage, 0.0f);
        EXPECT_EQ (pi.cpuProfilingSwitches.back(), false);

        setProfiling (true);
        pi.messageManager->postMessage (ZELCPUMeter::PROCESSOR_PROFILING_CHANGED);
        EXPECT_TRUE (meter.mIsActive);
        EXPECT_EQ (pi.cpuProfilingSwitches.back(), true);
    }

    EXPECT_EQ (pi.cpuProfilingSwitches.back(), false);   // destruction switches it off
}

//==============================================================================
struct BarCase
{
    const char* name;
    float load;
    juce::uint32 colour;
    // This is the per-channel allowance for colourNear; only the blended colour in the middle of
    // the curve needs one.
    int tolerance;
};

class CPUMeterBar : public CPUMeter, public ::testing::WithParamInterface<BarCase> {};

TEST_P (CPUMeterBar, TurnsFromPurpleToRedAlongAQuarterSineAboveThreeQuarters)
{
    const auto& bar = GetParam();
    EXPECT_TRUE (colourNear (ZELCPUMeter::getBarColour (bar.load), juce::Colour (bar.colour), bar.tolerance));

    ExposedMeter meter (&pi);
    meter.setSize (100, 20);
    meter.mUsage = bar.load;
    const auto image = paintMeter (meter);

    // Near the left edge the bar colour always shows; near the right edge, at x = 97, only a bar
    // of at least 0.995 reaches, and otherwise the MONO_800 background shows. The extra 1 absorbs
    // painting rounding.
    EXPECT_TRUE (colourNear (pixel (image, 2, 10), juce::Colour (bar.colour), bar.tolerance + 1));
    EXPECT_TRUE (colourNear (pixel (image, 97, 10),
                             bar.load >= 0.995f ? juce::Colour (bar.colour) : Colors::MONO_800, bar.tolerance + 1));
}

INSTANTIATE_TEST_SUITE_P (Loads, CPUMeterBar, ::testing::Values (
    BarCase { "Half", 0.5f, 0xFF8D7AFF, 0 },
    BarCase { "ExactlyThreeQuarters", 0.75f, 0xFF8D7AFF, 0 },
    BarCase { "SevenEighths", 0.875f, 0xFFDD557D, 2 },
    BarCase { "Full", 1.0f, 0xFFFF4647, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CPUMeterText, RoundsThePercentage)
{
    // 0.456 is 45.6 %, which rounds to 46, and 0.004 is 0.4 %, which rounds to 0.
    EXPECT_EQ (ZELCPUMeter::getLoadText (0.456f), "46%");
    EXPECT_EQ (ZELCPUMeter::getLoadText (0.004f), "0%");
    EXPECT_EQ (ZELCPUMeter::getLoadText (1.0f), "100%");
}

//==============================================================================
TEST_F (CPUMeter, TakesANewLoadOnlyWhenItMovedByMoreThanAPoint)
{
    ExposedMeter meter (&pi);
    pi.cpuUsage = 0.5f;
    meter.onVBlankCallback();
    EXPECT_EQ (meter.mUsage, 0.5f);

    pi.cpuUsage = 0.509f;
    // A move of 0.009 is within the one-point band, so the shown value stays 0.5; a move of 0.011
    // below exceeds it and is taken.
    meter.onVBlankCallback();
    EXPECT_EQ (meter.mUsage, 0.5f);

    pi.cpuUsage = 0.511f;
    meter.onVBlankCallback();
    EXPECT_EQ (meter.mUsage, 0.511f);
}

TEST_F (CPUMeter, AFallShowsOnePaintLate)
{
    ExposedMeter meter (&pi);
    meter.setSize (100, 20);
    meter.mUsage = 0.9f;
    // The image is discarded; this paint only makes 0.9 the value shown last.
    paintMeter (meter);

    meter.mUsage = 0.2f;
    // Probed above the centred text.
    EXPECT_TRUE (colourNear (pixel (paintMeter (meter), 50, 2), ZELCPUMeter::getBarColour (0.9f), 1));   // still 0.9
    EXPECT_TRUE (colourNear (pixel (paintMeter (meter), 50, 2), Colors::MONO_800, 1));    // now 0.2
}

TEST_F (CPUMeter, InactiveItDrawsNothingAndIgnoresClicks)
{
    setProfiling (false);
    ExposedMeter meter (&pi);
    meter.setSize (100, 20);
    meter.mUsage = 0.5f;

    EXPECT_FALSE (meter.mIsActive);
    EXPECT_TRUE (orveltest::paintedBounds (paintMeter (meter)).isEmpty());

    // dismissAllActiveMenus reports whether any menu was open, so false means the click opened
    // nothing.
    meter.mouseDown (clickOn (meter));   // no menu opens, so none can be dismissed
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
}

TEST_F (CPUMeter, AClickWhileActiveOpensTheReadout)
{
    // Unlike the inactive case, this click opens a real popup menu, hence the display requirement.
    ORVEL_REQUIRE_DISPLAY();
    ExposedMeter meter (&pi);
    meter.setSize (100, 20);

    meter.mouseDown (clickOn (meter));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
}

//==============================================================================
juce::StringArray itemTexts (const juce::PopupMenu& menu, bool& anyEnabled)
{
    juce::StringArray texts;
    anyEnabled = false;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        anyEnabled = anyEnabled || it.getItem().isEnabled || it.getItem().isTicked;
    }

    return texts;
}

struct ReadoutCase
{
    const char* name;
    double sampleRate;
    int blockSize, latency;
    const char* rateText;
    const char* blockText;
    const char* latencyText;
};

class CPUMeterReadout : public CPUMeter, public ::testing::WithParamInterface<ReadoutCase> {};

TEST_P (CPUMeterReadout, ListsRateBlockAndLatencyAsDisabledItems)
{
    const auto& readout = GetParam();
    processor.setRateAndBufferSizeDetails (readout.sampleRate, readout.blockSize);
    processor.setLatencySamples (readout.latency);
    ExposedMeter meter (&pi);

    // Starting from true proves that the false seen below was written by itemTexts.
    bool anyEnabled = true;
    EXPECT_EQ (itemTexts (meter.createReadoutMenu(), anyEnabled),
               juce::StringArray ({ readout.rateText, readout.blockText, readout.latencyText }));
    EXPECT_FALSE (anyEnabled);
}

// The latency in ms is samples / rate * 1000 with one decimal: 256 / 48000 * 1000 = 5.33 gives
// 5.3. A rate of 0 shows 0.0 ms instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P (Processors, CPUMeterReadout, ::testing::Values (
    ReadoutCase { "Prepared", 48000.0, 512, 256, "Sample rate: 48000 Hz", "Block size: 512 samples", "Latency: 256 samples (5.3 ms)" },
    ReadoutCase { "BeforeTheHostPreparesItZeroMilliseconds", 0.0, 0, 256, "Sample rate: 0 Hz", "Block size: 0 samples",
                  "Latency: 256 samples (0.0 ms)" }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
