/*
 * Builds the layer group of each slider style. The group keeps a reference to its style's row in
 * the slider style table and answers the base class's layout and label queries inline from that
 * row. It owns the track, the modulation-lines layers and the thumb, and getTrack, getLines and
 * getThumb hand these out by reference. The eight named subclasses only fix the style, so a
 * factory that takes just a knob pointer can build each of them.
 */
#pragma once

#include "ui/controls/ZELSliderKnobStyles.h"

#include <vector>

class ZELSliderModulationLines;

/** The layer group of a slider style: track, modulation lines and thumb (the meter styles:
    lines A, lines B, the track with its meter, the thumb), all covering the group; its answers
    are its style's row. */
class ZELSliderKnobLayerGroup : public ZELKnobLayerGroupBase
{
public:
    ZELSliderKnobLayerGroup (ZELParameterKnob* parameterKnob, ZELParameterKnobStyle style);
    ~ZELSliderKnobLayerGroup() override;

    void repaintAnimatedLayers() override;
    void repaintAllLayers() override;

    // The drag type is the row's juce::Slider style, and every row of the table uses either
    // LinearHorizontal or LinearVertical.
    int getDragType() override { return mRow.dragType; }
    juce::Rectangle<int> getKnobContainerSize() override { return mRow.containerSize; }
    juce::Rectangle<int> getParameterKnobBounds() override { return mRow.knobBounds; }
    juce::Rectangle<int> getModSliderBounds() override { return mRow.modSliderBounds; }
    juce::Rectangle<int> getModDropdownBounds() override { return mRow.modDropdownBounds; }
    bool shouldBufferToImage() override { return mRow.bufferToImage; }
    float getLabelWidth() override { return mRow.labelWidth; }
    int getLabelY() override { return mRow.labelY; }
    juce::Font getLabelFont() override;
    juce::Justification getLabelJustification() override { return mRow.labelJustification; }
    int getLabelLayout() override { return mRow.labelLayout; }

    void resized() override;

    const ZELSliderKnobStyleRow& getRow() const noexcept { return mRow; }
    ZELKnobLayerBase& getTrack() noexcept { return *mTrack; }
    ZELKnobLayerBase& getThumb() noexcept { return *mThumb; }
    // The index must be below getNumLines(). It is not range-checked here, and the entry is
    // dereferenced as it stands.
    ZELSliderModulationLines& getLines (size_t index) noexcept { return *mLines[index]; }
    size_t getNumLines() const noexcept { return mLines.size(); }

private:
    // This is a reference, not a copy. It points into the table that findSliderKnobStyle searches,
    // which is a function-local static, so it outlives every group.
    const ZELSliderKnobStyleRow& mRow;
    std::unique_ptr<ZELKnobLayerBase> mTrack;
    std::vector<std::unique_ptr<ZELSliderModulationLines>> mLines;
    std::unique_ptr<ZELKnobLayerBase> mThumb;

    JUCE_DECLARE_NON_COPYABLE (ZELSliderKnobLayerGroup)
};

// The eight slider groups by name.
struct ZELSliderHorizontalSmallLayerGroup : ZELSliderKnobLayerGroup
{
    // Each constructor passes one style constant. That gives the class a knob-only constructor,
    // which makeGroup<...> in the style table turns into a plain function pointer.
    explicit ZELSliderHorizontalSmallLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderHorizontalSmall) {}
};

struct ZELSliderVerticalSmallLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderVerticalSmallLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderVerticalSmall) {}
};

struct ZELSliderVerticalMiniLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderVerticalMiniLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderVerticalMini) {}
};

struct ZELSliderHorizontalLargeLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderHorizontalLargeLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderHorizontalLarge) {}
};

struct ZELSliderHorizontalMeterLargeLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderHorizontalMeterLargeLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderHorizontalMeterLarge) {}
};

struct ZELSliderVerticalMeterLargeLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderVerticalMeterLargeLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderVerticalMeterLarge) {}
};

struct ZELSliderHorizontalTinyLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderHorizontalTinyLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderHorizontalTiny) {}
};

struct ZELSliderHorizontalDryWetLayerGroup : ZELSliderKnobLayerGroup
{
    explicit ZELSliderHorizontalDryWetLayerGroup (ZELParameterKnob* knob) : ZELSliderKnobLayerGroup (knob, SliderHorizontalDryWet) {}
};
