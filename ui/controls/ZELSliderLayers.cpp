/*
 * Paints the track and thumb layers of the slider styles, each reading its shape, colours and kind
 * from its style's row. The plain track fills a rounded rectangle with a shadow drawn under or
 * over it. The thumb takes its position from the knob's value and draws a pill, a bar or the
 * dry/wet tab. The meter track fills the two bars under a child meter that covers the layer, and
 * the meter thumb draws a pair of tabs at the value position. Shadows go through renderShadow,
 * which keeps each shadow's cache relative to the area the shadow can reach.
 */
#include "ui/controls/ZELSliderLayers.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/controls/ZELParameterKnob.h"

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
// Returns the knob's value as a proportion of its length: 0 at the start of the range and 1 at the
// end, for values inside it.
float valueProportion (ZELParameterKnob& knob)
{
    return (float) knob.valueToProportionOfLength (knob.getValue());
}

/** Renders the shadow over only the part of the layer it can reach: the cache is smaller, and
    at scale 2 JUCE stretches less of it per paint. The cache holds the shape relative to that
    area; with cachedShape given, a shape that differs from it there drops the cache (a moving
    thumb keeps its cache until the knob's edge cuts its area). */
void renderShadow (juce::Graphics& g, ZELNewShadows& shadow, const juce::Path& shape, juce::Rectangle<int> layerBounds,
                   juce::Rectangle<float>* cachedShape = nullptr)
{
    // Only the part of the shadow inside the layer is rendered. An empty intersection means none
    // of the shadow can show, so nothing is drawn and the cache is left as it is.
    const auto area = shadow.getReachOf (shape).getIntersection (layerBounds);

    if (area.isEmpty())
        return;

    auto cacheShape = shape;
    // Shifting the shape into the area's coordinates makes the cache independent of position. With
    // the area at x 40, a body at x 50 becomes x 10. If the body and its area both move 20 px
    // right, the bounds stay at x 10 and the cache is kept.
    cacheShape.applyTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));

    // The stored bounds are updated together with the invalidation, so the next paint with the
    // same relative shape reuses the newly rendered cache. When no cachedShape is passed, the
    // shadow alone decides when its cache is valid.
    if (cachedShape != nullptr && *cachedShape != cacheShape.getBounds())
    {
        shadow.mCacheValid = false;
        *cachedShape = cacheShape.getBounds();
    }

    shadow.renderForPath (g, area, cacheShape);
}

juce::Path roundedShape (juce::Rectangle<float> rectangle, float corner)
{
    juce::Path shape;
    shape.addRoundedRectangle (rectangle, corner);
    return shape;
}
} // namespace

//==============================================================================
ZELSliderTrack::ZELSliderTrack (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style)
    : ZELKnobLayerBase (parameterKnob),
      mRow (*findSliderKnobStyle (style)),
      mTrackRectangle (mRow.track)
{
    mTrackShadow.setShadowMode (mRow.shadowMode);
}

ZELSliderTrack::~ZELSliderTrack() = default;

void ZELSliderTrack::paint (juce::Graphics& g)
{
    // The caption fills the first 26 px of the layer, which is the gap left of the dry/wet track
    // starting at x 26.
    if (mRow.thumb == ZELSliderThumbKind::DryWet)
    {
        g.setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
        g.setColour (Colors::MONO_100);
        g.drawText ("Dry", juce::Rectangle<float> (0.0f, 0.0f, 26.0f, (float) getHeight()), juce::Justification::centredLeft, true);
    }

    const auto shape = roundedShape (mTrackRectangle, mRow.trackCorner);

    // With shadowFirst, the shadow is drawn under the fill, so only the part outside the track
    // remains visible.
    if (mRow.shadowFirst)
        renderShadow (g, mTrackShadow, shape, getLocalBounds());

    g.setColour (mRow.trackColour);
    g.fillPath (shape);

    // An inner shadow darkens the fill's edge.
    if (! mRow.shadowFirst)
        renderShadow (g, mTrackShadow, shape, getLocalBounds());
}

//==============================================================================
ZELSliderThumb::ZELSliderThumb (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style)
    : ZELKnobLayerBase (parameterKnob),
      mRow (*findSliderKnobStyle (style)),
      mTrackRectangle (mRow.track)
{
    // Only pill thumbs render a shadow. Bar and dry/wet thumbs never call renderShadow, so their
    // shadow keeps its default mode and goes unused.
    if (mRow.thumb == ZELSliderThumbKind::Pill)
        mThumbShadow.setShadowMode (18);
}

