/*
 * Builds the response display's pad as a plain ZELXYPad on the given processor interface.
 */
#include "ui/views/ZELOrvelFilterResponseXYPad.h"

ZELOrvelFilterResponse::XYPad::XYPad (ZELProcessorInterface* processorInterface)
    : ZELXYPad (processorInterface)
{
}
