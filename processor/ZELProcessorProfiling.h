#pragma once

#include "constants/ZELProcessorProfilingStatics.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <optional>

/** CPU measurement of the audio callback while the editor's CPU meter asks for it: a smoothed
    load (callback time over the time one host block represents) and timing statistics printed
    every 10000 blocks. The switch is read at block boundaries; the audio thread alone touches
    the counter and the block timer. */
class ZELProcessorProfiling : public ZELProcessorProfilingStatics
{
public:
    ZELProcessorProfiling();

    /** Books a block timer that is still running and prints the statistics once when the
        counter has counted at least one block. */
    ~ZELProcessorProfiling();

    void setActive (bool shouldBeActive) noexcept { mActive.store (shouldBeActive, std::memory_order_relaxed); }
    bool isActive() const noexcept { return mActive.load (std::memory_order_relaxed); }

    /** The smoothed load in 0..1 while active, else 0. */
    float getCurrentUsage() const noexcept;

    /** In prepareToPlay, with the host's rate and block size. */
    void reset (double sampleRate, int blockSize) noexcept { mLoadMeasurer.reset (sampleRate, blockSize); }

    /** Audio thread: the start and the end of one measured block (nothing while inactive). */
    void blockStart() noexcept;
    void blockEnd() noexcept;

    int getNumMeasuredBlocks() const noexcept { return mNumMeasuredBlocks; }
    const juce::AudioProcessLoadMeasurer& getLoadMeasurer() const noexcept { return mLoadMeasurer; }

private:
    std::atomic<bool> mActive { false };
    juce::AudioProcessLoadMeasurer mLoadMeasurer;
    juce::PerformanceCounter mPerformanceCounter { "Main Processor", 10000 };

    // Held in place rather than allocated per block: the audio thread never allocates for it.
    std::optional<juce::AudioProcessLoadMeasurer::ScopedTimer> mBlockTimer;
    bool mCounterRunning = false;
    int mNumMeasuredBlocks = 0;

    JUCE_DECLARE_NON_COPYABLE (ZELProcessorProfiling)
};
