/*
 * Answers whether the thread pool manager has an active ZELDownloadUpdateJob, and answers false
 * when there is no pool manager.
 */
#include "ui/views/ZELUpdateDownloadState.h"

#include "services/ZELDownloadUpdateJob.h"
#include "services/ZELThreadPoolManager.h"

bool isUpdateDownloadRunning (ZELProcessorInterface* processorInterface)
{
    auto* pools = processorInterface->getThreadPoolManagerInterface();
    return pools != nullptr && pools->anyActiveJobsMatchingType<ZELDownloadUpdateJob>();
}
