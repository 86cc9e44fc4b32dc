/*
 * Paints the layer that sits on a slider track: a value fill from the low end, then for one
 * modulator slot the amount bar and, when the graph reports connections into that slot's channel,
 * a depth span with end caps. paint() stores the knob's value as a proportion in mValuePosition,
 * and paintModulation and paintModulationAmount place everything relative to it with along() and
 * band(). The two helpers share one Path, the span, by reference: whichever draws first defines
 * it, later fills clip to it, and paintModulation strokes its outline last. Each
 * _clipToSliderBounds call saves the graphics state and must be paired with a restoreState.
 */
#include "ui/controls/ZELSliderModulationLines.h"

#include "constants/ZELInterfaceColors.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "parameters/ZELParameter.h"
#include "managers/ZELModulationManager.h"
#include "managers/ZELModulationStates.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/controls/ZELParameterKnob.h"

namespace Colors = ZELInterfaceDefines::Colors;

ZELSliderModulationLines::ZELSliderModulationLines (ZELParameterKnob* parameterKnob)
    : ZELKnobLayerBase (parameterKnob)
{
}

ZELSliderModulationLines::~ZELSliderModulationLines() = default;

// Maps a 0..1 proportion to a pixel position on the track axis. Vertical tracks grow upwards, so
// with y 0 and height 200 a proportion of 0.25 gives 150. A horizontal track at x 10 and width 100
// gives 35.
float ZELSliderModulationLines::along (float proportion) const noexcept
{
    const auto& r = mRectangle;
    return mVertical ? r.getY() + r.getHeight() - proportion * r.getHeight() : r.getX() + proportion * r.getWidth();
}

float ZELSliderModulationLines::axisLength() const noexcept
{
    return mVertical ? mRectangle.getHeight() : mRectangle.getWidth();
}

// Endpoints may come in either order. The band is a strip mLineThickness thick: 2 px right of a
// vertical track, or on a horizontal one either centred across it or 2 px above its top edge.
juce::Rectangle<float> ZELSliderModulationLines::band (float from, float to) const noexcept
{
    const auto& r = mRectangle;
    const auto a = std::min (from, to), b = std::max (from, to);
    const auto t = mLineThickness;

    if (mVertical)
        return { r.getRight() + 2.0f, a, t, b - a };

    const auto top = mCentred ? r.getY() + r.getHeight() * 0.5f - t * 0.5f : r.getY() - t - 2.0f;
    return { a, top, b - a, t };
}

juce::Path ZELSliderModulationLines::trackShape() const
{
    juce::Path shape;
    shape.addRoundedRectangle (mRectangle, mTrackCornerSize);
    return shape;
}

void ZELSliderModulationLines::_clipToSliderBounds (juce::Graphics& g)
{
    g.saveState();

    // With mDrawOutside the clip keeps the track's extent along the axis but widens it across to
    // the component's edge, so bands placed beside or above the track stay visible. Otherwise
    // everything is cut to the rounded track.
    if (mDrawOutside)
    {
        const auto& r = mRectangle;
        const auto bounds = mVertical ? juce::Rectangle<float> (r.getX(), r.getY(), (float) getWidth(), r.getHeight())
                                      : juce::Rectangle<float> (r.getX(), 0.0f, r.getWidth(), (float) getHeight());
        g.reduceClipRegion (bounds.getSmallestIntegerContainer());
    }
    else
    {
        g.reduceClipRegion (trackShape());
    }
}

ZELModulationManager* ZELSliderModulationLines::getModulationManager() const
{
    auto* pi = mParameterKnob->mProcessorInterface;
    return pi != nullptr ? pi->getModulationManager() : nullptr;
}

