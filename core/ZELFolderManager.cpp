#include "core/ZELFolderManager.h"

#include "constants/ZELProductConstants.h"
#include "platform/ZELPlatformPaths.h"
#include "core/ZELFileAccess.h"
#include "core/ZELLinkSafeFile.h"
#include "core/ZELLogger.h"
#include "core/ZELVersionHelpers.h"

#include <algorithm>
#include <dirent.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

//==============================================================================
int ZELFileNameComparator::compareElements (const juce::File& first, const juce::File& second)
{
    return first.getFileName().compareNatural (second.getFileName(), false);
}

//==============================================================================
juce::File ZELFolderManager::val (const juce::File& file, bool createIfMissing)
{
    if (createIfMissing && file.getFullPathName().isNotEmpty() && ! ZELFileAccess::get().exists (file))
        file.createDirectory();

    return file;
}

namespace
{
/** The folder, made (with its parent's chain, by getParent) when nothing exists at its path.
    When something does, its parents exist as well: they are not asked again, which spares every
    new instance a question per level for each folder it uses. */
juce::File existingOrMade (const juce::File& folder, juce::File (*getParent)())
{
    if (folder.getFullPathName().isNotEmpty() && ZELFileAccess::get().exists (folder))
        return folder;

    getParent();
    return ZELFolderManager::val (folder, true);
}

juce::File appFolderPath()
{
    return ZELFolderManager::getAppFolderPath();
}
} // namespace

juce::File ZELFolderManager::getAppFolderPath()
{
    // Made again only for another root: every new instance asks for it many times.
    static std::mutex lock;
    static juce::File root, app;

    const auto now = ZELPlatformPaths::getVarnockRootFolder();
    const std::lock_guard<std::mutex> guard (lock);

    if (now != root || app == juce::File())
    {
        root = now;
        app = now.getChildFile (ZELProduct::PRODUCT_NAME);
    }

    return app;
}

juce::File ZELFolderManager::getRootFolder()
{
    return val (ZELPlatformPaths::getVarnockRootFolder(), true);
}

juce::File ZELFolderManager::getRootFolder (bool* existed)
{
    const auto root = ZELPlatformPaths::getVarnockRootFolder();
    const bool there = root.getFullPathName().isNotEmpty() && ZELFileAccess::get().exists (root);

    if (existed != nullptr)
        *existed = there;

    return there ? root : val (root, true);
}

juce::File ZELFolderManager::getAppFolder()
{
    return existingOrMade (appFolderPath(), &getRootFolder);
}

juce::File ZELFolderManager::getAppFolder (bool* existed)
{
    const auto folder = appFolderPath();
    const bool there = folder.getFullPathName().isNotEmpty() && ZELFileAccess::get().exists (folder);

    if (existed != nullptr)
        *existed = there;

    return there ? folder : existingOrMade (folder, &getRootFolder);
}

juce::File ZELFolderManager::getPresetsFolder()
{
    return existingOrMade (appFolderPath().getChildFile ("Presets"), &getAppFolder);
}

juce::File ZELFolderManager::getUpdatesFolder()
{
    return existingOrMade (appFolderPath().getChildFile ("Updates"), &getAppFolder);
}

juce::File ZELFolderManager::getSubPresetsRootFolder()
{
    return existingOrMade (appFolderPath().getChildFile ("SubPresets"), &getAppFolder);
}

juce::File ZELFolderManager::getSubPresetsFolder (const juce::String& groupName)
{
    return val (getSubPresetsRootFolder().getChildFile (groupName), true);
}

juce::File ZELFolderManager::getUserSubPresetsFolder (const juce::String& groupName)
{
    return val (getSubPresetsFolder (groupName).getChildFile ("User"), true);
}

juce::File ZELFolderManager::getUpdateVersionFolder (const juce::String& version)
{
    // The version comes from the update service: an absolute text or "../" must not steer
    // the path out of Updates.
    if (! ZELVersionHelpers::isVersionSafeForPath (version))
        return {};

    return getUpdatesFolder().getChildFile (version);
}

juce::File ZELFolderManager::getUpdateChangelog (const juce::String& version)
{
    const auto folder = getUpdateVersionFolder (version);
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Changelog.txt");
}

//==============================================================================
void ZELFolderManager::_logReadWriteError (const juce::File& file, ReadWriteErrorReason reason, bool isParent)
{
    static const char* const reasonTexts[] { "DOES NOT EXIST OR IS NOT DIRECTORY", "MISSING READ ACCESS",
                                             "MISSING WRITE ACCESS", "FAILED TO ADD WRITE ACCESS" };

    const auto text = juce::String (isParent ? "PARENT " : "") + reasonTexts[(int) reason] + ": " + file.getFullPathName();
    ZELLogger::writeToLogStatic (text, reason == MissingWriteAccess ? ZELLogLevel::WARN : ZELLogLevel::ERROR);
}

bool ZELFolderManager::isInsideRootFolder (const juce::File& file)
{
    return isInside (file, getCanonicalRootFolder());
}

