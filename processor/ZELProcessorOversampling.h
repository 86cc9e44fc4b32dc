#pragma once

#include "dsp/oversampling/ZELHalfBandStage.h"
#include "core/ZELProcessorInterface.h"

#include <array>
#include <memory>
#include <vector>

/** The oversampler of the audio path: zero or more 2x half-band FIR stages around the graph
    (ZELHalfBandStage: JUCE's equiripple stages to the bit, in less time),
    the re-timing of MIDI into and out of the oversampled block, and the two rules that depend
    on the oversampled format: the graph's internal block size and the reported latency.

    prepare() allocates everything the audio thread needs; the processing calls allocate nothing
    (MIDI buffers only when they outgrow their reserve).

    Threads: owned by the audio callback. prepare runs in the processor's preparation (the
    host's thread, or the audio thread between blocks); the getters read what it set and are
    for the callback, the preparation and tests between blocks. */
class ZELProcessorOversampling : public ZELProcessorAccess
{
public:
    /** The most 2x stages the audio path runs; larger settings are held to it. */
    static constexpr int maxStages = 2;

    explicit ZELProcessorOversampling (ZELProcessorInterface* processorInterface);
    ~ZELProcessorOversampling();

    /** Builds a new engine with the given number of stages for host blocks of up to blockSize
        samples, and resets the MIDI buffers and offsets. */
    void prepare (double sampleRate, int blockSize, int numStages);

    /** Audio thread: up-samples the first channels of view over numSamples samples and returns
        a buffer referring to the oversampled channels (no samples while the engine is not
        ready or numSamples is 0). Without stages it refers to view's own channels. */
    juce::AudioBuffer<float>& processUp (juce::AudioBuffer<float>& view, int numSamples) noexcept;

    /** Audio thread: writes the down-sampled result of the last up-sampling into the first
        channels of buffer. */
    void processDown (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Audio thread: fills the graph MIDI buffer for an oversampled block of oversampledLength
        samples from the input carry and the host's events. */
    void retimeMidiIn (const juce::MidiBuffer& hostMidi, int oversampledLength);

    /** Audio thread: fills hostMidi from the output carry and the graph's MIDI output. */
    void retimeMidiOut (juce::MidiBuffer& hostMidi, int numSamples);

    int getFactor() const noexcept { return mFactor; }
    int getNumStages() const noexcept { return mNumStages; }
    double getOversampledRate() const noexcept { return mOversampledRate; }
    int getLargestOversampledBlock() const noexcept { return mLargestOversampledBlock; }
    int getInputMidiOffset() const noexcept { return mInputMidiOffset; }
    int getOutputMidiOffset() const noexcept { return mOutputMidiOffset; }
    bool isReady() const noexcept { return mReady; }
    juce::MidiBuffer& getGraphMidi() noexcept { return mGraphMidi; }
    juce::MidiBuffer& getInputCarry() noexcept { return mInputCarry; }
    juce::MidiBuffer& getOutputCarry() noexcept { return mOutputCarry; }

    /** The engine's latency in host samples (0 before the first preparation). */
    float getEngineLatency() const noexcept;

    /** The graph's chunk size: the table entry for the setting (256 outside 0..5) scaled by the
        oversampled rate over 44.1 kHz (never below 1x), capped at the largest oversampled block. */
    static int getInternalBlockSize (int setting, double oversampledRate, int largestOversampledBlock) noexcept;

    /** The graph's latency (oversampled samples) over the factor plus the engine's latency,
        rounded half away from zero. */
    static int computeLatency (int graphLatency, int factor, float engineLatency) noexcept;

    /** One stage's filter delays in samples of its own (higher) rate, as JUCE designs it. */
    struct StageLatency
    {
        float up = 0.0f;
        float down = 0.0f;
    };

    /** Stage k = 1, 2 of the audio path's design. */
    static StageLatency getStageLatency (int stage);

private:
    /** Moves the carry's events (at 0 or later) into dest, then adds source's events: with no
        oversampling those within 0..length unchanged (the rest dropped), otherwise each at
        toPosition (its position), carried into the next block when that is length or later. */
    template <typename ToPosition>
    void retimeMidi (const juce::MidiBuffer& source, juce::MidiBuffer& dest, juce::MidiBuffer& carry,
                     int length, ToPosition toPosition);

    /** Makes the oversampled view one of no samples over the given channels. Its channels point
        at mNoSamples: JUCE wants a real address for every channel, even of an empty buffer. */
    juce::AudioBuffer<float>& referToNoSamples (int channels) noexcept;

    int mNumInputChannels = 2;
    int mNumOutputChannels = 2;
    std::vector<std::unique_ptr<ZELHalfBandStage>> mStages;
    float mEngineLatency = 0.0f;
    bool mReady = false;
    std::array<float*, 2> mChannelPointers { nullptr, nullptr };
    float mNoSamples[1] = { 0.0f };
    juce::AudioBuffer<float> mOversampledBuffer;
    int mFactor = 1;
    int mNumStages = 0;
    double mOversampledRate = 0.0;
    int mLargestOversampledBlock = 0;
    juce::MidiBuffer mGraphMidi;
    juce::MidiBuffer mInputCarry;
    juce::MidiBuffer mOutputCarry;
    int mInputMidiOffset = 0;
    int mOutputMidiOffset = 0;

    JUCE_DECLARE_NON_COPYABLE (ZELProcessorOversampling)
};
