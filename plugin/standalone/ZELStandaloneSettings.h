#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace juce
{
class AudioDeviceManager;
}

/** What the stand-alone reads of its settings file (~/.config/Orvel Filter.settings): the file
    itself, the saved plug-in state ("filterState") and the audio device setup ("audioSetup").
    The file outlives every run, so a damaged one would otherwise stop the stand-alone at every
    start. The settings come as JUCE's PropertySet, which is a PropertiesFile in the
    stand-alone. Whatever is refused is logged once and kept aside as the settings file's name with
    ".bad" added (as global.settings.bad), and the stand-alone starts with its defaults. At close,
    which audio setup it saves.

    Threads: the message thread, at the stand-alone's start and close. */
class ZELStandaloneSettings
{
public:
    ZELStandaloneSettings() = delete;

    /** Before JUCE reads the file: a file the guarded reader refuses is moved aside, so that JUCE
        starts without one. */
    static void setAsideIfUnreadable (const juce::File& settingsFile);

    /** The saved plug-in state, decoded, when it is one the processor can read; false when there
        is none. A damaged one is kept aside and removed from the settings. */
    static bool takeState (juce::PropertySet& settings, juce::MemoryBlock& state);

    /** The XML of a value holding a document (the audio device setup), checked before JUCE's
        parser sees it; null when there is none (an empty value included). A damaged one is kept
        aside and removed. */
    static std::unique_ptr<juce::XmlElement> takeXmlValue (juce::PropertySet& settings, const juce::String& key);

    /** The audio setup to save: the one chosen (in the Settings dialog, or read from the file at
        start), else the type and names of the device the stand-alone opened by itself, so that the
        next start opens that device again; null when neither. */
    static std::unique_ptr<juce::XmlElement> audioSetupToSave (const juce::AudioDeviceManager& deviceManager);

    /** A state file the user chose to load, read when it is a regular file within the state
        size limit; anything else is logged and false returned. */
    static bool readStateFile (const juce::File& file, juce::MemoryBlock& state);
};
