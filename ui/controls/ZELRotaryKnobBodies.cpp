/*
 * Paints the rotary knob bodies, layer by layer, from fixed geometry that turns with the knob's
 * value. ZELRotaryKnobBody holds a centre and a diameter and gives its subclasses shared steps:
 * updateValue turns the knob's value into a proportion and a clamped angle, and the sheen and
 * pointer helpers read those, so each paint calls updateValue first. Shadows are ZELNewShadows
 * blurred into caches. renderShadow limits each cache to the area its layers can reach and, when
 * the display scale is above 1, keeps a copy of the shadow rescaled to that factor. The macro
 * bodies differ only in a Constants table, the light steel body only in its sheen colours, and the
 * gear rotates an outline parsed once from an SVG asset.
 */
#include "ui/controls/ZELRotaryKnobBodies.h"

#include "constants/ZELInterfaceColors.h"
#include "ui/controls/ZELParameterKnob.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The two light edges every body draws in its own way: a purple glow down-right, a pale one up-left.
constexpr juce::uint32 lightEdgePurple = 0xb29280fe;
constexpr juce::uint32 lightEdgePale = 0xffa3aec2;

// The cap gradient of the macro bodies.
constexpr juce::uint32 capLight = 0xff424750;
constexpr juce::uint32 capDark = 0xff17191b;

/** The gear asset's outline fitted to the 32 × 32 square about (0, 0); parsed once. Parsing
    builds drawables (components), so it happens on the message thread, at the first gear. */
const juce::Path& getUnitGearOutline()
{
    // A function-local static is built on the first call only and then shared by every gear.
    static const juce::Path outline = []
    {
        juce::Path path;

        // A failed parse leaves an empty path, whose zero-sized bounds skip the transform, so the
        // gear is drawn without an outline.
        if (auto drawable = juce::Drawable::createFromImageData (BinaryData::Small_Knob_Gear_svg,
                                                                 BinaryData::Small_Knob_Gear_svgSize))
            path = drawable->getOutlineAsPath();

        const auto box = path.getBounds();

        // Each axis is scaled separately: an outline boxed at (10, 10) with size 64 × 64 moves to
        // the origin, scales by 0.5 to 32 × 32 and shifts by -16, spanning -16..16.
        if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
            path.applyTransform (juce::AffineTransform::translation (-box.getX(), -box.getY())
                                     .scaled (32.0f / box.getWidth(), 32.0f / box.getHeight())
                                     .translated (-16.0f, -16.0f));

        return path;
    }();

    return outline;
}
} // namespace

//==============================================================================
ZELRotaryKnobBody::ZELRotaryKnobBody (ZELParameterKnob* parameterKnob, juce::Point<float> centre, float diameter)
    : ZELKnobLayerBase (parameterKnob),
      mCentre (centre),
      mDiameter (diameter)
{
}

void ZELRotaryKnobBody::updateValue()
{
    auto& knob = *mParameterKnob;
    const auto rotary = knob.getRotaryParameters();
    // The proportion runs 0..1 along the slider's range and follows its skew.
    mValueProportion = (float) knob.valueToProportionOfLength (knob.getValue());
    // With a start of -2.4, an end of 2.4 and a proportion of 0.25, the angle is -2.4 + 0.25 × 4.8
    // = -1.2.
    mValueAngle = juce::jlimit (rotary.startAngleRadians, rotary.endAngleRadians,
                                rotary.startAngleRadians + mValueProportion * (rotary.endAngleRadians - rotary.startAngleRadians));
}

juce::Path ZELRotaryKnobBody::circle (float diameter) const
{
    juce::Path path;
    path.addEllipse (mCentre.x - diameter * 0.5f, mCentre.y - diameter * 0.5f, diameter, diameter);
    return path;
}

float ZELRotaryKnobBody::getShadowInset() const
{
    // 0.5 % of the knob width: 200 pixels give 1, and drop shapes shrink by twice this.
    return 0.005f * (float) mParameterKnob->getWidth();
}

void ZELRotaryKnobBody::fillVertically (juce::Graphics& g, const juce::Path& shape, juce::uint32 top, juce::uint32 bottom) const
{
    const auto box = shape.getBounds();
    // The gradient runs from the top of the shape's bounds to their bottom, at the centre's x.
    g.setGradientFill (juce::ColourGradient (juce::Colour (top), mCentre.x, box.getY(), juce::Colour (bottom), mCentre.x, box.getBottom(), false));
    g.fillPath (shape);
}

