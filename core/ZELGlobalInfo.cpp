#include "core/ZELGlobalInfo.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "core/ZELFileReplacement.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLinkSafeFile.h"
#include "core/ZELLogger.h"
#include "core/ZELProductFolder.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
// Every instance in the process saves the same file; one save at a time.
juce::CriticalSection settingsFileLock;

bool isEmptyRegularFile (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && info.st_size == 0;
}

/** A settings file that was refused holds something the user may want back: it is kept beside
    the new one, under the name with ".bad" added (replacing an older one), before the new one is
    written. Returns whether the path is free now. */
bool moveRefusedFileAside (const juce::File& file)
{
    if (isEmptyRegularFile (file))
        return true;

    const auto kept = ZELFileReplacement::keptAsideFile (file);

    if (std::rename (file.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) != 0)
    {
        ZELLogger::writeToLogStatic ("Failed to keep the unreadable global.settings file as " + kept.getFullPathName()
                                     + "; it is not replaced.", ZELLogLevel::ERROR);
        return false;
    }

    ZELLogger::writeToLogStatic ("The unreadable global.settings file is kept as " + kept.getFullPathName(), ZELLogLevel::WARN);
    return true;
}

/** The settings file as this process read it last, and which version of the file that was:
    every instance reads the file when it starts (the settings are shared through it), and one
    that finds the version read last takes a copy of that tree instead of reading and parsing
    the file again. A version is its device, inode, size and modification and change times: a
    save replaces the file by another (a new inode), and any change in place moves its times. */
class LastReadSettings
{
public:
    juce::ValueTree find (const juce::String& path, const struct stat& info)
    {
        const std::lock_guard<std::mutex> guard (mLock);
        return path == mPath && sameVersion (info, mInfo) ? mTree.createCopy() : juce::ValueTree();
    }

    void keep (const juce::String& path, const struct stat& info, const juce::ValueTree& tree)
    {
        const std::lock_guard<std::mutex> guard (mLock);
        mPath = path;
        mInfo = info;
        mTree = tree.createCopy();
    }

private:
    static bool sameVersion (const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
               && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
               && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }

    std::mutex mLock;
    juce::String mPath;
    struct stat mInfo {};
    juce::ValueTree mTree;
};

LastReadSettings& lastReadSettings()
{
    static LastReadSettings settings;
    return settings;
}
} // namespace

ZELGlobalInfo::ZELGlobalInfo (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
    // The weak-reference anchor is made here, so that setters on other threads only share it.
    juce::WeakReference<ZELGlobalInfo> anchor (this);

    mGlobalValueTree.addListener (this);
    loadFromDiskNow();
}

ZELGlobalInfo::~ZELGlobalInfo()
{
    // A host may construct and destroy an instance on a thread that is not JUCE's message
    // thread; changes queued for that thread would then be lost. Nothing else uses this
    // instance any more, so they run here.
    masterReference.clear();
    mFinalising = true;
    runPendingCalls();
    mGlobalValueTree.removeListener (this);
}

bool ZELGlobalInfo::isTreeThread() const
{
    if (mFinalising)
        return true;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager();
}

void ZELGlobalInfo::callOnTreeThread (std::function<void (ZELGlobalInfo&)> call)
{
    {
        const std::lock_guard<std::mutex> guard (mPendingLock);
        mPendingCalls.push_back (std::move (call));

        if (mPendingRunPosted)
            return;

        mPendingRunPosted = true;
    }

    juce::WeakReference<ZELGlobalInfo> weak (this);

    juce::MessageManager::callAsync ([weak]
    {
        if (auto* self = weak.get())
            self->runPendingCalls();
    });
}

void ZELGlobalInfo::runPendingCalls()
{
    std::vector<std::function<void (ZELGlobalInfo&)>> calls;

    {
        const std::lock_guard<std::mutex> guard (mPendingLock);
        calls.swap (mPendingCalls);
        mPendingRunPosted = false;
    }

    for (auto& call : calls)
        call (*this);
}

//==============================================================================
void ZELGlobalInfo::loadFromDisk()
{
    if (! isTreeThread())
        return callOnTreeThread ([] (ZELGlobalInfo& self) { self.loadFromDiskNow(); });

    loadFromDiskNow();
}

