/*
 * Builds a layer on its knob's processor interface, transparent to every mouse event.
 */
#include "ui/controls/ZELKnobLayerBase.h"

#include "ui/controls/ZELParameterKnob.h"

ZELKnobLayerBase::ZELKnobLayerBase (ZELParameterKnob* parameterKnob)
    : ZELComponent (parameterKnob->mProcessorInterface),
      mParameterKnob (parameterKnob)
{
    setInterceptsMouseClicks (false, false);
}