void ZELRotaryKnobBody::fillLinear (juce::Graphics& g, const juce::Path& shape, juce::uint32 from, juce::Point<float> fromOffset,
                                    juce::uint32 to, juce::Point<float> toOffset) const
{
    // Both ends are offsets from the centre, so the gradient moves with the body.
    g.setGradientFill (juce::ColourGradient (juce::Colour (from), mCentre + fromOffset, juce::Colour (to), mCentre + toOffset, false));
    g.fillPath (shape);
}

void ZELRotaryKnobBody::paintSheen (juce::Graphics& g, float discDiameter, std::initializer_list<SheenStop> stops,
                                    float halfSize, float v) const
{
    // The stops span the disc from its left edge to its right edge.
    const auto radius = discDiameter * 0.5f;
    juce::ColourGradient gradient;
    gradient.point1 = { mCentre.x - radius, mCentre.y };
    gradient.point2 = { mCentre.x + radius, mCentre.y };
    gradient.isRadial = false;

    for (const auto& stop : stops)
        gradient.addColour (stop.position, stop.colour);

    const juce::Graphics::ScopedSaveState state (g);
    // The fill covers a square, and the clip keeps only the disc inside it.
    g.reduceClipRegion (circle (discDiameter));

    // A half size of 12 about (23, 23) gives the square (11, 11, 24, 24); positions are truncated
    // to ints.
    const auto size = (int) (2.0f * halfSize);
    ZELGraphicHelpers::fillAngleGradient (g, gradient, { (int) (mCentre.x - halfSize), (int) (mCentre.y - halfSize), size, size }, v);
}

void ZELRotaryKnobBody::paintPointer (juce::Graphics& g, float r1, float r2, float width) const
{
    const auto along = [this] (float r)
    {
        // Angle 0 points straight up and pi / 2 points right: y grows downward, hence the minus on
        // the cosine.
        return juce::Point<float> (mCentre.x + r * std::sin (mValueAngle), mCentre.y - r * std::cos (mValueAngle));
    };

    juce::Path pointer;
    // The line runs from r1 to r2; callers pass the outer radius first.
    pointer.startNewSubPath (along (r1));
    pointer.lineTo (along (r2));

    g.setColour (Colors::MONO_200);
    g.strokePath (pointer, juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));

    // An inner shadow of the pointer's line would be clipped to the line, which encloses nothing:
    // it shades no pixel, so it is not drawn at all (it would only cost a blur per paint).
}

void ZELRotaryKnobBody::renderShadow (juce::Graphics& g, ZELNewShadows& shadow, const juce::Path& shape)
{
    // The cache covers only where the shadow can reach within the knob: less to blend per paint.
    auto area = juce::Rectangle<int>();

    // Each layer's reach is the shape's bounds moved by its offset and grown by its radius
    // (clamped to 2..254) plus spread plus 2: bounds (10, 10, 40, 40), offset (1, 3) and radius 5
    // give (4, 6, 54, 54).
    for (const auto& layer : shadow.getLayers())
        area = area.getUnion (shape.getBounds().getSmallestIntegerContainer()
                                  .translated (layer.xOffset, layer.yOffset)
                                  .expanded (juce::jlimit (2, 254, layer.radius) + layer.spread + 2));

    // Nothing outside the knob is cached; a shadow that falls entirely outside draws nothing.
    area = area.getIntersection (getLocalBounds());

    if (area.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto cacheShape = shape;

    // At scale 1 or below, the shape is moved into the area's coordinates and the shadow draws
    // straight away.
    if (scale <= 1.0f)
    {
        cacheShape.applyTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
        shadow.renderForPath (g, area, cacheShape);
        return;
    }

    // Above 1, a copy with scaled layers blurs at device resolution, so the shadow stays sharp.
    auto& device = getDeviceShadow (shadow, scale);

    // The device cache blurs again only after invalidation or at a new scale.
    if (! device.shadow.mCacheValid)
    {
        // An area of 54 × 54 at scale 2 becomes 108 × 108 device pixels.
        const auto deviceArea = (area.toFloat() * scale).getSmallestIntegerContainer();
        // Translation comes first, then scaling, so the shape starts at the cache's origin in
        // device pixels.
        cacheShape.applyTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));

        // Rendered into the cache only: a graphics context whose clip is empty draws nothing.
        juce::Image nowhere (juce::Image::ARGB, 1, 1, false);
        juce::Graphics offscreen (nowhere);
        offscreen.excludeClipRegion ({ 0, 0, 1, 1 });
        device.shadow.renderForPath (offscreen, deviceArea.withZeroOrigin(), cacheShape);
    }

    // The device image is drawn back at 1 / scale and placed at the area's corner: 108 pixels at
    // scale 2 fill the 54-pixel area at (4, 6).
    g.drawImageTransformed (device.shadow.getCachedImage(),
                            juce::AffineTransform::scale (1.0f / scale).translated ((float) area.getX(), (float) area.getY()));
}