juce::File ZELFolderManager::getCanonicalRootFolder()
{
    const auto root = ZELFileAccess::get().getCanonicalPath (ZELPlatformPaths::getVarnockRootFolder());
    return root.isEmpty() ? juce::File() : juce::File (root);
}

bool ZELFolderManager::isInside (const juce::File& file, const juce::File& canonicalRoot)
{
    const auto path = ZELFileAccess::get().getCanonicalPath (file);

    if (canonicalRoot == juce::File() || path.isEmpty())
        return false;

    const juce::File target (path);
    return target == canonicalRoot || target.isAChildOf (canonicalRoot);
}

bool ZELFolderManager::isWithinContent (const juce::File& file, const juce::File& canonicalRoot, bool onlyLinks)
{
    // A file in the content root may come from anywhere: a link to "/" would have a scan walk
    // the whole file system, a link to a file elsewhere would read it as a preset. Links that
    // stay inside the root are fine.
    if (onlyLinks && ! file.isSymbolicLink())
        return true;

    if (isInside (file, canonicalRoot))
        return true;

    logLinkOutOfRoot (file);
    return false;
}

void ZELFolderManager::logLinkOutOfRoot (const juce::File& file)
{
    if (ZELLinkSafeFile::isFirstRefusal (file))
        ZELLogger::writeToLogStatic ("Not following a link out of the content root: " + file.getFullPathName() + " -> "
                                     + ZELFileAccess::get().getCanonicalPath (file), ZELLogLevel::WARN);
}

bool ZELFolderManager::isInsideContentRoot (const juce::File& file)
{
    const auto& access = ZELFileAccess::get();
    const auto root = getCanonicalRootFolder();

    if (root == juce::File() || file.getFullPathName().isEmpty())
        return false;

    // The deepest part of the path that is there (a link counts, dangling or not) is resolved;
    // what lies below it does not exist yet, so no link can hide in it.
    auto existing = file;
    juce::StringArray missing;

    while (! access.exists (existing) && ! ZELLinkSafeFile::isLink (existing))
    {
        const auto parent = existing.getParentDirectory();

        if (parent == existing)
            return false;

        missing.insert (0, existing.getFileName());
        existing = parent;
    }

    const auto resolved = access.getCanonicalPath (existing);

    if (resolved.isNotEmpty())
    {
        auto target = juce::File (resolved);

        for (const auto& name : missing)
            target = target.getChildFile (name);

        if (target == root || target.isAChildOf (root))
            return true;
    }

    logLinkOutOfRoot (file);
    return false;
}

bool ZELFolderManager::addWriteAccess (const juce::File& file)
{
    // Never widen permissions outside our own tree, and only for the owner; then check that
    // it was enough (the file may belong to someone else).
    const auto& access = ZELFileAccess::get();
    return isInsideRootFolder (file) && access.addOwnerWritePermission (file) && access.canWrite (file);
}

bool ZELFolderManager::verifyReadWriteAccess (const juce::File& file)
{
    const auto& access = ZELFileAccess::get();
    const auto parent = file.getParentDirectory();

    if (parent.getFullPathName().isEmpty() || ! access.isDirectory (parent))
    {
        _logReadWriteError (parent, DoesNotExistOrIsNotDirectory, true);
        return false;
    }

    // Every instance checks its files here: both rights are asked at once, and one at a time
    // only when they are not both there, to tell which is missing.
    if (! access.canReadAndWrite (parent))
    {
        if (! access.canRead (parent))
        {
            _logReadWriteError (parent, MissingReadAccess, true);
            return false;
        }

        if (! access.canWrite (parent))
        {
            _logReadWriteError (parent, MissingWriteAccess, true);

            if (! addWriteAccess (parent))
            {
                _logReadWriteError (parent, FailedToAddWriteAccess, true);
                return false;
            }
        }
    }

    if (access.canReadAndWrite (file))
        return true;

    if (! access.exists (file))
        return true;

    if (! access.canRead (file))
    {
        _logReadWriteError (file, MissingReadAccess, false);
        return false;
    }

    if (access.canWrite (file))
        return true;

    _logReadWriteError (file, MissingWriteAccess, false);

    if (! addWriteAccess (file))
    {
        _logReadWriteError (file, FailedToAddWriteAccess, false);
        return false;
    }

    return true;
}

//==============================================================================
void ZELFolderManager::sortByName (juce::Array<juce::File>& files)
{
    // Equal names (a.xml and A.xml, or one name in two sub-folders) are ordered by their full
    // paths, so a listing never depends on the order the directory walk met them in.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const int byName = ZELFileNameComparator::compareElements (a, b);
        return byName != 0 ? byName < 0 : a.getFullPathName() < b.getFullPathName();
    });
}

