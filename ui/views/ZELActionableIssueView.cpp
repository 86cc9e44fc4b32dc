/*
 * Shows the actionable-issue queue as a floating view of cards: one Panel per issue, plus a
 * default card for when no issue is active. update reconciles mPanels with the manager's issues.
 * It adds cards for new issues and drops cards whose issue has gone, unless a button action on
 * that card is still running. It then shows only the active issue's card, or the default card, and
 * hides the view when nothing is active. Each card lays out its buttons, close button, page arrows
 * and optional changelog, and paints its icon and texts. Messages call update or change the view's
 * visibility.
 */
#include "ui/views/ZELActionableIssueView.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELProductConstants.h"
#include "constants/ZELVersionConstants.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELUpdateIssues.h"
#include "ui/controls/ZELButtonStylesRows.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELShownText.h"
#include "ui/views/ZELUpdateDownloadState.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
// A changelog card is taller when the editor is large enough.
constexpr int tallViewHeight = 433;

// Only the two update kinds carry a version; any other issue gives an empty string.
juce::String getVersionOfUpdateIssue (const ZELIssues::IssueBase& issue)
{
    if (auto* download = dynamic_cast<const ZELIssues::DownloadNewVersion*> (&issue))
        return download->mVersion;

    if (auto* install = dynamic_cast<const ZELIssues::InstallNewVersion*> (&issue))
        return install->mVersion;

    return {};
}

bool isUpdateIssue (const ZELIssues::IssueBase& issue)
{
    return dynamic_cast<const ZELIssues::DownloadNewVersion*> (&issue) != nullptr
        || dynamic_cast<const ZELIssues::InstallNewVersion*> (&issue) != nullptr;
}
} // namespace

//==============================================================================
ZELActionableIssueView::Panel::IssueNavigator::IssueNavigator (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    const auto makeArrow = [&] (const char* icon, int iconSize, bool backwards)
    {
        auto button = std::make_unique<ZELButton> (processorInterface);
        button->setClickingTogglesState (false);
        button->setButtonStyle (ZELButtonStyle::FlatSVG);
        button->getButtonStyle().mIcon1.setData (icon, (size_t) iconSize);
        // The arrows only ask the manager to move the active issue one step; the navigator keeps
        // no position of its own.
        button->onClick = [this, backwards]
        {
            if (auto* issues = mProcessorInterface->getActionableIssueManager())
                issues->incrementActiveIssue (backwards);
        };
        addAndMakeVisible (*button);
        return button;
    };

    mPreviousButton = makeArrow (BinaryData::Arrow_Icon_Left_svg, BinaryData::Arrow_Icon_Left_svgSize, true);
    mNextButton = makeArrow (BinaryData::Arrow_Icon_Right_svg, BinaryData::Arrow_Icon_Right_svgSize, false);
}

ZELActionableIssueView::Panel::IssueNavigator::~IssueNavigator() = default;

juce::String ZELActionableIssueView::Panel::IssueNavigator::getText() const
{
    auto* issues = mProcessorInterface->getActionableIssueManager();

    // Empty with fewer than two issues, and paint takes that as the signal to hide both arrows.
    // For example, the second of three issues reads "2/3".
    if (issues == nullptr || issues->getNumIssues() < 2)
        return {};

    return juce::String (issues->getActiveIssuePosition()) + "/" + juce::String (issues->getNumIssues());
}

void ZELActionableIssueView::Panel::IssueNavigator::paint (juce::Graphics& g)
{
    const auto text = getText();
    const auto showArrows = text.isNotEmpty();
    // Arrow visibility is decided in paint, so it follows the issue count as of the last repaint.
    mPreviousButton->setVisible (showArrows);
    mNextButton->setVisible (showArrows);

    if (! showArrows)
        return;

    g.setColour (Colors::MONO_100);
    g.setFont (Fonts::INTERTEXT_SM());
    // The count sits in the 27-pixel gap between the arrows placed in resized (left 0–7, right
    // 31–38).
    g.drawText (text, juce::Rectangle<int> (6, 0, 27, getHeight()), juce::Justification::centred, true);
}

