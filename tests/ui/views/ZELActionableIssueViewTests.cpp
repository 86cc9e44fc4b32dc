// The floating panel base and the actionable-issue pop-up on the real processor's issue queue:
// dimming and hiding, card sizes and layout, the navigator, the default card, button actions
// (including one that empties the queue while its card is busy) and unskippable issues.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "core/ZELFolderManager.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELUpdateIssues.h"
#include "tests/support/PixelProbes.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/support/ServiceTestProcessor.h"
#include "ui/controls/ZELButtonStylesRows.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELShownText.h"
#include "ui/views/ZELActionableIssueView.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
/** An issue with the given buttons, each answering with the given result. */
class TestIssue : public ZELIssues::IssueBase
{
public:
    // The defaults give one "OK" button that answers true, and an issue the queue may skip.
    TestIssue (ZELProcessorInterface* pi, juce::String message, std::vector<std::pair<juce::String, bool>> buttons = { { "OK", true } },
               bool unskippable = false)
        : IssueBase (pi), mMessage (std::move (message)), mButtons (std::move (buttons)), mUnskippable (unskippable) {}

    // Each description's action appends its label to pressed and returns the paired bool. The
    // tests expect false to keep the issue queued and true to remove it.
    std::vector<ButtonDescription> getButtonDescriptions() const override
    {
        std::vector<ButtonDescription> result;

        // The init-captures copy the label and answer, because C++17 lambdas cannot capture
        // structured bindings. The actions also capture this, so the issue has to outlive them.
        for (const auto& [label, answer] : mButtons)
            result.push_back ({ label, [this, answer = answer, label = label] { pressed.add (label); return answer; } });

        return result;
    }

    juce::String getMessageToUser() const override { return mMessage; }
    juce::String getSubMessageToUser() const override { return "Sub " + mMessage; }
    bool isUnskippable() const override { return mUnskippable; }
    bool shouldShowOnEditorConstruction() const override { return false; }

    juce::String mMessage;
    std::vector<std::pair<juce::String, bool>> mButtons;
    bool mUnskippable;
    // This is mutable because getButtonDescriptions is const, yet the actions it hands out append
    // to it.
    mutable juce::StringArray pressed;
};

class IssueView : public ::testing::Test
{
protected:
    // The view takes the editor's base size. Cards are therefore centred on (746/2, 431/2) = (373,
    // 215), which the layout checks below rely on.
    IssueView() { view.setSize (746, 431); }

    // The view reads this same queue, so adding to it here changes what the view shows.
    ZELActionableIssueManager& queue() { return *processor.getActionableIssueManager(); }

    // Returns the issue so tests can compare it with a card's mIssue and read its pressed list.
    std::shared_ptr<TestIssue> add (juce::String message, std::vector<std::pair<juce::String, bool>> buttons = { { "OK", true } },
                                    bool unskippable = false)
    {
        auto issue = std::make_shared<TestIssue> (&processor, std::move (message), std::move (buttons), unskippable);
        queue().addActionableIssue (issue, unskippable, true);
        return issue;
    }

    // Messages such as the pop-up and hide-all requests reach the view through the processor's
    // message manager.
    void post (const juce::String& id) { processor.getMessageManagerInterface()->postMessage (id); }

    orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    ZELActionableIssueView view { &processor };
};

TEST_F (IssueView, FloatingPanelDimsAndHidesOnHideAll)
{
    view.setVisible (true);
    const auto image = orveltest::paintImage (746, 431, [&] (juce::Graphics& g) { view.paint (g); });
    // The backdrop at (5, 5) is MONO_900 at alpha 0x80. No card bounds are painted by the view
    // itself.
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 5, 5), Colors::MONO_900.withAlpha ((juce::uint8) 0x80)));
    EXPECT_TRUE (view.getCardBounds().isEmpty());   // the cards paint themselves
    EXPECT_EQ (view.mCardShadow.getShadowMode(), 21);

    post (ZELFloatingPanelBase::HIDE_ALL_FLOATING_PANELS);
    EXPECT_FALSE (view.isVisible());
    // A second hide-all while already hidden leaves the view hidden.
    post (ZELFloatingPanelBase::HIDE_ALL_FLOATING_PANELS);
    EXPECT_FALSE (view.isVisible());
}

