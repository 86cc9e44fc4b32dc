/*
 * Builds two gallery sheets. The panel sheet shows the effect panel frame on node 3. Before the
 * panel binds, it moves three parameters and the output limiter mode away from their current
 * values, and after binding it writes still levels into both meters. Its destructor resets those
 * three parameters to their defaults and puts back the saved limiter mode. The overlays sheet
 * queues two sample issues with the issue manager and writes a changelog file for an update issue.
 * It then lays out three issue cards on a dimmed floating backdrop, a credits box and three
 * top-bar buttons.
 */
#include "host/GalleryPanelsSheets.h"

#include "constants/ZELOrvelFilterNodeInfo.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "graph/ZELProcessorNodeBase.h"
#include "host/GallerySheet.h"
#include "core/ZELFolderManager.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELIssues.h"
#include "services/ZELUpdateIssues.h"
#include "ui/views/ZELActionableIssueView.h"
#include "ui/views/ZELCreditsComponent.h"
#include "ui/views/ZELEffectPanelBase.h"
#include "ui/views/ZELEffectPanelPresetBar.h"
#include "ui/views/ZELFloatingPanelBase.h"
#include "ui/views/ZELTopBarButtons.h"

namespace orvelhost
{
namespace
{
/** The frame alone, as the filter view's base: the filter node's group, its own controls bound. */
class GalleryEffectPanel : public ZELEffectPanelBase
{
public:
    using ZELEffectPanelBase::ZELEffectPanelBase;

    void resetNode() override {}

    // The frame's own controls are bound first, so the enablement check that follows sees their
    // bound state.
    void connectToNode() override
    {
        connectFrameControls();
        verifyEnablementStates();
    }

    juce::String getSubPresetGroupName() override { return "Orvel Filter"; }
};

/** Still levels for a meter: the fast level and the clip amount of both channels. */
void setMeter (ZELEffectPanelMiniMeter& meter, float leftDb, float rightDb, float clipAmount)
{
    // These write the ballistics' fast levels directly, index 0 for the left channel and 1 for the
    // right; both channels get the same clip amount.
    meter.mBallistics.mFastLevel[0] = leftDb;
    meter.mBallistics.mFastLevel[1] = rightDb;
    meter.mBallistics.mClipAlpha[0] = clipAmount;
    meter.mBallistics.mClipAlpha[1] = clipAmount;
}

class PanelSheet : public GallerySheetBase
{
public:
    explicit PanelSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Effect panel frame: backplate, preset bar, bottom row, meters at -12 dB (in) and after a clip (out)",
                            746 + 2 * margin, titleHeight + 431 + 2 * margin + labelHeight),
          mPanel (processorInterface)
    {
        // Shown away from their defaults, set before the binding so the controls show them
        // at once; put back when the sheet goes, for the sheets after it.
        if (auto* graph = processorInterface->getAudioGraphManagerInterface())
            mNode = graph->getNodeProcessor (3);

        // Without a graph or node 3, nothing is changed here and the destructor returns at once.
        if (mNode != nullptr)
        {
            // Each value is given in the parameter's mapped units; setMapped converts it to the 0
            // to 1 value that is stored.
            setMapped (0, -3.0f);
            setMapped (1, 0.0f);
            setMapped (2, 0.75f);
            // The old value is saved before it is overwritten. A missing property reads as a void
            // var, which the destructor writes back as it is.
            mLimiterModeBefore = mNode->getPropertyTree().getProperty (ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier);
            mNode->getPropertyTree().setProperty (ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier, 1, nullptr);
        }

        mPanel.mNodeId = 3;
        mPanel.setPresetBar (std::make_unique<ZELEffectPanelPresetBar> (processorInterface, &mPanel, mPanel.mGlobalOptionsConfig));
        mPanel.mInputMeter->setNodeAndIO (3, ZELMiniMeterTarget::Input);
        mPanel.mOutputMeter->setNodeAndIO (3, ZELMiniMeterTarget::Output);
        // The panel binds only after the values above are in place, so its controls show them from
        // the start.
        mPanel.connectToNode();
        mPanel.setBounds (margin, titleHeight, 746, 431);
        addAndMakeVisible (mPanel);

        // The meters are written after binding and layout: input at -12 and -20 dB with no clip,
        // output at 0 and -3 dB with full clip.
        setMeter (*mPanel.mInputMeter, -12.0f, -20.0f, 0.0f);
        setMeter (*mPanel.mOutputMeter, 0.0f, -3.0f, 1.0f);
    }

