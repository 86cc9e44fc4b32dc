/*
 * Builds and runs the strip above an effect panel. The constructor creates the buttons, wires the
 * name button to the browser menu and the arrows to navigateSubPreset, and for Effect panels adds
 * the CPU meter, the tooltip and settings buttons, and a settings menu built once for the panel's
 * group and node. The name button's text holds the current sub-preset name: messageReceived
 * refreshes it from the node after load and save messages, and navigation and the browser read it
 * back. Loads from the arrows or the browser go through the sub-preset actions, and both menus act
 * only after they close, through callbacks holding a SafePointer to the bar.
 */
#include "ui/views/ZELEffectPanelPresetBar.h"

#include "constants/ZELGlobalTooltips.h"
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELNodeDefines.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELFolderManager.h"
#include "core/ZELStringHelpers.h"
#include "ui/toolkit/ZELMenuPresenter.h"
#include "ui/views/ZELSubPresetAccess.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
// Each top-bar control is a 24-pixel square; resized centres it vertically, so a 40-pixel bar
// gives y = 8.
constexpr int buttonSize = 24;

// Message ids compared in messageReceived; the settings menu's "Initialize preset" posts the
// SUB_PRESET one after loading.
const juce::String PRESET_LOAD_FINISHED { "PRESET_LOAD_FINISHED" };
const juce::String SUB_PRESET_LOAD_FINISHED { "SUB_PRESET_LOAD_FINISHED" };
} // namespace

ZELEffectPanelPresetBar::ZELEffectPanelPresetBar (ZELProcessorInterface* processorInterface, ZELEffectPanelBase* panel, ZELFXGlobalOptionsConfig options)
    : ZELComponent (processorInterface),
      mPanel (panel)
{
    const auto type = mPanel->mPanelType;
    // The save and random buttons and the settings menu all act on this group and the panel's node
    // id.
    const auto group = mPanel->getSubPresetGroupName();

    mSaveButton = std::make_unique<ZELTopBarSaveButton> (processorInterface);
    setUpTopBarButton (*mSaveButton, ZELButtonStyle::FlatSVG, BinaryData::Save_Effect_Topbar_svg, BinaryData::Save_Effect_Topbar_svgSize,
                       type == ZELEffectPanelType::SubPreset ? ZELGlobalTooltips::SaveSubPreset : ZELGlobalTooltips::SavePreset);
    mSaveButton->mNodeId = mPanel->mNodeId;
    mSaveButton->mSubPresetGroupName = group;
    addAndMakeVisible (*mSaveButton);

    mPresetNameButton = std::make_unique<ZELButton> (processorInterface);
    setUpTopBarButton (*mPresetNameButton, ZELButtonStyle::TextOne, nullptr, 0, "Current Preset");
    mPresetNameButton->getButtonStyle().mFont = ZELInterfaceDefines::Fonts::INTERTEXT_BASE();
    // Seeded from the node at once, so the name shows before any load message arrives.
    mPresetNameButton->setButtonText (getCurrentSubPresetName());
    mPresetNameButton->onClick = [this] { showBrowser(); };
    addAndMakeVisible (*mPresetNameButton);

    mRandomButton = std::make_unique<ZELTopBarRandomPresetButton> (processorInterface);
    setUpTopBarButton (*mRandomButton, ZELButtonStyle::FlatSVG, BinaryData::Randomize_Effect_Topbar_svg, BinaryData::Randomize_Effect_Topbar_svgSize,
                       type == ZELEffectPanelType::SubPreset ? ZELGlobalTooltips::RandomSubPreset : ZELGlobalTooltips::RandomPreset);
    mRandomButton->mNodeId = mPanel->mNodeId;
    mRandomButton->mSubPresetGroupName = group;
    addAndMakeVisible (*mRandomButton);

    mPreviousButton = std::make_unique<ZELButton> (processorInterface);
    setUpTopBarButton (*mPreviousButton, ZELButtonStyle::FlatSVG, BinaryData::Arrow_Icon_Left_svg, BinaryData::Arrow_Icon_Left_svgSize, "Previous Preset");
    mPreviousButton->onClick = [this] { navigateSubPreset (-1); };
    addAndMakeVisible (*mPreviousButton);

    mNextButton = std::make_unique<ZELButton> (processorInterface);
    setUpTopBarButton (*mNextButton, ZELButtonStyle::FlatSVG, BinaryData::Arrow_Icon_Right_svg, BinaryData::Arrow_Icon_Right_svgSize, "Next Preset");
    mNextButton->onClick = [this] { navigateSubPreset (+1); };
    addAndMakeVisible (*mNextButton);

    mNotificationButton = std::make_unique<ZELTopBarNotificationButton> (processorInterface);
    addAndMakeVisible (*mNotificationButton);

    // Only Effect panels own these four; for other types they stay null, and resized, paint and
    // showSettingsMenu all allow for that.
    if (type == ZELEffectPanelType::Effect)
    {
        mCPUMeter = std::make_unique<ZELCPUMeter> (processorInterface);
        addAndMakeVisible (*mCPUMeter);

        mTooltipButton = std::make_unique<ZELTopBarTooltipButton> (processorInterface);
        addAndMakeVisible (*mTooltipButton);

        mSettingsButton = std::make_unique<ZELTopBarSettingsButton> (processorInterface);
        setUpTopBarButton (*mSettingsButton, ZELButtonStyle::FlatSVG, BinaryData::Lumerin_TopBar_Global_Settings_Icon_svg,
                           BinaryData::Lumerin_TopBar_Global_Settings_Icon_svgSize, "Settings");
        mSettingsButton->onClick = [this] { showSettingsMenu(); };
        addAndMakeVisible (*mSettingsButton);

        mSettingsMenu = std::make_unique<ZELGlobalSettingsPopupMenu> (processorInterface);
        // Handed to the menu's file dialog as its owner, so the dialog closes if this bar is
        // deleted or hidden.
        mSettingsMenu->mDialogOwner = this;
        mSettingsMenu->build (group, mPanel->mNodeId, options);
    }

    listenToMessage (PRESET_LOAD_FINISHED);
    listenToMessage (SUB_PRESET_LOAD_FINISHED);
    listenToMessage (ZELTopBarSaveButton::SUB_PRESET_SAVED);

    // Heard, not acted on: the CPU meter shows and hides itself on it; the name stays.
    listenToMessage (ZELCPUMeter::PROCESSOR_PROFILING_CHANGED);
}

