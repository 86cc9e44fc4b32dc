/*
 * Builds the settings menu that an Effect panel's preset bar shows, and carries out its items.
 * build adds entries in a fixed order, most of them through _createRegisteredItem, which pairs
 * each item with an action and, where one is given, a tick getter; the getters read global
 * settings, the session tree or the logger. Most actions change a setting, and some then post a
 * message naming the change. Failures are reported as notices through the actionable issue
 * manager, and the dev resave asks Yes or No before loading and rewriting every non-User
 * sub-preset to the desktop.
 */
#include "ui/views/ZELGlobalSettingsPopupMenu.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELProcessorNodePlaybackResetHelper.h"
#include "constants/ZELProcessorProfilingStatics.h"
#include "constants/ZELProcessorTestAudioStatics.h"
#include "constants/ZELSessionInfoDefines.h"
#include "constants/ZELUrlDefines.h"
#include "constants/ZELVersionConstants.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "core/ZELSessionInfo.h"
#include "core/ZELStringHelpers.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELIssues.h"
#include "ui/toolkit/ZELCPUMeter.h"
#include "ui/views/ZELSubPresetAccess.h"
#include "ui/views/ZELSubPresetFileWriter.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Exact case-insensitive match: "USER" and "user" count, "Users" does not.
bool isUserFolderName (const juce::String& name)
{
    return name.equalsIgnoreCase ("User");
}
} // namespace

ZELGlobalSettingsPopupMenu::ZELGlobalSettingsPopupMenu (ZELProcessorInterface* processorInterface)
    : ZELGlobalSettingsPopupMenuBase (processorInterface)
{
}

ZELGlobalSettingsPopupMenu::~ZELGlobalSettingsPopupMenu() = default;

void ZELGlobalSettingsPopupMenu::post (const juce::String& id)
{
    // Posts the bare id with no payload.
    mProcessorInterface->getMessageManagerInterface()->postMessage (id);
}

void ZELGlobalSettingsPopupMenu::raiseNotice (const juce::String& message, const juce::String& subMessage, const juce::String& prompt)
{
    // Shown with the urgent icon; without an issue manager the notice is dropped.
    if (auto* issues = mProcessorInterface->getActionableIssueManager())
    {
        const auto icon = ZELIssueIcons::urgent();
        issues->addActionableIssue (std::make_shared<ZELIssues::Notification> (mProcessorInterface, icon.first, icon.second, message, subMessage, prompt),
                                    true, true);
    }
}

