#pragma once

#include "constants/ZELPresetSections.h"
#include "core/ZELProcessorInterface.h"

#include <juce_data_structures/juce_data_structures.h>

/** Turns a whole preset (the form of the host's saved state too) into the running instance's
    state, and reads that state back section by section.

    A preset is a tree with a "Meta" child (VERSION, UUID, PRODUCT_ID, TAGS) and an "App_State"
    child holding the six sections by name. Applying one is a single guarded transaction: a
    version gate, then inside the processor's fade and with graph rebuilds held back, the
    sections in a fixed order with each processing node suspended while its properties change,
    and bus messages announcing start, validation and end. Message thread only. */
class ZELPresetActions : public ZELProcessorAccess
{
public:
    explicit ZELPresetActions (ZELProcessorInterface* processorInterface);

    /** Applies a whole preset. fromHostState is true when the tree is the host's saved state:
        locked parameters and node properties then take the saved values too. The file, name,
        uid and pack describe where the preset came from and become the current preset record.
        A tree refusalOf refuses changes nothing, the record included: a newer major version
        raises an "Update required" notice, a tree without App_State is logged. */
    void setCurrentPresetData (const juce::ValueTree& preset, bool fromHostState, juce::File presetFile,
                               juce::String name, juce::String uid, juce::String pack);

    /** Applies one section tree; an invalid tree stands for a missing section. */
    void _setPresetSection (PresetSection section, const juce::ValueTree& tree, bool fromHostState);

    /** Builds one section tree from the running instance (always a tree of its own). */
    juce::ValueTree _getPresetSection (PresetSection section);

    /** Loads a preset file and applies it; a missing or unreadable file raises a notice instead. */
    void loadDiskBasedPresetFile (juce::File presetFile, juce::String pack);

    /** The preset's Meta/VERSION, "0.0.0" when absent. */
    static juce::String getPresetVersion (const juce::ValueTree& preset);

    /** Whether the product may apply a preset of this version: only a newer major version is
        refused (text that is not a version passes, as stored presets rely on). */
    static bool isVersionAccepted (const juce::String& presetVersion);

    /** Why setCurrentPresetData refuses a tree, the first reason that holds; none when it
        applies it. The one decision: the host's state and a preset file ask it before they act,
        and a tree it refuses changes nothing but the log and the issue queue. */
    enum class Refusal
    {
        none,
        newerVersion, // a newer major version than the product's
        noAppState // no App_State: not a preset
    };

    static Refusal refusalOf (const juce::ValueTree& preset);

private:
    void applyNodeProperties (const juce::ValueTree& tree, bool fromHostState);
    void applyGlobalProperties (const juce::ValueTree& tree);
    void postMessage (const juce::String& id, const juce::var& value1 = {});
    void logLine (bool isError, const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (ZELPresetActions)
};
