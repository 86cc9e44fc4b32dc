#pragma once

#include "ui/controls/ZELKnobLayerGroupBase.h"
#include "ui/controls/ZELParameterKnobStyle.h"

#include <array>
#include <memory>

class ZELKnobLayerBase;
class ZELParameterKnob;

/** How a slider style draws its thumb. */
enum class ZELSliderThumbKind
{
    Pill,        // a raised body with a dark stripe and four grip dots
    Bar,         // a short bar over the track, cut by its rounded ends
    DryWet,      // a tall white tab over a thin track
    MeterTabs    // two small tabs on either side of the meter bars
};

/** The settings of one modulation-lines layer (the value fill and the modulation display). */
struct ZELSliderLinesRow
{
    juce::Rectangle<float> rectangle;
    float thickness, barCorner, trackCorner;
    bool drawOutside, vertical, centred, roundedFill;
    juce::Colour valueFill;
};

/** One row per slider style (6..13): what its group answers, how its track, lines and thumb
    draw, and how it makes its layers. Rectangles are in container coordinates for the group's
    answers, in knob coordinates for the layers. */
struct ZELSliderKnobStyleRow
{
    ZELParameterKnobStyle style;
    juce::Rectangle<int> containerSize, knobBounds, modSliderBounds, modDropdownBounds;
    float labelWidth;
    int labelY;
    bool extraSmallLabelFont;
    int labelJustification;
    int labelLayout;
    int dragType;
    bool bufferToImage;

    // The track: its rectangle, corner, colour, and its shadow (mode, and whether it is drawn
    // before the fill, or over it as an inner shadow).
    juce::Rectangle<float> track;
    float trackCorner;
    juce::Colour trackColour;
    int shadowMode;
    bool shadowFirst;

    ZELSliderThumbKind thumb;
    // Pill thumbs: half the body's width, its height, the stripe's half-width, the dots'
    // diameter and left offset from the centre, and their tops.
    float pillHalfWidth, pillHeight, stripeHalfWidth, dotDiameter, dotOffset;
    std::array<float, 4> dotTops;
    // Bar thumbs: the outer bar and the inner line.
    juce::Colour barOuter, barInner;

    // The meter styles: the two channels' bars and the thumb's rectangle.
    juce::Rectangle<float> barA, barB, thumbRectangle;

    int numLines;
    std::array<ZELSliderLinesRow, 2> lines;

    std::unique_ptr<ZELKnobLayerBase> (*createTrack) (ZELParameterKnob*);
    std::unique_ptr<ZELKnobLayerBase> (*createThumb) (ZELParameterKnob*);
    std::unique_ptr<ZELKnobLayerGroupBase> (*createGroup) (ZELParameterKnob*);

    bool isVertical() const noexcept { return dragType == juce::Slider::LinearVertical; }
    bool isMeter() const noexcept { return thumb == ZELSliderThumbKind::MeterTabs; }
};

/** The row of a slider style (6..13); null for any other value. */
const ZELSliderKnobStyleRow* findSliderKnobStyle (int style);
