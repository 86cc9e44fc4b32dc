/*
 * Implements the preset bar's save and random buttons, both acting on the node named by mNodeId
 * within the group named by mSubPresetGroupName, which the owner sets before a press. A save press
 * posts a message, then opens a file dialog in the group's User folder. The dialog's answer goes
 * through saveTo, which checks the place, the write access and the name, gets the node's tree from
 * the sub-preset actions, writes it, and announces the save. A random press builds its candidates
 * from the master file list and loads one of them with the standard load function.
 */
#include "ui/views/ZELTopBarSubPresetButtons.h"

#include "constants/ZELNodeDefines.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "core/ZELFolderManager.h"
#include "core/ZELMessageManager.h"
#include "services/ZELActionableIssueManager.h"
#include "core/ZELAnalyticsManagerInterface.h"
#include "core/ZELAnalyticsTypes.h"
#include "services/ZELIssues.h"
#include "ui/views/ZELSubPresetAccess.h"
#include "ui/views/ZELSubPresetFileWriter.h"

//==============================================================================
ZELTopBarSaveButton::ZELTopBarSaveButton (ZELProcessorInterface* processorInterface)
    : ZELButton (processorInterface)
{
}

ZELTopBarSaveButton::~ZELTopBarSaveButton() = default;

void ZELTopBarSaveButton::mouseDown (const juce::MouseEvent& event)
{
    ZELButton::mouseDown (event);

    // Taken before the post so that, if handling the message deletes this button, the check below
    // returns before a dialog opens on a dead component.
    const juce::Component::SafePointer<ZELTopBarSaveButton> self (this);

    // The save view's request; the dialog below stands in for that view here.
    if (auto* pi = getProcessorInterface(); pi != nullptr && pi->getMessageManagerInterface() != nullptr)
        pi->getMessageManagerInterface()->postMessage (SHOW_SAVE_PRESET_VIEW);

    if (self == nullptr)
        return;

    // The dialog belongs to this button: it never answers once the button has gone.
    auto onChosen = [this] (const juce::File& chosen)
    {
        // A default File is the dialog's cancel answer, so nothing is saved.
        if (chosen != juce::File())
            saveTo (chosen);
    };

    mSaveDialog.open (this, { "Save preset", ZELFolderManager::getUserSubPresetsFolder (mSubPresetGroupName), "*.xml", ZELFileChooserPresenter::Mode::Save },
                      std::move (onChosen));
}

void ZELTopBarSaveButton::raiseNotice (const juce::String& message, const juce::String& subMessage)
{
    auto* pi = getProcessorInterface();

    if (auto* issues = pi->getActionableIssueManager())
    {
        const auto icon = ZELIssueIcons::urgent();
        issues->addActionableIssue (std::make_shared<ZELIssues::Notification> (pi, icon.first, icon.second, message, subMessage, juce::String()),
                                    true, true);
    }
}