void ZELSliderModulationLines::paint (juce::Graphics& g)
{
    auto& knob = *mParameterKnob;
    // Stored before the early return so the modulation helpers always see the current value.
    mValuePosition = (float) knob.valueToProportionOfLength (knob.getValue());

    if (! knob.mIsConnected || knob.mParameter == nullptr)
        return;

    // The fill starts at the low end whatever the range, also for ranges around zero.
    const auto v = ZELControlValues::getNormalisedValue (knob.mParameter);
    const auto& r = mRectangle;
    // For a vertical track the fill rises from the bottom edge. A normalised value of 0 gives an
    // empty rectangle, which skips the fill below.
    const auto fill = mVertical ? juce::Rectangle<float> (r.getX(), r.getY() + r.getHeight() - v * r.getHeight(), r.getWidth(), v * r.getHeight())
                                : juce::Rectangle<float> (r.getX(), r.getY(), v * r.getWidth(), r.getHeight());

    if (! mValueFillColour.isTransparent() && ! fill.isEmpty())
    {
        g.saveState();
        juce::Path clip;
        // The clip is the track grown by half a pixel on each side, so antialiased fill edges are
        // not cut off inside the rounded corners.
        clip.addRoundedRectangle (r.getX() - 0.5f, r.getY() - 0.5f, std::max (r.getWidth() + 1.0f, 0.0f),
                                  std::max (r.getHeight() + 1.0f, 0.0f), mTrackCornerSize);
        g.reduceClipRegion (clip);
        g.setColour (mValueFillColour);

        if (mRoundedValueFill)
            g.fillRoundedRectangle (fill, mTrackCornerSize);
        else
            g.fillRect (fill);

        g.restoreState();
    }

    paintModulation (g, knob.getDisplayedModulatorSlot());
}

// Reached only after paintModulation has found the manager. A bypassed slot gives 0, so its bar
// has no length. Example: an amount of 0.3 on a bipolar slot returns 0.6, which
// paintModulationAmount centres on the value as 0.3 of the track each way.
float ZELSliderModulationLines::getAmountBarAmount (int slot) const
{
    auto* manager = getModulationManager();
    const auto index = mParameterKnob->mParameterIndex;

    if (manager->isModulationBypassed (index, slot))
        return 0.0f;

    // A connected input and a plain connection show the same amount: the modulation amount,
    // doubled when bipolar (the bar is then centred on the value).
    const auto amount = juce::jlimit (-1.0f, 1.0f, manager->getModulationAmount (index, slot));
    return manager->isModulationBiPolar (index, slot) ? amount * 2.0f : amount;
}

