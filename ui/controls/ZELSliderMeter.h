#pragma once

#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELMeterBallistics.h"

class ZELKnobLayerBase;

/** The stereo level meter inside a meter slider's track: the output peaks of the node that the
    knob's parameter belongs to, on a dB scale ending at 0 dB and as wide as the parameter's range
    (-72..0 dB for -60..12 dB). It binds to the node on its first showing frame and keeps that
    scale; while hidden it falls back to the floor. It repaints only when its levels change and is
    never cached in an image (it changes every frame). Message thread only. */
class ZELSliderMeter : public ZELComponent
{
public:
    explicit ZELSliderMeter (ZELKnobLayerBase* ownerLayer);
    ~ZELSliderMeter() override;

    void resized() override;
    void onVBlankCallback() override;
    void paint (juce::Graphics& g) override;

    /** The fraction of a bar that a level in dB fills. */
    float proportionOf (float levelDb) const noexcept;

    bool mHorizontal = true;
    ZELMeterBallistics mBallistics;
    juce::Rectangle<float> mBarA, mBarB;
    ZELKnobLayerBase* const mOwnerLayer;
    bool mIsBound = false;

    static const juce::String leftKey, rightKey;

private:
    void resetTo (float floor);
    void bindToNode();
    void fillLevel (juce::Graphics& g, juce::Rectangle<float> bar, float levelDb) const;

    JUCE_DECLARE_NON_COPYABLE (ZELSliderMeter)
};
