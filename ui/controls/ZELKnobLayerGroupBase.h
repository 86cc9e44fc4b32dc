#pragma once

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The layers of one knob style and the style's description: it paints the knob through the
    layers it owns (stacked as its children) and answers the geometry and label questions of the
    knob and its container. It covers the knob exactly and never takes the mouse.

    Only the knob's style factory builds groups. Message thread only. */
class ZELKnobLayerGroupBase : public juce::Component
{
public:
    ZELKnobLayerGroupBase();

    /** Repaints the layers that show per-frame state (the live value, modulation). */
    virtual void repaintAnimatedLayers() = 0;
    /** Repaints every layer (value, mapping, modulator or style changes). */
    virtual void repaintAllLayers() = 0;

    /** How the knob is dragged: a juce::Slider::SliderStyle. */
    virtual int getDragType() { return juce::Slider::LinearVertical; }
    /** The size of the whole unit, at (0, 0). */
    virtual juce::Rectangle<int> getKnobContainerSize() = 0;
    /** The knob's rectangle in the container; the knob takes its size. */
    virtual juce::Rectangle<int> getParameterKnobBounds() = 0;
    virtual juce::Rectangle<int> getModSliderBounds() = 0;
    virtual juce::Rectangle<int> getModDropdownBounds() = 0;

    virtual juce::Colour getLabelColorDark() const { return ZELInterfaceDefines::Colors::MONO_600; }
    virtual juce::Colour getLabelColorLight() const { return ZELInterfaceDefines::Colors::MONO_100; }
    virtual bool hasFixedSize() { return true; }
    virtual bool shouldBufferToImage() { return true; }
    virtual bool hasLabel() { return true; }
    /** The label's width as a fraction of the container's width. */
    virtual float getLabelWidth() { return 0.8f; }
    /** The label's top; 0 places it near the container's bottom edge. */
    virtual int getLabelY() { return 0; }
    virtual juce::Font getLabelFont() { return ZELInterfaceDefines::Fonts::INTERTEXT_SM(); }
    virtual juce::Justification getLabelJustification() { return juce::Justification::centredBottom; }
    /** 0: the label is centred in the container; 1: centred under the knob. */
    virtual int getLabelLayout() { return 0; }

private:
    JUCE_DECLARE_NON_COPYABLE (ZELKnobLayerGroupBase)
};