void ZELGlobalSettingsPopupMenu::build (const juce::String& group, int nodeId, ZELFXGlobalOptionsConfig options)
{
    // Top to bottom: preset items, the manual, the Support submenu, the optional tempo and
    // playback submenus, window size, frame rate, OpenGL, then the dev items.
    addInitializeSubPresetItem (group, nodeId);
    addItem (_createShowUserPresetsItem (false, group));
    addSeparator();

    // The manual item is left out while the product version begins with "0".
    if (! ZELVersion::PRODUCT_VERSION.startsWith ("0"))
        addItem (_createViewManualItem());

    juce::PopupMenu support;
    support.addItem (_createContactSupportItem());
    support.addSeparator();
    support.addItem (_createViewLogsItem());
    support.addSubMenu ("Log settings", _createLogSettingsSubMenu());
    addSubMenu ("Support", support);
    addSeparator();

    if (options.mShowInternalBPM)
        addGlobalBPMScalarMenu();

    if (options.mShowPlaybackResetting)
        addPlaybackResettingMenu();

    // One separator after the optional pair, added only when at least one of them was.
    if (options.mShowInternalBPM || options.mShowPlaybackResetting)
        addSeparator();

    juce::PopupMenu sizes;

    // One item per scale factor, and below one per frame-rate string, each indexed into its table.
    for (int i = 0; i < (int) ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS.size(); ++i)
        sizes.addItem (_createResizeUiItem (i));

    addSubMenu ("Window size", sizes);

    juce::PopupMenu rates;

    for (int i = 0; i < (int) ZELGlobalInfoDefines::FRAME_RATE_STRINGS.size(); ++i)
        rates.addItem (_createFrameRateItem (i));

    addSubMenu ("Frame rate", rates);
    addEnableOpenGLItem();
    addSeparator();

    const auto devMode = mProcessorInterface->getGlobalInfo()->isDevFeaturesModeOn();
    auto* processor = mProcessorInterface->getProcessor();

    // The test-sample items need both dev mode and a standalone wrapper; the profiling item after
    // them is added whatever the mode.
    if (devMode && processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
    {
        addDevFeatureItem (ZELProcessorTestAudioStatics::PLAY_STANDALONE_TEST_SAMPLE_ID, {});
        addDevStandaloneTestSampleItem();
    }

    addDevFeatureItem (ZELProcessorProfilingStatics::PROCESSOR_PROFILING_ID, ZELCPUMeter::PROCESSOR_PROFILING_CHANGED);

    if (devMode)
    {
        addDevTakeScreenshotItem();
        addDevResaveAllSubPresetsItem (group, nodeId);
    }
}

//==============================================================================
void ZELGlobalSettingsPopupMenu::addInitializeSubPresetItem (const juce::String& group, int nodeId)
{
    // Captures group and node by value, so the item always acts on the panel it was built for.
    addItem (_createRegisteredItem ("Initialize preset", [this, group, nodeId] { initializeSubPreset (group, nodeId); }, {}));
}

void ZELGlobalSettingsPopupMenu::initializeSubPreset (const juce::String& group, int nodeId)
{
    // Looks only for DEFAULT.xml in the group's user folder; without it the user is told to save
    // one.
    const auto file = ZELFolderManager::getUserSubPresetsFolder (group).getChildFile ("DEFAULT.xml");

    if (! file.existsAsFile())
    {
        raiseNotice ("Default Preset Not Found", "Missing \"DEFAULT\" preset in the User folder.",
                     "Please save a \"DEFAULT\" preset and try again.");
        return;
    }

    // Read (and refuse) before fading: a damaged or hostile file must not silence the audio.
    juce::String reason;
    auto tree = ZELGuardedReader::readTree (file, reason);
    auto* actions = getSubPresetActions (mProcessorInterface);

    // An unreadable file and missing actions give the same notice, and the audio is not faded in
    // either case.
    if (! tree.isValid() || actions == nullptr)
    {
        raiseNotice ("Default Preset Not Readable", "The \"DEFAULT\" preset in the User folder could not be read.", {});
        return;
    }

    const auto load = actions->getStandardSubPresetLoadFunction (nodeId);
    // Order matters: fade out, load the tree, fade back in, then post the load message, so the
    // preset bar reads the name only after loading.
    mProcessorInterface->waitForFadeout();

    // The load function may be empty; fadeIn still follows, so the fade-out is always paired with
    // it.
    if (load)
        load (tree);

    mProcessorInterface->fadeIn();
    // Carries the group as its payload.
    mProcessorInterface->getMessageManagerInterface()->postMessage ("SUB_PRESET_LOAD_FINISHED", group);
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createShowUserPresetsItem (bool, const juce::String& group)
{
    return _createRegisteredItem ("Show user presets",
                                  [group] { ZELExternalOpener::revealInFileManager (ZELFolderManager::getUserSubPresetsFolder (group)); }, {});
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createViewManualItem()
{
    return _createRegisteredItem ("View manual", []
    {
        // The manual's address is the root URL's child path made from the product id and
        // MANUAL_URL_SUFFIX.
        ZELExternalOpener::openWebPage (ZELUrlDefines::ROOT_URL.getChildURL (ZELOnlineServicesDefines::PRODUCT_ID + MANUAL_URL_SUFFIX));
    }, {});
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createContactSupportItem()
{
    return _createRegisteredItem ("Get help", [] { ZELExternalOpener::openWebPage (ZELUrlDefines::SUPPORT_URL); }, {});
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createViewLogsItem()
{
    return _createRegisteredItem ("View logs", [] { ZELExternalOpener::revealInFileManager (ZELLogger::getLogFile()); }, {});
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createLogCrashReportsItem()
{
    return _createRegisteredItem (
        "Log crash reports",
        [this]
        {
            auto* global = mProcessorInterface->getGlobalInfo();
            // Toggles: reads the stored flag (false when unset), stores its inverse and passes the
            // same value to the logger when there is one.
            const auto enabled = ! (bool) global->getSetting (ZELGlobalInfoDefines::CRASH_LOG, false);
            global->setSetting (ZELGlobalInfoDefines::CRASH_LOG, enabled);

            if (auto* logger = mProcessorInterface->getLogger())
                logger->setCrashReportsEnabled (enabled);
        },
        [this] { return (bool) mProcessorInterface->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::CRASH_LOG, false); });
}

juce::String ZELGlobalSettingsPopupMenu::getLogLevelLabel (int level)
{
    const auto label = ZELStringHelpers::toCapitalizedCase (getLogLevelName ((ZELLogLevel) level).trim(), false, true);
    // A level whose name capitalises to "Warn" is shown as "Warning"; the others keep their
    // capitalised name.
    return label == "Warn" ? juce::String ("Warning") : label;
}

juce::PopupMenu ZELGlobalSettingsPopupMenu::_createLogSettingsSubMenu()
{
    juce::PopupMenu menu;
    menu.addItem (_createLogCrashReportsItem());
    menu.addSeparator();

    // Walks the enum by integer from TRACE to FOCUS inclusive, one item per value, so the levels
    // between them must be contiguous; only the logger's current level is ticked, and none without
    // a logger.
    for (int level = (int) ZELLogLevel::TRACE; level <= (int) ZELLogLevel::FOCUS; ++level)
    {
        menu.addItem (_createRegisteredItem (
            getLogLevelLabel (level),
            [this, level]
            {
                if (auto* logger = mProcessorInterface->getLogger())
                    logger->setLogLevel ((ZELLogLevel) level);
            },
            [this, level]
            {
                auto* logger = mProcessorInterface->getLogger();
                return logger != nullptr && (int) logger->getLogLevel() == level;
            }));
    }

    return menu;
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createResizeUiItem (int index)
{
    const auto factor = ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS[(size_t) index];

    return _createRegisteredItem (
        juce::String (juce::roundToInt (factor * 100.0)) + "%",
        [this, factor]
        {
            mProcessorInterface->getGlobalInfo()->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, factor);
            post ("EDITOR_SCALE_FACTOR_CHANGED");
        },
        [this, factor]
        {
            const auto value = (double) mProcessorInterface->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 0.0);
            // A 0.01 tolerance absorbs rounding in the stored double; an unset setting reads as
            // 0.0.
            return std::abs (value - factor) <= 0.01;
        });
}

juce::PopupMenu::Item ZELGlobalSettingsPopupMenu::_createFrameRateItem (int index)
{
    return _createRegisteredItem (
        ZELGlobalInfoDefines::FRAME_RATE_STRINGS[(size_t) index],
        [this, index] { mProcessorInterface->getGlobalInfo()->setSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, index); },
        [this, index] { return (int) mProcessorInterface->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, 0) == index; });
}

void ZELGlobalSettingsPopupMenu::addGlobalBPMScalarMenu()
{
    juce::PopupMenu menu;

    for (const auto scalar : ZELSessionInfoDefines::GlobalBPMScalars)
    {
        // 1.0 is shown as "Off"; any other scalar prints as a number followed by "x", e.g. 0.5
        // gives "0.5x".
        const auto label = scalar == 1.0f ? juce::String ("Off") : juce::String (scalar) + "x";

        menu.addItem (_createRegisteredItem (
            label,
            [this, scalar]
            {
                if (auto* session = mProcessorInterface->getSessionInfo())
                    session->mSessionTree.setProperty (ZELSessionInfoDefines::GlobalBPMScalar, scalar, nullptr);
            },
            [this, scalar]
            {
                auto* session = mProcessorInterface->getSessionInfo();
                // Compared exactly as floats against a default of 1.0 when the session tree holds
                // no value, so an unset tempo ticks "Off" if 1.0 is in the list.
                return session != nullptr && (float) session->mSessionTree.getProperty (ZELSessionInfoDefines::GlobalBPMScalar, 1.0f) == scalar;
            }));
    }

    addSubMenu ("Internal BPM", menu);
}

void ZELGlobalSettingsPopupMenu::addPlaybackResettingMenu()
{
    juce::PopupMenu menu;

    const auto addSwitch = [&] (const juce::String& text, const juce::Identifier& key, bool defaultValue)
    {
        menu.addItem (_createRegisteredItem (
            text,
            [this, key, defaultValue]
            {
                auto* global = mProcessorInterface->getGlobalInfo();
                // Each switch flips its own key against its own default: reset on stop counts as
                // on until first changed, reset on start as off.
                global->setSetting (key, ! (bool) global->getSetting (key, defaultValue));
            },
            [this, key, defaultValue] { return (bool) mProcessorInterface->getGlobalInfo()->getSetting (key, defaultValue); }));
    };

    addSwitch ("Reset on start", ZELProcessorNodePlaybackResetHelper::NODE_START_RESET_IDENTIFIER, false);
    addSwitch ("Reset on stop", ZELProcessorNodePlaybackResetHelper::NODE_STOP_RESET_IDENTIFIER, true);
    addSubMenu ("Playback behavior", menu);
}

void ZELGlobalSettingsPopupMenu::addEnableOpenGLItem()
{
    addItem (_createRegisteredItem (
        "Enable OpenGL",
        [this]
        {
            auto* global = mProcessorInterface->getGlobalInfo();
            // Flips the stored flag, then posts ENABLE_OPEN_GL_CHANGED.
            global->setSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, ! (bool) global->getSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false));
            post ("ENABLE_OPEN_GL_CHANGED");
        },
        [this] { return (bool) mProcessorInterface->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false); }));
}

