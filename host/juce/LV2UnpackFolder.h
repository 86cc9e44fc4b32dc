// Where JUCE's LV2 hosting unpacks the LV2 vocabulary bundles it carries, as the build's copy
// of juce_LV2PluginFormat.cpp asks for it: juce-patches/39-lv2-unpacked-bundles-removed-once-read.patch
// includes this header. A program that sets the maker (orvel-host: host/LV2UnpackFolders) gets
// folders of its own naming; any other gets JUCE's temp_<hex> folder, as before. Either is there
// only while lilv reads it: while the format is made, and again during each search for plug-ins.
//
// Threads: the maker is set on the main thread before any LV2 format is made; the hosting reads
// it on the thread that makes a format.

#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <sys/stat.h>

namespace orvelhost
{
/** Makes a new, empty folder for the unpacking and returns it, or returns File() when it cannot
    (the hosting then uses JUCE's own folder). */
using LV2UnpackFolderMaker = juce::File (*)();

inline std::atomic<LV2UnpackFolderMaker> lv2UnpackFolderMaker { nullptr };

/** The folder the hosting unpacks into: the maker's, or juceOwn without one. */
inline juce::File makeLV2UnpackFolder (const juce::File& juceOwn)
{
    if (const auto maker = lv2UnpackFolderMaker.load())
        if (const auto folder = maker(); folder != juce::File())
            return folder;

    return juceOwn;
}

/** Makes folder again, for the hosting to unpack into once more, only when nothing is at its path
    (a name another program took since stays that program's). True when it made it. */
inline bool remakeLV2UnpackFolder (const juce::File& folder)
{
    return folder != juce::File() && ::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0;
}
} // namespace orvelhost
