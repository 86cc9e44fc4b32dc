#pragma once

#include <juce_core/juce_core.h>

/** The product folder of the machine-wide tree ("Orvel Filter" below the root) as the logger
    and the global settings reach it: the log file and global.settings live in it. The folder
    layout that knows where it is (ZELFolderManager) logs through the logger, so it sits in a
    layer above them; the manager container hands its folder getter and its access check in here
    before it builds any service. Until then there is no product folder: get() gives an empty
    file, the check fails, and nothing is read from it or written to it.

    Threads: any. Every instance hands in the same two functions, so a reader never sees a
    mismatched pair. */
class ZELProductFolder
{
public:
    ZELProductFolder() = delete;

    using FolderGetter = juce::File (*)();
    using AccessCheck = bool (*) (const juce::File&);

    /** getFolder returns the product folder (creating it when missing); verifyAccess tells
        whether a file in the tree may be created or rewritten, repairing and logging as the
        layout does; locateFolder returns the folder's path without asking the file system
        (without it, locate() is get()). */
    static void install (FolderGetter getFolder, AccessCheck verifyAccess, FolderGetter locateFolder = nullptr) noexcept;

    /** The product folder; empty while nothing is installed. */
    static juce::File get();

    /** Where the product folder is, not asked of the file system and not created: for readers
        that open a file in it at once and make the folder only when the file is not there. Empty
        while nothing is installed. */
    static juce::File locate();

    /** The installed access check of file; false while nothing is installed. */
    static bool verifyReadWriteAccess (const juce::File& file);
};
