// Clicks on the button driven through its window's peer, as the X server delivers them: what it
// writes to a parameter or a property of the real processor, in order with the fades, the host's
// gestures and the handlers; and the loading button's double click.
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/controls/ButtonTestSupport.h"
#include "ui/controls/ZELLoadingButton.h"

#include <gtest/gtest.h>

namespace
{
using Info = ZELOrvelFilterNodeInfo;
using orveltest::ButtonRig;

//==============================================================================
struct ClickCase
{
    // Also the case's test name in the instantiation below, so each must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    // May be null (the right-click case without a handler); the test checks before calling it.
    std::function<void (ButtonRig&)> setUp;
    // Runs after the log is cleared, so only what these events cause is compared.
    std::function<void (ButtonRig&, orveltest::PeerMouse&)> events;
    // Compared whole and in order against the rig's log; "begin 2", "value 2 …" and "end 2" are
    // the host's gesture on parameter 2.
    std::vector<const char*> expectedLog;
    bool expectedToggle;

    // Lets gtest name a failing case by its name instead of dumping its bytes.
    friend void PrintTo (const ClickCase& c, std::ostream* os) { *os << c.name; }
};

void leftClick (ButtonRig& rig, orveltest::PeerMouse& mouse) { mouse.click (rig.button); }
// The trailing true presses the right button instead of the left.
void rightClick (ButtonRig& rig, orveltest::PeerMouse& mouse) { mouse.click (rig.button, {}, true); }
// Ctrl with the left button; the cases below show it going to the popup handler when there is one,
// else to the command handler.
void ctrlLeftClick (ButtonRig& rig, orveltest::PeerMouse& mouse) { mouse.click (rig.button, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier)); }

// Every bound case starts at 0, so a first click writes 1.0 and a second writes 0.0 and leaves the
// toggle off.
const ClickCase clickCases[] {
    { "ParameterBoundClickAndTheNext",
      [] (ButtonRig& rig) { rig.bindToDryWetAtZero(); },
      [] (ButtonRig& rig, orveltest::PeerMouse& mouse) { leftClick (rig, mouse); rig.log().add ("|"); leftClick (rig, mouse); },
      { "begin 2", "value 2 1.0000", "end 2", "onClick", "|", "begin 2", "value 2 0.0000", "end 2", "onClick" }, false },

    { "FadeAroundChangeRunsTheHookInsideTheFade",
      [] (ButtonRig& rig)
      {
          rig.bindToDryWetAtZero();
          // The expected log shows the write and the hook both between fade-out and fade-in, with
          // onClick after the fade-in.
          rig.button.mFadeAroundChange = true;
          // Captures the rig by reference; it outlives the button, which is one of its members.
          rig.button.mOnFadedChange = [&rig] { rig.log().add ("hook"); };
      },
      leftClick,
      { "fade-out", "begin 2", "value 2 1.0000", "end 2", "hook", "fade-in", "onClick" }, true },

    { "PropertyBoundWithFadeOnWrite",
      [] (ButtonRig& rig)
      {
          // Bound to node 3's property, not a parameter, so the write is logged as a property
          // write with no host gesture around it.
          rig.button.setNodePropertyID (3, Info::MonoLowBandActivePropertyIdentifier);
          rig.button.mFadeOnWrite = true;
      },
      leftClick,
      { "fade-out", "write MonoLowBandActive=1", "fade-in", "onClick" }, true },

    { "InvertWritesTheInverse",
      [] (ButtonRig& rig) { rig.button.mInvert = true; rig.bindToDryWetAtZero(); },   // 0 shows as on
      leftClick,
      { "begin 2", "value 2 1.0000", "end 2", "onClick" }, false },

    { "RightClickWithoutHandlerToggles", nullptr, rightClick, { "onClick" }, true },

    { "RightClickWithHandlerRunsOnlyTheHandler",
      [] (ButtonRig& rig) { rig.button.mOnPopupMenuClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("popup"); }; },
      rightClick, { "popup" }, false },

    { "CtrlLeftClickGoesToThePopupHandler",
      [] (ButtonRig& rig)
      {
          // Both handlers are set, yet Ctrl + left reaches only the popup one.
          rig.button.mOnPopupMenuClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("popup"); };
          rig.button.mOnCommandClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("command"); };
      },
      ctrlLeftClick, { "popup" }, false },

    { "CtrlLeftClickWithoutPopupHandlerIsACommandClick",
      [] (ButtonRig& rig) { rig.button.mOnCommandClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("command"); }; },
      ctrlLeftClick, { "command" }, false },

    { "DoubleClickWithTheSuppressFlagTogglesWithoutOnClick",
      [] (ButtonRig& rig)
      {
          rig.button.mSuppressClickOnDoubleClick = true;
          rig.button.mOnDoubleClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("double"); };
      },
      [] (ButtonRig& rig, orveltest::PeerMouse& mouse) { mouse.doubleClick (rig.button); },
      { "onClick", "double" }, false },

    // The second press still toggles and writes; only its click callback is left out.
    { "DoubleClickWithTheSuppressFlagOnABoundButtonWritesBothPresses",
      [] (ButtonRig& rig)
      {
          // Both presses write, so the toggle ends off; only the first press logs onClick.
          rig.bindToDryWetAtZero();
          rig.button.mSuppressClickOnDoubleClick = true;
          rig.button.mOnDoubleClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("double"); };
      },
      [] (ButtonRig& rig, orveltest::PeerMouse& mouse) { mouse.doubleClick (rig.button); },
      { "begin 2", "value 2 1.0000", "end 2", "onClick", "begin 2", "value 2 0.0000", "end 2", "double" }, false },

    { "DoubleClickWithoutTheFlagClicksTwice",
      [] (ButtonRig& rig) { rig.button.mOnDoubleClick = [&rig] (const juce::MouseEvent&) { rig.log().add ("double"); }; },
      [] (ButtonRig& rig, orveltest::PeerMouse& mouse) { mouse.doubleClick (rig.button); },
      { "onClick", "onClick", "double" }, false },
};

class ButtonClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P (ButtonClicks, WriteAndCallInOrder)
{
    ORVEL_REQUIRE_DISPLAY();

    ButtonRig rig;
    // The window is up before setUp runs, so every peer event reaches a button that is already on
    // screen.
    const orveltest::TestWindow window (rig.content, 120, 60);
    orveltest::PeerMouse mouse;

    if (GetParam().setUp)
        GetParam().setUp (rig);

    // Drops whatever setUp logged, such as the binding's write of 0.
    rig.log().clear();
    GetParam().events (rig, mouse);

    EXPECT_EQ (rig.log(), juce::StringArray (GetParam().expectedLog.data(), (int) GetParam().expectedLog.size()));
    EXPECT_EQ (rig.button.getToggleState(), GetParam().expectedToggle);
}

INSTANTIATE_TEST_SUITE_P (Sequences, ButtonClicks, ::testing::ValuesIn (clickCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (LoadingButtonClicks, ADoubleClickStartsLoadingOnce)
{
    ORVEL_REQUIRE_DISPLAY();
    orveltest::UiTestProcessor pi;
    // Takes the processor by pointer; it is declared first so that it outlives the button.
    ZELLoadingButton button (&pi);
    button.setBounds (0, 0, 160, 32);
    button.setButtonTexts ("Download", "Downloading");
    int actions = 0;
    // Counts how many times the action starts, whatever the number of clicks.
    button.setOnClick ([&] { ++actions; });

    const orveltest::TestWindow window (button, 160, 32);
    orveltest::PeerMouse mouse;
    // The double click goes to the inner button, which the loading button disables once loading
    // starts.
    mouse.doubleClick (*button.mButton);

    EXPECT_EQ (actions, 1);   // the second click finds the button disabled
    EXPECT_TRUE (button.mIsLoading);
    EXPECT_FALSE (button.mButton->isEnabled());
    EXPECT_EQ (button.mButton->getAlpha(), 1.0f);   // disabled but not dimmed
    EXPECT_TRUE (button.mButton->getButtonText().isEmpty());
    // Loading swaps the text for the animation, which is running on the display's frame callbacks.
    EXPECT_TRUE (button.mLoadingAnimation->isVisible());
    EXPECT_TRUE (button.mLoadingAnimation->mCallVBlankCallback);
    // The inner button does not toggle on its click.
    EXPECT_FALSE (button.mButton->getToggleState());
}
} // namespace