TEST_F (IssueView, EmptyQueueShowsTheDefaultCardWithCloseOnRequest)
{
    EXPECT_FALSE (view.isVisible());
    post (ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP);
    ASSERT_TRUE (view.isVisible());

    auto* card = view.getShownPanel();
    ASSERT_EQ (card, view.mDefaultPanel.get());
    // A 332x340 card centred on (373, 215) sits at x = 373 - 166 = 207 and y = 215 - 170 = 45.
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (332, 340).withCentre ({ 373, 215 }));
    EXPECT_EQ (card->getTitle(), "Orvel Filter v1.4.0");
    EXPECT_EQ (card->getMessage(), "You're up to date!");
    EXPECT_EQ (card->getPrompt(), "");
    ASSERT_EQ (card->mButtons.size(), 1);
    EXPECT_EQ (card->mButtons[0]->getButtonText(), "Close");
    // The single button spans the card width less one pixel each side (1 to 331), ending one pixel
    // above the card's bottom (300 + 39 = 339 of 340).
    EXPECT_EQ (card->mButtons[0]->getBounds(), juce::Rectangle<int> (1, 300, 330, 39));

    // The click's effect lands through the message loop, so the pump lets it arrive before the
    // check.
    card->mButtons[0]->triggerClick();
    orveltest::pumpMessages (10);
    EXPECT_FALSE (view.isVisible());
}

TEST_F (IssueView, NavigatorCountsAndWrapsBothWays)
{
    add ("One");
    EXPECT_EQ (view.getShownPanel()->mNavigator->getText(), "");   // one issue: no navigator

    add ("Two");
    add ("Three");
    auto* navigator = view.getShownPanel()->mNavigator.get();
    EXPECT_EQ (navigator->getText(), "1/3");

    // Previous on the first issue wraps round to the last one, and Next on the last wraps back to
    // the first.
    navigator->mPreviousButton->triggerClick();   // from the first to the last
    orveltest::pumpMessages (10);
    EXPECT_EQ (view.getShownPanel()->mIssue, queue().getAllIssues().back());
    EXPECT_EQ (view.getShownPanel()->mNavigator->getText(), "3/3");

    view.getShownPanel()->mNavigator->mNextButton->triggerClick();
    orveltest::pumpMessages (10);
    EXPECT_EQ (view.getShownPanel()->mNavigator->getText(), "1/3");
    EXPECT_EQ (view.getShownPanel()->mNavigator->mPreviousButton->getBounds(), juce::Rectangle<int> (0, 3, 7, 11));
    EXPECT_EQ (view.getShownPanel()->mNavigator->mNextButton->getBounds(), juce::Rectangle<int> (31, 3, 7, 11));
}

TEST_F (IssueView, FourButtonsShareTheCardWidthWithRoundedOuterCorners)
{
    add ("Four", { { "A", false }, { "B", false }, { "C", false }, { "D", false } });
    auto* card = view.getShownPanel();
    ASSERT_EQ (card->mButtons.size(), 4);

    // Four 81-wide buttons are spaced 83 apart, a 2-pixel gap: 1, 84, 167, 250. The last ends at
    // 331, the same right edge as a lone 330-wide button starting at 1.
    const int xs[] { 1, 84, 167, 250 };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (card->mButtons[i]->getBounds(), juce::Rectangle<int> (xs[i], 300, 81, 39));
        auto& style = dynamic_cast<ZELBS_ActionableIssuePanelButton&> (card->mButtons[i]->getButtonStyle());
        // Only the outer buttons round their bottom corners, following the card's rounded bottom.
        EXPECT_EQ (style.mRoundBottomLeft, i == 0);
        EXPECT_EQ (style.mRoundBottomRight, i == 3);
    }

    EXPECT_EQ (card->mCloseButton->getBounds(), juce::Rectangle<int> (302, 10, 20, 20));
    EXPECT_EQ (card->mNavigator->getBounds(), juce::Rectangle<int> (8, 4, 39, 16));
}

TEST_F (IssueView, ButtonAnswersKeepOrRemoveTheIssueAndTheLastOneHidesTheView)
{
    auto issue = add ("Question", { { "Later", false }, { "Done", true } });
    post (ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP);
    auto* card = view.getShownPanel();
    ASSERT_EQ (card->mIssue, issue);

    // "Later" answers false, so the same card stays shown with its issue still queued.
    card->mButtons[0]->triggerClick();
    orveltest::pumpMessages (10);
    EXPECT_TRUE (queue().containsIssue (issue));
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (view.getShownPanel(), card);

    card->mButtons[1]->triggerClick();   // empties the queue from inside the card's own action
    orveltest::pumpMessages (10);
    EXPECT_EQ (issue->pressed, juce::StringArray ({ "Later", "Done" }));
    EXPECT_FALSE (queue().containsIssue (issue));
    EXPECT_FALSE (view.isVisible());
    // The busy flag is cleared once the action returns, even though the queue emptied meanwhile.
    EXPECT_FALSE (card->mIsBusy);

    view.update();   // the card that was busy goes at the next update
    EXPECT_TRUE (view.mPanels.isEmpty());
}

