/*
 * Builds and binds the filter node's effect panel. The constructor creates the mode dropdown, the
 * knobs, the follower readouts, the buttons and the response display. connectToNode binds them all
 * to the node's parameters and tree properties. It must run before the enablement rules can read
 * the bound mode and bypass. A mode pick first asks the node to switch its mappings, then rechecks
 * enablement. Low-band clicks and whole- or sub-preset loads recheck enablement too.
 * paintOverChildren darkens the low-band column while the bypass button is on.
 */
#include "ui/views/ZELOrvelFilterView.h"

#include "constants/ZELEnvelopeFollowerTooltips.h"
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELOrvelFilterTooltips.h"
#include "dsp/filter/ZELFilterModes.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELTextToValue.h"
#include "ui/controls/ZELOrvelFilterHelpers.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"

#include <BinaryData.h>

#include <optional>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Tips = ZELOrvelFilterTooltips;
using Info = ZELOrvelFilterNodeInfo;

namespace
{
// JUCE's halfPi, a 90-degree turn, used as the power icon's angle while bypassed.
constexpr float quarterTurn = juce::MathConstants<float>::halfPi;

std::unique_ptr<ZELKnobContainer> makeKnob (ZELProcessorInterface* processorInterface, const juce::String& tooltip,
                                            std::optional<ZELParameterKnobStyle> style = {})
{
    // Without a style the container keeps its own default style.
    auto knob = std::make_unique<ZELKnobContainer> (processorInterface);

    if (style.has_value())
        knob->setKnobStyle (*style);

    knob->setTooltip (tooltip);
    return knob;
}

/** A toggling text button in the raised text style, its shadow in the low-row mode. */
std::unique_ptr<ZELButton> makeTextButton (ZELProcessorInterface* processorInterface, const juce::String& text,
                                           const juce::String& tooltip)
{
    auto button = std::make_unique<ZELButton> (processorInterface);
    button->setButtonText (text);

    // The shadow mode is set only when the style carries a shadow.
    if (auto& shadow = button->getButtonStyle().mShadow)
        shadow->setShadowMode (19);

    button->setTooltip (tooltip);
    return button;
}

/** A follower time in seconds over [start, end] with its skew, shown in ms below 1 s. */
std::unique_ptr<ZELValueReadoutSlider> makeTimeReadout (ZELProcessorInterface* processorInterface, const juce::String& label,
                                                        double start, double end, double skew, float defaultValue,
                                                        const juce::String& tooltip)
{
    // The readout works in seconds, so the two defaults passed in are in seconds as well.
    auto readout = std::make_unique<ZELValueReadoutSlider> (processorInterface);
    readout->setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    readout->mLookAndFeel.mLabelText = label;
    readout->mLookAndFeel.mLabelColour = Colors::MONO_300;
    // A skew below 1 gives the short times more of the drag. With Attack's 0.0001 to 0.5 s at skew
    // 0.5, the middle of the drag is 0.0001 + 0.4999 × 0.5² ≈ 0.125 s.
    readout->mSlider.setNormalisableRange (juce::NormalisableRange<double> (start, end, 0.0, skew, false));

    // The texts read the plain range: the skew only shapes the drag.
    const ZELTextToValue_Time texts (juce::NormalisableRange<double> (start, end));
    // Both lambdas copy the converter, so they stay valid after this function returns.
    readout->setMappingType ([texts] (float value, bool withUnit) { return texts (value, withUnit); },
                             [texts] (const juce::String& text) { return texts (text); });

    readout->mSlider.setTooltip (tooltip);
    // The stored default goes with the flag beside it, and both must be set for the default to
    // count.
    readout->mDefaultValue = defaultValue;
    readout->mHasDefaultValue = true;
    return readout;
}
} // namespace

