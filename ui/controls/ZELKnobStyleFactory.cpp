// The knob's style factory: the one place where layer groups and their layers are made.

#include "ui/controls/ZELParameterKnob.h"
#include "ui/controls/ZELRotaryKnobLayerGroups.h"

#include "processor/base/ZELLogger.h"

bool ZELParameterKnob::setKnobStyle (ZELParameterKnobStyle style)
{
    const auto* rotary = findRotaryKnobStyle (style);

    if (rotary == nullptr)
    {
        if (mProcessorInterface != nullptr)
            mProcessorInterface->getLogStream() << ZELLog::warn << "Knob style " << (int) style
                                                << " has no layer group; the knob keeps its look";
        return false;
    }

    auto group = rotary->createGroup (this);

    if (mLayerGroup != nullptr)
        removeChildComponent (mLayerGroup.get());

    mLayerGroup = std::move (group);
    mKnobStyle = style;
    addAndMakeVisible (*mLayerGroup);

    const auto dragType = (juce::Slider::SliderStyle) mLayerGroup->getDragType();

    if (getSliderStyle() != dragType)
        setSliderStyle (dragType);

    const auto knobBounds = mLayerGroup->getParameterKnobBounds();

    if (knobBounds.getWidth() != 0)
        setSize (knobBounds.getWidth(), knobBounds.getHeight());

    mLayerGroup->setBounds (getLocalBounds());
    return true;
}