ZELEffectPanelPresetBar::~ZELEffectPanelPresetBar()
{
    // Releases the children in this fixed order, starting with the CPU meter, instead of the
    // reverse declaration order the members would otherwise be destroyed in.
    mCPUMeter.reset();
    mNotificationButton.reset();
    mSettingsMenu.reset();
    mTooltipButton.reset();
    mSettingsButton.reset();
    mRandomButton.reset();
    mSaveButton.reset();
    mPresetNameButton.reset();
    mNextButton.reset();
    mPreviousButton.reset();
}

juce::String ZELEffectPanelPresetBar::getCurrentSubPresetName()
{
    auto* graph = mProcessorInterface->getAudioGraphManagerInterface();
    // A missing graph manager and a missing node both end in an empty name.
    auto* node = graph != nullptr ? graph->getNodeProcessor (mPanel->mNodeId) : nullptr;

    if (node == nullptr)
        return {};

    // Reads the node property at index 1 of ZELNodeBasePropertyIdentifiers as text; the button
    // shows it re-cased by toCapitalizedCase.
    const auto name = node->getPropertyTree().getProperty (ZELNodeBasePropertyIdentifiers[1]).toString();
    return ZELStringHelpers::toCapitalizedCase (name, true, true);
}

void ZELEffectPanelPresetBar::resized()
{
    const auto w = getWidth();
    const auto y = (getHeight() - buttonSize) / 2;
    // Skips null controls, so the Effect-only members can be passed whatever the panel type.
    const auto place = [y] (juce::Component* c, int x) { if (c != nullptr) c->setBounds (x, y, buttonSize, buttonSize); };

    const auto type = mPanel->mPanelType;

    if (type == ZELEffectPanelType::Effect)
    {
        place (mTooltipButton.get(), 174);
        // The notification button exists for every type but is positioned only on Effect panels.
        place (mNotificationButton.get(), 230);
    }

    place (mPreviousButton.get(), 258);
    // Example for a 600-pixel bar: previous spans 258 to 282 and next starts at 318, so the name
    // button fills the 36 pixels between the arrows.
    place (mNextButton.get(), w - 282);
    mPresetNameButton->setBounds (mPreviousButton->getRight(), y, mNextButton->getX() - mPreviousButton->getRight(), buttonSize);

    if (type == ZELEffectPanelType::Effect)
    {
        place (mSaveButton.get(), w - 254);
        place (mRandomButton.get(), w - 226);
        place (mSettingsButton.get(), w - 198);
        // The meter sits 16 pixels right of the settings button at a fixed y of 6, 64 by 16; with
        // w = 600 settings spans 402 to 426 and the meter starts at 442.
        mCPUMeter->setBounds (mSettingsButton->getRight() + 16, 6, 64, 16);
    }
    else if (type == ZELEffectPanelType::SubPreset)
    {
        place (mSaveButton.get(), w - 254);
        // A SubPreset bar puts random on the left at 230, where an Effect bar has its notification
        // bell; other panel types leave save and random unplaced.
        place (mRandomButton.get(), 230);
    }
}

