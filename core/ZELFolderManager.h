#pragma once

#include <juce_core/juce_core.h>

/** Orders files by name the way a person reads them: runs of digits by value, letters without
    regard to case ("Preset 9" before "Preset 10", "a.xml" equal to "A.xml"). */
class ZELFileNameComparator
{
public:
    static int compareElements (const juce::File& first, const juce::File& second);
};

/** The product's machine-wide folder tree: where presets, sub-presets, updates, logs and
    settings live. Every folder getter creates its folder chain when nothing exists at the path
    yet. Static functions only; safe from any thread (they keep no state). */
class ZELFolderManager
{
public:
    ZELFolderManager() = delete;

    enum ReadWriteErrorReason
    {
        DoesNotExistOrIsNotDirectory = 0,
        MissingReadAccess = 1,
        MissingWriteAccess = 2,
        FailedToAddWriteAccess = 3
    };

    /** Returns file; when nothing exists at its path and createIfMissing is set, first creates
        it as a folder with any missing parents. A failure is left to the caller to notice. */
    static juce::File val (const juce::File& file, bool createIfMissing);

    static juce::File getRootFolder();

    /** The same, telling whether the folder was there already when asked. */
    static juce::File getRootFolder (bool* existed);

    static juce::File getAppFolder();

    /** The same, telling whether the folder was there already when asked (then so is the root). */
    static juce::File getAppFolder (bool* existed);

    /** Where the product folder is (the root's child "Orvel Filter"), without asking the file
        system or creating anything. */
    static juce::File getAppFolderPath();
    static juce::File getPresetsFolder();
    static juce::File getUpdatesFolder();
    static juce::File getSubPresetsRootFolder();
    static juce::File getSubPresetsFolder (const juce::String& groupName);
    static juce::File getUserSubPresetsFolder (const juce::String& groupName);

    /** The folder of a downloaded version inside Updates (not created); an invalid file when
        the version is not safe to use as a folder name. */
    static juce::File getUpdateVersionFolder (const juce::String& version);

    /** The release notes of a downloaded version (not created); an invalid file when the
        version is not safe to use as a folder name. */
    static juce::File getUpdateChangelog (const juce::String& version);

    /** Whether file, with every link on its path resolved, lies inside the content root (the
        root folder). Parts of the path that do not exist yet are taken as they are named; a
        link that leads nowhere (dangling, or a loop) counts as outside. The services write and
        delete only where this holds; a refusal is logged once per path. */
    static bool isInsideContentRoot (const juce::File& file);

    /** Whether file may be created or rewritten; tries to repair missing write permission of
        the file or its folder by adding the owner's write bit, but only inside the folder tree
        (the root folder and below). Every false result has logged its reason. */
    static bool verifyReadWriteAccess (const juce::File& file);

    static void _logReadWriteError (const juce::File& file, ReadWriteErrorReason reason, bool isParent);

    /** The preset pack folders directly inside Presets, in natural name order. */
    static juce::Array<juce::File> getPresetFolders();

    /** The folders directly inside a sub-preset group's folder ("User" among them). */
    static juce::Array<juce::File> getSubPresetFolders (const juce::String& groupName);

    /** Every ".xml" file (any case, hidden ones too) below folder at any depth, in natural name
        order. Symbolic links are followed, but no folder is walked twice, so a link cycle ends.

        Every listing stays inside the content root (the root folder): nothing is listed from a
        folder that lies outside it, and a link whose target lies outside it is skipped (logged
        once); links inside the root are followed. */
    static juce::Array<juce::File> getPresetsForFolder (const juce::File& folder);

    /** Every folder at any depth below folder (itself excluded), in natural order of the folder
        names alone. Links are followed, but no folder is listed or walked twice. */
    static juce::Array<juce::File> getFoldersBelow (const juce::File& folder);

    /** The ".xml" files (any case) directly inside folder, in natural name order. */
    static juce::Array<juce::File> getXmlFilesIn (const juce::File& folder);

    /** The characters of < > : " / \ | ? * that name contains, each once, in that order. */
    static juce::String findForbiddenCharacters (const juce::String& name);

private:
    static bool isInsideRootFolder (const juce::File& file);
    static juce::File getCanonicalRootFolder();
    static bool isInside (const juce::File& file, const juce::File& canonicalRoot);

    /** Whether a scan may list or enter file: true unless it resolves to a place outside the
        root (when onlyLinks is set, only a link at file itself is resolved). */
    static bool isWithinContent (const juce::File& file, const juce::File& canonicalRoot, bool onlyLinks);
    static void logLinkOutOfRoot (const juce::File& file);
    static bool addWriteAccess (const juce::File& file);
    static juce::Array<juce::File> getChildFolders (const juce::File& folder);

    /** Whether file lies below the root folder through no link: each part of its path below
        the root is asked, instead of resolving the whole path (and the root's). */
    static bool isBelowRootWithoutLinks (const juce::File& file);
    static void walkBelow (const juce::File& folder, juce::Array<juce::File>* folders, juce::Array<juce::File>* xmlFiles);
    static void sortByName (juce::Array<juce::File>& files);
};
