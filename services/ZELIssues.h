#pragma once

#include "core/ZELProcessorInterface.h"
#include "services/ZELIssueIcons.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** User-facing notices: a message, a sub-message, a prompt, a panel icon and a row of buttons.
    Issues are built complete, shared through std::shared_ptr and not changed after they are
    queued (apart from the key the queue writes), so any thread may read them. */
namespace ZELIssues
{
using PanelIconData = ZELIssueIcons::IconData;

class IssueBase : public ZELProcessorAccess
{
public:
    struct ButtonDescription
    {
        juce::String label;

        /** Run on the message thread when the button is pressed; true asks the pop-up to remove
            the issue from the queue. */
        std::function<bool()> action;
    };

    explicit IssueBase (ZELProcessorInterface* processorInterface);
    virtual ~IssueBase();

    /** The buttons in display order, built anew on every call. */
    virtual std::vector<ButtonDescription> getButtonDescriptions() const = 0;
    virtual juce::String getMessageToUser() const = 0;
    virtual juce::String getSubMessageToUser() const;
    virtual juce::String getPromptToUser() const;

    /** The text whose hash identifies the issue in the queue: message then sub-message. */
    virtual std::string getUniqueHashableString() const;
    virtual PanelIconData getPanelIconData() const;
    virtual bool isUnskippable() const;
    virtual bool shouldShowOnEditorConstruction() const;
    virtual bool hasChangelog() const;

    /** The queue's key for this issue; 0 until the queue accepts it. Written and read under the
        queue's lock. */
    std::uint64_t mUniqueHash = 0;

    JUCE_DECLARE_NON_COPYABLE (IssueBase)
};

/** A skippable notice with a message, a sub-message, no prompt and one "Dismiss" button. */
class DismissibleNotice : public IssueBase
{
public:
    DismissibleNotice (ZELProcessorInterface* processorInterface, juce::String message, juce::String subMessage);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;
    juce::String getPromptToUser() const override;

    const juce::String mMessage;
    const juce::String mSubMessage;
};

/** The service could not be reached. */
class ConnectionFailed : public DismissibleNotice
{
public:
    explicit ConnectionFailed (ZELProcessorInterface* processorInterface);
};

/** The service answered that it is in maintenance (HTTP 503). */
class MaintenanceMode : public DismissibleNotice
{
public:
    explicit MaintenanceMode (ZELProcessorInterface* processorInterface);
};

/** A plain notice with one "Dismiss" button; unskippable. */
class Notification : public IssueBase
{
public:
    Notification (ZELProcessorInterface* processorInterface, const char* iconData, int iconDataSize,
                  juce::String message, juce::String subMessage, juce::String prompt);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;
    juce::String getPromptToUser() const override;
    PanelIconData getPanelIconData() const override;
    bool isUnskippable() const override;

    const char* const mIconData;
    const int mIconDataSize;
    const juce::String mMessage;
    const juce::String mSubMessage;
    const juce::String mPrompt;
};

/** A question with a yes and a no button; both remove the issue. */
class YesNo : public IssueBase
{
public:
    YesNo (ZELProcessorInterface* processorInterface, juce::String message, juce::String subMessage,
           juce::String prompt, std::function<void()> onYes, std::function<void()> onNo,
           juce::String yesText, juce::String noText, const char* iconData, int iconDataSize);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;
    juce::String getPromptToUser() const override;
    PanelIconData getPanelIconData() const override;
    bool isUnskippable() const override;

    const juce::String mMessage;
    const juce::String mSubMessage;
    const juce::String mPrompt;
    const std::function<void()> mOnYes;
    const std::function<void()> mOnNo;
    const juce::String mYesText;
    const juce::String mNoText;
    const char* const mIconData;
    const int mIconDataSize;
};

/** A file or folder the product needs to write cannot be written. */
class DiskPermissionsFailed : public IssueBase
{
public:
    DiskPermissionsFailed (ZELProcessorInterface* processorInterface, const juce::File& file);

    /** True when file may be read and written; otherwise queues an issue for it and returns
        false. False without raising anything when there is no processor interface. */
    static bool checkAccess (ZELProcessorInterface* processorInterface, const juce::File& file);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;

    /** The nearest existing ancestor of the file (at most 8 levels up), the one revealed. */
    juce::File getFileToReveal() const;

    const juce::File mFile;
    const juce::String mFileKind;
};

/** The machine-wide support folder is missing and cannot be created. */
class NoDiskAccess : public IssueBase
{
public:
    explicit NoDiskAccess (ZELProcessorInterface* processorInterface);

    std::vector<ButtonDescription> getButtonDescriptions() const override;
    juce::String getMessageToUser() const override;
    juce::String getSubMessageToUser() const override;
    juce::String getPromptToUser() const override;
    std::string getUniqueHashableString() const override;
    bool isUnskippable() const override;
};
} // namespace ZELIssues
