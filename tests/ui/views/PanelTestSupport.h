#pragma once

#include "constants/ZELNodeDefines.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "presets/ZELSubPresetActions.h"
#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/toolkit/ZELMenuPresenter.h"
#include "ui/views/ZELFileChooserPresenter.h"
#include "ui/views/ZELSubPresetFileWriter.h"
#include "tests/support/ServiceTestProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "ui/views/ZELEffectPanelBase.h"
#include "ui/views/ZELEffectPanelPresetBar.h"

namespace orveltest
{
/** The smallest effect panel: the frame with the filter node's group and its own controls
    bound, as the filter view binds them. */
class TestEffectPanel : public ZELEffectPanelBase
{
public:
    using ZELEffectPanelBase::ZELEffectPanelBase;

    void resetNode() override {}

    void connectToNode() override
    {
        connectFrameControls();
        verifyEnablementStates();
    }

    juce::String getSubPresetGroupName() override { return "Orvel Filter"; }
};

/** A real processor in a temporary VARNOCK_ROOT with a test panel built as the editor builds
    one: node id 3, its preset bar, the meters bound, connected, at the base size. */
struct PanelRig
{
    explicit PanelRig (bool withPresetBar = true)
    {
        panel.mNodeId = 3;

        if (withPresetBar)
            panel.setPresetBar (std::make_unique<ZELEffectPanelPresetBar> (&processor, &panel, panel.mGlobalOptionsConfig));

        panel.mInputMeter->setNodeAndIO (panel.mNodeId, ZELMiniMeterTarget::Input);
        panel.mOutputMeter->setNodeAndIO (panel.mNodeId, ZELMiniMeterTarget::Output);
        panel.connectToNode();
        panel.setSize (746, 431);
    }

    ZELProcessorNodeBase* node() { return processor.getAudioGraphManagerInterface()->getNodeProcessor (ZELNodeDefines::OrvelFilterNodeID); }

    ZELSubPresetActions& actions() { return *processor.getPresetManagerInterface()->getSubPresetActions(); }

    juce::File groupFolder() { return ZELFolderManager::getSubPresetsFolder ("Orvel Filter"); }

    /** The node's sub-preset name as stored. */
    juce::String nodeName() { return node()->getPropertyTree().getProperty ("SubPresetName").toString(); }

    void setNodeName (const juce::String& name) { node()->getPropertyTree().setProperty ("SubPresetName", name, nullptr); }

    /** Writes a real sub-preset of the node (named by the file) at a path below the group
        folder, leaving the node's name as it was. */
    juce::File writeSubPreset (const juce::String& relativePath)
    {
        const auto before = nodeName();
        const auto file = groupFolder().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        auto tree = actions().getStandardSubPreset (3, file.getFileNameWithoutExtension());
        ZELSubPresetFileWriter::write (tree, file);
        setNodeName (before);
        return file;
    }

    ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    TestEffectPanel panel { &processor };
};
/** Answers every menu at once with a chosen id (0: dismissed) and keeps the last menu shown. */
struct ScopedMenuAnswer
{
    explicit ScopedMenuAnswer (std::function<int (const juce::PopupMenu&)> answer)
    {
        ZELMenuPresenter::presentForTests = [this, answer] (const juce::PopupMenu& menu, const ZELMenuPresenter::Placement& placement,
                                                            ZELMenuPresenter::Chosen onChosen)
        {
            shown = menu;
            shownOn = placement.target;
            ++count;
            onChosen (answer (menu));
        };
    }

    ~ScopedMenuAnswer() { ZELMenuPresenter::presentForTests = nullptr; }

    juce::PopupMenu shown;
    juce::Component* shownOn = nullptr;
    int count = 0;
};

/** Records what every file dialog asks and answers it at once with a file (a default File: the
    user cancelled), or, with answerLater set, keeps the answer's function for the test. */
struct ScopedFileAnswer
{
    explicit ScopedFileAnswer (juce::File answerToGive) : answer (std::move (answerToGive))
    {
        ZELFileChooserPresenter::presentForTests = [this] (const ZELFileChooserPresenter::Request& request, ZELFileChooserPresenter::Chosen onChosen)
        {
            title = request.title;
            start = request.start;
            patterns = request.patterns;
            mode = request.mode;
            ++count;

            if (answerLater)
                pending = std::move (onChosen);
            else
                onChosen (answer);
        };
    }

    ~ScopedFileAnswer() { ZELFileChooserPresenter::presentForTests = nullptr; }

    juce::File answer, start;
    juce::String title, patterns;
    ZELFileChooserPresenter::Mode mode = ZELFileChooserPresenter::Mode::Open;
    int count = 0;
    bool answerLater = false;
    ZELFileChooserPresenter::Chosen pending; // the open dialog's answer, with answerLater
};

/** The queued issues as "message / sub-message", in queue order. */
inline juce::StringArray issueTexts (ZELProcessorInterface& processor)
{
    juce::StringArray texts;

    for (const auto& issue : processor.getActionableIssueManager()->getAllIssues())
        texts.add (issue->getMessageToUser() + " / " + issue->getSubMessageToUser());

    return texts;
}

/** Every item of a menu, submenus included, as "id text [x]" (x when ticked), submenu entries as
    "> text". */
inline juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            lines.add ("-");
        else if (item.subMenu != nullptr)
            lines.add ("> " + item.text + (item.isTicked ? " [x]" : ""));
        else
            lines.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : ""));
    }

    return lines;
}

/** The id of the first item with this text, 0 when none. */
inline int findMenuItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr)
            return it.getItem().itemID;

    return 0;
}
} // namespace orveltest
