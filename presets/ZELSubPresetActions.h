#pragma once

#include "processor/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Sub-presets: the saved state of one processing node (its properties and the parameters bound
    to it) in a small XML file of its own, grouped in SubPresets/<group>/ and its sub-folders
    ("User" among them). Builds a node's sub-preset tree, loads a file into a node, lists a
    group's files in browsing order and makes a file's menu item. Message thread only. */
class ZELSubPresetActions : public ZELProcessorAccess
{
public:
    using LoadFunction = std::function<void (juce::ValueTree&)>;

    explicit ZELSubPresetActions (ZELProcessorInterface* processorInterface);

    /** Every sub-preset file of the group in browsing order: the folders at any depth below the
        group folder in natural order of their names, each folder's own ".xml" files in natural
        order, folder after folder. Files lying directly in the group folder are not listed. */
    juce::Array<juce::File> _getMasterFileList (const juce::String& group) const;

    /** The menu item of a sub-preset file: its name in capitalised case, ticked when it equals
        currentName ignoring case. */
    juce::PopupMenu::Item constructItemForPopupMenu (const int& itemId, const juce::File& file, const juce::String& currentName) const;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELSubPresetActions)
};