    void paintSamples (juce::Graphics& g) override
    {
        drawLabel (g, "bottom row: input gain -3 dB, send, meters, dry/wet 75 %, output gain 0 dB, limiter on (purple)",
                   { margin, titleHeight + 431 + 4, 746, labelHeight }, juce::Justification::centredLeft);
    }

    ~PanelSheet() override
    {
        if (mNode == nullptr)
            return;

        // Slots 0 to 2 go back to their defaults rather than to the values they had before the
        // sheet; a slot without a parameter is skipped.
        for (int slot = 0; slot < 3; ++slot)
            if (auto* parameter = mNode->getParameterHandler().getParameter (slot))
                parameter->setValue (parameter->getDefaultValue());

        mNode->getPropertyTree().setProperty (ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier, mLimiterModeBefore, nullptr);
    }

private:
    void setMapped (int slot, float mapped)
    {
        // The mapped value is converted through the current mapping's range. For example, on a
        // linear -24 to 24 range, -3 becomes (-3 + 24) / 48 = 0.4375.
        if (auto* parameter = mNode->getParameterHandler().getParameter (slot))
            parameter->setValue ((float) parameter->getCurrentMapping().range.convertTo0to1 (mapped));
    }

    ZELProcessorNodeBase* mNode = nullptr;
    juce::var mLimiterModeBefore;
    GalleryEffectPanel mPanel;
};

/** An issue with texts and buttons chosen by the sheet. */
class SampleIssue : public ZELIssues::IssueBase
{
public:
    SampleIssue (ZELProcessorInterface* pi, juce::String message, juce::String subMessage, juce::StringArray buttons)
        : IssueBase (pi), mMessage (std::move (message)), mSubMessage (std::move (subMessage)), mButtons (std::move (buttons)) {}

    std::vector<ButtonDescription> getButtonDescriptions() const override
    {
        std::vector<ButtonDescription> result;

        // Each label becomes a button whose action only returns false; the sheet gives the buttons
        // no other behaviour.
        for (const auto& label : mButtons)
            result.push_back ({ label, [] { return false; } });

        return result;
    }

    juce::String getMessageToUser() const override { return mMessage; }
    juce::String getSubMessageToUser() const override { return mSubMessage; }

