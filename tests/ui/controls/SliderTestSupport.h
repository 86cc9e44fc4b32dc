#pragma once

#include "parameters/ZELParameterTable.h"
#include "ui/controls/ZELParameterKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orveltest
{
/** Binds a knob to a parameter as its container will: the binding fields, the mapping, the value. */
inline void bindKnob (ZELParameterKnob& knob, ZELParameter* parameter)
{
    knob.mParameter = parameter;
    knob.mParameterIndex = parameter->getParameterIndex();
    knob.mIsConnected = true;
    knob.updateParameterMapping();
    knob.updateFromParameter (parameter->getValue(), parameter->getMappedValue());
}

/** A parameter of the table of its own, outside any processor, at a normalised value. */
inline std::unique_ptr<ZELParameter> makeParameter (int index, ZELProcessorInterface* processorInterface, float normalised)
{
    auto parameter = std::make_unique<ZELParameter> (index, processorInterface, ZELParameters::getParameterInfo (index));
    parameter->setValue (normalised);
    return parameter;
}

/** A mouse event on a component as its peer would deliver it (the keyboard modifiers given). */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods = {},
                                    int clicks = 1, juce::Point<float> downAt = {}, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, dragged ? downAt : position, now, clicks, dragged);
}
} // namespace orveltest