TEST_F (IssueView, UnskippableIssueHidesCloseAndNavigator)
{
    add ("Skippable");
    add ("Must answer", { { "OK", true } }, true);
    post (ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP);

    auto* card = view.getShownPanel();
    ASSERT_EQ (card->mIssue->getMessageToUser(), "Must answer");   // the queue makes it active
    // The card is painted once first, so the checks see its state after a paint pass.
    orveltest::paintImage (332, 340, [&] (juce::Graphics& g) { card->paint (g); });
    EXPECT_FALSE (card->mCloseButton->isVisible());
    EXPECT_FALSE (card->mNavigator->isVisible());
    EXPECT_TRUE (card->mShadow->isShadowEnabled());
    EXPECT_EQ (card->mShadow->getShadowMode(), 21);
}

TEST_F (IssueView, ChangelogCardIsTallerAndHoldsTheNotes)
{
    // An update issue for version 1.5.0 gets a larger 420x376 card with a changelog viewport for
    // that version.
    auto issue = std::make_shared<ZELIssues::DownloadNewVersion> (&processor, "1.5.0", false);
    queue().addActionableIssue (issue, false, true);

    auto* card = view.getShownPanel();
    ASSERT_EQ (card->mIssue, issue);
    EXPECT_EQ (card->getBounds(), juce::Rectangle<int> (420, 376).withCentre ({ 373, 215 }));
    ASSERT_NE (card->mChangelog, nullptr);
    EXPECT_EQ (card->mChangelog->getBounds(), juce::Rectangle<int> (8, 164, 404, 165));
    EXPECT_EQ (card->mChangelog->mVersion, "1.5.0");

    view.setSize (746, 500);
    // The view grows by 69 pixels, and the card grows from 376 to 440. The changelog takes most of
    // the gain, going from 165 to 214 high and from y 164 to 170.
    EXPECT_EQ (card->getBounds().getHeight(), 440);
    EXPECT_EQ (card->mChangelog->getBounds(), juce::Rectangle<int> (8, 170, 404, 214));
}

TEST_F (IssueView, TextsFromOutsideAreCutToWhatACardShows)
{
    // A 4 MiB text (a file's path, an answer of the service) would be measured and laid out whole.
    const auto huge = juce::String::repeatedString ("word ", 800 * 1024);
    // "word " repeated 819200 times is 4,096,000 characters, far beyond what a card shows.
    add (huge);
    view.setVisible (true);

    auto* card = view.getShownPanel();
    ASSERT_NE (card, nullptr);

    const std::pair<juce::String, juce::String> shownAndFull[] { { card->getTitle(), huge }, { card->getMessage(), "Sub " + huge } };

    for (const auto& [text, full] : shownAndFull)
    {
        EXPECT_LE (text.length(), ZELShownText::maxCardTextCharacters);
        // The last character is the single marker 0x2026 that replaces the cut. Everything before
        // it must be a prefix of the full text.
        EXPECT_TRUE (full.startsWith (text.dropLastCharacters (1)));
        EXPECT_EQ (text.getLastCharacter(), (juce::juce_wchar) 0x2026);
    }

    // Painting must cope with the cut texts too.
    orveltest::paintImage (746, 431, [&] (juce::Graphics& g) { card->paint (g); });

    // Short texts stay as they are.
    ZELActionableIssueView::Panel shortCard (&processor, std::make_shared<TestIssue> (&processor, "Short"));
    EXPECT_EQ (shortCard.getTitle(), "Short");
    EXPECT_EQ (shortCard.getMessage(), "Sub Short");
}

TEST (IssueCardFonts, MessageFontShrinksToFit)
{
    using Panel = ZELActionableIssueView::Panel;
    namespace Fonts = ZELInterfaceDefines::Fonts;

    EXPECT_EQ (Panel::pickFittingFont ("Short", 284).getHeight(), Fonts::INTERTEXT_BASE().getHeight());
    const auto medium = juce::String::repeatedString ("word ", 12).trim();
    // The ceiled base-font width of twelve words, less one pixel, is just too narrow for the base
    // font. That forces the next smaller font.
    const auto baseWidth = (int) std::ceil (ZELGraphicHelpers::getTextWidth (Fonts::INTERTEXT_BASE(), medium));
    EXPECT_EQ (Panel::pickFittingFont (medium, baseWidth - 1).getHeight(), Fonts::INTERTEXT_SM().getHeight());
    // Two hundred words cannot fit 284 pixels in any larger font, so the smallest one is chosen.
    EXPECT_EQ (Panel::pickFittingFont (juce::String::repeatedString ("word ", 200), 284).getHeight(), Fonts::INTERTEXT_XSM().getHeight());
}
} // namespace
