#include "services/ZELCheckForUpdateJob.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELProductConstants.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLogger.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELCheckForUpdateRequest.h"
#include "services/ZELUpdateIssues.h"
#include "core/ZELVersionHelpers.h"

juce::StringArray ZELCheckForUpdateJob::NO_AUTO_UPDATE;

ZELCheckForUpdateJob::ZELCheckForUpdateJob (ZELProcessorInterface* processorInterface)
    : ZELThreadPoolJobBase ("Update Check Job"),
      ZELProcessorAccess (processorInterface)
{
    mThreadPoolType = ZELThreadPoolType::PrimaryAction;
}

ZELCheckForUpdateJob::~ZELCheckForUpdateJob() = default;

juce::File ZELCheckForUpdateJob::getInstallerFile (const juce::String& version)
{
    const auto folder = ZELFolderManager::getUpdateVersionFolder (version);

    if (folder.getFullPathName().isEmpty())
        return {};

    return folder.getChildFile (ZELProduct::PRODUCT_NAME + ZELOnlineServicesDefines::INSTALLER_NAME_SEPARATOR
                                + version + ZELOnlineServicesDefines::INSTALLER_EXTENSION);
}

bool ZELCheckForUpdateJob::completesAtOnce() const
{
    // What its request's check says, without making the request.
    return ZELRequestBase::isOfflineAddress (ZELCheckForUpdateRequest::getAddress (mProcessorInterface));
}

juce::ThreadPoolJob::JobStatus ZELCheckForUpdateJob::runJob()
{
    return runLoggingExceptions ("update check failed: ", [this] { performCheck(); });
}

void ZELCheckForUpdateJob::performCheck()
{
    const auto answer = ZELCheckForUpdateRequest::fetchLatest (mProcessorInterface);

    // The rest uses the instance (its settings, log and issue queue, the files it keeps in
    // Updates) and waits for nothing: one step, not taken once the check has been asked to exit
    // (the instance is going), and waited for by whoever stops it.
    const InstanceStep step;

    if (! step || ! answer.has_value())
        return;

    const bool available = ZELVersionHelpers::_newVersionGreater (ZELVersion::PRODUCT_VERSION, answer->version, false);

    if (available && ! answer->changelog.has_value())
    {
        mProcessorInterface->getLogStream() << ZELLog::warn << "update answer not usable; ignored";
        return;
    }

    auto* globalInfo = mProcessorInterface->getGlobalInfo();

    if (globalInfo == nullptr)
        return;

    // The settings are written through the message thread; the decisions below use the values
    // in hand, never a read-back of what was just written.
    ZELVersionHelpers::setLastForcedVersion (mProcessorInterface, answer->forcedVersion);
    const auto previousKnown = ZELVersionHelpers::getLastKnownVersion (mProcessorInterface);
    globalInfo->setSetting (ZELVersionHelpers::LAST_KNOWN_VERSION, answer->version);

    const bool newToThisMachine = ZELVersionHelpers::_newVersionGreater (previousKnown, answer->version, false);
    const bool forced = answer->isForced();

    if (! available)
        return;

    const auto folder = ZELFolderManager::getUpdateVersionFolder (answer->version);
    const auto installer = getInstallerFile (answer->version);
    auto* issues = mProcessorInterface->getActionableIssueManager();

    // Updates or the version's folder may be a link put there by someone else: nothing is
    // created, deleted or written through one that leads out of the content root.
    if (! ZELFolderManager::isInsideContentRoot (folder))
        return;

    folder.createDirectory();

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        if (file.getFullPathName().equalsIgnoreCase (installer.getFullPathName()))
            continue;

        if (! file.deleteFile() && file.exists())
        {
            if (issues != nullptr)
                issues->addActionableIssue (std::make_shared<ZELIssues::DiskPermissionsFailed> (mProcessorInterface, folder), true, true);

            return;
        }
    }

    ZELFolderManager::getUpdateChangelog (answer->version).replaceWithText (*answer->changelog);

    std::shared_ptr<ZELIssues::IssueBase> issue;

    if (installer.existsAsFile())
        issue = std::make_shared<ZELIssues::InstallNewVersion> (mProcessorInterface, installer, answer->version, forced);
    else
        issue = std::make_shared<ZELIssues::DownloadNewVersion> (mProcessorInterface, answer->version, forced);

    if (issues != nullptr)
        issues->addActionableIssue (issue, newToThisMachine || forced, true);
}
