#pragma once

#include "ui/controls/ZELButton.h"
#include "ui/toolkit/ZELCPUMeter.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/views/ZELEffectPanelBase.h"
#include "ui/views/ZELGlobalSettingsPopupMenu.h"
#include "ui/views/ZELTopBarButtons.h"
#include "ui/views/ZELTopBarSubPresetButtons.h"

/** The strip along the top edge of an effect panel: the node's sub-preset name on a wide button
    that opens the browser, previous/next through the group's files, save and random; on a full
    effect panel (type 0) also the tooltip switch, the notification bell, the settings menu and
    the CPU meter. The name button's text is the bar's only record of the current sub-preset
    name; it follows the load and save messages. Message thread only. */
class ZELEffectPanelPresetBar : public ZELComponent
{
public:
    ZELEffectPanelPresetBar (ZELProcessorInterface* processorInterface, ZELEffectPanelBase* panel, ZELFXGlobalOptionsConfig options);
    ~ZELEffectPanelPresetBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void messageReceived (const ZELMessage* message) override;

    /** The node's SubPresetName in capitalised case (empty without the node). */
    juce::String getCurrentSubPresetName();

    /** Loads the next (+1) or previous (-1) file of the group's master list, wrapping; the first
        file when the shown name matches none. */
    void navigateSubPreset (int direction);

    /** The index navigateSubPreset loads from files for a shown name; -1 for an empty list. */
    static int findNavigationTarget (const juce::Array<juce::File>& files, const juce::String& current, int direction);

    /** The browser menu and its id-to-file map: the group folder's own files, a submenu per
        subfolder, and "Show user folder" when a subfolder is a user folder. */
    struct BrowserMenu
    {
        juce::PopupMenu menu;
        std::map<int, juce::File> files;
        int showUserFolderId = 0;
        juce::Array<juce::File> userFolders;
    };

    BrowserMenu buildBrowserMenu();

    /** Opens the browser on the name button; the choice is carried out when it closes. */
    void showBrowser();

    /** Refreshes the settings menu's ticks and shows it on the settings button; the choice runs
        when it closes. */
    void showSettingsMenu();

    /** Whether a folder name consists only of the letters U, S, E and R (any case). */
    static bool isUserFolderName (const juce::String& name);

    ZELEffectPanelBase* const mPanel;
    std::unique_ptr<ZELButton> mPreviousButton;
    std::unique_ptr<ZELButton> mNextButton;
    std::unique_ptr<ZELButton> mPresetNameButton;
    std::unique_ptr<ZELTopBarSaveButton> mSaveButton;
    std::unique_ptr<ZELTopBarRandomPresetButton> mRandomButton;
    std::unique_ptr<ZELTopBarSettingsButton> mSettingsButton;
    std::unique_ptr<ZELTopBarTooltipButton> mTooltipButton;
    std::unique_ptr<ZELGlobalSettingsPopupMenu> mSettingsMenu;
    std::unique_ptr<ZELTopBarNotificationButton> mNotificationButton;
    std::unique_ptr<ZELCPUMeter> mCPUMeter;

private:
    void loadFile (juce::File file);

    JUCE_DECLARE_NON_COPYABLE (ZELEffectPanelPresetBar)
};
