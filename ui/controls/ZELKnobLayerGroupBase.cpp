/*
 * Makes the group and all its children transparent to the mouse.
 */
#include "ui/controls/ZELKnobLayerGroupBase.h"

ZELKnobLayerGroupBase::ZELKnobLayerGroupBase()
{
    setInterceptsMouseClicks (false, false);
}