ZELOrvelFilterView::ZELOrvelFilterView (ZELProcessorInterface* processorInterface, ZELEffectPanelType panelType)
    : ZELEffectPanelBase (processorInterface)
{
    mPanelType = panelType;   // kept for the frame; this view looks the same for every type

    // Created in this order, each above the ones before it.
    mFilterModeDropdown = std::make_unique<ZELDropdown> (processorInterface);
    {
        auto& dropdown = *mFilterModeDropdown;
        // The dropdown's inner base holds the items, the change action and the tooltip, while the
        // outer dropdown holds the style.
        auto& base = *dropdown.mDropdownBase;

        // Before the style: the text box the style's look-and-feel builds takes it.
        base.mDimTextOnHover = true;

        auto style = std::make_unique<ZELDD_FlatTextCentered>();
        style->mArrowInset = 0;
        style->mTextInset = 0;
        style->mFont = ZELInterfaceDefines::Fonts::INTERTEXT_SM();
        style->mTextJustification = juce::Justification::centred;
        style->mArrowColours.off = Colors::MONO_400;
        style->mArrowColours.offHover = Colors::MONO_000;
        style->mShowDividers = false;
        style->mShowDownArrow = false;
        style->mShadowEnabled = false;
        style->mLeftArrowIcon = { BinaryData::Dropdown_Left_Medium_svg, (size_t) BinaryData::Dropdown_Left_Medium_svgSize };
        style->mRightArrowIcon = { BinaryData::Dropdown_Right_Medium_svg, (size_t) BinaryData::Dropdown_Right_Medium_svgSize };
        dropdown.mDropdownStyle = std::move (style);
        // The style is applied as soon as it is moved in, before the items are added.
        dropdown.updateFromDropdownStyle();

        // The mode items come from the shared helper, so this dropdown lists the same modes as
        // other mode pickers built with that helper.
        ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (&base);
        base.mFadeOnChange = true;
        // The change action runs the node's mapping switch and then the enablement rules, in that
        // order.
        base.onChange = [this] { filterModeChanged(); };
        base.setTooltip (Tips::FilterMode);
        addAndMakeVisible (dropdown);
    }

    // The three main controls share the MacroSmall style. Their parameters are bound only later,
    // in connectToNode.
    mCutoffKnob = makeKnob (processorInterface, Tips::FilterCutoff, MacroSmall);
    addAndMakeVisible (*mCutoffKnob);
    mMorphKnob = makeKnob (processorInterface, Tips::FilterMorph, MacroSmall);
    addAndMakeVisible (*mMorphKnob);
    mResonanceKnob = makeKnob (processorInterface, Tips::Resonance, MacroSmall);
    addAndMakeVisible (*mResonanceKnob);

    // The container's own style, the gear.
    mSpreadKnob = makeKnob (processorInterface, Tips::Spread);
    addAndMakeVisible (*mSpreadKnob);
    mAmpModKnob = makeKnob (processorInterface, Tips::AmpMod);
    addAndMakeVisible (*mAmpModKnob);
    mLowCrossoverKnob = makeKnob (processorInterface, Tips::LowCrossoverFreq);
    addAndMakeVisible (*mLowCrossoverKnob);

    // Built by hand rather than with makeTextButton, since it is an SVG power icon and not a text
    // button.
    mLowBandBypassButton = std::make_unique<ZELButton> (processorInterface);
    {
        auto& button = *mLowBandBypassButton;
        button.setButtonStyle (ZELButtonStyle::FlatSVG);
        auto& style = button.getButtonStyle();
        style.mIcon1.setData (BinaryData::FX_Power_Button_svg, BinaryData::FX_Power_Button_svgSize);
        // On means bypassed: the grey pair; the hovered grey is the next lighter one at MONO_400's alpha.
        style.mColours = { Colors::PURPS_200, Colors::PURPS_100, Colors::MONO_400, Colors::MONO_300.withAlpha (Colors::MONO_400.getAlpha()) };
        // While toggled on (bypassed) the power icon is drawn a quarter turn round; while off it
        // stands upright.
        button.mIconAngleOn = quarterTurn;
        button.mIconAngleOff = 0.0f;
        // Refreshes the button's look from the style and the angles just set.
        button.buttonStateChanged();
        // A click rechecks enablement at once, so the crossover knob, Mono Lows and the shade
        // follow the bypass without waiting for a preset load.
        button.onClick = [this] { verifyEnablementStates(); };
        button.setTooltip (Tips::LowBandBypass);
        addAndMakeVisible (button);
    }

    mMonoLowBandButton = makeTextButton (processorInterface, "Mono Lows", Tips::MonoLowBandActive);
    addAndMakeVisible (*mMonoLowBandButton);

    // The follow amounts use the smaller LightSteelMini style.
    mCutoffFollowKnob = makeKnob (processorInterface, Tips::CutoffFollow, LightSteelMini);
    addAndMakeVisible (*mCutoffFollowKnob);
    mMorphFollowKnob = makeKnob (processorInterface, Tips::MorphFollow, LightSteelMini);
    addAndMakeVisible (*mMorphFollowKnob);

    mFollowAttackReadout = makeTimeReadout (processorInterface, "Attack", 0.0001, 0.5, 0.5, ZELOrvelFilterNode::defaultFollowAttack,
                                            ZELEnvelopeFollowerTooltips::Attack);
    addAndMakeVisible (*mFollowAttackReadout);
    // Release gets a stronger skew of 0.25 over 0.001 to 1 s, so the middle of the drag is 0.001 +
    // 0.999 × 0.5⁴ ≈ 0.063 s.
    mFollowReleaseReadout = makeTimeReadout (processorInterface, "Release", 0.001, 1.0, 0.25, ZELOrvelFilterNode::defaultFollowRelease,
                                             ZELEnvelopeFollowerTooltips::Release);
    addAndMakeVisible (*mFollowReleaseReadout);

    // Built as a text button. connectToNode binds it to the cutoff's current-mapping property.
    mTuneButton = makeTextButton (processorInterface, "Tune", Tips::CutoffTune);
    addAndMakeVisible (*mTuneButton);

    // Created last so it sits above the other controls. Its drop shadow is turned off.
    mResponse = std::make_unique<ZELOrvelFilterResponse> (processorInterface);
    mResponse->mShadow->setShadowEnabled (false);
    addAndMakeVisible (*mResponse);

    // Preset loads can rewrite the mode and bypass properties, so enablement is rechecked when
    // either kind of load finishes.
    listenToMessage ("PRESET_LOAD_FINISHED");
    listenToMessage ("SUB_PRESET_LOAD_FINISHED");
}

