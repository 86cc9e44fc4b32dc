// The filter view on the real processor: its members (order, looks, tooltips, bounds), their
// bindings, the enablement by mode and low band, the shade, what a mode pick writes and asks of
// the node, and the mode menu against the mode table.
#include "constants/ZELEnvelopeFollowerTooltips.h"
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELOrvelFilterTooltips.h"
#include "constants/ZELSharedEffectTooltips.h"
#include "dsp/filter/ZELFilterModes.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/views/PanelTestSupport.h"
#include "ui/controls/ZELOrvelFilterHelpers.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"
#include "ui/views/ZELOrvelFilterView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Tips = ZELOrvelFilterTooltips;
using Info = ZELOrvelFilterNodeInfo;

namespace
{
/** The processor with its fades written into a log, so a test sees them among the tree writes. */
class FadeLoggingProcessor : public OrvelFilterAudioProcessor
{
public:
    // Logged before the base call, so "fade-out" lands in the log ahead of the mode write that
    // follows the wait. The expected strings in modeSwitchCases depend on this order.
    void waitForFadeout() override
    {
        log.add ("fade-out");
        OrvelFilterAudioProcessor::waitForFadeout();
    }

    // Logged before the base fade-in, so the mapping writes that come after the fade-in sit after
    // it in the log, where the expected strings put them.
    void fadeIn() override
    {
        log.add ("fade-in");
        OrvelFilterAudioProcessor::fadeIn();
    }

    // Shared with ModeWriteLogger, which appends tree writes to this same array. Fades and writes
    // therefore interleave in the order they happen. A test clears it just before the pick it
    // means to record.
    juce::StringArray log;
};

/** Logs the writes of the mode and the two mappings the mode menu may switch. */
struct ModeWriteLogger : juce::ValueTree::Listener
{
    // Holds references only, so both the tree and the log must outlive the logger. The mode-switch
    // test makes sure of this by scoping the logger in a block that ends before the log is read.
    ModeWriteLogger (juce::ValueTree& treeToWatch, juce::StringArray& logToFill) : tree (treeToWatch), log (logToFill)
    {
        tree.addListener (this);
    }

    // Removing the listener here means that tree writes made after the logger's scope ends never
    // reach the log, such as those from applyModeChangeRequests.
    ~ModeWriteLogger() override { tree.removeListener (this); }

    // Records each write as name=value, reading the value back from the tree. A ValueTree only
    // notifies when a property's value actually changes, so a mapping set to the value it already
    // has leaves no entry. That is why the expected strings list only the mappings that change.
    // Writes of any other property are ignored.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property == Info::FilterModePropertyIdentifier || property == Info::MorphCurrentMappingPropertyIdentifier
            || property == Info::NormResonanceCurrentMappingPropertyIdentifier)
            log.add (property.toString() + "=" + tree.getProperty (property).toString());
    }

    // The listener is added to this very tree object, and removeListener in the destructor is
    // called on the same one.
    juce::ValueTree& tree;
    juce::StringArray& log;
};

/** The filter view built as the editor builds it: node 3, preset bar, meters, at the base size;
    connected unless asked not to. */
struct FilterViewRig
{
    // The steps run as the editor runs them: the node id first, then the preset bar and the
    // meters, which both name node 3. With connect false the view is left unbound, so the first
    // test can see the members before connectToNode adds the three sliders.
    explicit FilterViewRig (bool connect = true)
    {
        // This must be the processor's filter node: the binding test expects every control's node
        // list to be {3} and the response to hold rig.node().
        view.mNodeId = 3;
        view.setPresetBar (std::make_unique<ZELEffectPanelPresetBar> (&processor, &view, view.mGlobalOptionsConfig));
        view.mInputMeter->setNodeAndIO (3, ZELMiniMeterTarget::Input);
        view.mOutputMeter->setNodeAndIO (3, ZELMiniMeterTarget::Output);

        if (connect)
            view.connectToNode();

        // The base size. The member bounds in the first test and the shade's probe pixels are all
        // in these units.
        view.setSize (746, 431);
    }

    ZELOrvelFilterNode& node() { return *processor.getFilterNode(); }
    juce::ValueTree& tree() { return node().getPropertyTree(); }
    // slot is one of the node's slot constants, such as MorphSlot. The returned pointer is
    // dereferenced without a check.
    ZELParameter& parameter (int slot) { return *node().getParameterHandler().getParameter (slot); }

    void setMapped (int slot, float mapped)
    {
        auto& p = parameter (slot);
        // Sets a parameter by its mapped value, converted into the 0 to 1 position that setValue
        // takes. For example, were the range -1 to 1 with no skew, -0.6 would become 0.2. The
        // result depends on the mapping active at the time of the call.
        p.setValue ((float) p.getCurrentMapping().range.convertTo0to1 (mapped));
    }

    /** A user's pick in the mode menu, as the combo box reports it (listeners, then onChange). */
    void pickMode (int mode) { view.mFilterModeDropdown->mDropdownBase->setSelectedId (mode + 1, juce::sendNotificationSync); }

    // Member order sets construction order: root, then the processor, then the view, which takes
    // the processor's address. Destruction runs the other way, so the view goes before the
    // processor it points at.
    orveltest::ScopedVarnockRoot root;
    FadeLoggingProcessor processor;
    ZELOrvelFilterView view { &processor, ZELEffectPanelType::Effect };
};