void ZELActionableIssueView::Panel::IssueNavigator::resized()
{
    mPreviousButton->setBounds (0, 3, 7, 11);
    mNextButton->setBounds (31, 3, 7, 11);
}

//==============================================================================
ZELActionableIssueView::Panel::Panel (ZELProcessorInterface* processorInterface, std::shared_ptr<ZELIssues::IssueBase> issue)
    : ZELComponent (processorInterface),
      mIssue (std::move (issue))
{
    mCloseButton = std::make_unique<ZELButton> (processorInterface);
    mCloseButton->setClickingTogglesState (false);
    mCloseButton->setButtonStyle (ZELButtonStyle::FlatSVGAlt);
    mCloseButton->getButtonStyle().mIcon1.setData (BinaryData::Floating_Panel_Exit_Icon_svg, BinaryData::Floating_Panel_Exit_Icon_svgSize);
    mCloseButton->onClick = [this] { hideView(); };
    addAndMakeVisible (*mCloseButton);

    mNavigator = std::make_unique<IssueNavigator> (processorInterface);
    addAndMakeVisible (*mNavigator);

    setWantsKeyboardFocus (true);

    // The default card gets a single Close button that hides the view, with no changelog and no
    // issue buttons.
    if (mIssue == nullptr)
    {
        addCloseButton ("Close");
        return;
    }

    // A viewport is made only for download and install issues. hasChangelog on any other kind
    // still selects the changelog layout and size, without a viewport.
    if (mIssue->hasChangelog() && isUpdateIssue (*mIssue))
    {
        mChangelog = std::make_unique<ZELChangelogViewport> (processorInterface, getVersionOfUpdateIssue (*mIssue));
        addAndMakeVisible (*mChangelog);
    }

    for (auto& description : mIssue->getButtonDescriptions())
        addIssueButton (description.label, std::move (description.action));
}

ZELActionableIssueView::Panel::~Panel() = default;

void ZELActionableIssueView::Panel::addIssueButton (const juce::String& label, std::function<bool()> action)
{
    auto* button = mButtons.add (std::make_unique<ZELButton> (mProcessorInterface));
    button->setButtonStyle (ZELButtonStyle::ActionableIssuePanelButton);
    button->setClickingTogglesState (false);
    button->setButtonText (label);
    addAndMakeVisible (*button);

    button->onClick = [this, action = std::move (action)]
    {
        // mIsBusy keeps update from deleting this card, and with it the lambda being run, while
        // the action or the pop changes the queue.
        mIsBusy = true;

        // An empty action, or one that returns false, leaves the issue queued.
        if (action && action())
            if (auto* issues = mProcessorInterface->getActionableIssueManager())
                issues->popActionableIssue (mIssue);

        mIsBusy = false;
    };
}

void ZELActionableIssueView::Panel::addCloseButton (const juce::String& label)
{
    auto* button = mButtons.add (std::make_unique<ZELButton> (mProcessorInterface));
    button->setButtonStyle (ZELButtonStyle::ActionableIssuePanelButton);
    button->setClickingTogglesState (false);
    button->setButtonText (label);
    button->onClick = [this] { hideView(); };
    addAndMakeVisible (*button);
}

void ZELActionableIssueView::Panel::hideView()
{
    // Hides the whole view rather than the card; the queue is untouched.
    if (auto* view = getParentComponent())
        view->setVisible (false);
}

bool ZELActionableIssueView::Panel::hasChangelogLayout() const
{
    return mIssue != nullptr && mIssue->hasChangelog();
}

juce::String ZELActionableIssueView::Panel::getTitle() const
{
    // Issue texts may carry text from outside (a file's path, an answer of the service): only
    // what a card can show is measured and drawn.
    if (mIssue != nullptr)
        return ZELShownText::capLength (mIssue->getMessageToUser(), ZELShownText::maxCardTextCharacters);

    return ZELProduct::PRODUCT_NAME + " v" + ZELVersion::PRODUCT_VERSION;
}

