// The base widget: frame pacing over a fake clock, dimming under disabled ancestors, its shadow.
#include "tests/support/PixelProbes.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/toolkit/ZELComponent.h"

#include <gtest/gtest.h>

namespace
{
/** A widget whose clock the test sets and that counts its frame calls. */
class PacedWidget : public ZELComponent
{
public:
    using ZELComponent::ZELComponent;
    using ZELComponent::handleVBlank;

    void onVBlankCallback() override { ++calls; }
    // Replacing the clock lets each test move time by exact milliseconds.
    double getCurrentTimeMs() const override { return now; }

    // Starting far from 0 makes the first frame pass any interval, since the last call counts as
    // time 0.
    double now = 100000.0;
    int calls = 0;
};

class FramePacing : public ::testing::Test
{
protected:
    orveltest::UiTestProcessor pi;
    PacedWidget widget { &pi };
};

// With an interval of 18 ms the gap needed is more than 16 ms: 16.0 is skipped and 16.001 calls. A
// skipped frame leaves the last call time unchanged.
TEST_F (FramePacing, CallsOnlyWhenMoreThanTheIntervalLessTwoMillisecondsHasPassed)
{
    pi.global.frameIntervalMs = 18.0;

    widget.handleVBlank();   // the first frame: the last call was at 0
    ASSERT_EQ (widget.calls, 1);
    EXPECT_EQ (widget.mLastVBlankCallbackTime, 100000.0);

    widget.now += 16.0;
    widget.handleVBlank();
    EXPECT_EQ (widget.calls, 1);
    EXPECT_EQ (widget.mLastVBlankCallbackTime, 100000.0);

    widget.now += 0.001;
    widget.handleVBlank();
    EXPECT_EQ (widget.calls, 2);
    EXPECT_DOUBLE_EQ (widget.mLastVBlankCallbackTime, 100016.001);
}

TEST_F (FramePacing, TheFirstFrameAfterSwitchingOnCallsAndASwitchKeepsTheLastTime)
{
    widget.setCallVBlankCallback (true);
    widget.handleVBlank();
    EXPECT_EQ (widget.calls, 1);

    widget.setCallVBlankCallback (false);
    widget.setCallVBlankCallback (true);
    widget.now += 5.0;
    widget.handleVBlank();
    // Switching off and on again keeps the last call time, so the frame 5 ms later counts as too
    // soon.
    EXPECT_EQ (widget.calls, 1);   // too soon after the last call, switch or not
}

// Switching on makes a single attachment and reuses it, switching off releases it, and a repeated
// off does nothing.
TEST_F (FramePacing, SwitchingOnTwiceMakesOneAttachment)
{
    EXPECT_EQ (widget.mVBlankAttachment, nullptr);

    widget.setCallVBlankCallback (true);
    auto* attachment = widget.mVBlankAttachment.get();
    ASSERT_NE (attachment, nullptr);
    EXPECT_TRUE (widget.mCallVBlankCallback);

    widget.setCallVBlankCallback (true);
    EXPECT_EQ (widget.mVBlankAttachment.get(), attachment);

    widget.setCallVBlankCallback (false);
    EXPECT_EQ (widget.mVBlankAttachment, nullptr);
    EXPECT_FALSE (widget.mCallVBlankCallback);

    widget.setCallVBlankCallback (false);
    EXPECT_EQ (widget.mVBlankAttachment, nullptr);
}

struct RateCase
{
    const char* name;
    double displayHz;
    double framesPerSecond;
    int expectedCalls;   // of 120 vertical blanks
};

class FrameRates : public FramePacing, public ::testing::WithParamInterface<RateCase> {};

TEST_P (FrameRates, FollowTheGlobalSettingOnAnyDisplay)
{
    pi.global.frameIntervalMs = 1000.0 / GetParam().framesPerSecond;

    // Worked through for 30 fps on a 60 Hz display: the interval is 33.33 ms, less 2 ms gives
    // 31.33 ms, and blanks come every 16.67 ms, so every second blank (33.33 ms) calls, 60 of 120.
    for (int blank = 0; blank < 120; ++blank)
    {
        widget.handleVBlank();
        widget.now += 1000.0 / GetParam().displayHz;
    }

    EXPECT_EQ (widget.calls, GetParam().expectedCalls);
}

// 60 fps needs more than 14.67 ms, so every 16.67 ms blank on 60 Hz calls, but only every second
// 8.33 ms blank on 120 Hz does; 15 fps needs more than 64.67 ms, so every fourth 16.67 ms blank
// calls, 30 of 120.
INSTANTIATE_TEST_SUITE_P (Displays, FrameRates, ::testing::Values (
    RateCase { "High60On60Hz", 60.0, 60.0, 120 },
    RateCase { "Medium30On60Hz", 60.0, 30.0, 60 },
    RateCase { "Low15On60Hz", 60.0, 15.0, 30 },
    RateCase { "High60On120Hz", 120.0, 60.0, 60 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
/** Paints itself white. */
class WhiteWidget : public ZELComponent
{
public:
    using ZELComponent::ZELComponent;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
};

TEST (Dimming, EveryWidgetBelowADisabledComponentTakesThreeQuartersAlpha)
{
    orveltest::UiTestProcessor pi;
    juce::Component view;
    ZELComponent outer (&pi);
    WhiteWidget inner (&pi);

    view.setBounds (0, 0, 40, 40);
    view.addAndMakeVisible (outer);
    outer.setBounds (view.getLocalBounds());
    outer.addAndMakeVisible (inner);
    inner.setBounds (outer.getLocalBounds());

    view.setEnabled (false);
    // Disabling a plain ancestor dims every ZELComponent below it, each to 191 / 255.
    EXPECT_EQ (outer.getAlpha(), 191.0f / 255.0f);
    EXPECT_EQ (inner.getAlpha(), 191.0f / 255.0f);

    // Nested, the inner widget shows at 0.75 x 0.75 of its colour.
    const auto image = orveltest::paintImage (40, 40, [&] (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black);
        view.paintEntireComponent (g, false);
    });
    // Alphas multiply through nesting: 255 * 0.749 * 0.749 is about 143, and the tolerance of 3
    // absorbs rounding.
    EXPECT_NEAR (orveltest::pixel (image, 20, 20).getRed(), 255.0 * (191.0 / 255.0) * (191.0 / 255.0), 3.0);

    view.setEnabled (true);
    EXPECT_EQ (outer.getAlpha(), 1.0f);
    EXPECT_EQ (inner.getAlpha(), 1.0f);

    // A disabled widget dims itself but not the enabled widget around it.
    inner.setEnabled (false);
    EXPECT_EQ (outer.getAlpha(), 1.0f);
    EXPECT_EQ (inner.getAlpha(), 191.0f / 255.0f);
}

TEST (BaseWidget, OwnsAShadowThatIsOffAndFollowsItIntoItsParent)
{
    orveltest::UiTestProcessor pi;
    juce::Component view;
    auto widget = std::make_unique<ZELComponent> (&pi);

    ASSERT_NE (widget->mShadow, nullptr);
    // Each widget builds its own shadow, aimed at itself and switched off.
    EXPECT_EQ (widget->mShadow->getTarget(), widget.get());
    EXPECT_FALSE (widget->mShadow->isShadowEnabled());
    EXPECT_EQ (widget->getAlpha(), 1.0f);

    view.addAndMakeVisible (*widget);
    EXPECT_EQ (widget->mShadow->getParentComponent(), &view);

    widget.reset();
    // The shadow had joined the view with its widget and was destroyed with it, so the view is
    // left empty.
    EXPECT_EQ (view.getNumChildComponents(), 0);   // the shadow left with its widget
}

TEST (BaseWidget, ReceivesTheBusMessagesItListensTo)
{
    orveltest::UiTestProcessor pi;

    struct Listening : ZELComponent
    {
        using ZELComponent::ZELComponent;
        void messageReceived (const ZELMessage* message) override { received.add (message->id); }
        juce::StringArray received;
    } widget (&pi);

    widget.listenToMessage ("TOOLTIP_STATE_CHANGED");
    pi.messageManager->postMessage ("TOOLTIP_STATE_CHANGED");
    // Only ids the widget asked for arrive, so "OTHER" never reaches messageReceived.
    pi.messageManager->postMessage ("OTHER");

    EXPECT_EQ (widget.received, juce::StringArray ("TOOLTIP_STATE_CHANGED"));
}
} // namespace
