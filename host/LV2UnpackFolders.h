#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace orvelhost
{
/** orvel-host's folders for JUCE's LV2 hosting, which unpacks the LV2 vocabulary bundles it
    carries into a new folder of the temporary folder ($TMPDIR, else /tmp) whenever an LV2 format
    is made, and removes it once lilv has read them, before the format's constructor returns
    (juce-patches/39). Only a run ended inside that constructor (SIGKILL, a crash) leaves its
    folder, and the next run removes it.

    The folder's name says whose it is: "orvel-host-lv2-<pid namespace>-<pid>-<start time>-XXXXXX",
    the process's id with the namespace it counts in and its start time (clock ticks after boot,
    /proc/<pid>/stat), and six characters of mkdtemp. A process of that id started at that time
    still running is the owner; no later process shares both. So a run tells a folder of a run
    that ended from one of a run still making its format without a lock and without a race, and
    never takes a folder it cannot tell about: another program's (JUCE's temp_<hex>, any other
    name), another user's, one of another pid namespace, or anything but a folder (a link is
    never followed, inside a folder either).

    Threads: claim() on the main thread at start, before any LV2 format is made; the rest from
    any thread. */
namespace LV2UnpackFolders
{
/** A process as a folder's name records it. */
struct Owner
{
    std::uint64_t pidNamespace = 0;
    std::int64_t processId = 0;
    std::uint64_t startTime = 0;

    bool operator== (const Owner& other) const
    {
        return pidNamespace == other.pidNamespace && processId == other.processId && startTime == other.startTime;
    }
};

/** This process, or nothing where /proc cannot tell (no folder of its naming is then made and
    none removed). */
std::optional<Owner> thisProcess();

/** The name of owner's folders up to mkdtemp's six characters: "orvel-host-lv2-<ns>-<pid>-<start>". */
juce::String namePrefixFor (const Owner& owner);

/** The owner a folder's name records, or nothing for any other name. */
std::optional<Owner> ownerOf (const juce::String& folderName);

enum class OwnerState
{
    running, // the process of that id started at that time runs (a stopped one too)
    ended, // no process of that id, one started at another time, or a zombie
    unknown // another pid namespace, or /proc does not answer
};

OwnerState stateOf (const Owner& owner);

/** Makes a new folder of this process's naming (mode 0700) in the temporary folder, or returns
    File() when it cannot. The maker JUCE's LV2 hosting calls once claim() set it. */
juce::File makeFolder();

/** Removes, in temporaryFolder, each folder of this naming that belongs to this user and whose
    owner ended, with everything in it (links removed, never followed). Returns how many went. */
int removeFoldersOfEndedRuns (const juce::File& temporaryFolder);

/** At orvel-host's start: removes what runs that ended left in the temporary folder and has JUCE's
    LV2 hosting make this run's folder with makeFolder(). */
void claim();
} // namespace LV2UnpackFolders
} // namespace orvelhost