ZELOrvelFilterView::~ZELOrvelFilterView() = default;

// The panel keeps no state of its own to reset.
void ZELOrvelFilterView::resetNode() {}

juce::String ZELOrvelFilterView::getSubPresetGroupName()
{
    // The group name under which this panel's sub-presets are filed.
    return "Orvel Filter";
}

//==============================================================================
void ZELOrvelFilterView::connectToNode()
{
    // Each step falls back to null. With no interface, graph or node, the parameter list is empty,
    // so no knob binds, but the property controls still bind to mNodeId.
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;
    auto* node = graph != nullptr ? graph->getNodeProcessor (mNodeId) : nullptr;

    // The node's slots hold its parameters in table order; controls bind by the manager's index.
    const auto parameters = node != nullptr ? node->getParameterHandler().getParameters() : std::vector<ZELParameter*>();

    // A slot past the end of the list, or a null slot, leaves the knob as it was.
    const auto bindKnob = [&parameters] (ZELKnobContainer& knob, int slot)
    {
        if (slot < (int) parameters.size() && parameters[(size_t) slot] != nullptr)
            knob.connectToParameter (parameters[(size_t) slot]->getParameterIndex());
    };

    // A second call rebinds: a property binding lets go of its tree first.
    const auto bindProperty = [this] (ZELValueTreeControlBase& control, const juce::Identifier& property)
    {
        // Disconnecting first means repeated calls never leave a control tied to an earlier tree.
        control.disconnectFromNodes();
        control.setNodePropertyID (mNodeId, property);
    };

    using Node = ZELOrvelFilterNode;

    bindProperty (*mFilterModeDropdown->mDropdownBase, Info::FilterModePropertyIdentifier);
    // The cast yields null when the node is missing or is not an Orvel filter node, and the
    // display gets that null.
    mResponse->connectToNode (dynamic_cast<ZELOrvelFilterNode*> (node));
    bindKnob (*mAmpModKnob, Node::AmpModSlot);
    bindKnob (*mLowCrossoverKnob, Node::LowCrossoverFreqSlot);

    bindProperty (*mLowBandBypassButton, Info::LowBandBypassPropertyIdentifier);

    // When the on-angle is no longer a quarter turn, it is set back and the button redrawn. When
    // it already matches, nothing is repainted.
    if (mLowBandBypassButton->mIconAngleOn != quarterTurn)
    {
        mLowBandBypassButton->mIconAngleOn = quarterTurn;
        mLowBandBypassButton->buttonStateChanged();
        mLowBandBypassButton->repaint();
    }

    bindProperty (*mMonoLowBandButton, Info::MonoLowBandActivePropertyIdentifier);
    bindProperty (*mFollowAttackReadout, Info::FollowAttackPropertyIdentifier);
    bindProperty (*mFollowReleaseReadout, Info::FollowReleasePropertyIdentifier);
    bindKnob (*mCutoffFollowKnob, Node::CutoffFollowSlot);
    bindKnob (*mMorphFollowKnob, Node::MorphFollowSlot);
    // Toggling Tune writes the cutoff's current-mapping property directly.
    bindProperty (*mTuneButton, Info::CutoffCurrentMappingPropertyIdentifier);

    // Cutoff is bound after Tune. The flag below is set only when the binding yields a parameter.
    bindKnob (*mCutoffKnob, Node::CutoffSlot);

    // The tune button switches Cutoff between Hz and notes: the frequency stays.
    if (mCutoffKnob->mParameter != nullptr)
        mCutoffKnob->mParameter->setKeepsValueAcrossMappings (true);

    // Spread, morph and resonance bind by slot like the other knobs. Resonance uses the node's
    // normalised resonance slot.
    bindKnob (*mSpreadKnob, Node::SpreadSlot);
    bindKnob (*mMorphKnob, Node::MorphSlot);
    bindKnob (*mResonanceKnob, Node::NormResonanceSlot);

    // Input send, limiter, then the three sliders, added above everything.
    connectFrameControls();
    // Runs after every binding, so the rules read the mode and bypass as they are now stored.
    verifyEnablementStates();
}

