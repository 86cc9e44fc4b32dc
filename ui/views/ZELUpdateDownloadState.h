#pragma once

#include "core/ZELProcessorInterface.h"

/** Whether the instance is downloading an update installer right now (read under the thread
    pool manager's lock). */
bool isUpdateDownloadRunning (ZELProcessorInterface* processorInterface);