//==============================================================================
juce::File ZELGlobalSettingsPopupMenu::getTestSampleStartFolder (const juce::File& executable)
{
    auto folder = executable;

    // Climbs from the executable toward the root until it meets a folder with that name; the root
    // is its own parent, which ends the loop.
    while (folder.getFileName() != "varnock_core" && folder.getParentDirectory() != folder)
        folder = folder.getParentDirectory();

    const auto base = folder.getFileName() == "varnock_core" ? folder : juce::File();
    // Without that ancestor the absolute "/audio" is tried; either way a missing directory falls
    // back to the user's documents folder.
    const auto audio = base == juce::File() ? juce::File ("/audio") : base.getChildFile ("audio");

    return audio.isDirectory() ? audio : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void ZELGlobalSettingsPopupMenu::addDevStandaloneTestSampleItem()
{
    const auto key = ZELProcessorTestAudioStatics::STANDALONE_TEST_SAMPLE_PATH_ID;

    addItem (_createRegisteredItem (
        "Dev | Choose standalone test sample",
        [this]
        { chooseTestSample(); },
        [this, key]
        {
        const auto path = mProcessorInterface->getGlobalInfo()->getSetting (key, juce::String()).toString();
        // Ticked only for an absolute path naming an existing file; isAbsolutePath is tested first
        // because juce::File expects an absolute path.
        return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
        }));
}

void ZELGlobalSettingsPopupMenu::chooseTestSample()
{
    auto store = [this] (const juce::File& chosen)
    {
        // A cancelled dialog passes a default File, which leaves the previous path stored.
        if (chosen != juce::File())
            mProcessorInterface->getGlobalInfo()->setSetting (ZELProcessorTestAudioStatics::STANDALONE_TEST_SAMPLE_PATH_ID, chosen.getFullPathName());
    };

    const auto start = getTestSampleStartFolder (juce::File::getSpecialLocation (juce::File::currentExecutableFile));
    // Opens for .wav files with mDialogOwner as owner; while one dialog is open, another click
    // does nothing.
    mTestSampleDialog.open (mDialogOwner, { "Test Sample choice", start, "*.wav", ZELFileChooserPresenter::Mode::Open }, std::move (store));
}

void ZELGlobalSettingsPopupMenu::addDevTakeScreenshotItem()
{
    addItem (_createRegisteredItem ("Dev | Take screenshot", [this] { post ("TAKE_UI_SCREENSHOT"); }, {}));
}

void ZELGlobalSettingsPopupMenu::addDevResaveAllSubPresetsItem (const juce::String& group, int nodeId)
{
    addItem (_createRegisteredItem (
        "Dev | Resave all subpresets",
        [this, group, nodeId]
        {
            // The item only raises a confirmation; the resave runs when the user answers Yes.
            auto* issues = mProcessorInterface->getActionableIssueManager();

            if (issues == nullptr)
                return;

            const auto icon = ZELIssueIcons::urgent();
            // The Yes callback copies the processor interface, group and node rather than
            // capturing this, since it runs later from the issue.
            auto* pi = mProcessorInterface;
            issues->addActionableIssue (
                std::make_shared<ZELIssues::YesNo> (pi, "Resave all subpresets", "This will resave all non-User subpresets to the desktop.",
                                                    "Are you sure you wish to continue?",
                                                    [pi, group, nodeId] { ZELExternalOpener::revealInFileManager (resaveAllSubPresets (pi, group, nodeId)); },
                                                    nullptr, "Yes", "No", icon.first, icon.second),
                true, true);
        },
        {}));
}

juce::File ZELGlobalSettingsPopupMenu::resaveAllSubPresets (ZELProcessorInterface* processorInterface, const juce::String& group, int nodeId)
{
    // Output goes to a desktop folder named after the group; createDirectory on an existing folder
    // leaves its contents in place.
    const auto out = juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getChildFile ("Resaved SubPresets - " + group);
    out.createDirectory();

    auto* actions = getSubPresetActions (processorInterface);

    if (actions == nullptr)
        return out;

    const auto load = actions->getStandardSubPresetLoadFunction (nodeId);

    for (const auto& folder : ZELFolderManager::getSubPresetFolders (group))
    {
        // Only non-User subfolders are visited, each mirrored by name under the output folder;
        // files lying directly in the group folder are not resaved.
        if (isUserFolderName (folder.getFileName()))
            continue;

        const auto dir = out.getChildFile (folder.getFileName());
        dir.createDirectory();

        for (auto file : ZELFolderManager::getPresetsForFolder (folder))
        {
            // Each file is loaded into the node, then the node's state is read back under the
            // file's name and written with the same file name; files that give an invalid tree are
            // skipped.
            actions->loadSubPreset (file, load, group, false);
            auto tree = actions->getStandardSubPreset (nodeId, file.getFileNameWithoutExtension());

            if (tree.isValid())
                ZELSubPresetFileWriter::write (tree, dir.getChildFile (file.getFileName()));
        }
    }

    // Returned even without actions, so the caller still reveals the folder.
    return out;
}