ZELSliderThumb::~ZELSliderThumb() = default;

float ZELSliderThumb::getValueCoordinate() const
{
    const auto p = valueProportion (*mParameterKnob);
    const auto& r = mTrackRectangle;
    // Vertical styles count up from the bottom: on the vertical small track (y 0, height 70), a
    // proportion of 0.25 gives y 52.5. Horizontal styles count from the left: on the horizontal
    // small track (x 9, width 97), 0.5 gives x 57.5.
    return mRow.isVertical() ? r.getY() + r.getHeight() - p * r.getHeight() : r.getX() + p * r.getWidth();
}

void ZELSliderThumb::paint (juce::Graphics& g)
{
    const auto at = getValueCoordinate();

    switch (mRow.thumb)
    {
        case ZELSliderThumbKind::Pill:   paintPill (g, at); break;
        case ZELSliderThumbKind::Bar:    paintBar (g, at); break;
        case ZELSliderThumbKind::DryWet:
        {
            // Taller than the track and never clipped: it overhangs the track on both sides.
            const auto cy = mTrackRectangle.getY() + mTrackRectangle.getHeight() / 2.0f;
            g.setColour (Colors::MONO_000);
            g.fillRoundedRectangle (at - 2.0f, cy - 9.0f, 4.0f, 18.0f, 2.0f);
            break;
        }
        // Meter styles draw their thumb with ZELSliderMeterThumb, so this layer draws nothing for
        // them.
        case ZELSliderThumbKind::MeterTabs: break;
    }
}

void ZELSliderThumb::paintPill (juce::Graphics& g, float cx)
{
    // The body starts at the layer's top and is centred on the value position. Its corner is fixed
    // at 4 instead of being read from the row.
    const juce::Rectangle<float> body (cx - mRow.pillHalfWidth, 0.0f, mRow.pillHalfWidth * 2.0f, mRow.pillHeight);

    const auto shape = roundedShape (body, 4.0f);
    // Passing mShadowedBody lets the shadow keep its cache while the pill moves, as long as the
    // shadow's reach stays inside the layer.
    renderShadow (g, mThumbShadow, shape, getLocalBounds(), &mShadowedBody);

    g.setColour (Colors::MONO_400);
    g.fillPath (shape);

    g.setColour (Colors::MONO_700);
    g.fillRect (juce::Rectangle<float> (cx - mRow.stripeHalfWidth, 0.0f, mRow.stripeHalfWidth * 2.0f, mRow.pillHeight));

    g.setColour (Colors::MONO_400);

    // Each dot's left edge lies dotOffset left of the centre. On the small style with cx 57.5, the
    // 1.5 px dots span x 56.65 to 58.15, on top of the stripe at 55.5 to 59.5.
    for (const auto top : mRow.dotTops)
        g.fillEllipse (cx - mRow.dotOffset, top, mRow.dotDiameter, mRow.dotDiameter);
}

void ZELSliderThumb::paintBar (juce::Graphics& g, float at)
{
    const auto& r = mTrackRectangle;

    // Cut by the track's rounded ends: at either end only the half inside the track shows.
    g.saveState();
    g.reduceClipRegion (roundedShape (r, mRow.trackCorner));

    const auto bar = [&] (float length)
    {
        return mRow.isVertical() ? juce::Rectangle<float> (r.getX(), at - length * 0.5f, r.getWidth(), length)
                                 : juce::Rectangle<float> (at - length * 0.5f, r.getY(), length, r.getHeight());
    };

    g.setColour (mRow.barOuter);
    // The 2 px inner line is drawn over the centre of the 6 px outer bar. At the bottom of the
    // vertical small track (y 70), the bar covers y 67 to 73 and the clip keeps only the part
    // above 70.
    g.fillRect (bar (6.0f));
    g.setColour (mRow.barInner);
    g.fillRect (bar (2.0f));
    g.restoreState();
}

