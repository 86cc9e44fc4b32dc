#pragma once

#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELThreeStateButton.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/views/ZELEffectPanelBackplate.h"
#include "ui/views/ZELEffectPanelMiniMeter.h"

class ZELEffectPanelPresetBar;

/** Which buttons and tooltips an effect panel's preset bar shows: 0 a full effect panel (the
    editor-wide controls too), 1 a sub-preset panel; other values show only the name and the
    arrows. */
enum class ZELEffectPanelType : int
{
    Effect = 0,
    SubPreset = 1
};

/** Optional sections of the global settings menu a panel asks for. */
struct ZELFXGlobalOptionsConfig
{
    bool mShowPlaybackResetting = false;   // "Playback behavior"
    bool mShowInternalBPM = false;         // "Internal BPM"
};

/** The frame every effect panel derives from: the painted backplate, the preset bar along the top
    and the bottom row shared by all panels (input gain, input send, input meter, dry/wet, output
    meter, output gain, limiter), placed in the editor's base coordinates.

    The editor builds a panel, sets mNodeId, gives it its preset bar, binds the meters and then
    calls connectToNode(), which binds the controls and only then adds the three sliders (so an
    unbound slider is never shown). Panels bind the frame's own controls with
    connectFrameControls().

    Message thread only. */
class ZELEffectPanelBase : public ZELComponent
{
public:
    explicit ZELEffectPanelBase (ZELProcessorInterface* processorInterface);
    ~ZELEffectPanelBase() override;

    void resized() override;

    /** Resets the panel's node. */
    virtual void resetNode() = 0;

    /** Binds the panel's controls to the node mNodeId, adds the sliders, then applies the
        enablement rule. */
    virtual void connectToNode() = 0;

    /** The sub-preset group of the panel's node type (its folder under the sub-presets root). */
    virtual juce::String getSubPresetGroupName() = 0;

    /** Every direct child enabled unless mIsDisabled, the backplate always. Overrides apply this
        first. */
    virtual void verifyEnablementStates();

    /** Takes the preset bar the editor built for this panel and adds it. */
    void setPresetBar (std::unique_ptr<ZELEffectPanelPresetBar> presetBar);

    bool mIsDisabled = false;
    std::unique_ptr<ZELButton> mInputSendButton;
    std::unique_ptr<ZELThreeStateButton> mLimiterButton;
    std::unique_ptr<ZELEffectPanelPresetBar> mPresetBar;
    std::unique_ptr<ZELEffectPanelBackplate> mBackplate;
    std::unique_ptr<ZELEffectPanelMiniMeter> mInputMeter;
    std::unique_ptr<ZELEffectPanelMiniMeter> mOutputMeter;
    std::unique_ptr<ZELKnobContainer> mInputGainKnob;
    std::unique_ptr<ZELKnobContainer> mOutputGainKnob;
    std::unique_ptr<ZELKnobContainer> mDryWetKnob;
    ZELEffectPanelType mPanelType = ZELEffectPanelType::Effect;
    int mNodeId = 0;
    ZELFXGlobalOptionsConfig mGlobalOptionsConfig;

protected:
    /** The frame's part of connectToNode(), for node mNodeId: the send button to InputSendMode,
        the limiter to OutputLimiterMode, the gain and dry/wet sliders to the node's parameter
        slots 0 (input gain), 1 (output gain) and 2 (dry/wet), then the sliders added visible
        and placed. A node that does not exist leaves the sliders unbound and out of the panel.
        The panel calls verifyEnablementStates() when all its controls are bound. */
    void connectFrameControls();

private:
    void placeSliders();

    JUCE_DECLARE_NON_COPYABLE (ZELEffectPanelBase)
};
