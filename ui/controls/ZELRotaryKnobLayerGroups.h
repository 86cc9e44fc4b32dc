#pragma once

#include "ui/controls/ZELKnobLayerGroupBase.h"
#include "ui/controls/ZELParameterKnobStyle.h"

#include <memory>

class ZELKnobLayerBase;
class ZELParameterKnob;
class ZELRotaryModulationRings;

/** One row per rotary style: what its group answers, the geometry it gives its rings and how it
    makes its body. Rectangles are in container coordinates, ring geometry in knob coordinates. */
struct ZELRotaryKnobStyleRow
{
    ZELParameterKnobStyle style;
    juce::Rectangle<int> containerSize, knobBounds, modSliderBounds, modDropdownBounds;
    float labelWidth;

    juce::Point<float> ringCentre;
    float knobDiameter, trackRadius, trackThickness, modulationRingThickness, modulationRingGap;

    std::unique_ptr<ZELKnobLayerBase> (*createBody) (ZELParameterKnob*);
    std::unique_ptr<ZELKnobLayerGroupBase> (*createGroup) (ZELParameterKnob*);
};

/** The row of a rotary style (0..5); null for any other value. */
const ZELRotaryKnobStyleRow* findRotaryKnobStyle (int style);

//==============================================================================
/** The layer group of a rotary style: the knob body below, the modulation rings above, both
    covering the group; its answers are its style's row. */
class ZELRotaryKnobLayerGroup : public ZELKnobLayerGroupBase
{
public:
    ZELRotaryKnobLayerGroup (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style);
    ~ZELRotaryKnobLayerGroup() override;

    void repaintAnimatedLayers() override;
    void repaintAllLayers() override;

    juce::Rectangle<int> getKnobContainerSize() override { return mRow.containerSize; }
    juce::Rectangle<int> getParameterKnobBounds() override { return mRow.knobBounds; }
    juce::Rectangle<int> getModSliderBounds() override { return mRow.modSliderBounds; }
    juce::Rectangle<int> getModDropdownBounds() override { return mRow.modDropdownBounds; }
    float getLabelWidth() override { return mRow.labelWidth; }

    void resized() override;

    ZELKnobLayerBase& getKnobBody() noexcept { return *mKnobBody; }
    ZELRotaryModulationRings& getModulationRings() noexcept { return *mModulationRings; }

private:
    const ZELRotaryKnobStyleRow& mRow;
    std::unique_ptr<ZELKnobLayerBase> mKnobBody;
    std::unique_ptr<ZELRotaryModulationRings> mModulationRings;

    JUCE_DECLARE_NON_COPYABLE (ZELRotaryKnobLayerGroup)
};

// The six rotary groups by name.
struct ZELRotaryMacroSmallKnobLayerGroup : ZELRotaryKnobLayerGroup
{
    explicit ZELRotaryMacroSmallKnobLayerGroup (ZELParameterKnob* knob) : ZELRotaryKnobLayerGroup (knob, MacroSmall) {}
};

struct ZELRotaryMacroLargeKnobLayerGroup : ZELRotaryKnobLayerGroup
{
    explicit ZELRotaryMacroLargeKnobLayerGroup (ZELParameterKnob* knob) : ZELRotaryKnobLayerGroup (knob, MacroLarge) {}
};

struct ZELRotaryMacroMiniKnobLayerGroup : ZELRotaryKnobLayerGroup
{
    explicit ZELRotaryMacroMiniKnobLayerGroup (ZELParameterKnob* knob) : ZELRotaryKnobLayerGroup (knob, MacroMini) {}
};

struct ZELRotaryGearKnobLayerGroup : ZELRotaryKnobLayerGroup
{
    explicit ZELRotaryGearKnobLayerGroup (ZELParameterKnob* knob) : ZELRotaryKnobLayerGroup (knob, Gear) {}
};

struct ZELRotaryLightSteelMiniKnobLayerGroup : ZELRotaryKnobLayerGroup
{
    explicit ZELRotaryLightSteelMiniKnobLayerGroup (ZELParameterKnob* knob) : ZELRotaryKnobLayerGroup (knob, LightSteelMini) {}
};

struct ZELRotaryDarkSteelMiniKnobLayerGroup : ZELRotaryKnobLayerGroup
{
    explicit ZELRotaryDarkSteelMiniKnobLayerGroup (ZELParameterKnob* knob) : ZELRotaryKnobLayerGroup (knob, DarkSteelMini) {}
};