void ZELEffectPanelPresetBar::paint (juce::Graphics& g)
{
    // Dividers are 16 pixels tall and vertically centred: a 40-pixel bar draws them from y 12 to
    // 28.
    const auto y1 = (getHeight() - 16) * 0.5f;
    const auto y2 = getHeight() - y1;
    const auto w = (float) getWidth();

    g.setColour (Colors::MONO_500);

    const auto line = [&] (float x) { g.drawLine (x, y1, x, y2); };

    if (mPanel->mPanelType == ZELEffectPanelType::Effect)
    {
        // Fixed positions beside the controls resized places, e.g. 228 just left of the bell at
        // 230 and w - 256 just left of save at w - 254.
        for (auto x : { 200.0f, 228.0f, 256.0f, w - 256.0f, w - 228.0f, w - 200.0f })
            line (x);
    }
    else if (mPanel->mPanelType == ZELEffectPanelType::SubPreset)
    {
        // One divider 2 pixels outside each side of random and save, following wherever resized
        // put them.
        for (auto* button : { (juce::Component*) mRandomButton.get(), (juce::Component*) mSaveButton.get() })
        {
            line ((float) button->getX() - 2.0f);
            line ((float) button->getRight() + 2.0f);
        }
    }
}

void ZELEffectPanelPresetBar::messageReceived (const ZELMessage* message)
{
    // PROCESSOR_PROFILING_CHANGED and any other id stop here.
    if (message->id != SUB_PRESET_LOAD_FINISHED && message->id != PRESET_LOAD_FINISHED && message->id != ZELTopBarSaveButton::SUB_PRESET_SAVED)
        return;

    const auto name = getCurrentSubPresetName();

    // Repaints only when the name actually changed, so repeated load messages for the same preset
    // trigger no repaint.
    if (name != mPresetNameButton->getButtonText())
    {
        mPresetNameButton->setButtonText (name);
        mPresetNameButton->repaint();
    }
}

int ZELEffectPanelPresetBar::findNavigationTarget (const juce::Array<juce::File>& files, const juce::String& current, int direction)
{
    if (files.isEmpty())
        return -1;

    for (int i = 0; i < files.size(); ++i)
    {
        // Both sides are lowercased because the shown name is re-cased: a file "warm pad.xml"
        // still matches the button text "Warm Pad".
        if (files[i].getFileNameWithoutExtension().toLowerCase() == current.toLowerCase())
        {
            auto target = i + direction;

            // Wraps at both ends: with 3 files, +1 from index 2 gives 3, which becomes 0, and -1
            // from index 0 gives -1, which becomes 2.
            if (target >= files.size())
                target = 0;
            else if (target < 0)
                target = files.size() - 1;

            return target;
        }
    }

    // A name not in the list, including an empty one, starts navigation at the first file
    // whichever the direction.
    return 0;
}

void ZELEffectPanelPresetBar::loadFile (juce::File file)
{
    // Does nothing without sub-preset actions; the node's standard load function is fetched anew
    // for each load.
    if (auto* actions = getSubPresetActions (mProcessorInterface))
        actions->loadSubPreset (file, actions->getStandardSubPresetLoadFunction (mPanel->mNodeId), mPanel->getSubPresetGroupName(), true);
}

void ZELEffectPanelPresetBar::navigateSubPreset (int direction)
{
    auto* actions = getSubPresetActions (mProcessorInterface);

    if (actions == nullptr)
        return;

    // Navigation walks the group's master list, not the browser's folder layout, so its order is
    // that list's order.
    const auto files = actions->_getMasterFileList (mPanel->getSubPresetGroupName());
    const auto target = findNavigationTarget (files, mPresetNameButton->getButtonText(), direction);
    // An empty list gives -1, and a default File is passed on to loadFile.
    loadFile (target >= 0 ? files[target] : juce::File());
}