bool ZELFolderManager::isBelowRootWithoutLinks (const juce::File& file)
{
    // Every part of the path below the root is asked whether it is a link; the root itself may
    // be one (it is resolved for the others too). Paths with "." or ".." parts are left to
    // the full resolution.
    const auto root = ZELPlatformPaths::getVarnockRootFolder();

    if (root.getFullPathName().isEmpty() || ! file.isAChildOf (root))
        return false;

    for (auto part = file; part != root; part = part.getParentDirectory())
    {
        const auto name = part.getFileName();
        struct stat info {};

        if (name.isEmpty() || name.containsOnly (".") || ::lstat (part.getFullPathName().toRawUTF8(), &info) != 0
            || S_ISLNK (info.st_mode))
            return false;
    }

    return true;
}

juce::Array<juce::File> ZELFolderManager::getChildFolders (const juce::File& folder)
{
    juce::Array<juce::File> folders;

    // The canonical root costs a question per part of its path: it is asked for only when a
    // link has to be followed. A folder whose path below the root holds no link lies inside.
    juce::File root;
    bool rootKnown = false;
    const auto canonicalRoot = [&]() -> const juce::File&
    {
        if (! std::exchange (rootKnown, true))
            root = getCanonicalRootFolder();

        return root;
    };

    if (! isBelowRootWithoutLinks (folder) && ! isWithinContent (folder, canonicalRoot(), false))
    {
        sortByName (folders);
        return folders;
    }

    // The entries' types come with the listing; only links (and file systems that do not tell)
    // are asked what they are. Names of dots alone are not listed, as JUCE's listing does not.
    if (auto* directory = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (directory))
        {
            const auto name = juce::String::fromUTF8 (entry->d_name);

            if (name.containsOnly ("."))
                continue;

            const auto child = folder.getChildFile (name);
            const bool isLink = entry->d_type == DT_LNK;

            if (entry->d_type == DT_DIR)
            {
                folders.add (child);
            }
            else if (isLink || entry->d_type == DT_UNKNOWN)
            {
                struct stat info {};

                if (::stat (child.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
                    && isWithinContent (child, canonicalRoot(), true))
                    folders.add (child);
            }
        }

        ::closedir (directory);
    }

    sortByName (folders);
    return folders;
}

juce::Array<juce::File> ZELFolderManager::getPresetFolders()
{
    return getChildFolders (getPresetsFolder());
}

juce::Array<juce::File> ZELFolderManager::getSubPresetFolders (const juce::String& groupName)
{
    return getChildFolders (getSubPresetsFolder (groupName));
}

void ZELFolderManager::walkBelow (const juce::File& folder, juce::Array<juce::File>* folders, juce::Array<juce::File>* xmlFiles)
{
    const auto root = getCanonicalRootFolder();
    std::set<std::pair<dev_t, ino_t>> visited;
    std::vector<juce::File> pending { folder };
    bool isTop = true;

    while (! pending.empty())
    {
        const auto current = pending.back();
        pending.pop_back();

        // A folder is known by its device and inode, whichever path (or link) led to it.
        struct stat info {};
        if (::stat (current.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode)
             || ! visited.insert ({ info.st_dev, info.st_ino }).second)
            continue;

        // The folder itself is checked once (it may be reached through a link of a parent).
        if (! isWithinContent (current, root, ! isTop))
            continue;

        if (! isTop && folders != nullptr)
            folders->add (current);

        isTop = false;

        // Folders are walked in name order, so which path first reaches a folder behind a
        // link (and so names its files) does not depend on the directory's own order.
        auto children = current.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
        sortByName (children);

        for (int i = children.size(); --i >= 0;)
        {
            const auto& child = children.getReference (i);

            if (child.isDirectory())
                pending.push_back (child);
            else if (xmlFiles != nullptr && child.getFileName().endsWithIgnoreCase (".xml") && isWithinContent (child, root, true))
                xmlFiles->add (child);
        }
    }
}

juce::Array<juce::File> ZELFolderManager::getPresetsForFolder (const juce::File& folder)
{
    juce::Array<juce::File> presets;
    walkBelow (folder, nullptr, &presets);
    sortByName (presets);
    return presets;
}

juce::Array<juce::File> ZELFolderManager::getFoldersBelow (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    walkBelow (folder, &folders, nullptr);
    sortByName (folders);
    return folders;
}

juce::Array<juce::File> ZELFolderManager::getXmlFilesIn (const juce::File& folder)
{
    const auto root = getCanonicalRootFolder();
    juce::Array<juce::File> files;

    if (isWithinContent (folder, root, false))
        for (const auto& child : folder.findChildFiles (juce::File::findFiles, false, "*"))
            if (child.getFileName().endsWithIgnoreCase (".xml") && isWithinContent (child, root, true))
                files.add (child);

    sortByName (files);
    return files;
}

juce::String ZELFolderManager::findForbiddenCharacters (const juce::String& name)
{
    static const juce::StringArray forbidden { "<", ">", ":", "\"", "/", "\\", "|", "?", "*" };

    juce::String found;

    for (const auto& character : forbidden)
        if (name.contains (character))
            found << character;

    return found;
}
