#pragma once

#include "ui/controls/ZELKnobLayerBase.h"
#include "ui/controls/ZELSliderKnobStyles.h"
#include "ui/controls/ZELSliderMeter.h"
#include "ui/toolkit/ZELNewShadows.h"

/** A slider's track: the rounded track rectangle with its shadow (drawn before the fill, or as
    an inner shadow over it) and, for the dry/wet style, the "Dry" caption. Message thread only. */
class ZELSliderTrack : public ZELKnobLayerBase
{
public:
    ZELSliderTrack (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style);
    ~ZELSliderTrack() override;

    void paint (juce::Graphics& g) override;

    const ZELSliderKnobStyleRow& mRow;
    juce::Rectangle<float> mTrackRectangle;
    ZELNewShadows mTrackShadow;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELSliderTrack)
};

/** A slider's thumb at the knob's value position: a pill with its own moving shadow, a bar cut
    by the track's ends, or the dry/wet tab. Message thread only. */
class ZELSliderThumb : public ZELKnobLayerBase
{
public:
    ZELSliderThumb (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style);
    ~ZELSliderThumb() override;

    void paint (juce::Graphics& g) override;

    /** The value position along the track: x for horizontal styles, y for vertical ones. */
    float getValueCoordinate() const;

    const ZELSliderKnobStyleRow& mRow;
    juce::Rectangle<float> mTrackRectangle;
    ZELNewShadows mThumbShadow;

private:
    void paintPill (juce::Graphics& g, float cx);
    void paintBar (juce::Graphics& g, float at);

    juce::Rectangle<float> mShadowedBody;   // the body as the shadow cache holds it, relative to its area

    JUCE_DECLARE_NON_COPYABLE (ZELSliderThumb)
};

/** The track of a meter slider: the two channel bars in the bar colour, with the meter over
    them as a child covering the track. Message thread only. */
class ZELSliderMeterTrack : public ZELKnobLayerBase
{
public:
    ZELSliderMeterTrack (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style);
    ~ZELSliderMeterTrack() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const ZELSliderKnobStyleRow& mRow;
    juce::Rectangle<float> mTrackRectangle, mBarA, mBarB;
    ZELSliderMeter mMeter;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELSliderMeterTrack)
};

/** The thumb of a meter slider: two tabs, one on each side of the bars. Message thread only. */
class ZELSliderMeterThumb : public ZELKnobLayerBase
{
public:
    ZELSliderMeterThumb (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style);
    ~ZELSliderMeterThumb() override;

    void paint (juce::Graphics& g) override;

    /** Dark to light from the rectangle's top-left corner to the point 6 px right of it, or
        light to dark when reversed (the vertical tabs). */
    static juce::ColourGradient _getThumbGradient (juce::Rectangle<float> rectangle, bool reversed);

    const ZELSliderKnobStyleRow& mRow;
    juce::Rectangle<float> mThumbRectangle;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELSliderMeterThumb)
};

// The layers by style name.
#define ZEL_SLIDER_LAYER(Name, Base, Style) \
    struct Name : Base \
    { \
        explicit Name (ZELParameterKnob* knob) : Base (knob, Style) {} \
    };

ZEL_SLIDER_LAYER (ZELSliderHorizontalSmallTrack, ZELSliderTrack, SliderHorizontalSmall)
ZEL_SLIDER_LAYER (ZELSliderHorizontalSmallThumb, ZELSliderThumb, SliderHorizontalSmall)
ZEL_SLIDER_LAYER (ZELSliderVerticalSmallTrack, ZELSliderTrack, SliderVerticalSmall)
ZEL_SLIDER_LAYER (ZELSliderVerticalSmallThumb, ZELSliderThumb, SliderVerticalSmall)
ZEL_SLIDER_LAYER (ZELSliderVerticalMiniTrack, ZELSliderTrack, SliderVerticalMini)
ZEL_SLIDER_LAYER (ZELSliderVerticalMiniThumb, ZELSliderThumb, SliderVerticalMini)
ZEL_SLIDER_LAYER (ZELSliderHorizontalLargeTrack, ZELSliderTrack, SliderHorizontalLarge)
ZEL_SLIDER_LAYER (ZELSliderHorizontalLargeThumb, ZELSliderThumb, SliderHorizontalLarge)
ZEL_SLIDER_LAYER (ZELSliderHorizontalMeterLargeTrack, ZELSliderMeterTrack, SliderHorizontalMeterLarge)
ZEL_SLIDER_LAYER (ZELSliderHorizontalMeterLargeThumb, ZELSliderMeterThumb, SliderHorizontalMeterLarge)
ZEL_SLIDER_LAYER (ZELSliderVerticalMeterLargeTrack, ZELSliderMeterTrack, SliderVerticalMeterLarge)
ZEL_SLIDER_LAYER (ZELSliderVerticalMeterLargeThumb, ZELSliderMeterThumb, SliderVerticalMeterLarge)
ZEL_SLIDER_LAYER (ZELSliderHorizontalTinyTrack, ZELSliderTrack, SliderHorizontalTiny)
ZEL_SLIDER_LAYER (ZELSliderHorizontalTinyThumb, ZELSliderThumb, SliderHorizontalTiny)
ZEL_SLIDER_LAYER (ZELSliderHorizontalDryWetTrack, ZELSliderTrack, SliderHorizontalDryWet)
ZEL_SLIDER_LAYER (ZELSliderHorizontalDryWetThumb, ZELSliderThumb, SliderHorizontalDryWet)

#undef ZEL_SLIDER_LAYER
