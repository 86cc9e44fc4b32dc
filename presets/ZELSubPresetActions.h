#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ZELProcessorNodeBase;

/** Sub-presets: the saved state of one processing node (its properties and the parameters bound
    to it) in a small XML file of its own, grouped in SubPresets/<group>/ and its sub-folders
    ("User" among them). Builds a node's sub-preset tree, loads a file into a node, lists a
    group's files in browsing order and makes a file's menu item. Message thread only. */
class ZELSubPresetActions : public ZELProcessorAccess
{
public:
    using LoadFunction = std::function<void (juce::ValueTree&)>;

    explicit ZELSubPresetActions (ZELProcessorInterface* processorInterface);

    /** Loads a sub-preset file through the load function, inside the processor's fade when fade
        is set, then posts SUB_PRESET_LOAD_FINISHED with messageArgument and counts the load.
        A missing file is ignored silently. A file that is not a readable XML document, an empty
        load function, or the standard load function of a node that does not exist, loads
        nothing: no fade, no message; it is logged (and a damaged file is reported to the user). */
    void loadSubPreset (juce::File& file, LoadFunction loadFunction, juce::String messageArgument, bool fade);

    /** The standard load function of the node with this graph id: the sub-preset's
        Node_Properties and Parameters go into the node, which is suspended meanwhile; locked
        properties and parameters, and the node's bypass state, keep their values. */
    LoadFunction getStandardSubPresetLoadFunction (int nodeId);

    /** The node's sub-preset tree, after setting the node's SubPresetName to name: a root named by
        the node type with Meta (empty), Node_Properties (without Bypassed) and Parameters. An
        invalid tree (logged) when no such node exists. */
    juce::ValueTree getStandardSubPreset (int nodeId, juce::String name);

    /** Every sub-preset file of the group in browsing order: the folders at any depth below the
        group folder in natural order of their names, each folder's own ".xml" files in natural
        order, folder after folder. Files lying directly in the group folder are not listed. */
    juce::Array<juce::File> _getMasterFileList (const juce::String& group) const;

    /** The menu item of a sub-preset file: its name in capitalised case, ticked when it equals
        currentName ignoring case. */
    juce::PopupMenu::Item constructItemForPopupMenu (const int& itemId, const juce::File& file, const juce::String& currentName) const;

private:
    struct StandardLoad;

    void applyToNode (int nodeId, juce::ValueTree& subPreset);
    ZELProcessorNodeBase* findNode (int nodeId) const;
    void logLine (bool isError, const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE (ZELSubPresetActions)
};
