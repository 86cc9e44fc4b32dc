#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The stand-alone's settings file (~/.config/Orvel Filter.settings): read as JUCE's
    PropertiesFile reads it, and saved in the same form through ZELFileReplacement instead of
    JUCE's TemporaryFile. JUCE names its temporary at random beside the file ("Orvel
    Filter_temp3a9f.settings"), so a save killed before its rename left one there for good, which
    no later save met. Here a save never leaves the file half-written, and a killed save's
    temporary is removed by the next save or, sooner, when the next run opens the file; a live
    writer's (another stand-alone's) is left alone. The temporaries JUCE's saves of earlier builds
    left go once they are an hour old, when a writer of such a build can no longer be filling
    them.

    A settings file kept as a symbolic link (a dotfile manager's) is saved into the file the
    link names, and the link stays; JUCE's save replaced the link with a file.

    A change is saved as JUCE saves it: after the options' delay (millisecondsBeforeSaving), by
    saveChanges(), and when this is destroyed. JUCE's own saves (PropertiesFile::save and
    saveIfNeeded) write nothing here.

    Threads: the message thread. */
class ZELStandaloneSettingsFile : public juce::PropertiesFile
{
public:
    explicit ZELStandaloneSettingsFile (const juce::PropertiesFile::Options& options);
    ~ZELStandaloneSettingsFile() override;

    /** Saves the changes not saved yet, if any; whether the file holds them all. */
    bool saveChanges();

    /** Writes the file now; whether it did. A failure is logged and leaves the file as it was. */
    bool saveNow();

protected:
    void propertyChanged() override;

private:
    class SaveTimer : public juce::Timer
    {
    public:
        explicit SaveTimer (ZELStandaloneSettingsFile& ownerToSave) : owner (ownerToSave) {}
        void timerCallback() override { owner.saveChanges(); }

    private:
        ZELStandaloneSettingsFile& owner;
    };

    const int delayBeforeSavingMs;
    SaveTimer saveTimer { *this };

    JUCE_DECLARE_NON_COPYABLE (ZELStandaloneSettingsFile)
};