/** A left click at the component's centre, as JUCE hands it to the component. */
void click (juce::Component& component)
{
    // Calls mouseDown directly rather than going through the desktop, so only the component's own
    // handler runs and no mouseUp follows. The state checked after a click therefore comes from
    // the press alone.
    const auto centre = component.getLocalBounds().toFloat().getCentre();
    // The arguments are pressure 1; zero orientation, rotation and tilts; the component as both
    // event component and originator; the same point as position and mouse-down position; and one
    // click with no drag.
    component.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys::leftButtonModifier,
                           1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), centre,
                           juce::Time::getCurrentTime(), 1, false });
}

//==============================================================================
TEST (FilterView, CreatesItsMembersInOrderAtTheirBoundsAndAddsTheSlidersOnlyWhenConnected)
{
    // Left unconnected, so the three sliders can be shown to be absent before connectToNode runs
    // further down.
    FilterViewRig rig (false);
    auto& v = rig.view;

    struct Member
    {
        const char* name;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // The order the view creates them in; later ones lie above earlier ones.
    const Member members[] {
        { "backplate", v.mBackplate.get(), { 0, 0, 746, 431 } },
        { "input meter", v.mInputMeter.get(), { 174, 406, 29, 20 } },
        { "output meter", v.mOutputMeter.get(), { 543, 406, 29, 20 } },
        { "input send", v.mInputSendButton.get(), { 148, 405, 20, 20 } },
        { "limiter", v.mLimiterButton.get(), { 708, 405, 20, 20 } },
        { "mode dropdown", v.mFilterModeDropdown.get(), { 286, 35, 174, 22 } },
        { "cutoff", v.mCutoffKnob.get(), { 301, 244, 144, 108 } },
        { "morph", v.mMorphKnob.get(), { 158, 244, 144, 108 } },
        { "resonance", v.mResonanceKnob.get(), { 444, 244, 144, 108 } },
        { "spread", v.mSpreadKnob.get(), { 38, 280, 110, 89 } },
        { "amp mod", v.mAmpModKnob.get(), { 598, 280, 110, 89 } },
        { "low crossover", v.mLowCrossoverKnob.get(), { 38, 72, 110, 89 } },
        { "low-band power", v.mLowBandBypassButton.get(), { 6, 29, 34, 34 } },
        { "mono lows", v.mMonoLowBandButton.get(), { 46, 174, 95, 21 } },
        { "cutoff follow", v.mCutoffFollowKnob.get(), { 569, 142, 88, 66 } },
        { "morph follow", v.mMorphFollowKnob.get(), { 649, 142, 88, 66 } },
        { "attack", v.mFollowAttackReadout.get(), { 569, 65, 166, 18 } },
        { "release", v.mFollowReleaseReadout.get(), { 569, 86, 166, 18 } },
        { "tune", v.mTuneButton.get(), { 338, 360, 70, 20 } },
        { "response", v.mResponse.get(), { 186, 56, 374, 171 } },
        { "preset bar", v.mPresetBar.get(), { 0, 1, 746, 26 } },
    };

    // Starts below any real index. Each member's child index must exceed the one before it, which
    // checks the creation order listed above, since JUCE appends a newly added child at the top of
    // the z-order.
    int previousIndex = -1;

    for (const auto& member : members)
    {
        SCOPED_TRACE (member.name);
        // ASSERT stops the test at once. With a wrong parent, getIndexOfChildComponent would
        // return -1 and the order checks below would mislead.
        ASSERT_EQ (member.component->getParentComponent(), &v);
        EXPECT_TRUE (member.component->isVisible());
        EXPECT_EQ (member.component->getBounds(), member.bounds);

        const auto index = v.getIndexOfChildComponent (member.component);
        EXPECT_GT (index, previousIndex);
        previousIndex = index;
    }

    // These three exist from construction but have no parent until connectToNode adds them.
    const ZELKnobContainer* sliders[] { v.mInputGainKnob.get(), v.mOutputGainKnob.get(), v.mDryWetKnob.get() };

    for (auto* slider : sliders)
        EXPECT_EQ (slider->getParentComponent(), nullptr);

    v.connectToNode();

    // Above every member, in this order (their shadows join beneath them), at the frame's places.
    for (auto* slider : sliders)
    {
        // previousIndex carries on from the last member, so the sliders must lie above the preset
        // bar and in the listed order.
        const auto index = v.getIndexOfChildComponent (slider);
        EXPECT_GT (index, previousIndex);
        previousIndex = index;
    }

    // Counted after the first connect, so the second connectToNode can be shown to add no
    // children.
    const auto count = v.getNumChildComponents();
    EXPECT_EQ (v.mInputGainKnob->getBounds(), juce::Rectangle<int> (9, 405, 130, 22));
    EXPECT_EQ (v.mOutputGainKnob->getBounds(), juce::Rectangle<int> (569, 405, 130, 22));
    EXPECT_EQ (v.mDryWetKnob->getBounds(), juce::Rectangle<int> (215, 406, 317, 20));

    // Connecting again rebinds without adding anything.
    v.connectToNode();
    EXPECT_EQ (v.getNumChildComponents(), count);
}

TEST (FilterView, MembersHaveTheirStylesAndTooltips)
{
    FilterViewRig rig;
    auto& v = rig.view;

    // Each knob is paired with its style and tooltip. The tooltip also labels a failed style
    // check, naming which knob it was.
    const std::pair<ZELKnobContainer*, std::pair<ZELParameterKnobStyle, juce::String>> knobs[] {
        { v.mCutoffKnob.get(), { MacroSmall, Tips::FilterCutoff } },
        { v.mMorphKnob.get(), { MacroSmall, Tips::FilterMorph } },
        { v.mResonanceKnob.get(), { MacroSmall, Tips::Resonance } },
        { v.mSpreadKnob.get(), { Gear, Tips::Spread } },
        { v.mAmpModKnob.get(), { Gear, Tips::AmpMod } },
        { v.mLowCrossoverKnob.get(), { Gear, Tips::LowCrossoverFreq } },
        { v.mCutoffFollowKnob.get(), { LightSteelMini, Tips::CutoffFollow } },
        { v.mMorphFollowKnob.get(), { LightSteelMini, Tips::MorphFollow } },
        { v.mInputGainKnob.get(), { SliderHorizontalTiny, ZELSharedEffectTooltips::EffectInputGain } },
        { v.mOutputGainKnob.get(), { SliderHorizontalTiny, ZELSharedEffectTooltips::EffectOutputGain } },
        { v.mDryWetKnob.get(), { SliderHorizontalDryWet, ZELSharedEffectTooltips::EffectDryWet } },
    };

    for (const auto& [knob, expected] : knobs)
    {
        EXPECT_EQ (knob->mKnob.mKnobStyle, expected.first) << expected.second;
        EXPECT_EQ (knob->getTooltip(), expected.second);
    }

    // The mode dropdown: flat, centred, no dividers, down arrow or shadow, greys on the arrows.
    auto& dropdown = *v.mFilterModeDropdown;
    // ASSERT on the cast, because every later check dereferences style and a style of another
    // class would leave it null.
    auto* style = dynamic_cast<ZELDD_FlatTextCentered*> (dropdown.mDropdownStyle.get());
    ASSERT_NE (style, nullptr);
    EXPECT_EQ (style->mArrowInset, 0);
    EXPECT_EQ (style->mTextInset, 0);
    EXPECT_EQ (style->mTextJustification, 36);
    EXPECT_EQ (style->mArrowColours.off, Colors::MONO_400);
    EXPECT_EQ (style->mArrowColours.offHover, Colors::MONO_000);
    EXPECT_FALSE (style->mShowDividers);
    EXPECT_FALSE (style->mShowDownArrow);
    EXPECT_FALSE (style->mShadowEnabled);
    // The dropdown's own shadow component is checked as well as the style's flag, and both must be
    // off.
    EXPECT_FALSE (dropdown.mShadow->isShadowEnabled());
    EXPECT_EQ (dropdown.mLeftArrow->getButtonStyleValue(), ZELButtonStyle::FlatSVG);
    // Checks only that an icon was given, without comparing its drawing.
    EXPECT_FALSE (dropdown.mLeftArrow->getButtonStyle().mIcon1.getViewBox().isEmpty());
    EXPECT_TRUE (dropdown.mDropdownBase->mDimTextOnHover);
    EXPECT_TRUE (dropdown.mDropdownBase->mFadeOnChange);
    // The stored value is the mode's number (the item's id less one), not its place in the menu.
    EXPECT_TRUE (dropdown.mDropdownBase->mValueIsItemId);
    // With an offset of 1, a stored mode of 51 selects item id 52. The pickMode helper's mode + 1
    // and the unbound test's setSelectedId (52) rely on this.
    EXPECT_EQ (dropdown.mDropdownBase->mItemIdOffset, 1);
    EXPECT_EQ (dropdown.mDropdownBase->getTooltip(), Tips::FilterMode);

    // The low-band power button: flat icon, purple while the low band runs, grey while bypassed.
    auto& power = *v.mLowBandBypassButton;
    EXPECT_EQ (power.getButtonStyleValue(), ZELButtonStyle::FlatSVG);
    EXPECT_FALSE (power.getButtonStyle().mIcon1.getViewBox().isEmpty());
    const auto& colours = power.getButtonStyle().mColours;
    EXPECT_EQ (colours.off, Colors::PURPS_200);
    EXPECT_EQ (colours.offHover, Colors::PURPS_100);
    EXPECT_EQ (colours.on, Colors::MONO_400);
    // The hover colour keeps MONO_400's alpha, so only its RGB comes from MONO_300.
    EXPECT_EQ (colours.onHover, Colors::MONO_300.withAlpha (Colors::MONO_400.getAlpha()));
    // A quarter turn while on, which is the bypassed state, and upright while off. The click test
    // reads the same rotation back from mIcon1.
    EXPECT_FLOAT_EQ (power.mIconAngleOn, juce::MathConstants<float>::halfPi);
    EXPECT_FLOAT_EQ (power.mIconAngleOff, 0.0f);
    EXPECT_EQ (power.getTooltip(), Tips::LowBandBypass);

    const std::tuple<ZELButton*, const char*, juce::String> textButtons[] {
        { v.mMonoLowBandButton.get(), "Mono Lows", Tips::MonoLowBandActive },
        { v.mTuneButton.get(), "Tune", Tips::CutoffTune },
    };

    for (const auto& [button, text, tooltip] : textButtons)
    {
        EXPECT_EQ (button->getButtonStyleValue(), ZELButtonStyle::NeumorphicText);
        EXPECT_EQ (button->getButtonText(), text);
        EXPECT_TRUE (button->getClickingTogglesState());
        // ASSERT because the next line dereferences the shadow.
        ASSERT_NE (button->getButtonStyle().mShadow, nullptr);
        EXPECT_EQ (button->getButtonStyle().mShadow->getShadowMode(), 19);
        EXPECT_EQ (button->getTooltip(), tooltip);
    }

    // The follower readouts: their ranges and skews, the time texts, the defaults to reset to.
    struct Readout
    {
        ZELValueReadoutSlider* readout;
        const char* label;
        double start, end, skew;
        float defaultValue;
        juce::String tooltip;
    };

    // Values are in seconds. Attack spans 0.1 ms to 0.5 s with skew 0.5 and resets to 5 ms.
    // Release spans 1 ms to 1 s with skew 0.25 and resets to 250 ms.
    const Readout readouts[] {
        { v.mFollowAttackReadout.get(), "Attack", 0.0001, 0.5, 0.5, 0.005f, ZELEnvelopeFollowerTooltips::Attack },
        { v.mFollowReleaseReadout.get(), "Release", 0.001, 1.0, 0.25, 0.25f, ZELEnvelopeFollowerTooltips::Release },
    };

    for (const auto& r : readouts)
    {
        SCOPED_TRACE (r.label);
        const auto& slider = r.readout->mSlider;
        EXPECT_DOUBLE_EQ (slider.getMinimum(), r.start);
        EXPECT_DOUBLE_EQ (slider.getMaximum(), r.end);
        EXPECT_DOUBLE_EQ (slider.getSkewFactor(), r.skew);
        EXPECT_DOUBLE_EQ (slider.getInterval(), 0.0);
        EXPECT_FALSE (slider.isSymmetricSkew());
        EXPECT_EQ (r.readout->mLookAndFeel.mLabelText, r.label);
        EXPECT_EQ (r.readout->mLookAndFeel.mLabelColour, Colors::MONO_300);
        // Both readouts share one time text, so 0.005 shows as "5.00 ms" on either.
        EXPECT_EQ (r.readout->mLookAndFeel.mValueToText (0.005f, true), "5.00 ms");
        EXPECT_TRUE (r.readout->mHasDefaultValue);
        EXPECT_FLOAT_EQ (r.readout->mDefaultValue, r.defaultValue);
        EXPECT_EQ (r.readout->mSlider.getTooltip(), r.tooltip);
    }

    EXPECT_FALSE (v.mResponse->mShadow->isShadowEnabled());
    EXPECT_EQ (v.getSubPresetGroupName(), "Orvel Filter");
}

TEST (FilterView, ConnectingBindsEveryControlToTheNode)
{
    FilterViewRig rig;
    auto& v = rig.view;

    // Each parameter ID is the node's prefix followed by the parameter's name, as the loop below
    // builds it.
    const std::pair<ZELKnobContainer*, const char*> knobs[] {
        { v.mInputGainKnob.get(), "InputGain" }, { v.mOutputGainKnob.get(), "OutputGain" }, { v.mDryWetKnob.get(), "DryWet" },
        { v.mCutoffKnob.get(), "Cutoff" }, { v.mResonanceKnob.get(), "NormResonance" }, { v.mSpreadKnob.get(), "Spread" },
        { v.mMorphKnob.get(), "Morph" }, { v.mAmpModKnob.get(), "AmpMod" }, { v.mLowCrossoverKnob.get(), "LowCrossoverFreq" },
        { v.mCutoffFollowKnob.get(), "CutoffFollow" }, { v.mMorphFollowKnob.get(), "MorphFollow" },
    };

    for (const auto& [knob, id] : knobs)
        EXPECT_EQ (knob->getBoundParameterID(), juce::String ("ZELOrvelFilterNode_Main_") + id);

    const std::pair<ZELValueTreeControlBase*, juce::Identifier> properties[] {
        { v.mFilterModeDropdown->mDropdownBase.get(), Info::FilterModePropertyIdentifier },
        { v.mLowBandBypassButton.get(), Info::LowBandBypassPropertyIdentifier },
        { v.mMonoLowBandButton.get(), Info::MonoLowBandActivePropertyIdentifier },
        { v.mFollowAttackReadout.get(), Info::FollowAttackPropertyIdentifier },
        { v.mFollowReleaseReadout.get(), Info::FollowReleasePropertyIdentifier },
        { v.mTuneButton.get(), Info::CutoffCurrentMappingPropertyIdentifier },
        { v.mInputSendButton.get(), Info::InputSendModePropertyIdentifier },
        { v.mLimiterButton.get(), Info::OutputLimiterModePropertyIdentifier },
    };

    for (const auto& [control, property] : properties)
    {
        EXPECT_EQ (control->mPropertyID, property) << property.toString();
        // Each tree-bound control is bound to node 3 and to no other node.
        EXPECT_EQ (control->mNodeIDs, juce::Array<int> { 3 }) << property.toString();
    }

    EXPECT_EQ (v.mResponse->getNode(), &rig.node());
    // The tune button writes CutoffCurrentMapping, and the cutoff parameter is expected to keep
    // its value when that mapping switches.
    EXPECT_TRUE (rig.parameter (ZELOrvelFilterNode::CutoffSlot).keepsValueAcrossMappings());

    // The controls show the node's values: the default mode "Morph 24", attack 5 ms.
    EXPECT_EQ (v.mFilterModeDropdown->mDropdownBase->getText(), "Morph 24");
    // Near rather than equal, because the stored 0.005f is a float and the slider holds a double.
    EXPECT_NEAR (v.mFollowAttackReadout->mSlider.getValue(), 0.005, 1.0e-6);
    // On means bypassed, so by default the low band is bypassed, as the next test's opening checks
    // confirm.
    EXPECT_TRUE (v.mLowBandBypassButton->getToggleState());

    // A sub-preset or preset load writes the tree: the bound controls follow.
    rig.tree().setProperty (Info::FilterModePropertyIdentifier, 51, nullptr);
    // Mode 51 shows as "Phaser 2 +" from the tree write alone, with no pick in the menu.
    EXPECT_EQ (v.mFilterModeDropdown->mDropdownBase->getText(), "Phaser 2 +");
}

//==============================================================================
struct EnablementCase
{
    int mode;
    bool morphEnabled;
};

// Morph and morph follow exactly for the rows that use the morph: the morphing and creative modes
// but the two series ones, the formants, the shifting and filtered combs and the phasers.
const EnablementCase enablementCases[] {
    { -1, false }, { 0, false }, { 16, false }, { 17, true }, { 28, true }, { 29, false }, { 30, false }, { 37, true },
    { 38, false }, { 41, false }, { 42, true }, { 50, true }, { 51, true }, { 58, true }, { ZELFilterModes::numModes, false },
};

TEST (FilterView, EnablementFollowsTheModeAndTheLowBandAfterEveryLoad)
{
    FilterViewRig rig;
    auto& v = rig.view;
    // The checks run right after each postMessage, so the view must have acted on the message by
    // the time the call returns.
    auto& bus = *rig.processor.getMessageManagerInterface();
    // Counts the loads so the message can alternate between the two kinds.
    int loads = 0;

    // Each of the 15 mode cases runs under both low-band states, 30 loads in all.
    for (const auto lowBandBypassed : { true, false })
    {
        for (const auto& c : enablementCases)
        {
            SCOPED_TRACE ("mode " + juce::String (c.mode) + (lowBandBypassed ? ", low band bypassed" : ", low band on"));

            // A load writes the tree (the node does not hold the mode to the table here) and
            // then announces itself; whole and sub-preset loads alternate.
            rig.tree().setProperty (Info::FilterModePropertyIdentifier, c.mode, nullptr);
            rig.tree().setProperty (Info::LowBandBypassPropertyIdentifier, lowBandBypassed, nullptr);
            // ++loads makes the first message SUB_PRESET_LOAD_FINISHED (1 is odd), the second
            // PRESET_LOAD_FINISHED, and so on.
            bus.postMessage (++loads % 2 == 0 ? "PRESET_LOAD_FINISHED" : "SUB_PRESET_LOAD_FINISHED");

            // The static rule is checked directly as well as through its effect on the two knobs.
            EXPECT_EQ (ZELOrvelFilterView::modeUsesMorph (c.mode), c.morphEnabled);
            EXPECT_EQ (v.mMorphKnob->isEnabled(), c.morphEnabled);
            EXPECT_EQ (v.mMorphFollowKnob->isEnabled(), c.morphEnabled);
            // The low-band controls follow the bypass flag alone, whatever the mode, including
            // modes outside the table.
            EXPECT_EQ (v.mLowCrossoverKnob->isEnabled(), ! lowBandBypassed);
            EXPECT_EQ (v.mMonoLowBandButton->isEnabled(), ! lowBandBypassed);

            // Everything else stays enabled.
            for (auto* other : std::initializer_list<juce::Component*> { v.mCutoffKnob.get(), v.mResonanceKnob.get(), v.mFilterModeDropdown.get(),
                                                                         v.mLowBandBypassButton.get(), v.mResponse.get(), v.mDryWetKnob.get() })
                EXPECT_TRUE (other->isEnabled());
        }
    }

    // Another message leaves the enablement alone (the last case, 59, disabled the morph).
    rig.tree().setProperty (Info::FilterModePropertyIdentifier, 18, nullptr);
    bus.postMessage ("PRESET_SAVED");
    // So neither the write of 18 nor the saved message changed the enablement left by the last
    // load.
    EXPECT_FALSE (v.mMorphKnob->isEnabled());

    // A disabled panel disables all but the backplate, whatever the mode.
    v.mIsDisabled = true;
    rig.tree().setProperty (Info::FilterModePropertyIdentifier, 18, nullptr);
    v.verifyEnablementStates();

    // Only the backplate stays enabled. Every other child is disabled, including the sliders added
    // on connecting.
    for (auto* child : v.getChildren())
        EXPECT_EQ (child->isEnabled(), child == v.mBackplate.get());
}

TEST (FilterView, ModePicksAndLowBandClicksUpdateTheEnablementAtOnce)
{
    FilterViewRig rig;
    auto& v = rig.view;

    // The default: "Morph 24" with the low band bypassed.
    EXPECT_TRUE (v.mMorphKnob->isEnabled());
    EXPECT_FALSE (v.mLowCrossoverKnob->isEnabled());
    EXPECT_FALSE (v.mMonoLowBandButton->isEnabled());

    // The picks alternate between modes without and with the morph, so each pick must flip both
    // knobs. Modes 39 and 55 do not appear in the load cases.
    for (const auto& [mode, enabled] : { std::pair { 29, false }, { 42, true }, { 39, false }, { 55, true }, { 3, false } })
    {
        rig.pickMode (mode);
        // The pick stores the mode number itself, not the item's place in the menu.
        EXPECT_EQ ((int) rig.tree().getProperty (Info::FilterModePropertyIdentifier), mode);
        EXPECT_EQ (v.mMorphKnob->isEnabled(), enabled) << mode;
        EXPECT_EQ (v.mMorphFollowKnob->isEnabled(), enabled) << mode;
    }

    // The power button turns the low band on: the controls wake, the icon turns back.
    click (*v.mLowBandBypassButton);
    // The first click clears the bypass flag, because the default has it set.
    EXPECT_FALSE ((bool) rig.tree().getProperty (Info::LowBandBypassPropertyIdentifier));
    EXPECT_TRUE (v.mLowCrossoverKnob->isEnabled());
    EXPECT_TRUE (v.mMonoLowBandButton->isEnabled());
    EXPECT_FLOAT_EQ (v.mLowBandBypassButton->getButtonStyle().mIcon1.mRotation, 0.0f);

    click (*v.mLowBandBypassButton);
    EXPECT_TRUE ((bool) rig.tree().getProperty (Info::LowBandBypassPropertyIdentifier));
    EXPECT_FALSE (v.mLowCrossoverKnob->isEnabled());
    EXPECT_FALSE (v.mMonoLowBandButton->isEnabled());
    EXPECT_FLOAT_EQ (v.mLowBandBypassButton->getButtonStyle().mIcon1.mRotation, juce::MathConstants<float>::halfPi);
}

TEST (FilterView, ShadesTheLowBandColumnWhileTheLowBandIsBypassed)
{
    FilterViewRig rig;
    auto& v = rig.view;
    // A colour the shade visibly changes. The expected colour is MONO_900 at alpha 0x40 laid over
    // it.
    const auto background = juce::Colour (0xff80a0c0);

    // Paints only paintOverChildren onto a full-size image, so no child's drawing can hide the
    // shade or mimic it.
    const auto paintOver = [&]
    {
        return orveltest::paintImage (746, 431, [&] (juce::Graphics& g)
        {
            g.fillAll (background);
            v.paintOverChildren (g);
        });
    };

    const auto shaded = paintOver();
    const auto expected = background.overlaidWith (Colors::MONO_900.withAlpha ((juce::uint8) 0x40));

    // The shade covers x 11 to 176, starts below y 34 and reaches y 227, with rounded corners.
    // (176, 227) lies outside although each of its coordinates is inside the range.
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 90, 130), expected));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 11, 130), expected));     // left edge
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 176, 130), expected));    // right edge
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 90, 227), expected));     // bottom edge
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 177, 130), background));  // just outside
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 90, 34), background));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 10, 35), background));    // cut by the radius-8 corner
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shaded, 176, 227), background));

    // Turning the low band on removes the shade.
    click (*v.mLowBandBypassButton);
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (paintOver(), 90, 130), background));
}