    juce::String mMessage, mSubMessage;
    juce::StringArray mButtons;
};

class OverlaysSheet : public GallerySheetBase
{
public:
    explicit OverlaysSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Overlays: the dimmed floating panel with issue cards, a changelog card, credits and the top-bar buttons",
                            1230, titleHeight + 470 + 150),
          mBackdrop (processorInterface)
    {
        // Two issues are queued with the processor's issue manager. The first is also kept so that
        // a card can show it.
        auto* issues = processorInterface->getActionableIssueManager();
        mNotice = std::make_shared<SampleIssue> (processorInterface, "Preset not saved", "The file could not be written.",
                                                 juce::StringArray { "Retry", "Show folder", "Details", "Dismiss" });
        issues->addActionableIssue (mNotice, false, false);
        issues->addActionableIssue (std::make_shared<SampleIssue> (processorInterface, "Second", "", juce::StringArray { "OK" }), false, false);

        // The changelog is written only if its folder exists or can be created; the update issue
        // is then made for the same version string.
        const auto changelog = ZELFolderManager::getUpdateChangelog ("1.5.0");

        if (changelog.getParentDirectory().createDirectory())
            changelog.replaceWithText ("1.5.0\nFaster morphing filters.\nA clearer preset bar.\n\n1.4.2\nFixes for the meters.");

        mUpdate = std::make_shared<ZELIssues::DownloadNewVersion> (processorInterface, "1.5.0", false);

        // The backdrop spans the sheet's width less both margins and is 440 px high.
        mBackdrop.setBounds (margin, titleHeight, 1230 - 2 * margin, 440);
        addAndMakeVisible (mBackdrop);

        // The cards take no issue, the first queued issue and the update issue, in that order,
        // which matches the three places below.
        mCards.add (std::make_unique<ZELActionableIssueView::Panel> (processorInterface, nullptr));
        mCards.add (std::make_unique<ZELActionableIssueView::Panel> (processorInterface, mNotice));
        mCards.add (std::make_unique<ZELActionableIssueView::Panel> (processorInterface, mUpdate));

        const juce::Rectangle<int> places[] { { 30, 50, 332, 340 }, { 392, 50, 332, 340 }, { 754, 32, 420, 376 } };

        for (int i = 0; i < mCards.size(); ++i)
        {
            mBackdrop.addAndMakeVisible (mCards[i]);
            // The places' x values count from the sheet's left edge, so the margin is taken off to
            // give backdrop coordinates; their y values already count from the backdrop's top.
            mCards[i]->setBounds (places[i].withX (places[i].getX() - margin));
        }

        // Two credit groups of names are placed below the backdrop, clear of the buttons at x =
        // 420.
        mCredits = std::make_unique<ZELCreditsComponent> (ZELCredits::CreditsList { { { "Design", { "Ada Example", "Ben Sample" } },
                                                                                       { "Testing", { "Cleo Trial", "Dan Check", "Eve Probe" } } } });
        mCredits->setBounds (margin, titleHeight + 460, 360, 90);
        addAndMakeVisible (*mCredits);

        mBell = std::make_unique<ZELTopBarNotificationButton> (processorInterface);
        mTooltipOff = std::make_unique<ZELTopBarTooltipButton> (processorInterface);
        // The two tooltip buttons differ only in toggle state, which is set without notification.
        mTooltipOff->setToggleState (false, juce::dontSendNotification);
        mTooltipOn = std::make_unique<ZELTopBarTooltipButton> (processorInterface);
        mTooltipOn->setToggleState (true, juce::dontSendNotification);

        // The buttons are 24 px squares placed 90 px apart, at x = 420, 510 and 600.
        int x = 420;

        for (auto* button : { (juce::Component*) mBell.get(), (juce::Component*) mTooltipOff.get(), (juce::Component*) mTooltipOn.get() })
        {
            addAndMakeVisible (*button);
            button->setBounds (x, titleHeight + 470, 24, 24);
            x += 90;
        }
    }

    void paintSamples (juce::Graphics& g) override
    {
        drawLabel (g, "credits", { margin, titleHeight + 556, 360, labelHeight }, juce::Justification::centredLeft);

        const char* labels[] { "bell, issues queued", "tooltips off", "tooltips on" };

        for (int i = 0; i < 3; ++i)
            drawLabel (g, labels[i], { 420 - 33 + 90 * i, titleHeight + 500, 90, labelHeight });
    }

private:
    /** The dimmed background of a floating panel without a card of its own. */
    struct Backdrop : ZELFloatingPanelBase
    {
        using ZELFloatingPanelBase::ZELFloatingPanelBase;
        // Only the floating panel's base is painted, so the backdrop draws no card of its own; the
        // cards are added to it as children.
        void paint (juce::Graphics& g) override { paintFloatingPanelBase (g); }
    };

    Backdrop mBackdrop;
    // The sheet keeps its own shared references to the issues it hands to the cards.
    std::shared_ptr<ZELIssues::IssueBase> mNotice, mUpdate;
    juce::OwnedArray<ZELActionableIssueView::Panel> mCards;
    std::unique_ptr<ZELCreditsComponent> mCredits;
    std::unique_ptr<ZELTopBarNotificationButton> mBell;
    std::unique_ptr<ZELTopBarTooltipButton> mTooltipOff, mTooltipOn;
};
} // namespace

std::unique_ptr<juce::Component> createPanelSheet (ZELProcessorInterface* p)    { return std::make_unique<PanelSheet> (p); }
std::unique_ptr<juce::Component> createOverlaysSheet (ZELProcessorInterface* p) { return std::make_unique<OverlaysSheet> (p); }
} // namespace orvelhost