void ZELGlobalInfo::loadFromDiskNow()
{
    // The file is asked where it is; only when it is not there is the product folder asked for
    // (and made when missing), as the settings file's getter always does.
    const auto located = ZELProductFolder::locate();
    auto file = located == juce::File() ? juce::File() : located.getChildFile (settingsFileName);
    struct stat info {};
    bool exists = file.getFullPathName().isNotEmpty() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0;

    if (! exists)
    {
        file = getGlobalSettingsFile();
        exists = file.getFullPathName().isNotEmpty() && file.exists()
                 && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

    if (exists)
    {
        // A file that is refused counts as missing: the defaults apply, and the next save keeps
        // it aside as global.settings.bad.
        juce::String reason;
        auto loaded = lastReadSettings().find (file.getFullPathName(), info);

        if (! loaded.isValid())
        {
            loaded = ZELGuardedReader::readTree (file, reason);

            if (loaded.isValid())
                lastReadSettings().keep (file.getFullPathName(), info, loaded);
        }

        if (loaded.isValid())
        {
            const juce::ScopedLock sl (mTreeLock);
            mGlobalValueTree = loaded;   // listeners on our tree stay and are told of the change
        }
        else
        {
            ZELLogger::writeToLogStatic ("Failed to parse global.settings file. path=" + file.getFullPathName(),
                                         ZELLogLevel::ERROR);
            ZELLogger::writeToLogStatic ("global.settings not read: " + reason, ZELLogLevel::WARN);
        }

        if (mGlobalValueTree.hasProperty (ZELGlobalInfoDefines::FRAME_RATE_INDEX))
            updateFrameRate();
    }

    {
        const juce::ScopedLock sl (mTreeLock);

        const bool devMode = mGlobalValueTree.hasProperty (ZELGlobalInfoDefines::DEV_FEATURES_MODE)
                             && (bool) mGlobalValueTree[ZELGlobalInfoDefines::DEV_FEATURES_MODE];
        mDevFeaturesModeOn = devMode;

        if (devMode && ! mGlobalValueTree.getChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE).isValid())
            mGlobalValueTree.appendChild (juce::ValueTree (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE), nullptr);
    }

    refreshSnapshot();
}

void ZELGlobalInfo::saveToDisk()
{
    if (! isTreeThread())
        return callOnTreeThread ([] (ZELGlobalInfo& self) { self.saveToDisk(); });

    const auto file = getGlobalSettingsFile();

    if (file == juce::File())
        return;

    // Whatever a link put here points to is not ours to write.
    if (ZELLinkSafeFile::isLink (file))
    {
        if (ZELLinkSafeFile::isFirstRefusal (file))
            ZELLogger::writeToLogStatic ("global.settings is a symbolic link; settings are not written through it. path="
                                         + file.getFullPathName(), ZELLogLevel::ERROR);
        return;
    }

    ZELProductFolder::verifyReadWriteAccess (file);

    bool saved;

    {
        const juce::ScopedLock fileLock (settingsFileLock);
        const juce::ScopedLock sl (mTreeLock);

        // Start from the file as it is now, when it is readable, and put our own changes on
        // top; otherwise write our whole tree (keeping a refused file aside first).
        juce::ValueTree merged;

        if (file.exists())
        {
            juce::String reason;
            merged = ZELGuardedReader::readTree (file, reason);

            if (! merged.isValid() && file.exists() && ! moveRefusedFileAside (file))
                return;
        }

        if (merged.isValid() && merged.hasType (mGlobalValueTree.getType()))
        {
            for (const auto& key : mChangedKeys)
                if (const auto* value = mGlobalValueTree.getPropertyPointer (key))
                    merged.setProperty (key, *value, nullptr);

            const auto ourDevFeatures = mGlobalValueTree.getChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE);

            for (const auto& feature : mChangedDevFeatures)
                if (const auto* value = ourDevFeatures.getPropertyPointer (feature))
                    merged.getOrCreateChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE, nullptr)
                          .setProperty (feature, *value, nullptr);
        }
        else
        {
            merged = mGlobalValueTree.createCopy();
        }

        juce::String text;

        if (auto xml = merged.createXml())
            text = xml->toString();

        saved = ZELFileReplacement::replace (file, [&text] (juce::OutputStream& stream)
        {
            return stream.writeText (text, false, false, "\r\n");
        });

        if (saved)
        {
            mChangedKeys.clearQuick();
            mChangedDevFeatures.clearQuick();
        }
    }

    if (! saved)
        ZELLogger::writeToLogStatic ("Failed to save global.settings file. path=" + file.getFullPathName(), ZELLogLevel::ERROR);
}

//==============================================================================
juce::var ZELGlobalInfo::getSetting (const juce::Identifier& key, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (mTreeLock);

    const auto* value = isTreeThread() ? mGlobalValueTree.getPropertyPointer (key)
                                       : mSnapshot.getVarPointer (key);

    return value != nullptr ? *value : defaultValue;
}

bool ZELGlobalInfo::isPointingToStaging() const
{
    return (bool) getSetting (ZELGlobalInfoDefines::POINT_TO_STAGING, false);
}

