/*
 * Drives a Renderer from a thread of its own, feeding it the input looped block by block and
 * pacing each block against a steady clock, so the plug-in is called as often as real playback
 * would call it. The destructor raises mStop and joins, so the loop ends after its current block;
 * a stop signal ends it the same way.
 */
#include "host/RealTimePlayer.h"
#include "host/StopSignals.h"

#include <chrono>

#include <pthread.h>

namespace orvelhost
{
RealTimePlayer::RealTimePlayer (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> input,
                                double sampleRate, int blockSize)
    : mRenderer (instance, sampleRate, blockSize),
      mInput (std::move (input)),
      mSampleRate (sampleRate),
      mBlockSize (blockSize)
{
    // mThread is the last member, so the renderer, input and sizes are all built before play
    // starts reading them.
    mThread = std::thread ([this] { play(); });
}

RealTimePlayer::~RealTimePlayer()
{
    mStop = true;
    mThread.join();
}

void RealTimePlayer::play()
{
    pthread_setname_np (pthread_self(), "orvel-audio");

    // Always two channels: a mono input is copied into both, since each channel reads min(channel,
    // last input channel).
    juce::AudioBuffer<float> block (2, mBlockSize);
    const auto start = std::chrono::steady_clock::now();
    const int length = mInput.getNumSamples();
    int readPosition = 0;
    juce::int64 played = 0;

    while (! mStop.load() && ! StopSignals::isStopRequested())
    {
        block.clear();

        // The input looped: a block that runs past its end goes on from its start.
        for (int filled = 0; length > 0 && filled < mBlockSize;)
        {
            // With length 1000, blocks of 512 and readPosition 800: count is 200, readPosition
            // wraps to 0, then count is 312. An empty input skips the loop, which leaves the block
            // silent and avoids the modulo by zero.
            const int count = juce::jmin (mBlockSize - filled, length - readPosition);

            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, filled, mInput, juce::jmin (channel, mInput.getNumChannels() - 1), readPosition, count);

            filled += count;
            readPosition = (readPosition + count) % length;
        }

        mRenderer.processBlock (block);
        played += mBlockSize;

        // Wakes at start plus the time of all samples played, not the last wake plus one block, so
        // lateness does not add up. At 48000 Hz, 100 blocks of 480 wake at start + 1 s; a block
        // that finishes late is followed at once.
        std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                                                   std::chrono::duration<double> ((double) played / mSampleRate)));
    }
}
} // namespace orvelhost
