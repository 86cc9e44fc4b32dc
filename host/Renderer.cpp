/*
 * Runs a plug-in instance through a work buffer sized for its widest side, with a play head that
 * counts the samples processed. render cuts the input into blocks and calls processBlock for each.
 * processBlock copies channels in, calls beforeBlock, decides whether the play head reports,
 * processes, advances the play head and copies outputs back. The block index and position only
 * grow, so one Renderer serves one continuous pass.
 */
#include "host/Renderer.h"
#include "host/StopSignals.h"

namespace orvelhost
{
juce::Optional<juce::AudioPlayHead::PositionInfo> SteadyPlayHead::getPosition() const
{
    if (! mReporting)
        return {};

    PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (120.0);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (mSamplePosition);
    info.setTimeInSeconds ((double) mSamplePosition / mSampleRate);
    // At a fixed 120 bpm there are two quarter notes a second: 96000 samples at 48000 Hz give 2 s
    // and a ppq of 4.
    info.setPpqPosition ((double) mSamplePosition / mSampleRate * 2.0);
    return info;
}

Renderer::Renderer (juce::AudioPluginInstance& instance, double sampleRate, int blockSize, PositionUpdates positionUpdates)
    : mInstance (instance), mPlayHead (sampleRate), mBlockSize (blockSize),
      mPositionInEveryBlock (positionUpdates == PositionUpdates::everyBlock
                             || instance.getPluginDescription().pluginFormatName != "LV2")
{
    // Processing is in place, so the buffer must hold the larger of the input and output counts,
    // and at least the two channels render passes in.
    const int channels = juce::jmax (2, instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    mWorkBuffer.setSize (channels, blockSize);
    mMidi.ensureSize (256);
    mInstance.setPlayHead (&mPlayHead);
}

void Renderer::processBlock (juce::AudioBuffer<float>& block)
{
    const int numSamples = block.getNumSamples();
    // avoidReallocating keeps the storage when a shorter last block shrinks the buffer.
    mWorkBuffer.setSize (mWorkBuffer.getNumChannels(), numSamples, false, false, true);
    // Cleared so that output-only channels, and anything left from the last block, reach the
    // plug-in as silence.
    mWorkBuffer.clear();

    const int inputs = mInstance.getTotalNumInputChannels();

    for (int channel = 0; channel < inputs; ++channel)
        mWorkBuffer.copyFrom (channel, 0, block, juce::jmin (channel, block.getNumChannels() - 1), 0, numSamples);

    if (beforeBlock)
        beforeBlock (mBlockIndex);

    // The transport never changes here: after the first block, a host that writes the position
    // only on a change writes none.
    mPlayHead.setReporting (mPositionInEveryBlock || mBlockIndex == 0);
    // Incremented after beforeBlock and setReporting have seen the current index, so in onChange
    // mode only block 0 reports.
    ++mBlockIndex;
    mMidi.clear();
    mInstance.processBlock (mWorkBuffer, mMidi);
    mPlayHead.advance (numSamples);

    // Output channels the block lacks are dropped; block channels beyond the plug-in's outputs
    // keep what was copied in.
    const int outputs = juce::jmin (block.getNumChannels(), mInstance.getTotalNumOutputChannels());

    for (int channel = 0; channel < outputs; ++channel)
        block.copyFrom (channel, 0, mWorkBuffer, channel, 0, numSamples);
}

juce::AudioBuffer<float> Renderer::render (const juce::AudioBuffer<float>& input)
{
    const int length = input.getNumSamples();
    juce::AudioBuffer<float> output (2, length);
    juce::AudioBuffer<float> block (2, mBlockSize);

    for (int start = 0; start < length; start += mBlockSize)
    {
        // Runs on an audio thread of its own too, so it stops without throwing; the caller
        // finds the stop and throws.
        if (StopSignals::isStopRequested())
            break;

        // 1000 samples in blocks of 512 give one block of 512 and one of 488.
        const int numSamples = juce::jmin (mBlockSize, length - start);
        block.setSize (2, numSamples, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), start, numSamples);

        processBlock (block);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, start, block, channel, 0, numSamples);

        // Gets the running total: 512 after the first block, 1000 after the second.
        if (afterBlock)
            afterBlock (start + numSamples);
    }

    return output;
}
} // namespace orvelhost