juce::String ZELActionableIssueView::Panel::getMessage() const
{
    if (mIssue != nullptr)
        return ZELShownText::capLength (mIssue->getSubMessageToUser(), ZELShownText::maxCardTextCharacters);

    return isUpdateDownloadRunning (mProcessorInterface) ? "Downloading update..." : "You're up to date!";
}

juce::String ZELActionableIssueView::Panel::getPrompt() const
{
    return mIssue != nullptr ? ZELShownText::capLength (mIssue->getPromptToUser(), ZELShownText::maxCardTextCharacters) : juce::String();
}

juce::Font ZELActionableIssueView::Panel::pickFittingFont (const juce::String& text, int availableWidth)
{
    // Tries the base font and then the small one, returning the first whose rounded-up width fits.
    // Text too wide for both gets the extra-small font anyway.
    for (const auto* font : { &Fonts::INTERTEXT_BASE(), &Fonts::INTERTEXT_SM() })
        if ((int) std::ceil (ZELGraphicHelpers::getTextWidth (*font, text)) <= availableWidth)
            return *font;

    return Fonts::INTERTEXT_XSM();
}

void ZELActionableIssueView::Panel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    auto* view = dynamic_cast<ZELFloatingPanelBase*> (getParentComponent());
    // The outline uses the parent's corner size, or 8 outside a floating panel.
    const auto corner = view != nullptr ? view->getCardCornerSize() : 8.0f;

    mCardPath.clear();
    // The half-pixel inset and one-pixel reduction keep the stroked path inside the bounds; max
    // stops the size going negative on a card under a pixel wide.
    mCardPath.addRoundedRectangle (0.5f, 0.5f, (float) std::max (0, w - 1), (float) std::max (0, h - 1), corner);

    mShadow->setShadowEnabled (true);
    mShadow->setHideWhenDisabled (false);
    mShadow->setShadowMode (ZELFloatingPanelBase::cardShadowMode);
    mShadow->setCustomPath (mCardPath);

    const auto n = mButtons.size();

    if (n > 0)
    {
        // Two pixels per button go to gaps. For example, w 332 with two buttons gives b = (332 -
        // 4) / 2 = 164, with the buttons at x 1 and 167, 39 high and ending one pixel above the
        // bottom.
        const auto b = std::max (0, (w - 2 * n) / n);

        for (int i = 0; i < n; ++i)
        {
            mButtons[i]->setBounds (1 + i * (b + 2), h - 40, b, 39);

            if (auto* style = dynamic_cast<ZELBS_ActionableIssuePanelButton*> (&mButtons[i]->getButtonStyle()))
            {
                // Only the outer buttons round their bottom corners to meet the card's; a lone
                // button rounds both.
                style->mRoundBottomLeft = i == 0;
                style->mRoundBottomRight = i == n - 1;
            }
        }
    }

    mCloseButton->setBounds (w - 30, 10, 20, 20);
    mNavigator->setBounds (8, 4, 39, 16);

    if (mChangelog != nullptr)
    {
        // Cards are 376 or 440 high (see the view's resized), so only the 440-high card gets the
        // larger changelog.
        if (h < tallViewHeight)
            mChangelog->setBounds (8, 164, w - 16, 165);
        else
            mChangelog->setBounds (8, 170, w - 16, 214);
    }
}

