#pragma once

#include "services/ZELIssues.h"

/** The issues through which the update flow talks to the user: download, install, the
    confirmation before installing, and the notices shown while a forced update is under way. */
namespace ZELIssues
{
/** An announced newer version, forced or not. A forced one is unskippable, has the urgent icon
    and offers only its action; any other offers "Ignore" before it. Either comes with the
    changelog and shows when an editor opens until the announced version is ignored. */
class NewVersionIssue : public IssueBase
{
public:
    NewVersionIssue (ZELProcessorInterface* processorInterface, juce::String version, bool isForced);

    PanelIconData getPanelIconData() const override;
    bool isUnskippable() const override;
    bool shouldShowOnEditorConstruction() const override;
    bool hasChangelog() const override;

    const juce::String mVersion;
    const bool mIsForced;

protected:
    /** "Ignore" (unless forced) followed by the issue's action. */
    std::vector<ButtonDescription> buttonsWith (ButtonDescription action) const;
};

/** A newer version can be downloaded. */
class DownloadNewVersion : public NewVersionIssue
{
public:
    DownloadNewVersion (ZELProcessorInterface* processorInterface, juce::String version, bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;

private:
    bool download() const;
};

/** The installer of a newer version is on disk. Building a forced one removes the queued
    "Download In Progress" notices. */
class InstallNewVersion : public NewVersionIssue
{
public:
    InstallNewVersion (ZELProcessorInterface* processorInterface, juce::File installerFile, juce::String version, bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;

    const juce::File mInstallerFile;

private:
    bool install() const;
};

/** Asked before installing: the host has to be quit once installation begins. "Continue" shows
    the downloaded package in the file manager for the user to open; nothing is executed. */
class InstallNewVersionConfirm : public IssueBase
{
public:
    InstallNewVersionConfirm (ZELProcessorInterface* processorInterface, juce::File installerFile, juce::String version, bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;

    const juce::File mInstallerFile;
    const juce::String mVersion;
    const bool mIsForced;

private:
    bool continueInstallation() const;
    bool cancel() const;
};

/** "Download In Progress": queued while a forced update downloads; it has no button. */
class ForcedVersionDownloadNotification : public Notification
{
public:
    explicit ForcedVersionDownloadNotification (ZELProcessorInterface* processorInterface);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
};

/** "Update In Progress": left after "Continue"; forced, it has no button. */
class ForcedVersionInstallerPopup : public Notification
{
public:
    ForcedVersionInstallerPopup (ZELProcessorInterface* processorInterface, bool isForced);

    std::vector<ButtonDescription> getButtonDescriptions() const override;

    const bool mIsForced;
};

/** The installer download failed. Replaces a forced download's button-less notice, which would
    otherwise stay for the rest of the instance's life, and tells of any transfer that broke off
    (stalled, too large, not written). */
class UpdateDownloadFailed : public DismissibleNotice
{
public:
    explicit UpdateDownloadFailed (ZELProcessorInterface* processorInterface);
};
} // namespace ZELIssues
