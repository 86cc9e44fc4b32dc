#pragma once

#include "ui/controls/ZELKnobLayerBase.h"

class ZELModulationManager;

/** The layer between a slider's track and its thumb: the value fill from the low end to the
    parameter's value, and the modulation of the modulator slot that the knob's container shows
    (the amount bar, the span over which the depth moves and its end caps). The settings are the
    style's and never change; the value position is read at every paint. Message thread only. */
class ZELSliderModulationLines : public ZELKnobLayerBase
{
public:
    explicit ZELSliderModulationLines (ZELParameterKnob* parameterKnob);
    ~ZELSliderModulationLines() override;

    void paint (juce::Graphics& g) override;

    /** The modulation display of one slot, drawn when the graph holds its connection to the
        bound parameter; paint() calls it with the container's slot. */
    void paintModulation (juce::Graphics& g, int slot);

    /** Fills the amount bar of the slot, clipped to the slider and to the span; an empty span
        becomes the bar's own rounded outline. */
    void paintModulationAmount (juce::Graphics& g, int slot, juce::Colour colour, juce::Path& span);

    /** Saves the state and clips to the slider bounds; the caller restores. */
    void _clipToSliderBounds (juce::Graphics& g);

    juce::Rectangle<float> mRectangle;
    float mLineThickness = 2.0f;
    float mBarCornerSize = 1.0f;
    float mTrackCornerSize = 2.0f;
    float mValuePosition = 0.0f;
    bool mDrawOutside = false;
    bool mVertical = false;
    bool mCentred = true;
    bool mRoundedValueFill = true;
    juce::Colour mValueFillColour;

private:
    float along (float proportion) const noexcept;
    float axisLength() const noexcept;
    /** The band across the slider between two positions along it, as a rectangle. */
    juce::Rectangle<float> band (float from, float to) const noexcept;
    juce::Path trackShape() const;
    ZELModulationManager* getModulationManager() const;
    float getAmountBarAmount (int slot) const;

    JUCE_DECLARE_NON_COPYABLE (ZELSliderModulationLines)
};
