#pragma once

#include "ui/controls/ZELKnobLayerGroupBase.h"
#include "ui/controls/ZELParameterControlBase.h"
#include "ui/controls/ZELParameterKnobStyle.h"

#include <vector>

class ZELKnobContainer;

/** What the animated layers of a knob last showed: the parameter's value, its live value and a
    companion's value (-1 until the first frame), and per-modulator data that nothing here fills. */
struct ZELPaintableState
{
    float mValue = -1.0f;
    float mLiveValue = -1.0f;
    float mCompanionValue = -1.0f;
    std::vector<float> mModulatorData[5];

    bool operator== (const ZELPaintableState& other) const noexcept
    {
        for (size_t i = 0; i < 5; ++i)
            if (! mModulatorData[i].empty() || ! other.mModulatorData[i].empty())
                return false;

        return mValue == other.mValue && mLiveValue == other.mLiveValue && mCompanionValue == other.mCompanionValue;
    }
};

/** The input element of every knob and slider: a juce::Slider in the units of its parameter's
    current mapping, painted entirely by the layer group of its style. A drag is one host gesture;
    the knob follows its parameter when something else changes it, except under the pointer.

    It drags on a plain left press only (Shift for the fine velocity drag, Alt-click resets): a
    press that the toolkit calls a menu click, or any other button, opens no gesture, so the
    options menu's modal loop never leaves a gesture open.

    Values are read through ZELControlValues, so a host's NaN or 1.5 shows as 0 or 1.
    Message thread only. */
class ZELParameterKnob : public juce::Slider,
                         public juce::Slider::Listener,
                         public ZELParameterControlBase
{
public:
    explicit ZELParameterKnob (ZELProcessorInterface* processorInterface);
    ~ZELParameterKnob() override;

    //==============================================================================
    // The binding (ZELParameterControlBase).
    void connectedParameterChanged() override;
    void updateParameterMapping() override;
    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateDisplayedModulators() override;

    //==============================================================================
    void paint (juce::Graphics&) override {}
    void resized() override;
    void enablementChanged() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    /** Called every frame by the container: repaints the animated layers when the value, the
        live value or the companion's value moved since the last time. */
    void repaintAnimatedComponents();

    /** The style factory: builds the style's layer group and installs it, with the style's drag
        direction and size. A value without a layer group here is refused (logged) and the
        present group stays. Returns whether the style was set. */
    bool setKnobStyle (ZELParameterKnobStyle style);

    /** The modulator slot the owning container's modulation slider shows, -1 without one. */
    int getDisplayedModulatorSlot() const;

    ZELKnobLayerGroupBase* getLayerGroup() const noexcept { return mLayerGroup.get(); }

    ZELPaintableState mPaintableState;
    std::unique_ptr<ZELKnobLayerGroupBase> mLayerGroup;
    ZELParameterKnob* mRandomizationSlider = nullptr;   // a companion whose live value is drawn as a range; none here
    ZELKnobContainer* mOwnerContainer = nullptr;
    ZELParameterKnobStyle mKnobStyle = Gear;

    /** 185 pixels of mouse travel cover the whole range. */
    static constexpr int dragPixelsForFullRange = 185;

private:
    /** A press that may drag: the left button, not what the toolkit calls a menu click. */
    static bool isDragPress (const juce::MouseEvent& e);

    juce::NormalisableRange<double> mRange;
    bool mPressIsDrag = false;

    JUCE_DECLARE_NON_COPYABLE (ZELParameterKnob)
};
