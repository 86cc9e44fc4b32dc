/*
 * Builds the layer group for slider-style knobs from its style's row: a track, one modulation-line
 * layer per line setting in the row, and a thumb. The stacking order depends on whether the row is
 * a meter, and every layer covers the whole group. On animation frames only the lines repaint,
 * plus the track for meters; otherwise the track and thumb wait for repaintAllLayers.
 */
#include "ui/controls/ZELSliderKnobLayerGroups.h"

#include "ui/controls/ZELSliderLayers.h"
#include "ui/controls/ZELSliderModulationLines.h"

ZELSliderKnobLayerGroup::ZELSliderKnobLayerGroup (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style)
    : mRow (*findSliderKnobStyle (style)),
      mTrack (mRow.createTrack (parameterKnob)),
      mThumb (mRow.createThumb (parameterKnob))
{
    // Only the first numLines entries of the row's line settings are used, and each makes one
    // layer configured from that entry.
    for (int i = 0; i < mRow.numLines; ++i)
    {
        const auto& settings = mRow.lines[(size_t) i];
        auto lines = std::make_unique<ZELSliderModulationLines> (parameterKnob);
        lines->mRectangle = settings.rectangle;
        lines->mLineThickness = settings.thickness;
        lines->mBarCornerSize = settings.barCorner;
        lines->mTrackCornerSize = settings.trackCorner;
        lines->mDrawOutside = settings.drawOutside;
        lines->mVertical = settings.vertical;
        lines->mCentred = settings.centred;
        lines->mRoundedValueFill = settings.roundedFill;
        lines->mValueFillColour = settings.valueFill;
        mLines.push_back (std::move (lines));
    }

    // Plain sliders: track, lines, thumb. Meters: both lines below the track, which covers
    // only its bars, then the thumb.
    if (mRow.isMeter())
    {
        for (auto& lines : mLines)
            addAndMakeVisible (*lines);

        addAndMakeVisible (*mTrack);
    }
    else
    {
        addAndMakeVisible (*mTrack);

        for (auto& lines : mLines)
            addAndMakeVisible (*lines);
    }

    // The thumb is added last in both orders, so it paints over every other layer.
    addAndMakeVisible (*mThumb);
}

ZELSliderKnobLayerGroup::~ZELSliderKnobLayerGroup() = default;

// The row's flag picks the extra-small label font over the small one.
juce::Font ZELSliderKnobLayerGroup::getLabelFont()
{
    return mRow.extraSmallLabelFont ? ZELInterfaceDefines::Fonts::INTERTEXT_XSM() : ZELInterfaceDefines::Fonts::INTERTEXT_SM();
}

void ZELSliderKnobLayerGroup::repaintAnimatedLayers()
{
    // A meter's track repaints with it: its level moves every frame.
    if (mRow.isMeter())
        mTrack->repaint();

    for (auto& lines : mLines)
        lines->repaint();
}

void ZELSliderKnobLayerGroup::repaintAllLayers()
{
    mTrack->repaint();

    for (auto& lines : mLines)
        lines->repaint();

    mThumb->repaint();
}

void ZELSliderKnobLayerGroup::resized()
{
    mTrack->setBounds (getLocalBounds());

    for (auto& lines : mLines)
        lines->setBounds (getLocalBounds());

    mThumb->setBounds (getLocalBounds());
}
