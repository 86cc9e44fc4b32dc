#pragma once

#include "ui/toolkit/ZELComponent.h"
#include "ui/views/ZELActionableIssueView.h"

#include <list>

/** The root of the editor's content, always at the editor's base size (the editor scales it):
    the overlay panels, full size and above everything else. The only overlay here is the
    actionable-issue pop-up, hidden unless the issue queue wants it shown when an editor opens or
    holds an issue that cannot be skipped; while hidden, the mouse reaches what lies beneath.

    Message thread only. */
class ZELMainViewBase : public ZELComponent
{
public:
    explicit ZELMainViewBase (ZELProcessorInterface* processorInterface);
    ~ZELMainViewBase() override;

    void resized() override;

    /** Asks every floating panel to hide ("HIDE_ALL_FLOATING_PANELS"). */
    void hideAllFloatingPanels();

    /** The request to start the first-run introduction (its step as the first argument). */
    static inline const juce::String BEGIN_ONBOARDING { "BEGIN_ONBOARDING" };

    /** Hears BEGIN_ONBOARDING, which changes nothing: this product has no introduction to show. */
    void messageReceived (const ZELMessage* message) override;

    ZELActionableIssueView* getActionableIssueView() const noexcept { return mActionableIssueView.get(); }

protected:
    /** Moves each overlay, in list order, to the front, keeping its visibility. */
    void bringOverlaysToFront();

    std::unique_ptr<ZELActionableIssueView> mActionableIssueView;

    /** The overlays, not owned, in the order they are brought to the front. */
    std::list<juce::Component*> mOverlays;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELMainViewBase)
};
