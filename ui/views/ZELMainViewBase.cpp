/*
 * Keeps the overlay list shared with subclasses: each overlay is sized to the full area in resized
 * and kept frontmost by bringOverlaysToFront, which a subclass calls again after adding its own
 * children. The actionable-issue view is the one overlay created here. The view also listens for
 * BEGIN_ONBOARDING and forwards a hide-all request for floating panels.
 */
#include "ui/views/ZELMainViewBase.h"

#include "services/ZELActionableIssueManager.h"

ZELMainViewBase::ZELMainViewBase (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    // Shows itself when the queue wants it shown on opening.
    mActionableIssueView = std::make_unique<ZELActionableIssueView> (processorInterface);
    addChildComponent (*mActionableIssueView);

    // A null issue manager, or one without unskippable issues, leaves the view hidden.
    if (auto* issues = mProcessorInterface->getActionableIssueManager())
        if (issues->hasAnyUnskippableIssues())
            mActionableIssueView->setVisible (true);

    mOverlays.push_front (mActionableIssueView.get());
    bringOverlaysToFront();

    listenToMessage (BEGIN_ONBOARDING);
}

ZELMainViewBase::~ZELMainViewBase()
{
    // The list holds raw pointers, so it is emptied before the view it points to is destroyed.
    mOverlays.clear();
    mActionableIssueView.reset();
}

void ZELMainViewBase::resized()
{
    for (auto* overlay : mOverlays)
        overlay->setBounds (getLocalBounds());
}

void ZELMainViewBase::hideAllFloatingPanels()
{
    mProcessorInterface->getMessageManagerInterface()->postMessage (ZELFloatingPanelBase::HIDE_ALL_FLOATING_PANELS);
}

void ZELMainViewBase::messageReceived (const ZELMessage*)
{
    // A view that posts BEGIN_ONBOARDING would open the introduction here; none exists.
}

void ZELMainViewBase::bringOverlaysToFront()
{
    for (auto* overlay : mOverlays)
    {
        const bool wasVisible = overlay->isVisible();
        // Removing and re-adding at index -1 makes the overlay the last child, so frontmost; later
        // overlays in the list end up in front of earlier ones.
        removeChildComponent (overlay);
        addChildComponent (overlay, -1);
        overlay->setVisible (wasVisible);
    }
}
