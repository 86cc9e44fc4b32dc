#pragma once

#include "constants/ZELGlobalInfoDefines.h"
#include "core/ZELGlobalInfo.h"
#include "ui/views/OrvelFilterAudioProcessorEditor.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/TestEnvironment.h"

namespace orveltest
{
/** A real processor in a fresh VARNOCK_ROOT whose editor the test opens and closes as a host
    does (createEditorIfNeeded, then delete), optionally in a window of the X display. */
struct EditorRig
{
    /** Stores a setting the way another process would: in the settings file, which every new
        editor reads again. */
    void storeSetting (const juce::Identifier& key, const juce::var& value)
    {
        rig.processor.getGlobalInfo()->setSetting (key, value);
    }

    juce::var setting (const juce::Identifier& key) { return rig.processor.getGlobalInfo()->getSetting (key, {}); }

    OrvelFilterAudioProcessorEditor& open()
    {
        editor.reset (rig.processor.createEditorIfNeeded());
        auto* ours = dynamic_cast<OrvelFilterAudioProcessorEditor*> (editor.get());
        EXPECT_NE (ours, nullptr);
        return *ours;
    }

    /** Opens the editor in a window at a place on the screen. */
    OrvelFilterAudioProcessorEditor& openInWindow (juce::Point<int> topLeft = { 20, 20 })
    {
        auto& opened = open();
        opened.setTopLeftPosition (topLeft);
        opened.addToDesktop (0);
        opened.setVisible (true);
        return opened;
    }

    ~EditorRig() { close(); }

    /** Deletes the editor as a host's wrapper does: the processor is told first. */
    void close()
    {
        if (editor != nullptr)
            rig.processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    void post (const juce::String& id)
    {
        rig.processor.getMessageManagerInterface()->postMessage (id);
        pumpMessages (20);
    }

    ScopedVarnockRoot root;
    ProcessorRig rig;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** The threads of this process whose name is the given one (from /proc/self/task). */
inline int countThreadsNamed (const juce::String& name)
{
    int count = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            ++count;

    return count;
}

/** Whether the height is the width's at the base aspect ratio, within a pixel. */
inline ::testing::AssertionResult keepsAspectRatio (juce::Rectangle<int> bounds)
{
    const auto expectedHeight = bounds.getWidth() * 431.0 / 746.0;

    if (std::abs (bounds.getHeight() - expectedHeight) <= 1.0)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << bounds.getWidth() << "x" << bounds.getHeight() << " is not 746 : 431";
}
} // namespace orveltest