// Entries are found by the source's address; a changed scale clears the old entry, and the erase
// drops the cleared slots before the new one is added.
ZELRotaryKnobBody::DeviceShadow& ZELRotaryKnobBody::getDeviceShadow (const ZELNewShadows& source, float scale)
{
    // One device cache per renderer: a new scale replaces the old one.
    for (auto& device : mDeviceShadows)
        if (device->source == &source)
        {
            if (device->scale == scale)
                return *device;

            device.reset();
        }

    mDeviceShadows.erase (std::remove (mDeviceShadows.begin(), mDeviceShadows.end(), nullptr), mDeviceShadows.end());

    auto device = std::make_unique<DeviceShadow>();
    device->source = &source;
    device->scale = scale;

    // Layers are copied and each integer is scaled and rounded: a radius of 9 at 1.25 gives 11.25,
    // stored as 11.
    for (auto layer : source.getLayers())
    {
        layer.xOffset = juce::roundToInt ((float) layer.xOffset * scale);
        layer.yOffset = juce::roundToInt ((float) layer.yOffset * scale);
        layer.radius = juce::roundToInt ((float) layer.radius * scale);
        layer.spread = juce::roundToInt ((float) layer.spread * scale);
        device->shadow.addLayer (layer);
    }

    mDeviceShadows.push_back (std::move (device));
    return *mDeviceShadows.back();
}

void ZELRotaryKnobBody::invalidateShadow (ZELNewShadows& shadow)
{
    // Both the source's cache and every device copy of it must blur again.
    shadow.mCacheValid = false;

    for (auto& device : mDeviceShadows)
        if (device->source == &shadow)
            device->shadow.mCacheValid = false;
}

void ZELRotaryKnobBody::setSingleLayer (ZELNewShadows& shadow, juce::uint32 colour, int x, int y, int radius)
{
    // One layer with the given colour, offset and radius, and no spread.
    shadow.addLayer ({ colour, x, y, radius, 0, false });
}

//==============================================================================
namespace
{
// One Constants table per macro size; the macro paint reads every size and colour from it.
const ZELRotaryMacroKnob::Constants macroSmall {
    { 52.0f, 53.0f }, 60.0f, 0xff4c5563, 0xff39404a, 54.0f, 44.0f, { 0x73000000, 12, 2, 9, 0, false },
    false, 0.0f, 0.0f, 42.0f, 23.0f, 17.0f, 13.5f, 3.0f
};

const ZELRotaryMacroKnob::Constants macroLarge {
    { 79.0f, 78.0f }, 92.0f, 0xff4e5766, 0xff39404a, 83.0f, 67.0f, { 0x73000000, 12, 4, 12, 0, false },
    true, 32.5f, 33.5f, 62.0f, 33.0f, 27.0f, 21.5f, 4.0f
};
} // namespace

ZELRotaryMacroKnob::ZELRotaryMacroKnob (ZELParameterKnob* parameterKnob, const Constants& constants)
    : ZELRotaryKnobBody (parameterKnob, constants.centre, constants.rimDiameter),
      mConstants (constants)
{
    // Two drop shadows under the rim and one under the cap; only the second drop shadow comes from
    // the table.
    setSingleLayer (mDropShadow1, 0x73000000, 1, 3, 5);
    mDropShadow2.addLayer (constants.secondDropShadow);
    setSingleLayer (mCapShadow, 0xd9000000, 2, 2, 6);
}