void ZELGlobalInfo::setSetting (const juce::Identifier& key, const juce::var& value)
{
    if (! isTreeThread())
        return callOnTreeThread ([key, value] (ZELGlobalInfo& self) { self.setSetting (key, value); });

    if (storeSetting (key, value))
        saveToDisk();
}

void ZELGlobalInfo::setSettingWithoutSaving (const juce::Identifier& key, const juce::var& value)
{
    if (! isTreeThread())
        return callOnTreeThread ([key, value] (ZELGlobalInfo& self) { self.setSettingWithoutSaving (key, value); });

    storeSetting (key, value);
}

bool ZELGlobalInfo::storeSetting (const juce::Identifier& key, const juce::var& value)
{
    const juce::ScopedLock sl (mTreeLock);
    const auto* previous = mGlobalValueTree.getPropertyPointer (key);
    const bool changed = previous == nullptr || *previous != value;
    mGlobalValueTree.setProperty (key, value, nullptr);

    if (changed)
        mChangedKeys.addIfNotAlreadyThere (key);

    return changed;
}

void ZELGlobalInfo::setDefaultSetting (const juce::Identifier& key, const juce::var& value)
{
    if (! isTreeThread())
        return callOnTreeThread ([key, value] (ZELGlobalInfo& self) { self.setDefaultSetting (key, value); });

    bool present;

    {
        const juce::ScopedLock sl (mTreeLock);
        present = mGlobalValueTree.hasProperty (key);
    }

    if (! present)
        setSetting (key, value);
}

//==============================================================================
bool ZELGlobalInfo::hasDevFeature (const juce::Identifier& feature) const
{
    if (! isDevFeaturesModeOn())
        return false;

    const juce::ScopedLock sl (mTreeLock);

    if (! isTreeThread())
        return mDevFeaturesSnapshot.contains (feature);

    return mGlobalValueTree.getChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE).hasProperty (feature);
}

bool ZELGlobalInfo::getDevFeatureValue (const juce::Identifier& feature) const
{
    if (! isDevFeaturesModeOn())
        return false;

    const juce::ScopedLock sl (mTreeLock);

    const auto* value = isTreeThread()
                            ? mGlobalValueTree.getChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE).getPropertyPointer (feature)
                            : mDevFeaturesSnapshot.getVarPointer (feature);

    return value != nullptr && (bool) *value;
}

void ZELGlobalInfo::setDevFeatureValue (const juce::Identifier& feature, bool value)
{
    if (! isDevFeaturesModeOn())
        return;

    if (! isTreeThread())
        return callOnTreeThread ([feature, value] (ZELGlobalInfo& self) { self.setDevFeatureValue (feature, value); });

    bool changed;

    {
        const juce::ScopedLock sl (mTreeLock);
        auto devFeatures = mGlobalValueTree.getOrCreateChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE, nullptr);
        const auto* previous = devFeatures.getPropertyPointer (feature);
        changed = previous == nullptr || (bool) *previous != value;
        devFeatures.setProperty (feature, value, nullptr);

        if (changed)
            mChangedDevFeatures.addIfNotAlreadyThere (feature);
    }

    if (changed)
        saveToDisk();
}

juce::File ZELGlobalInfo::getGlobalSettingsFile()
{
    const auto productFolder = ZELProductFolder::get();
    return productFolder == juce::File() ? juce::File() : productFolder.getChildFile (settingsFileName);
}

//==============================================================================
void ZELGlobalInfo::updateFrameRate()
{
    // Only a hand-edited file holds an index outside 0 to 2; it is held to the nearest rate.
    const int index = juce::jlimit (0, (int) ZELGlobalInfoDefines::FRAME_RATES.size() - 1,
                                    (int) getSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, juce::String()));

    const double rate = ZELGlobalInfoDefines::FRAME_RATES[(size_t) index];
    mFrameRateHz = rate;
    mFrameIntervalMs = 1000.0 / rate;
}

void ZELGlobalInfo::refreshSnapshot()
{
    auto propertiesOf = [] (const juce::ValueTree& tree)
    {
        juce::NamedValueSet properties;

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            properties.set (name, tree[name]);
        }

        return properties;
    };

    const juce::ScopedLock sl (mTreeLock);
    mSnapshot = propertiesOf (mGlobalValueTree);
    mDevFeaturesSnapshot = propertiesOf (mGlobalValueTree.getChildWithName (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE));
}

void ZELGlobalInfo::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key)
{
    refreshSnapshot();

    if (tree == mGlobalValueTree && key == ZELGlobalInfoDefines::FRAME_RATE_INDEX)
        updateFrameRate();
}