//==============================================================================
bool ZELOrvelFilterView::modeUsesMorph (int mode) noexcept
{
    // Defers to the shared mode table, so the panel and the DSP agree on which modes use the
    // morph.
    return ZELFilterModes::usesMorph (mode);
}

int ZELOrvelFilterView::getBoundFilterMode() const
{
    // The stored property value cast to int, so an unset property gives whatever that cast yields.
    return (int) mFilterModeDropdown->mDropdownBase->getCurrentPropertyValue();
}

void ZELOrvelFilterView::verifyEnablementStates()
{
    // The frame's rules run first. When they leave the panel disabled, the per-control rules below
    // are skipped.
    ZELEffectPanelBase::verifyEnablementStates();

    if (mIsDisabled)
        return;

    // For example, a mode outside the morph set disables both the morph knob and the morph-follow
    // knob.
    const auto morphEnabled = modeUsesMorph (getBoundFilterMode());
    mMorphKnob->setEnabled (morphEnabled);
    mMorphFollowKnob->setEnabled (morphEnabled);

    // The bypass button is on while bypassed, so the low band counts as on only when the button is
    // off.
    const auto lowBandOn = ! mLowBandBypassButton->getToggleState();
    mLowCrossoverKnob->setEnabled (lowBandOn);
    mMonoLowBandButton->setEnabled (lowBandOn);

    repaint();   // the shade follows the low band
}

void ZELOrvelFilterView::filterModeChanged()
{
    // Without a graph, or when the node is not an Orvel filter node, no mappings switch, but
    // enablement is still rechecked.
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;

    if (auto* node = dynamic_cast<ZELOrvelFilterNode*> (graph != nullptr ? graph->getNodeProcessor (mNodeId) : nullptr))
        node->switchMappingsForMode (getBoundFilterMode());

    verifyEnablementStates();
}

void ZELOrvelFilterView::messageReceived (const ZELMessage* message)
{
    // Only the two load messages this panel listens for trigger a recheck.
    if (message->id == "PRESET_LOAD_FINISHED" || message->id == "SUB_PRESET_LOAD_FINISHED")
        verifyEnablementStates();
}

//==============================================================================
void ZELOrvelFilterView::resized()
{
    // The frame lays out its own controls first, then the fixed positions below are applied.
    ZELEffectPanelBase::resized();

    mFilterModeDropdown->setBounds (286, 35, 174, 22);
    // The display covers x 186 to 560 and y 56 to 227, beside the low-band column.
    mResponse->setBounds (186, 56, 374, 171);

    // Knob containers keep the size of their style.
    mLowCrossoverKnob->setTopLeftPosition (38, 72);
    mSpreadKnob->setTopLeftPosition (38, 280);
    mMorphKnob->setTopLeftPosition (158, 244);
    mCutoffKnob->setTopLeftPosition (301, 244);
    mResonanceKnob->setTopLeftPosition (444, 244);
    mAmpModKnob->setTopLeftPosition (598, 280);
    mCutoffFollowKnob->setTopLeftPosition (569, 142);
    mMorphFollowKnob->setTopLeftPosition (649, 142);

    // The bypass button stays clickable above the shade, since the shade is painted over the
    // children without catching the mouse.
    mLowBandBypassButton->setBounds (6, 29, 34, 34);
    mMonoLowBandButton->setBounds (46, 174, 95, 21);
    mTuneButton->setBounds (338, 360, 70, 20);
    mFollowAttackReadout->setBounds (569, 65, 166, 18);
    mFollowReleaseReadout->setBounds (569, 86, 166, 18);
}

void ZELOrvelFilterView::paintOverChildren (juce::Graphics& g)
{
    // The display beside the shade repaints with every new spectrum: those paints leave it be.
    if (! mLowBandBypassButton->getToggleState() || ! g.clipRegionIntersects (lowBandShadeArea().getSmallestIntegerContainer()))
        return;

    // An alpha of 0x40 is 64/255, so the dark shade covers about a quarter.
    g.setColour (Colors::MONO_900.withAlpha (lowBandShadeAlpha));
    // Drawn after the children, so it dims the low-band controls themselves.
    g.fillRoundedRectangle (lowBandShadeArea(), lowBandShadeCornerSize);
}