void ZELRotaryMacroKnob::paint (juce::Graphics& g)
{
    const auto& c = mConstants;
    updateValue();

    // The drop shape sits just inside the rim, and jmax keeps its diameter from going below 0.
    const auto dropShape = circle (juce::jmax (c.rimDiameter - 2.0f * getShadowInset(), 0.0f));
    renderShadow (g, mDropShadow1, dropShape);
    renderShadow (g, mDropShadow2, dropShape);

    fillVertically (g, circle (c.rimDiameter), c.rimTop, c.rimBottom);
    fillVertically (g, circle (c.faceDiameter), 0xff2b3038, 0xff2b2f36);

    // The cap's gradient runs from the middle of its left half to the bottom of its right half.
    const auto cap = circle (c.capDiameter);
    const auto quarter = c.capDiameter * 0.25f;
    // A cap of 40 gives a quarter of 10: the gradient runs from the centre plus (-10, 0) to the
    // centre plus (10, 20).
    const auto fillCap = [&] { fillLinear (g, cap, capLight, { -quarter, 0.0f }, capDark, { quarter, 2.0f * quarter }); };

    renderShadow (g, mCapShadow, cap);
    fillCap();

    if (c.crescentEdges)
    {
        g.setColour (juce::Colour (lightEdgePurple));
        g.fillPath (ZELGraphicHelpers::createCrescent (mCentre.x, mCentre.y, c.crescentInner, c.crescentOuter, pi * 0.25f));
        g.setColour (juce::Colour (lightEdgePale));
        g.fillPath (ZELGraphicHelpers::createCrescent (mCentre.x, mCentre.y, c.crescentInner, c.crescentOuter, pi * 1.25f));
    }
    else
    {
        // Two cap copies shifted half a pixel apart, then the cap again on top, leave only thin
        // coloured edges.
        g.setColour (juce::Colour (lightEdgePurple));
        g.fillPath (cap, juce::AffineTransform::translation (0.5f, 0.5f));
        g.setColour (juce::Colour (lightEdgePale));
        g.fillPath (cap, juce::AffineTransform::translation (-0.5f, -0.5f));
        fillCap();
    }

    // Shared by every body: v is 0.9 at the start of the range and 0 at its end.
    paintSheen (g, c.sheenDiameter, { { Colors::MONO_800, 0.0 }, { Colors::MONO_600, 0.25 }, { Colors::MONO_800, 0.5 },
                                      { Colors::MONO_600, 0.75 }, { Colors::MONO_800, 1.0 } },
                c.sheenHalfSize, (1.0f - mValueProportion) * 0.9f);

    paintPointer (g, c.pointerFrom, c.pointerTo, c.pointerWidth);
}

ZELRotaryMacroSmallKnob::ZELRotaryMacroSmallKnob (ZELParameterKnob* parameterKnob)
    : ZELRotaryMacroKnob (parameterKnob, macroSmall)
{
}

ZELRotaryMacroLargeKnob::ZELRotaryMacroLargeKnob (ZELParameterKnob* parameterKnob)
    : ZELRotaryMacroKnob (parameterKnob, macroLarge)
{
}

//==============================================================================
ZELRotaryDarkSteelMiniKnob::ZELRotaryDarkSteelMiniKnob (ZELParameterKnob* parameterKnob)
    : ZELRotaryKnobBody (parameterKnob, { 23.0f, 23.0f }, 30.0f),
      mSheenOuter (Colors::MONO_600),
      mSheenInner (Colors::MONO_800)
{
    setSingleLayer (mDropShadow1, 0x73000000, 3, 5, 5);
    setSingleLayer (mDropShadow2, 0x73000000, 4, 6, 9);
    setSingleLayer (mCapShadow, 0xa6000000, 2, 2, 6);
}

