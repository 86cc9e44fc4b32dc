#include "presets/ZELPresetActions.h"

ZELPresetActions::ZELPresetActions (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}
