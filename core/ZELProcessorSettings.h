#pragma once

#include "constants/ZELProcessorSettingsStatics.h"
#include "core/ZELProcessorInterface.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

/** The two per-instance settings that shape the audio path, the number of 2x oversampling stages
    and the internal block size, in the tree that presets and the plug-in state carry as their
    "Global_Properties" section. A change may only take effect between audio blocks, so whoever
    changes a setting raises its flag and the audio callback consumes it at its next block.

    The audio thread never reads the tree: every change of the two properties is copied into an
    atomic and the matching flag is raised again after the copy, so a block that consumes a flag
    always sees the value that caused it. */
class ZELProcessorSettings : public ZELProcessorAccess,
                             public ZELProcessorSettingsStatics,
                             private juce::ValueTree::Listener
{
public:
    /** A tree of type "Global_Properties" with OversamplingFactor 0 and InternalBlockSize 5. */
    explicit ZELProcessorSettings (ZELProcessorInterface* processorInterface);
    ~ZELProcessorSettings() override;

    /** The host application's name: JUCE's description of a host it recognises, otherwise
        "Unknown - " and the host program's file name without extension. */
    juce::String getHostTypeString() const;

    /** Audio thread: the settings as they stand, without touching the tree. */
    int getOversamplingStages() const noexcept { return mOversamplingStages.load (std::memory_order_acquire); }
    int getInternalBlockSizeIndex() const noexcept { return mInternalBlockSizeIndex.load (std::memory_order_acquire); }

    /** Audio thread: reads and lowers a flag in one step (a plain read first: a flag that is
        down, as nearly always, costs no locked exchange). */
    bool consumeOversamplingChanged() noexcept { return consume (mOversamplingChanged); }
    bool consumeBlockSizeChanged() noexcept { return consume (mBlockSizeChanged); }

    juce::ValueTree mSettingsTree;

    // Raised on the message thread, consumed (read and cleared) by the audio callback.
    std::atomic<bool> mOversamplingChanged { false };
    std::atomic<bool> mBlockSizeChanged { false };

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void copyPropertiesForAudioThread();

    static bool consume (std::atomic<bool>& flag) noexcept
    {
        return flag.load (std::memory_order_acquire) && flag.exchange (false, std::memory_order_acq_rel);
    }

    std::atomic<int> mOversamplingStages { 0 };
    std::atomic<int> mInternalBlockSizeIndex { 5 };

    JUCE_DECLARE_NON_COPYABLE (ZELProcessorSettings)
};
