#pragma once

#include "host/HostedPlugin.h"

#include <functional>

namespace orvelhost
{
/** When the host hands an LV2 plug-in the transport's position (a time:Position object in its
    input sequence). Ardour and jalv write one only in a block where the transport changed
    (started, stopped, jumped, or changed tempo), so with a steady transport only the first
    block carries one; JUCE's LV2 host writes one in every block. VST3 plug-ins get the position
    in every block either way: VST3 hosts fill the process context of every call. */
enum class PositionUpdates
{
    onChange,
    everyBlock
};

/** A play head that reports a playing transport at a steady tempo, advanced block by block, as
    a host's timeline would during a bounce. While told not to report, it has no position to
    give, so JUCE's LV2 host writes none into that block. */
class SteadyPlayHead : public juce::AudioPlayHead
{
public:
    explicit SteadyPlayHead (double sampleRate) : mSampleRate (sampleRate) {}

    juce::Optional<PositionInfo> getPosition() const override;
    void advance (int numSamples) { mSamplePosition += numSamples; }
    void setReporting (bool shouldReport) { mReporting = shouldReport; }

private:
    double mSampleRate;
    juce::int64 mSamplePosition = 0;
    bool mReporting = true;
};

/** Runs audio through a prepared plug-in as a host does: blocks of at most blockSize samples,
    the last one shorter, input channels copied in, the first two output channels kept. */
class Renderer
{
public:
    Renderer (juce::AudioPluginInstance& instance, double sampleRate, int blockSize,
              PositionUpdates positionUpdates = PositionUpdates::onChange);

    /** Processes the whole of input; the result has two channels and the input's length. A
        stop asked for by a signal (StopSignals) ends it early. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input);

    /** Processes one block in place (channels beyond the plug-in's are left alone). */
    void processBlock (juce::AudioBuffer<float>& block);

    /** Called before every block with the block's index (parameter automation). */
    std::function<void (juce::int64 blockIndex)> beforeBlock;

    /** Called by render after every block with the number of input samples rendered so far. */
    std::function<void (juce::int64 samplesRendered)> afterBlock;

private:
    juce::AudioPluginInstance& mInstance;
    SteadyPlayHead mPlayHead;
    int mBlockSize;
    bool mPositionInEveryBlock;
    juce::AudioBuffer<float> mWorkBuffer;
    juce::MidiBuffer mMidi;
    juce::int64 mBlockIndex = 0;
};
} // namespace orvelhost