void ZELSliderModulationLines::paintModulation (juce::Graphics& g, int slot)
{
    auto& knob = *mParameterKnob;
    auto* manager = getModulationManager();
    auto* graph = knob.mProcessorInterface != nullptr ? knob.mProcessorInterface->getAudioGraphManagerInterface() : nullptr;

    if (slot < 0 || manager == nullptr || graph == nullptr || ! knob.mIsConnected || knob.mParameter == nullptr)
        return;

    const auto& info = knob.mParameter->getParamInfo();
    // Each slot has its own input channel on the parameter's node, counted from
    // modulationChannelBase.
    const auto channel = info.modulationChannelBase + slot;

    if (! info.isModulatable || ! graph->connectionExists (ZELModulationManager::modulatorNodeID, 0, info.nodeId, channel))
        return;

    const auto index = knob.mParameterIndex;
    const auto& highlight = manager->getHighlightState();
    // A negative highlight means none is set, and the default is used instead; that default may
    // also be negative.
    const auto h = highlight.mHighlightedModulator >= 0 ? highlight.mHighlightedModulator : highlight.mDefaultHighlightedModulator;
    const auto& colours = manager->getModulatorColours();   // highlighted, normal and bypassed pairs
    const auto inputConnected = graph->destinationContainsAnyConnections (info.nodeId, channel);

    // Pairs start at even indices of the colour list: 0 highlighted, 2 normal, 4 bypassed, each a
    // primary and a secondary colour. Bypass wins over highlight, and with inputs connected and no
    // modulator highlighted at all, the slot draws as highlighted.
    size_t pair = 2;

    if (manager->isModulationBypassed (index, slot))
        pair = 4;
    else if (h == slot || (inputConnected && h < 0))
        pair = 0;

    const auto primary = colours[pair], secondary = colours[pair + 1];
    juce::Path span;

    if (inputConnected)
    {
        const auto p = mValuePosition;
        const auto a = juce::jlimit (-1.0f, 1.0f, manager->getModulationAmount (index, slot));
        const auto depth = juce::jlimit (-1.0f, 1.0f, manager->getDepthModulationRange (index, slot));
        const auto bipolar = manager->isModulationBiPolar (index, slot);
        const auto L = axisLength();

        // Depth bars in positions along the axis: (start, end).
        std::vector<std::pair<float, float>> bars;
        // Puts one depth bar at proportion e, reaching depth times the axis length towards the
        // high end; a negative depth or a direction of -1 reverses it. The vertical factor flips
        // screen y so that up means high. Example: horizontal, x 0, width 100, value 0.5, amount
        // 0.2, depth 0.1 gives a bar from 70 to 80; bipolar adds one from 30 to 20.
        const auto depthBar = [&] (float e, float direction)
        {
            const auto start = along (e);
            const auto reach = std::abs (depth) * L * direction * (depth >= 0.0f ? 1.0f : -1.0f) * (mVertical ? -1.0f : 1.0f);
            bars.push_back ({ start, start + reach });
        };

        depthBar (p + a, 1.0f);

        if (bipolar)
            depthBar (p - a, -1.0f);

        // Without bipolar the span reaches back to the value; with it, it holds the two bars.
        auto lo = bipolar ? bars[0].first : along (p), hi = lo;

        for (const auto& [s, e] : bars)
        {
            lo = std::min ({ lo, s, e });
            hi = std::max ({ hi, s, e });
        }

        span.addRoundedRectangle (band (lo, hi), mBarCornerSize);

        _clipToSliderBounds (g);
        g.setColour (secondary);
        g.fillPath (span);
        g.restoreState();

        // The amount bar goes over the secondary-coloured span and is clipped to it. The span is
        // already non-empty here, so it is not replaced.
        paintModulationAmount (g, slot, primary, span);

        _clipToSliderBounds (g);
        g.reduceClipRegion (span);
        juce::Path caps;

        // Draws a short line across the band at both ends of every depth bar, clipped to the span
        // so caps outside it vanish. These are drawn after the amount bar so they stay on top.
        for (const auto& [s, e] : bars)
            for (const auto at : { s, e })
            {
                const auto cross = band (at, at);

                if (mVertical)
                    caps.addLineSegment ({ cross.getX(), at, cross.getRight(), at }, 0.0f);
                else
                    caps.addLineSegment ({ at, cross.getY(), at, cross.getBottom() }, 0.0f);
            }

        g.setColour (juce::Colour (0x801e1e1e));
        g.strokePath (caps, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.restoreState();
    }
    else
    {
        // The span is empty here, so paintModulationAmount fills it with the amount bar's outline,
        // which the stroke below then uses.
        paintModulationAmount (g, slot, primary, span);
    }

    // The outline is drawn only when everything is confined to the track. Clipping to the track
    // shape keeps it from running past the rounded ends.
    if (! mDrawOutside && ! span.isEmpty())
    {
        g.saveState();
        g.reduceClipRegion (trackShape());
        g.setColour (Colors::MONO_800);
        g.strokePath (span, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.restoreState();
    }
}

void ZELSliderModulationLines::paintModulationAmount (juce::Graphics& g, int slot, juce::Colour colour, juce::Path& span)
{
    const auto amount = getAmountBarAmount (slot);
    const auto bipolar = getModulationManager()->isModulationBiPolar (mParameterKnob->mParameterIndex, slot);
    const auto length = std::abs (amount) * axisLength();
    const auto start = along (mValuePosition);
    // Along the axis "up" is towards the high end: right, or up the screen.
    const auto towardsHigh = mVertical ? -1.0f : 1.0f;

    float from, to;

    // Bipolar bars are centred on the value and, with the doubled amount from getAmountBarAmount,
    // reach the amount each way. Unipolar bars run from the value towards the high end for
    // positive amounts and the low end for negative ones. Example: horizontal at x 0, width 100,
    // value at 50, amount -0.3 gives 50 to 20.
    if (bipolar)
    {
        from = start - length * 0.5f;
        to = start + length * 0.5f;
    }
    else
    {
        from = start;
        to = start + length * towardsHigh * (amount >= 0.0f ? 1.0f : -1.0f);
    }

    const auto bar = band (from, to);

    if (span.isEmpty())
        span.addRoundedRectangle (bar, mBarCornerSize);

    // The fill is a plain rectangle; the clip to the span gives it the rounded corners.
    _clipToSliderBounds (g);
    g.reduceClipRegion (span);
    g.setColour (colour);
    g.fillRect (bar);
    g.restoreState();
}