void ZELActionableIssueView::Panel::paint (juce::Graphics& g)
{
    const auto w = getWidth();

    ZELGraphicHelpers::paintPopupPanelBackplate (g, getLocalBounds(), 8.0f);

    g.setColour (Colors::MONO_400);

    if (mIssue != nullptr)
    {
        // The icon is set on every paint; setData ignores a pointer it already holds, so only a
        // changed icon is reparsed.
        const auto icon = mIssue->getPanelIconData();
        mIcon.setData (icon.first, (size_t) icon.second);
    }
    else
    {
        mIcon.setData (BinaryData::actionable_issue_panel_logo_icon_svg, BinaryData::actionable_issue_panel_logo_icon_svgSize);
    }

    const auto drawIconCentredOn = [&] (float y)
    {
        // The huge rectangle only fixes a centre. This overload draws at the view box's natural
        // size centred on it, so the icon lands at x w/2, height y.
        mIcon.paintSVG (g, juce::Rectangle<float> (20000.0f, 20000.0f).withCentre ({ w / 2.0f, y }), juce::Justification::centred, 1.0f);
    };

    if (mIssue != nullptr)
    {
        // Unskippable issues hide both the close button and the page arrows. The default card
        // leaves both as they are.
        const auto skippable = ! mIssue->isUnskippable();
        mCloseButton->setVisible (skippable);
        mNavigator->setVisible (skippable);
    }

    // The changelog layout ends with a divider at y 154; the viewport placed in resized starts
    // below it at 164 or 170.
    if (hasChangelogLayout())
    {
        drawIconCentredOn (45.0f);

        g.setColour (Colors::MONO_100);
        g.setFont (Fonts::INTERTEXT_LG());
        g.drawText (getTitle(), juce::Rectangle<int> (12, 79, w - 24, 22), juce::Justification::centred, true);
        g.drawText (getMessage(), juce::Rectangle<int> (24, 113, w - 48, 22), juce::Justification::centred, true);

        g.setColour (Colors::MONO_400);
        g.drawLine (0.0f, 154.0f, (float) w, 154.0f);
        return;
    }

    drawIconCentredOn (89.0f);

    g.setColour (Colors::MONO_100);
    g.setFont (Fonts::INTERTEXT_LG());
    g.drawText (getTitle(), juce::Rectangle<int> (12, 146, w - 24, 22), juce::Justification::centred, true);

    const auto message = getMessage();
    // Message and prompt each take the largest font that fits their width on one line. The message
    // may still wrap onto up to four lines of its 48-pixel box.
    g.setFont (pickFittingFont (message, w - 48));
    g.drawFittedText (message, juce::Rectangle<int> (24, 172, w - 48, 48), juce::Justification::centred, 4, 0.0f);

    const auto prompt = getPrompt();
    g.setFont (pickFittingFont (prompt, w - 24));
    g.drawText (prompt, juce::Rectangle<int> (12, 256, w - 24, 24), juce::Justification::centred, true);

    g.setColour (Colors::MONO_900);

    // A 19 by 4 grid of 2-pixel dots at a 4-pixel pitch, starting 38 pixels left of centre,
    // filling y 228–242 between the message and the prompt.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 19; ++i)
            g.fillEllipse ((float) (w / 2 - 38 + 4 * i), (float) (228 + 4 * row), 2.0f, 2.0f);
}

//==============================================================================
ZELActionableIssueView::ZELActionableIssueView (ZELProcessorInterface* processorInterface)
    : ZELFloatingPanelBase (processorInterface)
{
    // The default card lives as long as the view and is never in mPanels, so update never removes
    // it.
    mDefaultPanel = std::make_unique<Panel> (processorInterface, nullptr);
    addChildComponent (*mDefaultPanel);

    update();

    if (auto* issues = mProcessorInterface->getActionableIssueManager())
        if (issues->shouldShowOnEditorConstruction())
            setVisible (true);

    listenToMessage (ACTIONABLE_ISSUE_QUEUE_CHANGED);
    listenToMessage (SHOW_ACTIONABLE_ISSUE_POPUP);
    listenToMessage (HIDE_ACTIONABLE_ISSUE_POPUP);
}

ZELActionableIssueView::~ZELActionableIssueView() = default;

