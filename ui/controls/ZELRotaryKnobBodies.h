#pragma once

#include "ui/controls/ZELKnobLayerBase.h"
#include "ui/toolkit/ZELNewShadows.h"

/** The body of a rotary knob, the lower of its two layers: the knob itself drawn from code
    (gradient discs, blurred drop shadows, a sheen that turns with the value, light edges) with
    its pointer at the knob's own value. The bodies differ only in their constants and in the
    order of their steps; the shared steps live here.

    Each shadow renderer holds one layer of its own and is drawn over the whole knob; the discs
    it shadows never change, so it is blurred once and then drawn from its cache. */
class ZELRotaryKnobBody : public ZELKnobLayerBase
{
public:
    ZELRotaryKnobBody (ZELParameterKnob* parameterKnob, juce::Point<float> centre, float diameter);

    /** The value proportion and angle as the last paint computed them. */
    float getValueProportion() const noexcept { return mValueProportion; }
    float getValueAngle() const noexcept { return mValueAngle; }

    juce::Point<float> mCentre;
    float mValueProportion = 0.0f;
    float mValueAngle = 0.0f;
    float mDiameter;

protected:
    /** Sheen stops: colour and position, in order. */
    struct SheenStop
    {
        juce::Colour colour;
        double position;
    };

    /** The first step of every paint: the proportion of the knob's value and its angle. */
    void updateValue();

    juce::Path circle (float diameter) const;
    /** k of the drop shadows: half a percent of the knob's width. */
    float getShadowInset() const;

    /** A vertical gradient from the top of the shape's bounds to its bottom, on the vertical
        through the centre. */
    void fillVertically (juce::Graphics& g, const juce::Path& shape, juce::uint32 top, juce::uint32 bottom) const;

    /** A linear gradient between two points given relative to the centre. */
    void fillLinear (juce::Graphics& g, const juce::Path& shape, juce::uint32 from, juce::Point<float> fromOffset,
                     juce::uint32 to, juce::Point<float> toOffset) const;

    /** The conic sheen: clipped to the disc of the diameter, the stops swept around the square
        of the given half-size about the centre, turned by v. */
    void paintSheen (juce::Graphics& g, float discDiameter, std::initializer_list<SheenStop> stops,
                     float halfSize, float v) const;

    /** The pointer: a line from r1 to r2 along the value angle, stroked w wide in MONO_200 with
        rounded ends, shaded inside by a faint inner shadow. */
    void paintPointer (juce::Graphics& g, float r1, float r2, float width) const;

    /** Draws the renderer's shadow of the shape over the whole knob. Painted at a larger scale
        (a scaled editor), the same layer is blurred once at that scale and drawn pixel for
        pixel, instead of stretching the logical-size cache on every repaint. */
    void renderShadow (juce::Graphics& g, ZELNewShadows& shadow, const juce::Path& shape);

    /** Drops a renderer's cached images: its shape changed. */
    void invalidateShadow (ZELNewShadows& shadow);

    static void setSingleLayer (ZELNewShadows& shadow, juce::uint32 colour, int x, int y, int radius);

private:
    struct DeviceShadow
    {
        const ZELNewShadows* source;
        float scale;
        ZELNewShadows shadow;
    };

    DeviceShadow& getDeviceShadow (const ZELNewShadows& source, float scale);

    std::vector<std::unique_ptr<DeviceShadow>> mDeviceShadows;

    JUCE_DECLARE_NON_COPYABLE (ZELRotaryKnobBody)
};

//==============================================================================
/** The two macro bodies: drop shadows, a rim and a face with vertical gradients, a cap with its
    shadow and a diagonal gradient, light edges, the sheen and the pointer. They differ in their
    constants and in how the cap's light edges are drawn. */
class ZELRotaryMacroKnob : public ZELRotaryKnobBody
{
public:
    struct Constants
    {
        juce::Point<float> centre;
        float rimDiameter;
        juce::uint32 rimTop, rimBottom;
        float faceDiameter, capDiameter;
        ZELStackShadow secondDropShadow;
        bool crescentEdges;              // crescents; otherwise the cap offset by half a pixel
        float crescentInner, crescentOuter;
        float sheenDiameter, sheenHalfSize;
        float pointerFrom, pointerTo, pointerWidth;
    };

    ZELRotaryMacroKnob (ZELParameterKnob* parameterKnob, const Constants& constants);
    void paint (juce::Graphics& g) override;

    const Constants& mConstants;
    ZELNewShadows mDropShadow1, mDropShadow2, mCapShadow;
};

/** MacroSmall: rim 60, face 54, cap 44 with offset light edges, sheen 42, pointer 17 → 13.5. */
class ZELRotaryMacroSmallKnob : public ZELRotaryMacroKnob
{
public:
    explicit ZELRotaryMacroSmallKnob (ZELParameterKnob* parameterKnob);
};

/** MacroLarge: rim 92, face 83, cap 67 with crescent light edges, sheen 62, pointer 27 → 21.5. */
class ZELRotaryMacroLargeKnob : public ZELRotaryMacroKnob
{
public:
    explicit ZELRotaryMacroLargeKnob (ZELParameterKnob* parameterKnob);
};

/** The steel mini body of DarkSteelMini and MacroMini: rim 30, face 28, a cap shadow of 20 with
    a dark sheen, crescent light edges, pointer 9 → 5.5. */
class ZELRotaryDarkSteelMiniKnob : public ZELRotaryKnobBody
{
public:
    explicit ZELRotaryDarkSteelMiniKnob (ZELParameterKnob* parameterKnob);
    void paint (juce::Graphics& g) override;

    ZELNewShadows mDropShadow1, mDropShadow2, mCapShadow;

protected:
    /** The sheen's two alternating colours, at 0, 0.5, 1 and at 0.25, 0.75. */
    juce::Colour mSheenOuter, mSheenInner;
};

/** LightSteelMini: the steel mini body with a blue-grey sheen. */
class ZELRotaryLightSteelMiniKnob : public ZELRotaryDarkSteelMiniKnob
{
public:
    explicit ZELRotaryLightSteelMiniKnob (ZELParameterKnob* parameterKnob);
};

/** Gear: rim 42 with a sheen of 40, a 32-pixel gear outline turned by the value angle with
    offset light edges, a sheen of 26, pointer 10 → 6. */
class ZELRotaryGearKnob : public ZELRotaryKnobBody
{
public:
    explicit ZELRotaryGearKnob (ZELParameterKnob* parameterKnob);
    void paint (juce::Graphics& g) override;

    /** The gear outline at rest (not turned), fitted to the 32 × 32 square about the centre. */
    juce::Path mGearOutline;
    ZELNewShadows mRimShadow, mGearShadow;

private:
    float mGearShadowAngle = std::numeric_limits<float>::quiet_NaN();   // the angle of the cached gear shadow
};