//==============================================================================
ZELSliderMeterTrack::ZELSliderMeterTrack (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style)
    : ZELKnobLayerBase (parameterKnob),
      mRow (*findSliderKnobStyle (style)),
      mTrackRectangle (mRow.track),
      mBarA (mRow.barA),
      mBarB (mRow.barB),
      mMeter (this)
{
    // The meter gets its own copies of the bar rectangles. They work in layer coordinates because
    // resized gives the meter the layer's whole area.
    mMeter.mBarA = mBarA;
    mMeter.mBarB = mBarB;
    addAndMakeVisible (mMeter);
}

ZELSliderMeterTrack::~ZELSliderMeterTrack() = default;

void ZELSliderMeterTrack::paint (juce::Graphics& g)
{
    // The bars are filled here as the meter's background. JUCE paints the child meter after its
    // parent, so the levels appear on top.
    g.setColour (mRow.trackColour);
    g.fillRect (mBarA);
    g.fillRect (mBarB);
}

void ZELSliderMeterTrack::resized()
{
    mMeter.setBounds (getLocalBounds());
}

//==============================================================================
namespace
{
const juce::Colour tabDark (0xff616c80);
const juce::Colour tabLight (0xff909cb3);
const juce::Colour tabOutline (0xff2f353f);
} // namespace

ZELSliderMeterThumb::ZELSliderMeterThumb (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style)
    : ZELKnobLayerBase (parameterKnob),
      mRow (*findSliderKnobStyle (style)),
      mThumbRectangle (mRow.thumbRectangle)
{
}

ZELSliderMeterThumb::~ZELSliderMeterThumb() = default;

juce::ColourGradient ZELSliderMeterThumb::_getThumbGradient (juce::Rectangle<float> rectangle, bool reversed)
{
    // The gradient runs only 6 px to the right, the width of a vertical tab, so when anchored at
    // the tab's corner it spans exactly that tab.
    const auto from = rectangle.getTopLeft(), to = from.translated (6.0f, 0.0f);
    return reversed ? juce::ColourGradient (tabLight, from, tabDark, to, false)
                    : juce::ColourGradient (tabDark, from, tabLight, to, false);
}

void ZELSliderMeterThumb::paint (juce::Graphics& g)
{
    const auto p = valueProportion (*mParameterKnob);
    const auto& r = mThumbRectangle;

    // Each tab is rounded on the side away from the bars.
    const auto paintTab = [&g] (juce::Rectangle<float> tab, juce::ColourGradient gradient, bool tl, bool tr, bool bl, bool br)
    {
        juce::Path path;
        path.addRoundedRectangle (tab.getX(), tab.getY(), tab.getWidth(), tab.getHeight(), 2.0f, 2.0f, tl, tr, bl, br);
        g.setGradientFill (gradient);
        g.fillPath (path);
        g.setColour (tabOutline);
        g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };

    if (mRow.isVertical())
    {
        // The 4 px tab is centred on the value position, which is measured from the bottom as for
        // the plain thumb.
        const auto ty = r.getY() + r.getHeight() - p * r.getHeight() - 2.0f;
        // With the vertical meter's thumb rectangle (x 2, width 26), the tabs cover x 2.5 to 8.5
        // and 21.5 to 27.5, flanking the bars at 9 to 14 and 16 to 21.
        const juce::Rectangle<float> first (r.getX() + 0.5f, ty, 6.0f, 4.0f), second (r.getX() + 19.5f, ty, 6.0f, 4.0f);
        paintTab (first, _getThumbGradient (first, false), true, false, true, false);
        // The right tab's gradient is reversed, so both tabs are lightest on the side facing the
        // bars.
        paintTab (second, _getThumbGradient (second, true), false, true, false, true);
    }
    else
    {
        const auto tx = r.getX() + p * r.getWidth() - 2.0f;
        // Horizontal tabs sit above and below the bars: with y 2 and height 26, they cover y 2.5
        // to 8.5 and 21.5 to 27.5. Their gradients run corner to corner instead of through
        // _getThumbGradient.
        const juce::Rectangle<float> first (tx, r.getY() + 0.5f, 4.0f, 6.0f), second (tx, r.getBottom() - 6.5f, 4.0f, 6.0f);
        paintTab (first, juce::ColourGradient (tabDark, first.getTopLeft(), tabLight, first.getBottomRight(), false), true, true, false, false);
        paintTab (second, juce::ColourGradient (tabLight, second.getTopLeft(), tabDark, second.getBottomRight(), false), false, false, true, true);
    }
}
