// The knob's style factory: the one place where layer groups and their layers are made.

#include "ui/controls/ZELParameterKnob.h"
#include "ui/controls/ZELRotaryKnobLayerGroups.h"
#include "ui/controls/ZELSliderKnobLayerGroups.h"

#include "core/ZELLogger.h"

// Returns false and changes nothing when neither table has the style; otherwise it swaps in the
// new group, matches the drag style and size to it, and returns true.
bool ZELParameterKnob::setKnobStyle (ZELParameterKnobStyle style)
{
    // Rows 0..5 are the rotary styles, 6..13 the sliders.
    const auto* rotary = findRotaryKnobStyle (style);
    const auto* slider = findSliderKnobStyle (style);

    if (rotary == nullptr && slider == nullptr)
    {
        if (mProcessorInterface != nullptr)
            mProcessorInterface->getLogStream() << ZELLog::warn << "Knob style " << (int) style
                                                << " has no layer group; the knob keeps its look";
        return false;
    }

    auto group = rotary != nullptr ? rotary->createGroup (this) : slider->createGroup (this);

    // This only detaches the old group from the knob; the assignment below then releases it
    // through the owning pointer.
    if (mLayerGroup != nullptr)
        removeChildComponent (mLayerGroup.get());

    mLayerGroup = std::move (group);
    mKnobStyle = style;
    addAndMakeVisible (*mLayerGroup);

    const auto dragType = (juce::Slider::SliderStyle) mLayerGroup->getDragType();

    // The styles are compared first, so an unchanged drag type makes no call on the slider.
    if (getSliderStyle() != dragType)
        setSliderStyle (dragType);

    const auto knobBounds = mLayerGroup->getParameterKnobBounds();

    // A zero-width rectangle keeps the knob's present size, and the group is still stretched over
    // the whole knob below.
    if (knobBounds.getWidth() != 0)
        setSize (knobBounds.getWidth(), knobBounds.getHeight());

    mLayerGroup->setBounds (getLocalBounds());
    return true;
}
