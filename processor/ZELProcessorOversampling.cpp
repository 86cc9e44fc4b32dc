/*
 * Runs zero to maxStages 2x half-band stages around the graph. prepare derives the factor, rate,
 * engine latency and MIDI offsets and sizes the stages and MIDI buffers. For each host block,
 * processUp and processDown carry the audio up and back down, while retimeMidiIn and retimeMidiOut
 * move events between host and oversampled positions and keep late ones in carries for the next
 * block. The engine and getStageLatency both design from the stage table, so the reported delays
 * come from the same filters.
 */
#include "processor/ZELProcessorOversampling.h"

#include <cmath>

namespace
{
// Indexed by the block-size setting 0..5; getInternalBlockSize uses 256 for any other setting.
constexpr int internalBlockSizes[] = { 8, 16, 32, 64, 128, 256 };

// The stage table: k = 1 is steeper than the later stages, each later stage 8 dB deeper.
float transitionUp (int k) { return k == 1 ? 0.06f : 0.12f; }
float transitionDown (int k) { return k == 1 ? 0.075f : 0.15f; }
float stopBandUp (int k) { return -70.0f + 8.0f * (float) (k - 1); }
float stopBandDown (int k) { return -60.0f + 8.0f * (float) (k - 1); }
} // namespace

ZELProcessorOversampling::ZELProcessorOversampling (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

ZELProcessorOversampling::~ZELProcessorOversampling() = default;

ZELProcessorOversampling::StageLatency ZELProcessorOversampling::getStageLatency (int stage)
{
    // JUCE 7 does not report a stage's up and down delays separately; the designs are fixed,
    // so their orders are taken once from the same design functions the engine uses.
    static const std::array<StageLatency, maxStages> latencies = []
    {
        std::array<StageLatency, maxStages> result;

        for (int k = 1; k <= maxStages; ++k)
        {
            auto up = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionUp (k), stopBandUp (k));
            auto down = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionDown (k), stopBandDown (k));
            result[(size_t) k - 1] = { (float) up->getFilterOrder() * 0.5f, (float) down->getFilterOrder() * 0.5f };
        }

        return result;
    }();

    // Stages outside 1..maxStages, including 0, get zero delays.
    return juce::isPositiveAndNotGreaterThan (stage, maxStages) && stage > 0 ? latencies[(size_t) stage - 1] : StageLatency {};
}

void ZELProcessorOversampling::prepare (double sampleRate, int blockSize, int numStages)
{
    mNumInputChannels = 2;
    mNumOutputChannels = 2;
    mChannelPointers = { nullptr, nullptr };
    mFactor = 1;
    mOversampledRate = sampleRate;
    mLargestOversampledBlock = blockSize;

    // More stages than the audio path is designed for would only cost; a negative count means none.
    mNumStages = juce::jlimit (0, maxStages, numStages);

    // Two stages at 48 kHz with 512-sample blocks give factor 4, 192 kHz and a largest block of
    // 2048.
    for (int i = 0; i < mNumStages; ++i)
    {
        mFactor *= 2;
        mOversampledRate *= 2.0;
        mLargestOversampledBlock *= 2;
    }

    // The latency as JUCE's oversampler reports it: each stage's delay over the factor so far.
    std::vector<std::unique_ptr<ZELHalfBandStage>> stages;
    float engineLatency = 0.0f;
    int stageOrder = 1;

    for (int k = 1; k <= mNumStages; ++k)
    {
        auto stage = std::make_unique<ZELHalfBandStage> (transitionUp (k), stopBandUp (k), transitionDown (k), stopBandDown (k));
        // Stage k is prepared with blockSize times 2^(k-1) samples, the length reaching it from
        // the stage before; a block size of 0 counts as 1.
        stage->prepare (juce::jmax (mNumInputChannels, mNumOutputChannels), juce::jmax (1, blockSize) * stageOrder);
        stageOrder *= 2;
        // A stage's delay is in samples of its own rate; dividing by the factor reached so far
        // gives host samples, so a delay of d at stage 2 adds d/4.
        engineLatency += stage->getLatencyInSamples() / (float) stageOrder;
        stages.push_back (std::move (stage));
    }

    mStages = std::move (stages);
    mEngineLatency = engineLatency;
    mReady = true;

    referToNoSamples (2);

    // The graph buffer gets a larger reserve than the carries; the audio thread allocates only
    // once these are outgrown.
    for (auto* midi : { &mGraphMidi, &mInputCarry, &mOutputCarry })
        midi->ensureSize (midi == &mGraphMidi ? 512 : 128);

    mGraphMidi.clear();
    mInputCarry.clear();
    mOutputCarry.clear();

    float inputOffset = 0.0f;
    float outputOffset = 0.0f;
    int order = 1;

    // Each offset sums every stage's up or down delay over that stage's factor, then rounds to
    // whole host samples.
    for (int k = 1; k <= mNumStages; ++k)
    {
        order *= 2;
        const auto latency = getStageLatency (k);
        inputOffset += latency.up / (float) order;
        outputOffset += latency.down / (float) order;
    }

    mInputMidiOffset = (int) std::lround (inputOffset);
    mOutputMidiOffset = (int) std::lround (outputOffset);
}

juce::AudioBuffer<float>& ZELProcessorOversampling::referToNoSamples (int channels) noexcept
{
    for (auto& pointer : mChannelPointers)
        pointer = mNoSamples;

    mOversampledBuffer.setDataToReferTo (mChannelPointers.data(), channels, 0);
    return mOversampledBuffer;
}

float ZELProcessorOversampling::getEngineLatency() const noexcept
{
    return mEngineLatency;
}

