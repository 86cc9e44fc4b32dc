#pragma once

#include "processor/OrvelFilterAudioProcessor.h"

#include <atomic>
#include <thread>

namespace orvelfuzz
{
/** Gives the process a fresh folder root (unless VARNOCK_ROOT is set already) and no service
    address, so a fuzzing run writes only below a temporary folder and never reaches a network.
    Returns the folder it made (none when VARNOCK_ROOT was set). */
juce::File prepareEnvironment();

/** One processor as a host runs it: prepared, with an audio thread that processes blocks of
    noise as fast as it can (silence while the processor is suspended, as a wrapper does) and
    aborts the process on the first output sample that is not finite. The thread that builds the
    rig is JUCE's message thread. */
class FuzzProcessorRig
{
public:
    FuzzProcessorRig (double sampleRate, int blockSize);
    ~FuzzProcessorRig();

    OrvelFilterAudioProcessor& getProcessor() noexcept { return *mProcessor; }

    /** Restores a chunk on this (the message) thread, then waits until the fade has ended and
        the processor runs again; aborts when that takes longer than any fade could. */
    void restoreAndSettle (const void* data, size_t size);

    /** Runs queued message-thread work now and then, empties the issue queue and keeps the log
        file small. */
    void housekeeping();

    /** How many whole states and sub-presets have been applied so far (bus messages
        PRESET_LOAD_FINISHED and SUB_PRESET_LOAD_FINISHED). */
    int getStatesApplied() const noexcept;

    /** Puts the processor back to the state it had when the rig was built, unless nothing has
        been applied since it was last put back (a refused input changes nothing), so an
        input's effect does not depend on the ones before it. */
    void returnToFirstState();

    /** Waits until the fade has ended and the processor runs again; aborts when that takes
        longer than any fade could. */
    void waitUntilRunningAgain();

    juce::int64 getBlocksProcessed() const noexcept { return mBlocks.load(); }

private:
    void runAudio();

    struct LoadCounter;

    std::unique_ptr<OrvelFilterAudioProcessor> mProcessor;
    std::unique_ptr<LoadCounter> mLoadCounter;
    juce::MemoryBlock mFirstState;
    int mAppliedAtFirstState = 0;
    int mBlockSize;
    std::atomic<bool> mRunning { true };
    std::atomic<juce::int64> mBlocks { 0 };
    juce::int64 mCalls = 0;
    std::thread mAudioThread;
};
} // namespace orvelfuzz
