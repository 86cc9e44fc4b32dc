/*
 * Defines the issue kinds that the actionable issue queue shows to the user. IssueBase supplies
 * defaults that subclasses override where they differ, and identifies an issue by its message plus
 * sub-message. The subclasses fill in text, icon and buttons, and each button's action reports
 * whether the pop-up should drop the issue. The notice kinds only store what they are given, while
 * DiskPermissionsFailed works out which path to name and reveal, and can queue itself through its
 * static access check.
 */
#include "services/ZELIssues.h"

#include "constants/ZELUrlDefines.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELFolderManager.h"
#include "services/ZELActionableIssueManager.h"

namespace ZELIssues
{
namespace
{
// Shared by the kinds that can simply be closed: pressing it does nothing else and returns true,
// so the pop-up removes the issue.
IssueBase::ButtonDescription dismissButton()
{
    return { "Dismiss", [] { return true; } };
}

// Keeps the file when it exists or its path is empty, otherwise steps up exactly one level; e.g. a
// missing /data/app/prefs.xml becomes /data/app, which the constructor then calls a folder if it
// is an existing directory.
juce::File fileOrItsFolder (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty() || file.exists())
        return file;

    return file.getParentDirectory();
}
} // namespace

//==============================================================================
IssueBase::IssueBase (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

IssueBase::~IssueBase() = default;

// Defaults for subclasses: no sub-message, a generic question as prompt, the full-size urgent
// icon, skippable, shown when the editor is built, and no changelog.
juce::String IssueBase::getSubMessageToUser() const   { return {}; }
juce::String IssueBase::getPromptToUser() const       { return "What would you like to do?"; }
PanelIconData IssueBase::getPanelIconData() const     { return ZELIssueIcons::urgent(); }
bool IssueBase::isUnskippable() const                 { return false; }
bool IssueBase::shouldShowOnEditorConstruction() const { return true; }
bool IssueBase::hasChangelog() const                  { return false; }

// Two issues with the same message and sub-message give the same string, so the queue cannot tell
// them apart; e.g. any two ConnectionFailed instances match.
std::string IssueBase::getUniqueHashableString() const
{
    return (getMessageToUser() + getSubMessageToUser()).toStdString();
}

//==============================================================================
DismissibleNotice::DismissibleNotice (ZELProcessorInterface* processorInterface, juce::String message, juce::String subMessage)
    : IssueBase (processorInterface),
      mMessage (std::move (message)),
      mSubMessage (std::move (subMessage))
{
}

std::vector<IssueBase::ButtonDescription> DismissibleNotice::getButtonDescriptions() const { return { dismissButton() }; }
juce::String DismissibleNotice::getMessageToUser() const    { return mMessage; }
juce::String DismissibleNotice::getSubMessageToUser() const { return mSubMessage; }
// Empty instead of the base's question, since a lone Dismiss button offers no choice.
juce::String DismissibleNotice::getPromptToUser() const     { return {}; }

//==============================================================================
ConnectionFailed::ConnectionFailed (ZELProcessorInterface* processorInterface)
    : DismissibleNotice (processorInterface, "Connection failed", "Please check your internet connection.")
{
}

//==============================================================================
MaintenanceMode::MaintenanceMode (ZELProcessorInterface* processorInterface)
    : DismissibleNotice (processorInterface, "Maintenance Mode", "We're in maintenance mode, please try again later.")
{
}

//==============================================================================
Notification::Notification (ZELProcessorInterface* processorInterface, const char* iconData, int iconDataSize,
                            juce::String message, juce::String subMessage, juce::String prompt)
    : IssueBase (processorInterface),
      mIconData (iconData),
      mIconDataSize (iconDataSize),
      mMessage (std::move (message)),
      mSubMessage (std::move (subMessage)),
      mPrompt (std::move (prompt))
{
}

std::vector<IssueBase::ButtonDescription> Notification::getButtonDescriptions() const { return { dismissButton() }; }
juce::String Notification::getMessageToUser() const    { return mMessage; }
juce::String Notification::getSubMessageToUser() const { return mSubMessage; }
juce::String Notification::getPromptToUser() const     { return mPrompt; }
// The icon pointer is kept as given, so its bytes must outlive the issue; the resources from
// ZELIssueIcons are compiled into the binary and do.
PanelIconData Notification::getPanelIconData() const   { return { mIconData, mIconDataSize }; }
// Unlike DismissibleNotice, this single-button notice is unskippable.
bool Notification::isUnskippable() const               { return true; }

//==============================================================================
YesNo::YesNo (ZELProcessorInterface* processorInterface, juce::String message, juce::String subMessage,
              juce::String prompt, std::function<void()> onYes, std::function<void()> onNo,
              juce::String yesText, juce::String noText, const char* iconData, int iconDataSize)
    : IssueBase (processorInterface),
      mMessage (std::move (message)),
      mSubMessage (std::move (subMessage)),
      mPrompt (std::move (prompt)),
      mOnYes (std::move (onYes)),
      mOnNo (std::move (onNo)),
      mYesText (std::move (yesText)),
      mNoText (std::move (noText)),
      mIconData (iconData),
      mIconDataSize (iconDataSize)
{
}

// Both buttons run their callback only when one was supplied and then return true, so either
// answer removes the issue.
std::vector<IssueBase::ButtonDescription> YesNo::getButtonDescriptions() const
{
    // The actions capture this, so a returned description must not be run after the issue is
    // destroyed.
    return {
        { mYesText, [this] { if (mOnYes) mOnYes(); return true; } },
        { mNoText,  [this] { if (mOnNo) mOnNo(); return true; } }
    };
}

juce::String YesNo::getMessageToUser() const    { return mMessage; }
juce::String YesNo::getSubMessageToUser() const { return mSubMessage; }
juce::String YesNo::getPromptToUser() const     { return mPrompt; }
PanelIconData YesNo::getPanelIconData() const   { return { mIconData, mIconDataSize }; }
bool YesNo::isUnskippable() const               { return true; }

//==============================================================================
DiskPermissionsFailed::DiskPermissionsFailed (ZELProcessorInterface* processorInterface, const juce::File& file)
    : IssueBase (processorInterface),
      mFile (fileOrItsFolder (file)),
      mFileKind (mFile.getFullPathName().isNotEmpty() && mFile.isDirectory() ? "folder" : "file")
{
}

bool DiskPermissionsFailed::checkAccess (ZELProcessorInterface* processorInterface, const juce::File& file)
{
    if (processorInterface == nullptr)
        return false;

    if (ZELFolderManager::verifyReadWriteAccess (file))
        return true;

    // The new issue gets the path as passed in, and its constructor falls back to the parent
    // folder when that path does not exist. Without an issue manager nothing is queued, but the
    // check still fails.
    if (auto* issues = processorInterface->getActionableIssueManager())
        issues->addActionableIssue (std::make_shared<DiskPermissionsFailed> (processorInterface, file), true, true);

    return false;
}

juce::File DiskPermissionsFailed::getFileToReveal() const
{
    auto file = mFile;

    // E.g. for a missing /a/b/c where only /a exists, step 0 moves to /a/b, step 1 to /a, and the
    // loop stops there. If 8 steps find nothing, the eighth ancestor is returned as is.
    for (int step = 0; step < 8 && (file.getFullPathName().isEmpty() || ! file.exists()); ++step)
        file = file.getParentDirectory();

    return file;
}

// Dismiss comes first, then a reveal button whose label ends in file or folder to match the
// message.
std::vector<IssueBase::ButtonDescription> DiskPermissionsFailed::getButtonDescriptions() const
{
    return {
        dismissButton(),
        { "Reveal " + mFileKind, [this]
          {
              // Shown through the desktop's opener with the path as one argument, never a shell.
              ZELExternalOpener::revealInFileManager (getFileToReveal());
              // True, so revealing the location also removes the issue from the queue.
              return true;
          } }
    };
}

juce::String DiskPermissionsFailed::getMessageToUser() const
{
    return "Incorrect " + mFileKind + " permissions";
}

juce::String DiskPermissionsFailed::getSubMessageToUser() const
{
    // Names mFile, so for a missing file this shows its parent folder rather than the path that
    // was checked.
    return "Please create or add write access permissions to:\n" + mFile.getFullPathName();
}

//==============================================================================
NoDiskAccess::NoDiskAccess (ZELProcessorInterface* processorInterface) : IssueBase (processorInterface) {}

std::vector<IssueBase::ButtonDescription> NoDiskAccess::getButtonDescriptions() const
{
    return { { "Download installer", []
               {
                   ZELExternalOpener::openWebPage (ZELUrlDefines::ACCOUNT_PRODUCTS_URL);
                   // False keeps the issue in the queue after the page opens; the prompt asks for
                   // a quit and reinstall.
                   return false;
               } } };
}

juce::String NoDiskAccess::getMessageToUser() const    { return "Missing support directory"; }
juce::String NoDiskAccess::getSubMessageToUser() const { return "The required support directory is unavailable."; }
juce::String NoDiskAccess::getPromptToUser() const     { return "Please quit and re-install the plugin to resolve the issue."; }
// A fixed key instead of the message text, so every NoDiskAccess instance is the same issue to the
// queue.
std::string NoDiskAccess::getUniqueHashableString() const { return "NO_DISK_ACCESS"; }
bool NoDiskAccess::isUnskippable() const               { return true; }
} // namespace ZELIssues
