/*
 * Re-fetches the latest update answer, then, within a single instance step, checks it, records the
 * forced version, and either queues the install issue for an installer already on disk or prepares
 * a ZELDownloadRequest. The transfer runs outside any step; its success callback queues the
 * install issue, and a non-200 result takes a new step to report the failure. Each failure path
 * goes through reportFailure, which replaces a pending forced-download notice with a dismissable
 * failure issue.
 */
#include "services/ZELDownloadUpdateJob.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "core/ZELFolderManager.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELCheckForUpdateJob.h"
#include "services/ZELCheckForUpdateRequest.h"
#include "services/ZELDownloadAddressPolicy.h"
#include "services/ZELDownloadRequest.h"
#include "services/ZELUpdateIssues.h"
#include "core/ZELVersionHelpers.h"

ZELDownloadUpdateJob::ZELDownloadUpdateJob (ZELProcessorInterface* processorInterface)
    : ZELThreadPoolJobBase ("Update Download Job"),
      ZELProcessorAccess (processorInterface),
      mMaxBytes (ZELDownloadRequest::defaultMaxBytes),
      mStallTimeoutMs (ZELDownloadRequest::defaultStallTimeoutMs)
{
    mThreadPoolType = ZELThreadPoolType::PrimaryAction;
}

ZELDownloadUpdateJob::~ZELDownloadUpdateJob() = default;

void ZELDownloadUpdateJob::setTransferLimits (juce::int64 maxBytes, int stallTimeoutMs)
{
    mMaxBytes = maxBytes;
    mStallTimeoutMs = stallTimeoutMs;
}

juce::ThreadPoolJob::JobStatus ZELDownloadUpdateJob::runJob()
{
    return runLoggingExceptions ("installer download failed: ", [this] { performDownload(); });
}

void ZELDownloadUpdateJob::post (const juce::String& message)
{
    // Without a message bus nothing is posted, and the download goes on regardless.
    if (auto* bus = mProcessorInterface->getMessageManagerInterface())
        bus->postMessage (message, {}, {}, {}, {});
}

void ZELDownloadUpdateJob::performDownload()
{
    // Done before the step: fetchLatest takes its own steps and blocks on the network.
    const auto answer = ZELCheckForUpdateRequest::fetchLatest (mProcessorInterface);
    std::unique_ptr<ZELDownloadRequest> transfer;

    // From the answer to the transfer's start nothing waits: one step of the instance's settings,
    // log, bus and issue queue, not taken once the download has been asked to exit (the
    // instance is going).
    if (const InstanceStep step; step)
        transfer = prepareTransfer (answer);

    // Null when the job was asked to exit (the step was not taken), when the answer was unusable,
    // or when the installer was already on disk.
    if (transfer == nullptr)
        return;

    const auto result = transfer->processBlocking();

    // BadStatus means the server answered with a status other than 200, so it counts as a refusal
    // (false); a stall, an oversize answer, a lost connection or a write failure counts as a
    // break-off (true).
    if (! result.hasStatusCode (200))
        if (const InstanceStep step; step)
            reportFailure (result.status != ZELRequestCompletionStatus::BadStatus);
}

std::unique_ptr<ZELDownloadRequest> ZELDownloadUpdateJob::prepareTransfer (const std::optional<ZELUpdateAnswer>& answer)
{
    if (! answer.has_value())
    {
        // No usable answer counts as a refusal, so a failure issue appears only if a
        // forced-download notice was pending.
        reportFailure();
        return {};
    }

    const bool staging = ZELRequestBase::isPointingToStaging (mProcessorInterface);

    // The address comes from outside: only an allowed https host (see ZELDownloadAddressPolicy).
    if (! answer->downloadUrl.has_value() || ! ZELDownloadAddressPolicy::isAllowed (*answer->downloadUrl, staging))
    {
        mProcessorInterface->getLogStream() << ZELLog::warn << "update answer not usable for a download; ignored";
        reportFailure();
        return {};
    }

    // Recorded once the answer has proved usable for a download, before any file is looked at.
    ZELVersionHelpers::setLastForcedVersion (mProcessorInterface, answer->forcedVersion);
    const bool forced = answer->isForced();
    const auto installer = ZELCheckForUpdateJob::getInstallerFile (answer->version);
    const auto version = answer->version;

    // Not even looked at through a link that leads out of the content root.
    if (! ZELFolderManager::isInsideContentRoot (installer.getParentDirectory()))
    {
        // Counted as a break-off, so the failure issue is shown whether or not the download was
        // forced.
        reportFailure (true);
        return {};
    }

    if (installer.existsAsFile())
    {
        complete (installer, version, forced);
        return {};
    }

    auto transfer = std::make_unique<ZELDownloadRequest> ("Download Request", mProcessorInterface);
    transfer->initialize (*answer->downloadUrl, "Installer", installer);
    // The job's limits replace the defaults that initialize just set.
    transfer->setLimits (mMaxBytes, mStallTimeoutMs);
    // Called inside the transfer's completion step.
    transfer->setOnSuccess ([this, installer, version, forced] (const ZELRequestResponse&) { complete (installer, version, forced); });

    post (ZELOnlineServicesDefines::INSTALLER_DOWNLOAD_STARTED);
    return transfer;
}

void ZELDownloadUpdateJob::complete (const juce::File& installer, const juce::String& version, bool forced)
{
    post (ZELOnlineServicesDefines::INSTALLER_DOWNLOAD_FINISHED);

    auto issue = std::make_shared<ZELIssues::InstallNewVersion> (mProcessorInterface, installer, version, forced);

    // With no issue manager nothing is queued, though the finished message was still posted.
    if (auto* issues = mProcessorInterface->getActionableIssueManager())
        issues->addActionableIssue (issue, true, true);
}

void ZELDownloadUpdateJob::reportFailure (bool transferBrokeOff)
{
    auto* issues = mProcessorInterface->getActionableIssueManager();

    if (issues == nullptr)
        return;

    // popIssuesOfKind removes any forced-download notice and returns how many were removed. A 404
    // with no notice pending removes 0 and is no break-off, so nothing is shown; a stall with no
    // notice pending still adds the failure issue.
    if (issues->popIssuesOfKind<ZELIssues::ForcedVersionDownloadNotification>() == 0 && ! transferBrokeOff)
        return;

    issues->addActionableIssue (std::make_shared<ZELIssues::UpdateDownloadFailed> (mProcessorInterface), true, true);
}
