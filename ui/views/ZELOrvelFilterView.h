#pragma once

#include "ui/controls/ZELDropdown.h"
#include "ui/controls/ZELValueReadoutSlider.h"
#include "ui/views/ZELEffectPanelBase.h"

class ZELOrvelFilterResponse;

/** The filter node's effect panel: the frame plus the mode dropdown, the response display, the
    knobs, follower controls and low-band buttons.

    Beyond binding its controls it keeps three rules: a mode pick switches the resonance and
    morph mappings the mode needs (through the node, after the dropdown wrote the mode inside a
    processor fade); the morph controls are enabled only for modes that use the morph, the
    low-band controls only while the low band is on; and the low-band column is shaded while the
    low band is bypassed. The enablement follows every mode pick, every low-band click and every
    whole- or sub-preset load.

    Message thread only. */
class ZELOrvelFilterView : public ZELEffectPanelBase
{
public:
    ZELOrvelFilterView (ZELProcessorInterface* processorInterface, ZELEffectPanelType panelType);
    ~ZELOrvelFilterView() override;

    void resetNode() override;
    void connectToNode() override;
    juce::String getSubPresetGroupName() override;
    void verifyEnablementStates() override;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;
    void messageReceived (const ZELMessage* message) override;

    /** Whether a filter mode uses the morph control: the morph and morph-follow knobs are
        enabled exactly for these modes (no value outside the mode table does). */
    static bool modeUsesMorph (int mode) noexcept;

    /** The low-band column the shade covers while the low band is bypassed. */
    static juce::Rectangle<float> lowBandShadeArea() noexcept { return { 10.0f, 35.0f, 167.0f, 193.0f }; }
    static constexpr float lowBandShadeCornerSize = 8.0f;
    static constexpr juce::uint8 lowBandShadeAlpha = 0x40;

    // Declared in the reverse order of destruction: the morph-follow knob goes first, the
    // response display last, all before the frame's own members.
    std::unique_ptr<ZELOrvelFilterResponse> mResponse;
    std::unique_ptr<ZELDropdown> mFilterModeDropdown;
    std::unique_ptr<ZELKnobContainer> mCutoffKnob;
    std::unique_ptr<ZELKnobContainer> mMorphKnob;
    std::unique_ptr<ZELKnobContainer> mResonanceKnob;
    std::unique_ptr<ZELKnobContainer> mSpreadKnob;
    std::unique_ptr<ZELKnobContainer> mAmpModKnob;
    std::unique_ptr<ZELKnobContainer> mLowCrossoverKnob;
    std::unique_ptr<ZELButton> mTuneButton;
    std::unique_ptr<ZELButton> mLowBandBypassButton;
    std::unique_ptr<ZELButton> mMonoLowBandButton;
    std::unique_ptr<ZELValueReadoutSlider> mFollowAttackReadout;
    std::unique_ptr<ZELValueReadoutSlider> mFollowReleaseReadout;
    std::unique_ptr<ZELKnobContainer> mCutoffFollowKnob;
    std::unique_ptr<ZELKnobContainer> mMorphFollowKnob;

private:
    /** The dropdown's change action, after it wrote FilterMode inside the fade. */
    void filterModeChanged();

    /** The filter mode the dropdown is bound to, as stored. */
    int getBoundFilterMode() const;

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterView)
};
