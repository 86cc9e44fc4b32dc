/*
 * Builds the issues that take the user through an update: an announced version offers Download or
 * Install, Install asks for confirmation, and Continue leaves an "Update In Progress" notice. Each
 * action button queues its follow-up issue through the actionable issue manager and returns true.
 * "Ignore" instead copies the last known version into the last ignored one, hides the popup and
 * returns false. The forced flag, fixed at construction, decides the icon, whether the issue can
 * be skipped, which buttons exist, and whether a download queues a "Download In Progress" notice;
 * a forced InstallNewVersion removes that notice when it is built. The last-known and last-ignored
 * versions are shared state, read and written only through ZELVersionHelpers.
 */
#include "services/ZELUpdateIssues.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELMessageManager.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELDownloadUpdateJob.h"
#include "services/ZELThreadPoolManager.h"
#include "core/ZELVersionHelpers.h"

namespace ZELIssues
{
namespace
{
// Queues the issue only if the processor has an actionable issue manager; without one nothing is
// queued and the flow goes no further, though callers still return true.
void queueFollowUp (ZELProcessorInterface* processorInterface, std::shared_ptr<IssueBase> issue)
{
    if (auto* issues = processorInterface->getActionableIssueManager())
        issues->addActionableIssue (std::move (issue), false, false);
}

// Posts the hide message with empty payloads; without a message manager the popup stays up.
void hidePopup (ZELProcessorInterface* processorInterface)
{
    if (auto* bus = processorInterface->getMessageManagerInterface())
        bus->postMessage (ZELOnlineServicesDefines::HIDE_ACTIONABLE_ISSUE_POPUP, {}, {}, {}, {});
}

// After this the two versions compared in shouldShowOnEditorConstruction are equal. It returns
// false, while every action button in this file returns true.
bool ignoreAnnouncedVersion (ZELProcessorInterface* processorInterface)
{
    ZELVersionHelpers::setLastIgnoredVersion (processorInterface, ZELVersionHelpers::getLastKnownVersion (processorInterface));
    hidePopup (processorInterface);
    return false;
}
} // namespace

//==============================================================================
NewVersionIssue::NewVersionIssue (ZELProcessorInterface* processorInterface, juce::String version, bool isForced)
    : IssueBase (processorInterface), mVersion (std::move (version)), mIsForced (isForced)
{
}

// A forced issue gets only its action. Otherwise Ignore comes first and the action last.
std::vector<IssueBase::ButtonDescription> NewVersionIssue::buttonsWith (ButtonDescription action) const
{
    if (mIsForced)
        return { std::move (action) };

    // The Ignore lambda captures the processor pointer by value, not this, so it does not touch
    // the issue object when it runs.
    auto* processorInterface = mProcessorInterface;
    return { { "Ignore", [processorInterface] { return ignoreAnnouncedVersion (processorInterface); } }, std::move (action) };
}

PanelIconData NewVersionIssue::getPanelIconData() const
{
    return mIsForced ? ZELIssueIcons::urgentSmall() : ZELIssueIcons::bellSmall();
}

bool NewVersionIssue::isUnskippable() const { return mIsForced; }
bool NewVersionIssue::hasChangelog() const  { return true; }

// Compares the stored ignored version with the last known one. Ignore makes the two equal, and
// download and install reset the ignored one first.
bool NewVersionIssue::shouldShowOnEditorConstruction() const
{
    return ZELVersionHelpers::_newVersionGreater (ZELVersionHelpers::getLastIgnoredVersion (mProcessorInterface),
                                                  ZELVersionHelpers::getLastKnownVersion (mProcessorInterface), false);
}

//==============================================================================
DownloadNewVersion::DownloadNewVersion (ZELProcessorInterface* processorInterface, juce::String version, bool isForced)
    : NewVersionIssue (processorInterface, std::move (version), isForced)
{
}

std::vector<IssueBase::ButtonDescription> DownloadNewVersion::getButtonDescriptions() const
{
    // The lambda captures this, so it calls download on this issue object and must not run after
    // the issue is destroyed.
    return buttonsWith ({ "Download", [this] { return download(); } });
}

// Submits the download job with empty extra arguments. Without a thread pool manager no job
// starts, but true is still returned.
bool DownloadNewVersion::download() const
{
    ZELVersionHelpers::resetLastIgnoredVersion (mProcessorInterface);

    // The notice is queued before the job is handed over, so it already exists in the manager
    // whenever the job ends.
    if (mIsForced)
        queueFollowUp (mProcessorInterface, std::make_shared<ForcedVersionDownloadNotification> (mProcessorInterface));

    if (auto* threadPools = mProcessorInterface->getThreadPoolManagerInterface())
        threadPools->processJob (std::make_shared<ZELDownloadUpdateJob> (mProcessorInterface), {}, {});

    return true;
}

juce::String DownloadNewVersion::getMessageToUser() const
{
    // In the forced case the message names this build's PRODUCT_VERSION, not the announced
    // mVersion; mVersion appears only in the unforced sub-message.
    return mIsForced ? "Version " + ZELVersion::PRODUCT_VERSION + " is unsupported." : "New update available";
}

juce::String DownloadNewVersion::getSubMessageToUser() const
{
    return mIsForced ? "Please download and install the new version." : "Version " + mVersion + " is ready to download.";
}

//==============================================================================
InstallNewVersion::InstallNewVersion (ZELProcessorInterface* processorInterface, juce::File installerFile,
                                      juce::String version, bool isForced)
    : NewVersionIssue (processorInterface, std::move (version), isForced),
      mInstallerFile (std::move (installerFile))
{
    // Only a forced install removes the notices. The unforced copy that the confirmation's cancel
    // builds therefore removes nothing.
    if (! mIsForced)
        return;

    // Takes queued ForcedVersionDownloadNotification issues out of the manager. Those notices have
    // no button of their own to close them.
    if (auto* issues = processorInterface->getActionableIssueManager())
        issues->popIssuesOfKind<ForcedVersionDownloadNotification>();
}

std::vector<IssueBase::ButtonDescription> InstallNewVersion::getButtonDescriptions() const
{
    return buttonsWith ({ "Install", [this] { return install(); } });
}

// Installs nothing itself: it queues the confirmation with the same file, version and forced flag.
bool InstallNewVersion::install() const
{
    ZELVersionHelpers::resetLastIgnoredVersion (mProcessorInterface);
    queueFollowUp (mProcessorInterface, std::make_shared<InstallNewVersionConfirm> (mProcessorInterface, mInstallerFile,
                                                                                    mVersion, mIsForced));
    return true;
}

juce::String InstallNewVersion::getMessageToUser() const
{
    return mIsForced ? "Update required" : "New update available";
}

juce::String InstallNewVersion::getSubMessageToUser() const
{
    return mIsForced ? "Please install the new version." : "Version " + mVersion + " is ready to install.";
}

//==============================================================================
InstallNewVersionConfirm::InstallNewVersionConfirm (ZELProcessorInterface* processorInterface, juce::File installerFile,
                                                    juce::String version, bool isForced)
    : IssueBase (processorInterface),
      mInstallerFile (std::move (installerFile)),
      mVersion (std::move (version)),
      mIsForced (isForced)
{
}

std::vector<IssueBase::ButtonDescription> InstallNewVersionConfirm::getButtonDescriptions() const
{
    // Continue is built once and used in both lists. A forced confirmation offers only Continue,
    // so it cannot be cancelled.
    ButtonDescription continueButton { "Continue", [this] { return continueInstallation(); } };

    if (mIsForced)
        return { continueButton };

    return { { "Cancel", [this] { return cancel(); } }, continueButton };
}

// The popup is queued before the file is checked. A missing installer file or an empty path still
// leaves the popup up and returns true.
bool InstallNewVersionConfirm::continueInstallation() const
{
    queueFollowUp (mProcessorInterface, std::make_shared<ForcedVersionInstallerPopup> (mProcessorInterface, mIsForced));

    // The package is only shown in the file manager; the user opens it from there. It is never
    // executed or handed to a shell by the plug-in.
    if (mInstallerFile.getFullPathName().isNotEmpty() && mInstallerFile.existsAsFile())
        ZELExternalOpener::revealInFileManager (mInstallerFile);

    return true;
}

// Only an unforced confirmation has Cancel. It requeues an unforced InstallNewVersion with the
// same file and version, so the offer returns with its Ignore button, and then hides the current
// popup.
bool InstallNewVersionConfirm::cancel() const
{
    queueFollowUp (mProcessorInterface, std::make_shared<InstallNewVersion> (mProcessorInterface, mInstallerFile, mVersion, false));
    hidePopup (mProcessorInterface);
    return true;
}

juce::String InstallNewVersionConfirm::getMessageToUser() const    { return "DAW Restart Required"; }
juce::String InstallNewVersionConfirm::getSubMessageToUser() const { return "Please quit your DAW once installation begins."; }

//==============================================================================
ForcedVersionDownloadNotification::ForcedVersionDownloadNotification (ZELProcessorInterface* processorInterface)
    : Notification (processorInterface, ZELIssueIcons::logo().first, ZELIssueIcons::logo().second,
                    "Download In Progress", "Please Wait", {})
{
}

// With no buttons, the user cannot dismiss this notice; it leaves only when a forced
// InstallNewVersion removes it or through some other path.
std::vector<IssueBase::ButtonDescription> ForcedVersionDownloadNotification::getButtonDescriptions() const
{
    return {};
}

//==============================================================================
ForcedVersionInstallerPopup::ForcedVersionInstallerPopup (ZELProcessorInterface* processorInterface, bool isForced)
    : Notification (processorInterface,
                    (isForced ? ZELIssueIcons::urgent() : ZELIssueIcons::bell()).first,
                    (isForced ? ZELIssueIcons::urgent() : ZELIssueIcons::bell()).second,
                    "Update In Progress", "Continue with installation after quitting your DAW.", "Please quit your DAW now."),
      mIsForced (isForced)
{
}

// When forced, the notice has no buttons. Otherwise it keeps Notification's default buttons.
std::vector<IssueBase::ButtonDescription> ForcedVersionInstallerPopup::getButtonDescriptions() const
{
    if (mIsForced)
        return {};

    return Notification::getButtonDescriptions();
}

//==============================================================================
UpdateDownloadFailed::UpdateDownloadFailed (ZELProcessorInterface* processorInterface)
    : DismissibleNotice (processorInterface, "Download failed", "The update could not be downloaded. Please try again later.")
{
}
} // namespace ZELIssues