void ZELActionableIssueView::update()
{
    auto* issues = mProcessorInterface->getActionableIssueManager();

    if (issues == nullptr)
        return;

    for (const auto& issue : issues->getAllIssues())
    {
        // Cards match issues by shared-pointer identity, so repeated updates never give an issue a
        // second card.
        const auto hasCard = std::any_of (mPanels.begin(), mPanels.end(), [&] (Panel* panel) { return panel->mIssue == issue; });

        if (! hasCard)
            addChildComponent (mPanels.add (std::make_unique<Panel> (mProcessorInterface, issue)));
    }

    // Walking backwards keeps the remaining indices valid as cards are removed. A busy card
    // survives its issue's removal until an update runs while it is idle.
    for (int i = mPanels.size(); --i >= 0;)
    {
        auto* panel = mPanels[i];

        if (! panel->mIsBusy && ! issues->containsIssue (panel->mIssue))
        {
            removeChildComponent (panel);
            mPanels.remove (i);
        }
    }

    const auto active = issues->getActiveIssue();
    Panel* shown = nullptr;

    // Every issue card is hidden first. The default card is hidden only when the active issue has
    // a card; otherwise it is the one shown.
    for (auto* panel : mPanels)
    {
        panel->setVisible (false);

        if (active != nullptr && panel->mIssue == active)
            shown = panel;
    }

    if (shown == nullptr)
        shown = mDefaultPanel.get();
    else
        mDefaultPanel->setVisible (false);

    shown->setVisible (true);

    // Only cards in mPanels can take focus here, so the default card is never focused by this
    // call.
    _grabFocusIfVisible();

    // The view hides even though the default card was just shown. Only an explicit show, or the
    // construction check, brings the default card up.
    if (active == nullptr)
        setVisible (false);

    // Called directly because new cards have no bounds yet, and the view's own size may not have
    // changed.
    resized();
    repaint();
}

ZELActionableIssueView::Panel* ZELActionableIssueView::getShownPanel() const
{
    // Issue cards are checked before the default card; null when none is visible.
    for (auto* panel : mPanels)
        if (panel->isVisible())
            return panel;

    return mDefaultPanel->isVisible() ? mDefaultPanel.get() : nullptr;
}

void ZELActionableIssueView::_grabFocusIfVisible()
{
    auto* issues = mProcessorInterface->getActionableIssueManager();
    const auto active = issues != nullptr ? issues->getActiveIssue() : nullptr;

    // Only the active issue's card, and only while it is on screen, takes focus.
    for (auto* panel : mPanels)
        if (panel->mIssue == active && panel->isShowing())
            panel->grabKeyboardFocus();
}

void ZELActionableIssueView::messageReceived (const ZELMessage* message)
{
    const auto& id = message->id;

    if (id == HIDE_ALL_FLOATING_PANELS)
    {
        setVisible (false);
    }
    else if (id == SHOW_ACTIONABLE_ISSUE_POPUP)
    {
        // Refreshing first makes the shown card match the queue. The setVisible that follows
        // undoes update's hide when nothing is active, which leaves the default card showing.
        update();
        setVisible (true);
    }
    else if (id == HIDE_ACTIONABLE_ISSUE_POPUP)
    {
        setVisible (false);
    }
    else if (id == ACTIONABLE_ISSUE_QUEUE_CHANGED)
    {
        update();
    }
}

void ZELActionableIssueView::visibilityChanged()
{
    // A hidden view's cards cannot take focus, so the grab is retried whenever visibility changes.
    _grabFocusIfVisible();
}

void ZELActionableIssueView::paint (juce::Graphics& g)
{
    paintFloatingPanelBase (g);
}

void ZELActionableIssueView::resized()
{
    ZELFloatingPanelBase::resized();

    const auto centre = getLocalBounds().getCentre();
    // Changelog cards are 420 wide, and 440 high when the view is at least tallViewHeight (433)
    // high, else 376. Every other card, including the default, is 332 by 340. All are centred on
    // the view.
    const auto placeCard = [&] (Panel& panel)
    {
        const auto hasChangelog = panel.mIssue != nullptr && panel.mIssue->hasChangelog();
        const auto size = hasChangelog ? juce::Point<int> (420, getHeight() < tallViewHeight ? 376 : 440)
                                       : juce::Point<int> (332, 340);
        panel.setBounds (juce::Rectangle<int> (size.x, size.y).withCentre (centre));
    };

    for (auto* panel : mPanels)
        placeCard (*panel);

    placeCard (*mDefaultPanel);
}