bool ZELTopBarSaveButton::saveTo (juce::File chosen)
{
    auto* pi = getProcessorInterface();

    // Linux dialogs add no extension; a file without ".xml" would never be listed.
    if (! chosen.getFileExtension().equalsIgnoreCase (".xml"))
        chosen = chosen.getSiblingFile (chosen.getFileName() + ".xml");

    const auto name = chosen.getFileName().trim();
    const auto forbidden = ZELFolderManager::findForbiddenCharacters (name);
    // The file must lie exactly two folders below this root: for root/Group/User/Warm.xml the
    // third parent is root, and any deeper or shallower file is refused (case ignored).
    const auto root = ZELFolderManager::getSubPresetsRootFolder();

    // Everything is checked before the node takes the new name, so a refused save leaves the
    // session naming the sub-preset it really holds.
    if (! chosen.getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName().equalsIgnoreCase (root.getFullPathName()))
    {
        raiseNotice ("Invalid preset location", "Please select a valid location such as the \"User\" folder.");
        return false;
    }

    if (! ZELIssues::DiskPermissionsFailed::checkAccess (pi, chosen))
        return false;

    // The name was trimmed and the extension added first, so an answer such as "   " or " .xml"
    // ends up here as exactly ".xml".
    if (name.equalsIgnoreCase (".xml"))
    {
        raiseNotice ("Empty preset name", "Enter a name for your preset, and try again.");
        return false;
    }

    if (forbidden.isNotEmpty())
    {
        raiseNotice ("Incompatible preset name", "Preset names cannot contain \"" + forbidden + "\"");
        return false;
    }

    auto* actions = getSubPresetActions (pi);

    if (actions == nullptr)
        return false;

    // The tree is built for mNodeId under the file's name without extension; an invalid tree, like
    // missing actions, refuses the save with no notice.
    auto tree = actions->getStandardSubPreset (mNodeId, chosen.getFileNameWithoutExtension());

    if (! tree.isValid())
        return false;

    if (! ZELSubPresetFileWriter::write (tree, chosen))
    {
        raiseNotice ("Preset not saved", "The file could not be written.");
        return false;
    }

    // Posted only after the file was written, with the group name so listeners can rescan that
    // group.
    pi->getMessageManagerInterface()->postMessage (SUB_PRESET_SAVED, mSubPresetGroupName);

    if (auto* analytics = pi->getAnalyticsManagerInterface())
        analytics->pushSessionEvent (ZELEventTypes::SubPresetSaved);

    return true;
}

//==============================================================================
ZELTopBarRandomPresetButton::ZELTopBarRandomPresetButton (ZELProcessorInterface* processorInterface)
    : ZELButton (processorInterface)
{
}

ZELTopBarRandomPresetButton::~ZELTopBarRandomPresetButton() = default;

juce::Array<juce::File> ZELTopBarRandomPresetButton::getCandidates() const
{
    auto* pi = getProcessorInterface();
    auto* actions = getSubPresetActions (pi);

    if (actions == nullptr)
        return {};

    const auto userFolder = ZELFolderManager::getUserSubPresetsFolder (mSubPresetGroupName);
    juce::String current;

    // With no node (mNodeId -1), current stays empty and no file is left out for its name.
    if (mNodeId >= 0)
        if (auto* graph = pi->getAudioGraphManagerInterface())
            if (auto* node = graph->getNodeProcessor (mNodeId))
                current = node->getPropertyTree().getProperty (ZELNodeBasePropertyIdentifiers[1]).toString();

    juce::Array<juce::File> candidates;

    for (const auto& file : actions->_getMasterFileList (mSubPresetGroupName))
    {
        const auto name = file.getFileNameWithoutExtension();
        // Only the User folder's Default is dropped: for example, a Default.xml in any other
        // folder of the group stays a candidate.
        const auto isUserDefault = file.getParentDirectory().getFullPathName().equalsIgnoreCase (userFolder.getFullPathName())
                                && name.equalsIgnoreCase ("Default");

        // Names are compared ignoring case, so a loaded "Warm" excludes "warm.xml" from every
        // folder.
        if (! isUserDefault && ! (current.isNotEmpty() && name.equalsIgnoreCase (current)))
            candidates.add (file);
    }

    return candidates;
}

void ZELTopBarRandomPresetButton::mouseDown (const juce::MouseEvent& event)
{
    ZELButton::mouseDown (event);

    auto* actions = getSubPresetActions (getProcessorInterface());

    if (actions == nullptr)
        return;

    juce::Random random (1);
    // The fixed seed is replaced at once, so each press draws differently.
    random.setSeedRandomly();

    const auto candidates = getCandidates();

    // When every file is excluded (only the loaded preset or the User Default exist), a press does
    // nothing.
    if (candidates.isEmpty())
        return;

    // nextInt (n) yields 0..n-1: with three candidates the index is 0, 1 or 2.
    auto file = candidates[random.nextInt (candidates.size())];
    actions->loadSubPreset (file, actions->getStandardSubPresetLoadFunction (mNodeId), mSubPresetGroupName, true);
}