bool ZELEffectPanelPresetBar::isUserFolderName (const juce::String& name)
{
    // Accepts any non-empty name made only of the letters U, S, E and R in any case: "User" and
    // "users" pass, "User Presets" does not.
    return name.isNotEmpty() && name.toUpperCase().containsOnly ("USER");
}

ZELEffectPanelPresetBar::BrowserMenu ZELEffectPanelPresetBar::buildBrowserMenu()
{
    BrowserMenu browser;
    auto* actions = getSubPresetActions (mProcessorInterface);

    if (actions == nullptr)
        return browser;

    const auto group = mPanel->getSubPresetGroupName();
    const auto current = mPresetNameButton->getButtonText();
    // Ids start at 1 because a JUCE popup menu reports 0 when it is dismissed without a choice.
    int nextId = 1;

    for (const auto& file : ZELFolderManager::getXmlFilesIn (ZELFolderManager::getSubPresetsFolder (group)))
    {
        browser.menu.addItem (actions->constructItemForPopupMenu (nextId, file, current));
        // Every file, at any level, takes the next id and is recorded under it: two root files
        // take 1 and 2, then a folder of three takes 3 to 5.
        browser.files[nextId++] = file;
    }

    const auto folders = ZELFolderManager::getSubPresetFolders (group);

    for (const auto& folder : folders)
    {
        juce::PopupMenu sub;
        auto anyTicked = false;

        for (const auto& file : ZELFolderManager::getPresetsForFolder (folder))
        {
            auto item = actions->constructItemForPopupMenu (nextId, file, current);
            // A folder's submenu is ticked when any of its items is, so the path to the ticked
            // preset shows at the top level.
            anyTicked = anyTicked || item.isTicked;
            sub.addItem (std::move (item));
            browser.files[nextId++] = file;
        }

        browser.menu.addSubMenu (ZELStringHelpers::toCapitalizedCase (folder.getFileNameWithoutExtension(), true, true), sub, true, nullptr, anyTicked);

        // User folders keep their place among the submenus and are also gathered for the reveal
        // item.
        if (isUserFolderName (folder.getFileName()))
            browser.userFolders.add (folder);
    }

    if (! browser.userFolders.isEmpty())
    {
        browser.menu.addSeparator();
        // The reveal item takes the id after the last file, 6 in the example above; it stays 0
        // when there is no user folder.
        browser.showUserFolderId = nextId;
        browser.menu.addItem (nextId, "Show user folder");
    }

    return browser;
}

void ZELEffectPanelPresetBar::showBrowser()
{
    auto browser = buildBrowserMenu();
    // The menu answers after it closes, possibly after the bar is deleted; the SafePointer is then
    // null and the callback does nothing.
    const juce::Component::SafePointer<ZELEffectPanelPresetBar> self (this);

    // The browser is copied into the callback, so its id map outlives this call.
    auto onChosen = [self, browser] (int chosen)
    {
        if (self == nullptr)
            return;

        // The chosen != 0 test keeps a dismissal from matching the default showUserFolderId of 0
        // when there is no user folder.
        if (chosen != 0 && chosen == browser.showUserFolderId)
        {
            // Reveals every gathered user folder, one file-manager request each.
            for (const auto& folder : browser.userFolders)
                ZELExternalOpener::revealInFileManager (folder);
        }
        else if (const auto found = browser.files.find (chosen); found != browser.files.end())
        {
            // Ids not in the map, 0 among them, load nothing.
            self->loadFile (found->second);
        }

        // Checked again after loadFile; the name button is returned to its normal state and
        // repainted whatever was chosen.
        if (self != nullptr)
        {
            self->mPresetNameButton->setState (juce::Button::buttonNormal);
            self->mPresetNameButton->repaint();
        }
    };

    ZELMenuPresenter::show (browser.menu, *mPresetNameButton, std::move (onChosen), mPresetNameButton->getWidth());
}

void ZELEffectPanelPresetBar::showSettingsMenu()
{
    if (mSettingsMenu == nullptr)
        return;

    // Refreshed on every opening, not only when the menu was built in the constructor.
    mSettingsMenu->refreshTicks();
    const juce::Component::SafePointer<ZELEffectPanelPresetBar> self (this);

    auto onChosen = [self] (int chosen)
    {
        // Both the bar and its menu are checked, because the choice arrives only after the menu
        // closes.
        if (self != nullptr && self->mSettingsMenu != nullptr)
            self->mSettingsMenu->runItem (chosen);
    };

    ZELMenuPresenter::show (*mSettingsMenu, *mSettingsButton, std::move (onChosen));
}
