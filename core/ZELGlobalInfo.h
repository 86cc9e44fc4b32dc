#pragma once

#include <mutex>
#include <vector>

#include "core/ZELProcessorInterface.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

/** The per-machine settings, shared by every instance through the file "global.settings". */
class ZELGlobalInfoInterface
{
public:
    virtual ~ZELGlobalInfoInterface() = default;

    virtual void loadFromDisk() = 0;
    virtual void saveToDisk() = 0;
    virtual juce::var getSetting (const juce::Identifier& key, const juce::var& defaultValue) const = 0;
    virtual bool isPointingToStaging() const = 0;
    virtual void setSetting (const juce::Identifier& key, const juce::var& value) = 0;

    /** Changes the value at once but leaves the file until the next save, for values that
        change many times in a row (an editor's size during a drag); saveToDisk() then writes
        it. By default, saved at once. */
    virtual void setSettingWithoutSaving (const juce::Identifier& key, const juce::var& value) { setSetting (key, value); }

    virtual void setDefaultSetting (const juce::Identifier& key, const juce::var& value) = 0;
    virtual juce::ValueTree& getGlobalValueTree() = 0;
    virtual double getFrameRateIntervalMilliseconds() const = 0;
    virtual double getFrameRateIntervalHz() const = 0;
    virtual bool isDevFeaturesModeOn() const = 0;
    virtual bool hasDevFeature (const juce::Identifier& feature) const = 0;
    virtual bool getDevFeatureValue (const juce::Identifier& feature) const = 0;
    virtual void setDevFeatureValue (const juce::Identifier& feature, bool value) = 0;
    virtual juce::File getGlobalSettingsFile() = 0;
};

/** The settings tree "GLOBAL_INFO", loaded from the product folder's "global.settings" (see
    ZELProductFolder) and saved to it whenever a setter changes a value.

    Threads: the tree is changed on the message thread only, so its listeners (controls bound to
    it) are told there. A setter called on another thread (an update check on a pool thread) is
    carried out on the message thread shortly after; a reader on another thread reads a copy
    of the values that is refreshed, under a lock, after every change. Saves of every instance
    in the process are serialised and each one replaces the file through a temporary file, so the
    file is never half-written. */
class ZELGlobalInfo : public ZELGlobalInfoInterface,
                      public ZELProcessorAccess,
                      private juce::ValueTree::Listener
{
public:
    explicit ZELGlobalInfo (ZELProcessorInterface* processorInterface);
    ~ZELGlobalInfo() override;

    void loadFromDisk() override;
    void saveToDisk() override;
    juce::var getSetting (const juce::Identifier& key, const juce::var& defaultValue) const override;
    bool isPointingToStaging() const override;
    void setSetting (const juce::Identifier& key, const juce::var& value) override;
    void setSettingWithoutSaving (const juce::Identifier& key, const juce::var& value) override;
    void setDefaultSetting (const juce::Identifier& key, const juce::var& value) override;
    juce::ValueTree& getGlobalValueTree() override { return mGlobalValueTree; }
    double getFrameRateIntervalMilliseconds() const override { return mFrameIntervalMs.load(); }
    double getFrameRateIntervalHz() const override { return mFrameRateHz.load(); }
    bool isDevFeaturesModeOn() const override { return mDevFeaturesModeOn.load(); }
    bool hasDevFeature (const juce::Identifier& feature) const override;
    bool getDevFeatureValue (const juce::Identifier& feature) const override;
    void setDevFeatureValue (const juce::Identifier& feature, bool value) override;
    juce::File getGlobalSettingsFile() override;

    static inline const juce::Identifier GLOBAL_INFO { "GLOBAL_INFO" };

    /** The settings file's name in the product folder. */
    static constexpr const char* settingsFileName = "global.settings";

private:
    /** Whether the tree may be touched on this thread: the message thread (or a thread holding
        its lock), any thread while there is no message thread at all, or the destructor's
        thread while it carries out what is still pending. */
    bool isTreeThread() const;

    /** Queues the call for the message thread. Calls run in order; whatever has not run when
        the instance is destroyed runs in the destructor, so no setting is lost. */
    void callOnTreeThread (std::function<void (ZELGlobalInfo&)> call);
    void runPendingCalls();

    /** Puts the value into the tree and notes the key for the next save; whether it changed. */
    bool storeSetting (const juce::Identifier& key, const juce::var& value);

    void loadFromDiskNow();
    void updateFrameRate();
    void refreshSnapshot();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& key) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { refreshSnapshot(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { refreshSnapshot(); }
    void valueTreeRedirected (juce::ValueTree&) override { refreshSnapshot(); }

    juce::ValueTree mGlobalValueTree { GLOBAL_INFO };
    std::atomic<double> mFrameRateHz { 60.0 };
    std::atomic<double> mFrameIntervalMs { 1000.0 / 60.0 };
    std::atomic<bool> mDevFeaturesModeOn { false };

    // Guards the tree while this class reads or changes it, and the copies below.
    mutable juce::CriticalSection mTreeLock;
    juce::NamedValueSet mSnapshot;
    juce::NamedValueSet mDevFeaturesSnapshot;

    // Keys this instance changed since it last saved: a save merges them into the file as it
    // is now, so instances of the same process or of other processes never undo each other's
    // changes with stale copies. Guarded by mTreeLock.
    juce::Array<juce::Identifier> mChangedKeys, mChangedDevFeatures;

    std::mutex mPendingLock;
    std::vector<std::function<void (ZELGlobalInfo&)>> mPendingCalls;
    bool mPendingRunPosted = false;
    std::atomic<bool> mFinalising { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZELGlobalInfo)
    JUCE_DECLARE_NON_COPYABLE (ZELGlobalInfo)
};