//==============================================================================
struct ModeSwitchCase
{
    const char* name;
    int from, to;
    const char* writes;       // what the pick writes, in order, between and after the fades
    bool morphReset;          // Morph is 0 at the next block
    bool resonanceRequest;    // the resonance becomes |its value before| at the next block
};

// Each expected string is the log in order: the fade-out, the mode write, the fade-in, then any
// mapping writes. A mapping already right for the new mode is not written, so comb to comb and
// phaser to phaser write no mapping at all.
const ModeSwitchCase modeSwitchCases[] {
    { "MorphToPhaser", 18, 51, "fade-out FilterMode=51 fade-in MorphCurrentMapping=1 NormResonanceCurrentMapping=1", true, true },
    { "BasicToComb", 2, 38, "fade-out FilterMode=38 fade-in NormResonanceCurrentMapping=1", false, true },
    { "PhaserToPhaser", 51, 58, "fade-out FilterMode=58 fade-in", false, false },
    { "CombToComb", 38, 50, "fade-out FilterMode=50 fade-in", false, false },
    { "PhaserToComb", 55, 40, "fade-out FilterMode=40 fade-in MorphCurrentMapping=0", true, false },
    { "CombToPhaser", 42, 52, "fade-out FilterMode=52 fade-in MorphCurrentMapping=1", true, false },
    { "CombToBasic", 40, 0, "fade-out FilterMode=0 fade-in NormResonanceCurrentMapping=0", false, true },
    { "PhaserToFormant", 58, 37, "fade-out FilterMode=37 fade-in MorphCurrentMapping=0 NormResonanceCurrentMapping=0", true, true },
    { "BasicToMorph", 16, 17, "fade-out FilterMode=17 fade-in", false, false },
};

