// The buttons along an issue card's bottom edge in a window of the X display, each hovered by the
// real pointer: the hovered button's fill reaches every corner but a rounded one, and only the
// card's outer bottom corners (the first button's left, the last button's right) are rounded.
#include "constants/ZELInterfaceColors.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELIssues.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "ui/views/ZELActionableIssueView.h"

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;

/** An issue offering the given number of buttons, none of which does anything. */
class ButtonsIssue : public ZELIssues::IssueBase
{
public:
    ButtonsIssue (ZELProcessorInterface* pi, int buttons) : IssueBase (pi), mButtons (buttons) {}

    std::vector<ButtonDescription> getButtonDescriptions() const override
    {
        std::vector<ButtonDescription> result;

        for (int i = 0; i < mButtons; ++i)
            result.push_back ({ "Button " + juce::String (i + 1), [] { return false; } });

        return result;
    }

    juce::String getMessageToUser() const override { return "Corners"; }
    juce::String getSubMessageToUser() const override { return "Corners"; }
    bool isUnskippable() const override { return false; }
    bool shouldShowOnEditorConstruction() const override { return false; }

    int mButtons;
};

class IssueCardButtons : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ORVEL_REQUIRE_DISPLAY();
        view.setSize (746, 431);
        processor.getActionableIssueManager()->addActionableIssue (std::make_shared<ButtonsIssue> (&processor, GetParam()), false, true);
        processor.getMessageManagerInterface()->postMessage (ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP);
        // Low enough on the screen to stay clear of other tests' windows, high enough for the
        // whole view to be on a 1280 x 1024 screen.
        window = std::make_unique<orveltest::TestWindow> (view, 746, 431, juce::Point<int> { 300, 500 });
    }

    /** Moves the X pointer over the button until the button itself knows it is over it. */
    void hover (ZELButton& button)
    {
        const auto global = button.localPointToGlobal (button.getLocalBounds().getCentre());
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
        {
            orveltest::warpPointer (global.x, global.y);
            return button.isOver();
        }, 20000));
    }

    orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    ZELActionableIssueView view { &processor };
    std::unique_ptr<orveltest::TestWindow> window;
};

TEST_P (IssueCardButtons, OnlyTheCardsOuterBottomCornersAreRounded)
{
    auto* card = view.getShownPanel();
    ASSERT_NE (card, nullptr);
    const int n = GetParam();
    ASSERT_EQ (card->mButtons.size(), n);

    for (int i = 0; i < n; ++i)
    {
        auto& button = *card->mButtons[i];
        hover (button);

        const auto image = card->createComponentSnapshot (card->getLocalBounds());
        const auto b = button.getBounds();
        const auto filled = [&] (int x, int y) { return orveltest::colourNear (orveltest::pixel (image, x, y), Colors::PURPS_200, 2); };

        EXPECT_TRUE (filled (b.getCentreX(), b.getY() + 3)) << "button " << i;
        EXPECT_TRUE (filled (b.getX(), b.getY())) << "button " << i << " top left";
        EXPECT_TRUE (filled (b.getRight() - 1, b.getY())) << "button " << i << " top right";
        EXPECT_EQ ((bool) filled (b.getX(), b.getBottom() - 1), i != 0) << "button " << i << " bottom left";
        EXPECT_EQ ((bool) filled (b.getRight() - 1, b.getBottom() - 1), i != n - 1) << "button " << i << " bottom right";
    }
}

INSTANTIATE_TEST_SUITE_P (ButtonCounts, IssueCardButtons, ::testing::Values (1, 2, 3),
                          [] (const auto& info) { return std::to_string (info.param) + "Buttons"; });
} // namespace