juce::AudioBuffer<float>& ZELProcessorOversampling::processUp (juce::AudioBuffer<float>& view, int numSamples) noexcept
{
    const int channels = juce::jmin (mNumInputChannels, view.getNumChannels());

    // A zero-length block, an unprepared engine or a view without channels gets an empty view
    // instead of a pass through the stages.
    if (numSamples <= 0 || ! mReady || channels <= 0)
        return referToNoSamples (juce::jmax (0, channels));

    if (mNumStages == 0)
    {
        // Without stages the graph works on the caller's channels; processDown copies once.
        for (int c = 0; c < channels; ++c)
            mChannelPointers[(size_t) c] = view.getWritePointer (c);

        mOversampledBuffer.setDataToReferTo (mChannelPointers.data(), channels, numSamples);
        return mOversampledBuffer;
    }

    // Each stage doubles the previous one's block into its own buffer.
    const float* const* input = view.getArrayOfReadPointers();
    int length = numSamples;

    for (auto& stage : mStages)
    {
        stage->processUp (input, channels, length);
        input = stage->getBufferChannels();
        length *= 2;
    }

    auto& last = *mStages.back();

    for (int c = 0; c < channels; ++c)
        mChannelPointers[(size_t) c] = last.getBufferChannel (c);

    mOversampledBuffer.setDataToReferTo (mChannelPointers.data(), channels, length);
    return mOversampledBuffer;
}

void ZELProcessorOversampling::processDown (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = juce::jmin (mNumOutputChannels, buffer.getNumChannels());

    if (numSamples <= 0 || ! mReady || channels <= 0)
        return;

    if (mNumStages == 0)
    {
        // When the graph worked in place on buffer's channels the pointers match and nothing is
        // copied.
        for (int c = 0; c < juce::jmin (channels, mOversampledBuffer.getNumChannels()); ++c)
            if (buffer.getReadPointer (c) != mChannelPointers[(size_t) c])
                juce::FloatVectorOperations::copy (buffer.getWritePointer (c), mChannelPointers[(size_t) c], numSamples);

        return;
    }

    // From the highest rate down: each stage writes into the buffer of the stage before it,
    // the first into the host's block.
    int length = numSamples << (mNumStages - 1);

    // length is what stage s writes: with two stages and 512 host samples, stage 1 writes 1024
    // samples into stage 0's buffer.
    for (size_t s = mStages.size() - 1; s > 0; --s)
    {
        mStages[s]->processDown (mStages[s - 1]->getWritableBufferChannels(), channels, length);
        length /= 2;
    }

    mStages.front()->processDown (buffer.getArrayOfWritePointers(), channels, numSamples);
}

template <typename ToPosition>
void ZELProcessorOversampling::retimeMidi (const juce::MidiBuffer& source, juce::MidiBuffer& dest, juce::MidiBuffer& carry,
                                           int length, ToPosition toPosition)
{
    // Carried events are already relative to this block's start; negative positions are dropped.
    for (const auto metadata : carry)
        if (metadata.samplePosition >= 0)
            dest.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    carry.clear();

    for (const auto metadata : source)
    {
        const int t = metadata.samplePosition;

        // Without oversampling positions stay as they are, and events outside the block are
        // dropped, never carried.
        if (mFactor == 1)
        {
            if (t >= 0 && t < length)
                dest.addEvent (metadata.data, metadata.numBytes, t);

            continue;
        }

        const int moved = toPosition (t);

        // An event at or past the block's end waits in the carry at its position minus length.
        if (moved < length)
            dest.addEvent (metadata.data, metadata.numBytes, moved);
        else
            carry.addEvent (metadata.data, metadata.numBytes, moved - length);
    }
}

void ZELProcessorOversampling::retimeMidiIn (const juce::MidiBuffer& hostMidi, int oversampledLength)
{
    mGraphMidi.clear();
    // Host position t becomes (t + offset) times the factor: t 510, offset 3, factor 4 gives 2052,
    // which a 2048-sample block carries to position 4.
    retimeMidi (hostMidi, mGraphMidi, mInputCarry, oversampledLength,
                [this] (int t) { return (t + mInputMidiOffset) * mFactor; });
}

void ZELProcessorOversampling::retimeMidiOut (juce::MidiBuffer& hostMidi, int numSamples)
{
    hostMidi.clear();
    // Graph position t becomes t over the factor, rounded toward zero, plus the offset: 2050 with
    // factor 4 and offset 2 gives 514, carried to 2 in a 512-sample block.
    retimeMidi (mGraphMidi, hostMidi, mOutputCarry, numSamples,
                [this] (int t) { return t / mFactor + mOutputMidiOffset; });
}

int ZELProcessorOversampling::getInternalBlockSize (int setting, double oversampledRate, int largestOversampledBlock) noexcept
{
    const int size = juce::isPositiveAndBelow (setting, 6) ? internalBlockSizes[setting] : 256;
    // Rates at or below 44.1 kHz keep the table size; setting 3 at 96 kHz gives 64 times about
    // 2.18, truncated to 139, then capped.
    const double scale = juce::jmax (44100.0, oversampledRate) / 44100.0;
    return juce::jmin ((int) ((double) size * scale), largestOversampledBlock);
}

int ZELProcessorOversampling::computeLatency (int graphLatency, int factor, float engineLatency) noexcept
{
    // A factor below 1 counts as 1; graph latency 10, factor 4 and engine latency 3.2 give 2.5 +
    // 3.2 = 5.7, reported as 6.
    const double latency = (double) graphLatency / (double) juce::jmax (1, factor) + (double) engineLatency;
    return (int) std::lround (latency);
}
