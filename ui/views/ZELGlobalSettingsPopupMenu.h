#pragma once

#include "ui/views/ZELEffectPanelBase.h"
#include "ui/views/ZELFileChooserPresenter.h"
#include "ui/views/ZELGlobalSettingsPopupMenuBase.h"

/** The menu behind the preset bar's settings button: "Initialize preset", "Show user presets",
    the manual, support and logging, window size, frame rate, OpenGL, the optional internal-BPM
    and playback sections, and in development-features mode the developer items. Built once for
    a panel's group, node id and options; only the ticks change between showings. Message
    thread only. */
class ZELGlobalSettingsPopupMenu : public ZELGlobalSettingsPopupMenuBase
{
public:
    explicit ZELGlobalSettingsPopupMenu (ZELProcessorInterface* processorInterface);
    ~ZELGlobalSettingsPopupMenu() override;

    /** Fills the menu in the preset bar's order. */
    void build (const juce::String& group, int nodeId, ZELFXGlobalOptionsConfig options);

    void addInitializeSubPresetItem (const juce::String& group, int nodeId);
    juce::PopupMenu::Item _createShowUserPresetsItem (bool unused, const juce::String& group);
    juce::PopupMenu::Item _createViewManualItem();
    juce::PopupMenu::Item _createContactSupportItem();
    juce::PopupMenu::Item _createViewLogsItem();
    juce::PopupMenu::Item _createLogCrashReportsItem();
    juce::PopupMenu _createLogSettingsSubMenu();
    juce::PopupMenu::Item _createResizeUiItem (int index);
    juce::PopupMenu::Item _createFrameRateItem (int index);
    void addGlobalBPMScalarMenu();
    void addPlaybackResettingMenu();
    void addEnableOpenGLItem();
    void addDevStandaloneTestSampleItem();
    void addDevTakeScreenshotItem();
    void addDevResaveAllSubPresetsItem (const juce::String& group, int nodeId);

    /** "Initialize preset": the group's User/DEFAULT.xml, read safely, loaded inside the fade.
        A missing or unreadable file raises a notice and changes nothing. */
    void initializeSubPreset (const juce::String& group, int nodeId);

    /** The developer resave: every non-User sub-preset of the group loaded into the node and
        written again to the desktop's "Resaved SubPresets - <group>"; returns that folder. */
    static juce::File resaveAllSubPresets (ZELProcessorInterface* processorInterface, const juce::String& group, int nodeId);

    /** Where the test-sample chooser starts: "audio" in the "varnock_core" folder above the
        executable, else the user's Documents. */
    static juce::File getTestSampleStartFolder (const juce::File& executable);

    /** The label of a log level: "Trace" ... "Focus", "Warning" for WARN. */
    static juce::String getLogLevelLabel (int level);

    static inline const juce::String MANUAL_URL_SUFFIX { "-manual" };

    /** The component the menu's dialogs belong to (the bar that shows it): they close with it.
        Null: they close with the menu. */
    juce::Component* mDialogOwner = nullptr;

    /** The developer's test-sample chooser; a chosen file is stored in the global settings. */
    ZELFileChooserPresenter mTestSampleDialog;

private:
    /** Opens the test-sample chooser; the file chosen there is stored when it answers. */
    void chooseTestSample();
    void raiseNotice (const juce::String& message, const juce::String& subMessage, const juce::String& prompt);
    void post (const juce::String& id);
};
