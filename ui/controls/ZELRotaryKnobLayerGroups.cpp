/*
 * Maps each rotary knob style to one fixed row of geometry and two factory functions, and builds
 * the layer group that stacks a knob body under the modulation rings. findRotaryKnobStyle scans
 * the six rows in order. The group constructor looks up its row, builds the body through the row's
 * factory, copies the row's ring geometry into new rings and adds both as children. Each group
 * keeps a reference into the static table, so the row it reads lives as long as the program.
 */
#include "ui/controls/ZELRotaryKnobLayerGroups.h"

#include "ui/controls/ZELRotaryKnobBodies.h"
#include "ui/controls/ZELRotaryModulationRings.h"

#include <array>

namespace
{
// Capture-free templates, so each row can hold a plain function pointer that builds its concrete
// body behind the base-class pointer.
template <typename Body>
std::unique_ptr<ZELKnobLayerBase> makeBody (ZELParameterKnob* knob)
{
    return std::make_unique<Body> (knob);
}

template <typename Group>
std::unique_ptr<ZELKnobLayerGroupBase> makeGroup (ZELParameterKnob* knob)
{
    return std::make_unique<Group> (knob);
}

// MacroMini draws the DarkSteelMini body in a container of its own.
const std::array<ZELRotaryKnobStyleRow, 6> rotaryStyles { {
    //  style           container         knob bounds           mod slider        mod dropdown      label  centre          Ø     track r t    ring t gap
    { MacroSmall,     { 0, 0, 144, 108 }, { 20, 0, 104, 90 },  { 14, 22, 15, 15 }, { 14, 38, 15, 15 }, 0.8f,  { 52.0f, 53.0f }, 60.0f, 36.0f, 2.0f,  3.0f, 1.0f,
      makeBody<ZELRotaryMacroSmallKnob>, makeGroup<ZELRotaryMacroSmallKnobLayerGroup> },
    { MacroLarge,     { 0, 0, 218, 152 }, { 30, 0, 158, 134 }, { 24, 24, 24, 24 }, { 24, 52, 24, 24 }, 0.8f,  { 79.0f, 78.0f }, 92.0f, 54.5f, 3.0f,  5.0f, 1.0f,
      makeBody<ZELRotaryMacroLargeKnob>, makeGroup<ZELRotaryMacroLargeKnobLayerGroup> },
    { MacroMini,      { 0, 0, 80, 85 },   { 17, 26, 46, 46 },  { 9, 15, 15, 15 },  { 56, 15, 15, 15 }, 0.85f, { 23.0f, 23.0f }, 32.0f, 20.0f, 1.5f,  2.5f, 0.0f,
      makeBody<ZELRotaryDarkSteelMiniKnob>, makeGroup<ZELRotaryMacroMiniKnobLayerGroup> },
    { Gear,           { 0, 0, 110, 89 },  { 0, 0, 110, 72 },   { 7, 13, 15, 15 },  { 7, 28, 15, 15 },  0.8f,  { 55.0f, 42.0f }, 42.0f, 27.0f, 2.0f,  3.0f, 1.0f,
      makeBody<ZELRotaryGearKnob>, makeGroup<ZELRotaryGearKnobLayerGroup> },
    { LightSteelMini, { 0, 0, 88, 66 },   { 21, 7, 46, 46 },   { 6, 8, 15, 15 },   { 6, 23, 15, 15 },  0.85f, { 23.0f, 23.0f }, 32.0f, 20.0f, 1.5f,  2.5f, 0.0f,
      makeBody<ZELRotaryLightSteelMiniKnob>, makeGroup<ZELRotaryLightSteelMiniKnobLayerGroup> },
    { DarkSteelMini,  { 0, 0, 88, 66 },   { 21, 7, 46, 46 },   { 6, 8, 15, 15 },   { 6, 23, 15, 15 },  0.85f, { 23.0f, 23.0f }, 32.0f, 20.0f, 1.5f,  2.5f, 0.0f,
      makeBody<ZELRotaryDarkSteelMiniKnob>, makeGroup<ZELRotaryDarkSteelMiniKnobLayerGroup> },
} };
} // namespace

// Walks the six rows in order and returns the first row whose style matches.
const ZELRotaryKnobStyleRow* findRotaryKnobStyle (int style)
{
    for (const auto& row : rotaryStyles)
        if (row.style == style)
            return &row;

    // Any other style gives null. The group constructor dereferences the result unchecked, so a
    // group must be built with one of the six listed styles.
    return nullptr;
}

//==============================================================================
ZELRotaryKnobLayerGroup::ZELRotaryKnobLayerGroup (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style)
    : mRow (*findRotaryKnobStyle (style)),
      mKnobBody (mRow.createBody (parameterKnob)),
      mModulationRings (std::make_unique<ZELRotaryModulationRings> (parameterKnob))
{
    // Ring geometry comes straight from the row. For example, MacroSmall gives centre (52, 53),
    // knob diameter 60, track radius 36, track thickness 2, ring thickness 3 and gap 1.
    auto& rings = *mModulationRings;
    rings.mCentre = mRow.ringCentre;
    rings.mKnobDiameter = mRow.knobDiameter;
    rings.mTrackRadiusSetting = mRow.trackRadius;
    rings.mTrackThickness = mRow.trackThickness;
    rings.mModulationRingThickness = mRow.modulationRingThickness;
    rings.mModulationRingGap = mRow.modulationRingGap;

    // The body below the rings.
    addAndMakeVisible (*mKnobBody);
    addAndMakeVisible (rings);
}

ZELRotaryKnobLayerGroup::~ZELRotaryKnobLayerGroup() = default;

// Only the rings follow the live, modulated value. The body depends on the slider value alone, so
// it repaints only in repaintAllLayers.
void ZELRotaryKnobLayerGroup::repaintAnimatedLayers()
{
    mModulationRings->repaint();
}

void ZELRotaryKnobLayerGroup::repaintAllLayers()
{
    mKnobBody->repaint();
    mModulationRings->repaint();
}

// Both layers span the whole group. Each draws about a fixed centre from its own constants, not
// from its bounds.
void ZELRotaryKnobLayerGroup::resized()
{
    mKnobBody->setBounds (getLocalBounds());
    mModulationRings->setBounds (getLocalBounds());
}
