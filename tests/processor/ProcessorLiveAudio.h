#pragma once

#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <thread>

namespace orveltest
{
/** An audio thread that drives a rig's processor as a host's would while the test's thread (the
    message thread) changes its state: blocks of a looping input, silence while the processor is
    suspended, faster than real time but with a pause per block, so that a restore overlaps many
    blocks. Every output block is kept until the buffer is full. */
class ProcessorLiveAudio
{
public:
    ProcessorLiveAudio (ProcessorRig& rig, const juce::AudioBuffer<float>& loopedInput, int blockSize, int capacitySamples)
        : mRig (rig), mInput (loopedInput), mBlockSize (blockSize), mOutput (2, capacitySamples)
    {
        mOutput.clear();
        mThread = std::thread ([this] { run(); });
    }

    ~ProcessorLiveAudio() { stop(); }

    void stop()
    {
        mRunning = false;

        if (mThread.joinable())
            mThread.join();
    }

    /** Samples processed so far (a position in the output). */
    int getPosition() const noexcept { return mPosition.load(); }

    /** Pumps the message loop until count more samples have been processed after from. */
    bool waitFor (int count, int from = -1, int timeoutMs = 20000)
    {
        const int start = from < 0 ? getPosition() : from;
        return pumpMessagesUntil ([&] { return getPosition() >= start + count; }, timeoutMs);
    }

    /** The output written so far; read only after stop(). */
    const juce::AudioBuffer<float>& getOutput() const noexcept { return mOutput; }

    bool isFull() const noexcept { return getPosition() + mBlockSize > mOutput.getNumSamples(); }

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, mBlockSize);
        int inputPosition = 0;

        while (mRunning.load() && ! isFull())
        {
            for (int i = 0; i < mBlockSize; ++i, inputPosition = (inputPosition + 1) % mInput.getNumSamples())
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, mInput.getSample (juce::jmin (channel, mInput.getNumChannels() - 1), inputPosition));

            mRig.process (block);

            const int position = mPosition.load();

            for (int channel = 0; channel < 2; ++channel)
                mOutput.copyFrom (channel, position, block, channel, 0, mBlockSize);

            mPosition = position + mBlockSize;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    }

    ProcessorRig& mRig;
    const juce::AudioBuffer<float> mInput;
    const int mBlockSize;
    juce::AudioBuffer<float> mOutput;
    std::atomic<bool> mRunning { true };
    std::atomic<int> mPosition { 0 };
    std::thread mThread;
};

/** Whether every sample of both channels from start to end is finite. */
inline bool allFinite (const juce::AudioBuffer<float>& audio, int start, int end)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = start; i < end; ++i)
            if (! std::isfinite (audio.getSample (channel, i)))
                return false;

    return true;
}
} // namespace orveltest