// Lets gtest name a case by its name when it reports a failure, instead of dumping the struct's
// bytes.
void PrintTo (const ModeSwitchCase& c, std::ostream* os) { *os << c.name; }

class FilterViewModeSwitch : public ::testing::TestWithParam<ModeSwitchCase>
{
};

TEST_P (FilterViewModeSwitch, WritesTheModeInAFadeThenOnlyTheMappingsThatChange)
{
    const auto& c = GetParam();
    FilterViewRig rig;
    auto& node = rig.node();

    // Starts the node in the first mode and applies its requests at once, so the mapping writes of
    // that switch happen before the log is cleared.
    node.selectFilterMode (c.from);
    node.applyModeChangeRequests();

    const auto bipolarBefore = ZELFilterModes::infoFor (c.from).bipolarResonance;
    // Negative only when the old mode's resonance is bipolar. A resonance request then shows as
    // the sign dropped, -0.6 becoming 0.6. From a unipolar mode, 0.3 stays 0.3 either way.
    const float resonanceBefore = bipolarBefore ? -0.6f : 0.3f;
    // Set after the first mode's mappings are applied, so the values pass through the mappings the
    // pick will switch away from.
    rig.setMapped (ZELOrvelFilterNode::MorphSlot, 0.5f);
    rig.setMapped (ZELOrvelFilterNode::NormResonanceSlot, resonanceBefore);

    rig.processor.log.clear();
    {
        // Scoped so the logger stops listening before the log is read and before
        // applyModeChangeRequests below, whose writes are not part of the expected string.
        const ModeWriteLogger logger (rig.tree(), rig.processor.log);
        rig.pickMode (c.to);
    }

    // Joined with single spaces to match the form of the case's string.
    EXPECT_EQ (rig.processor.log.joinIntoString (" "), c.writes);

    // What the next block does with the requests.
    node.applyModeChangeRequests();
    // A reset morph reads 0; otherwise the 0.5 set earlier survives the switch.
    EXPECT_NEAR (rig.parameter (ZELOrvelFilterNode::MorphSlot).getMappedValue(), c.morphReset ? 0.0f : 0.5f, 1.0e-4f);
    EXPECT_NEAR (rig.parameter (ZELOrvelFilterNode::NormResonanceSlot).getMappedValue(),
                 c.resonanceRequest ? std::abs (resonanceBefore) : resonanceBefore, 1.0e-4f);

    // The tool's path ends in the same mappings.
    FilterViewRig other (false);
    other.node().selectFilterMode (c.from);
    other.node().selectFilterMode (c.to);

    for (const auto& id : { Info::MorphCurrentMappingPropertyIdentifier, Info::NormResonanceCurrentMappingPropertyIdentifier })
        EXPECT_EQ (other.tree().getProperty (id), rig.tree().getProperty (id)) << id.toString();
}

