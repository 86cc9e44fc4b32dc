#pragma once

#include "services/ZELIssues.h"
#include "ui/controls/ZELButton.h"
#include "ui/toolkit/ZELSvg.h"
#include "ui/views/ZELChangelogViewport.h"
#include "ui/views/ZELFloatingPanelBase.h"

/** The pop-up of the actionable issues: one card per queued issue (icon, texts, the issue's
    buttons, a close cross and, with two or more issues, a "2/3" navigator), the active issue's
    card shown, or a default card ("Orvel Filter v1.4.0", "You're up to date!") when none
    matches. It follows the queue through the bus and hides when the queue empties.

    Message thread only. A button's action may change the queue, which runs update() from inside
    the action; the card whose action runs is busy and is not deleted until a later update. */
class ZELActionableIssueView : public ZELFloatingPanelBase
{
public:
    /** One card. */
    class Panel : public ZELComponent
    {
    public:
        /** The active issue's position and the number of issues, with previous and next arrows;
            empty and without arrows below two issues. */
        class IssueNavigator : public ZELComponent
        {
        public:
            explicit IssueNavigator (ZELProcessorInterface* processorInterface);
            ~IssueNavigator() override;

            void paint (juce::Graphics& g) override;
            void resized() override;

            /** "position/count", empty below two issues. */
            juce::String getText() const;

            std::unique_ptr<ZELButton> mPreviousButton;
            std::unique_ptr<ZELButton> mNextButton;
        };

        Panel (ZELProcessorInterface* processorInterface, std::shared_ptr<ZELIssues::IssueBase> issue);
        ~Panel() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** The texts the card shows: title, message and prompt. */
        juce::String getTitle() const;
        juce::String getMessage() const;
        juce::String getPrompt() const;

        /** The largest of INTERTEXT_BASE, _SM, _XSM whose one-line width (rounded up) fits;
            INTERTEXT_XSM when none does. */
        static juce::Font pickFittingFont (const juce::String& text, int availableWidth);

        juce::Path mCardPath;
        ZELSvg mIcon;
        juce::OwnedArray<ZELButton> mButtons;
        std::unique_ptr<ZELButton> mCloseButton;
        std::unique_ptr<IssueNavigator> mNavigator;
        std::unique_ptr<ZELChangelogViewport> mChangelog;
        std::shared_ptr<ZELIssues::IssueBase> mIssue;
        bool mIsBusy = false;

    private:
        void addIssueButton (const juce::String& label, std::function<bool()> action);
        void addCloseButton (const juce::String& label);
        void hideView();
        bool hasChangelogLayout() const;
    };

    explicit ZELActionableIssueView (ZELProcessorInterface* processorInterface);
    ~ZELActionableIssueView() override;

    /** Rebuilds the cards from the queue and shows the active issue's card. */
    void update();

    void _grabFocusIfVisible();

    void messageReceived (const ZELMessage* message) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The card that shows now, or null. */
    Panel* getShownPanel() const;

    static inline const juce::String SHOW_ACTIONABLE_ISSUE_POPUP { "SHOW_ACTIONABLE_ISSUE_POPUP" };
    static inline const juce::String HIDE_ACTIONABLE_ISSUE_POPUP { "HIDE_ACTIONABLE_ISSUE_POPUP" };
    static inline const juce::String ACTIONABLE_ISSUE_QUEUE_CHANGED { "ACTIONABLE_ISSUE_QUEUE_CHANGED" };

    juce::OwnedArray<Panel> mPanels;
    std::unique_ptr<Panel> mDefaultPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELActionableIssueView)
};