void ZELRotaryDarkSteelMiniKnob::paint (juce::Graphics& g)
{
    updateValue();

    // 30 is the rim's diameter, so the drop shape sits just inside it.
    const auto dropShape = circle (juce::jmax (30.0f - 2.0f * getShadowInset(), 0.0f));
    renderShadow (g, mDropShadow1, dropShape);
    renderShadow (g, mDropShadow2, dropShape);

    fillVertically (g, circle (30.0f), 0xff99a7be, 0xff656f81);
    fillVertically (g, circle (28.0f), 0xff4b5461, 0xff1d2127);

    // The shadow is cast by the 20-pixel cap disc, the same disc the sheen fills.
    renderShadow (g, mCapShadow, circle (20.0f));
    paintSheen (g, 20.0f, { { mSheenOuter, 0.0 }, { mSheenInner, 0.25 }, { mSheenOuter, 0.5 },
                            { mSheenInner, 0.75 }, { mSheenOuter, 1.0 } },
                12.0f, (1.0f - mValueProportion) * 0.9f);

    // Fixed crescents light the cap's edges, purple down-right and pale up-left.
    g.setColour (juce::Colour (lightEdgePurple));
    g.fillPath (ZELGraphicHelpers::createCrescent (mCentre.x, mCentre.y, 9.0f, 10.0f, pi * 0.25f));
    g.setColour (juce::Colour (lightEdgePale));
    g.fillPath (ZELGraphicHelpers::createCrescent (mCentre.x, mCentre.y, 9.5f, 10.0f, pi * 1.25f));

    paintPointer (g, 9.0f, 5.5f, 2.0f);
}

ZELRotaryLightSteelMiniKnob::ZELRotaryLightSteelMiniKnob (ZELParameterKnob* parameterKnob)
    : ZELRotaryDarkSteelMiniKnob (parameterKnob)
{
    // Only the sheen colours change; paint reads them at each call.
    mSheenOuter = juce::Colour (0xff4e5766);
    mSheenInner = juce::Colour (0xffa3aec2);
}

//==============================================================================
ZELRotaryGearKnob::ZELRotaryGearKnob (ZELParameterKnob* parameterKnob)
    : ZELRotaryKnobBody (parameterKnob, { 55.0f, 42.0f }, 42.0f),
      mGearOutline (getUnitGearOutline())
{
    // The outline is moved to the centre once and kept unrotated; each paint rotates a copy.
    mGearOutline.applyTransform (juce::AffineTransform::translation (mCentre));
    setSingleLayer (mRimShadow, 0x73000000, 1, 4, 8);
    setSingleLayer (mGearShadow, 0xd9000000, 2, 2, 6);
}

void ZELRotaryGearKnob::paint (juce::Graphics& g)
{
    updateValue();

    const auto rim = circle (42.0f);
    renderShadow (g, mRimShadow, rim);
    fillVertically (g, rim, 0xff5a6475, 0xff444d59);

    const auto v = 1.0f - mValueProportion;
    paintSheen (g, 40.0f, { { Colors::MONO_700, 0.0 }, { Colors::MONO_800, 0.2 }, { Colors::MONO_700, 0.4 },
                            { Colors::MONO_800, 0.6 }, { Colors::MONO_700, 0.8 }, { Colors::MONO_800, 0.9 },
                            { Colors::MONO_700, 1.0 } },
                20.0f, v);

    auto gear = mGearOutline;
    // The copy turns about the centre by the value angle.
    gear.applyTransform (juce::AffineTransform::rotation (mValueAngle, mCentre.x, mCentre.y));

    // The gear's shadow turns with it: blur it again only when the angle moved.
    if (mGearShadowAngle != mValueAngle)
    {
        // An unchanged angle reuses the blurred shadow; any movement marks it and its device
        // copies for blurring again.
        invalidateShadow (mGearShadow);
        mGearShadowAngle = mValueAngle;
    }

    renderShadow (g, mGearShadow, gear);

    // The same half-pixel edge trick as the small macro cap, lighting the gear's teeth.
    g.setColour (Colors::PURPS_200);
    g.fillPath (gear, juce::AffineTransform::translation (0.5f, 0.5f));
    g.setColour (Colors::MONO_100.withAlpha ((juce::uint8) 0xbf));
    g.fillPath (gear, juce::AffineTransform::translation (-0.5f, -0.5f));
    fillLinear (g, gear, 0xff6c788c, { -16.0f, -16.0f }, 0xff0b0c0e, { 16.0f, 16.0f });

    // A smaller sheen on the gear's hub, using the same v as the outer sheen.
    paintSheen (g, 26.0f, { { Colors::MONO_600, 0.0 }, { Colors::MONO_800, 0.2 }, { Colors::MONO_600, 0.4 },
                            { Colors::MONO_800, 0.6 }, { Colors::MONO_600, 0.8 }, { Colors::MONO_800, 0.9 },
                            { Colors::MONO_600, 1.0 } },
                13.0f, v);

    // The pointer runs inward from radius 10 to 6, on top of the gear.
    paintPointer (g, 10.0f, 6.0f, 2.5f);
}