// The generator names each instance after its case, so the names must be distinct and hold only
// letters, digits or underscores, as these do.
INSTANTIATE_TEST_SUITE_P (FilterView, FilterViewModeSwitch, ::testing::ValuesIn (modeSwitchCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FilterView, AModeOutsideTheTableWantsBothMappingsUnipolar)
{
    FilterViewRig rig (false);
    auto& node = rig.node();

    for (const int mode : { -1, ZELFilterModes::numModes })
    {
        // Reset to mode 55 on each pass, so both mappings start at 1 as in the phaser cases above,
        // and a result of 0 must come from the out-of-table mode.
        node.selectFilterMode (55);
        // Called directly, so no mode write or request step stands between the switch and the
        // checks.
        node.switchMappingsForMode (mode);
        EXPECT_EQ ((int) rig.tree().getProperty (Info::MorphCurrentMappingPropertyIdentifier), 0) << mode;
        EXPECT_EQ ((int) rig.tree().getProperty (Info::NormResonanceCurrentMappingPropertyIdentifier), 0) << mode;
    }
}

TEST (FilterView, WithoutItsNodeAPickAndAClickChangeNothingElse)
{
    orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    ZELOrvelFilterView view (&processor, ZELEffectPanelType::Effect);
    view.mNodeId = 77;   // no such node
    // Connecting with an unknown id binds nothing: the response gets no node and the sliders are
    // never added.
    view.connectToNode();
    view.setSize (746, 431);

    EXPECT_EQ (view.mResponse->getNode(), nullptr);
    EXPECT_EQ (view.mDryWetKnob->getParentComponent(), nullptr);

    // Id 52 stores mode 51, a phaser that uses the morph. With nothing bound, neither the tree nor
    // the morph knob follows.
    view.mFilterModeDropdown->mDropdownBase->setSelectedId (52, juce::sendNotificationSync);
    click (*view.mLowBandBypassButton);
    EXPECT_FALSE (view.mMorphKnob->isEnabled());   // the unbound mode reads as 0
    // 0 is the default mode's morph mapping. A phaser pick reaching the node would have written 1,
    // as in MorphToPhaser.
    EXPECT_EQ ((int) processor.getFilterNode()->getPropertyTree().getProperty (Info::MorphCurrentMappingPropertyIdentifier), 0);
}

//==============================================================================
TEST (FilterModeMenu, HoldsTheModeTableInSixSubMenus)
{
    orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    ZELDropdownBase dropdown (&processor);
    // Fills the dropdown exactly as the view does, with no view or node involved.
    ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (&dropdown);

    // One item per mode: no extra entries and, together with the id checks below, no duplicates or
    // gaps.
    ASSERT_EQ (dropdown.getNumItems(), ZELFilterModes::numModes);

    // Each item's id is its mode's number plus one (the number stored), its text the mode's name;
    // the sub-menus place the items, not the numbers.
    std::set<int> ids;

    for (int index = 0; index < ZELFilterModes::numModes; ++index)
    {
        // The id less one gives the mode. The index is only the item's place in the flattened
        // menu.
        const auto mode = dropdown.getItemId (index) - 1;
        ASSERT_TRUE (mode >= 0 && mode < ZELFilterModes::numModes) << index;
        // insert returns false for a mode already seen, which catches two items with the same id.
        EXPECT_TRUE (ids.insert (mode).second) << mode;
        EXPECT_EQ (dropdown.getItemText (index), ZELFilterModes::modes[(size_t) mode].name);
    }

    EXPECT_TRUE (dropdown.mValueIsItemId);
    EXPECT_EQ (dropdown.mItemIdOffset, 1);

    // The trailing underscore is there because root already names the ScopedVarnockRoot above.
    auto& root_ = *dropdown.getRootMenu();
    size_t subMenuIndex = 0;

    // Walks the top level in order. subMenuIndex pairs each entry with the table's sub-menu name
    // at the same place, so the order of the groups is checked as well.
    for (juce::PopupMenu::MenuItemIterator top (root_); top.next();)
    {
        const auto& entry = top.getItem();
        // ASSERT before indexing subMenus, so an extra top-level entry stops the test instead of
        // reading past the end.
        ASSERT_LT (subMenuIndex, ZELFilterModes::subMenus.size());
        ASSERT_NE (entry.subMenu, nullptr) << "no top-level items";
        EXPECT_EQ (entry.text, ZELFilterModes::subMenus[subMenuIndex]);
        EXPECT_TRUE (entry.isEnabled);

        // The sub-menu's rows as "id name" with "-" for a separator, against the table's rows.
        juce::StringArray shown, expected;

        for (juce::PopupMenu::MenuItemIterator items (*entry.subMenu); items.next();)
        {
            const auto& item = items.getItem();
            shown.add (item.isSeparator ? "-" : juce::String (item.itemID) + " " + item.text);

            if (! item.isSeparator)
            {
                EXPECT_TRUE (item.isEnabled);
                EXPECT_FALSE (item.isTicked);
            }
        }

        // Rebuilds the expected rows from the table in mode order. Within a group, the menu must
        // list modes by rising number, with a separator wherever a row asks for one before it.
        for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        {
            const auto& row = ZELFilterModes::modes[(size_t) mode];

            if (std::strcmp (row.subMenu, ZELFilterModes::subMenus[subMenuIndex]) != 0)
                continue;

            if (row.separatorBefore)
                expected.add ("-");

            expected.add (juce::String (mode + 1) + " " + row.name);
        }

        EXPECT_EQ (shown, expected) << entry.text;

        // No separator first, last or twice in a row.
        ASSERT_FALSE (shown.isEmpty());
        EXPECT_NE (shown[0], "-");
        EXPECT_NE (shown[shown.size() - 1], "-");

        for (int i = 1; i < shown.size(); ++i)
            EXPECT_FALSE (shown[i] == "-" && shown[i - 1] == "-") << entry.text;

        ++subMenuIndex;
    }

    // Every group in the table appeared once, with none left over.
    EXPECT_EQ (subMenuIndex, ZELFilterModes::subMenus.size());

    // The six groups as the menu shows them.
    juce::StringArray groups;
    for (juce::PopupMenu::MenuItemIterator top (root_); top.next();)
        groups.add (top.getItem().text);
    EXPECT_EQ (groups.joinIntoString (","), "Basic,Morphing,Creative,Formant,Comb,Phaser");
}

TEST (FilterModeMenu, APickStoresTheModeNumber)
{
    FilterViewRig rig;

    auto& base = *rig.view.mFilterModeDropdown->mDropdownBase;

    // Modes from four groups, including mode 0, whose item id is 1.
    for (const auto& [name, mode] : { std::pair { "Phaser 8 -", 58 }, { "LP 6", 0 }, { "Vari-Notch", 36 }, { "Comb +", 38 } })
    {
        // Chosen by its text, as a user does.
        base.setSelectedId (orveltest::findMenuItem (*base.getRootMenu(), name), juce::sendNotificationSync);
        // Each pick stores the mode number, whatever the item's place in its sub-menu.
        EXPECT_EQ ((int) rig.tree().getProperty (Info::FilterModePropertyIdentifier), mode) << name;
        EXPECT_EQ (rig.view.mFilterModeDropdown->mDropdownBase->getText(), name);
    }
}
} // namespace
