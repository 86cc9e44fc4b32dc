#include "processor/ZELProcessorOversampling.h"

#include <cmath>

namespace
{
using Engine = juce::dsp::Oversampling<float>;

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

    // More stages than the road's design would only cost; a negative count means none.
    mNumStages = juce::jlimit (0, maxStages, numStages);

    for (int i = 0; i < mNumStages; ++i)
    {
        mFactor *= 2;
        mOversampledRate *= 2.0;
        mLargestOversampledBlock *= 2;
    }

    auto engine = std::make_unique<Engine> ((size_t) juce::jmax (mNumInputChannels, mNumOutputChannels));

    if (mNumStages >= 1)
    {
        engine->clearOversamplingStages();

        for (int k = 1; k <= mNumStages; ++k)
            engine->addOversamplingStage (Engine::filterHalfBandFIREquiripple,
                                          transitionUp (k), stopBandUp (k), transitionDown (k), stopBandDown (k));
    }

    engine->setUsingIntegerLatency (false);
    engine->initProcessing ((size_t) juce::jmax (1, blockSize));
    engine->reset();
    mEngine = std::move (engine);

    referToNoSamples (2);

    for (auto* midi : { &mGraphMidi, &mInputCarry, &mOutputCarry })
        midi->ensureSize (midi == &mGraphMidi ? 512 : 128);

    mGraphMidi.clear();
    mInputCarry.clear();
    mOutputCarry.clear();

    float inputOffset = 0.0f;
    float outputOffset = 0.0f;
    int order = 1;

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
    return mEngine != nullptr ? mEngine->getLatencyInSamples() : 0.0f;
}

juce::AudioBuffer<float>& ZELProcessorOversampling::processUp (juce::AudioBuffer<float>& view, int numSamples) noexcept
{
    const int channels = juce::jmin (mNumInputChannels, view.getNumChannels());

    if (numSamples <= 0 || mEngine == nullptr || channels <= 0)
        return referToNoSamples (juce::jmax (0, channels));

    if (mNumStages == 0)
    {
        // Without stages the engine would only copy the samples into its buffer and back: the
        // graph works on the caller's channels instead, and processDown copies once.
        for (int c = 0; c < channels; ++c)
            mChannelPointers[(size_t) c] = view.getWritePointer (c);

        mOversampledBuffer.setDataToReferTo (mChannelPointers.data(), channels, numSamples);
        return mOversampledBuffer;
    }

    const juce::dsp::AudioBlock<const float> input (view.getArrayOfReadPointers(), (size_t) channels, (size_t) numSamples);
    auto result = mEngine->processSamplesUp (input);

    const int resultChannels = juce::jmin (channels, (int) result.getNumChannels());

    for (int c = 0; c < resultChannels; ++c)
        mChannelPointers[(size_t) c] = result.getChannelPointer ((size_t) c);

    mOversampledBuffer.setDataToReferTo (mChannelPointers.data(), resultChannels, (int) result.getNumSamples());
    return mOversampledBuffer;
}

void ZELProcessorOversampling::processDown (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = juce::jmin (mNumOutputChannels, buffer.getNumChannels());

    if (numSamples <= 0 || mEngine == nullptr || channels <= 0)
        return;

    if (mNumStages == 0)
    {
        for (int c = 0; c < juce::jmin (channels, mOversampledBuffer.getNumChannels()); ++c)
            if (buffer.getReadPointer (c) != mChannelPointers[(size_t) c])
                juce::FloatVectorOperations::copy (buffer.getWritePointer (c), mChannelPointers[(size_t) c], numSamples);

        return;
    }

    juce::dsp::AudioBlock<float> output (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) numSamples);
    mEngine->processSamplesDown (output);
}

template <typename ToPosition>
void ZELProcessorOversampling::retimeMidi (const juce::MidiBuffer& source, juce::MidiBuffer& dest, juce::MidiBuffer& carry,
                                           int length, ToPosition toPosition)
{
    for (const auto metadata : carry)
        if (metadata.samplePosition >= 0)
            dest.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    carry.clear();

    for (const auto metadata : source)
    {
        const int t = metadata.samplePosition;

        if (mFactor == 1)
        {
            if (t >= 0 && t < length)
                dest.addEvent (metadata.data, metadata.numBytes, t);

            continue;
        }

        const int moved = toPosition (t);

        if (moved < length)
            dest.addEvent (metadata.data, metadata.numBytes, moved);
        else
            carry.addEvent (metadata.data, metadata.numBytes, moved - length);
    }
}

void ZELProcessorOversampling::retimeMidiIn (const juce::MidiBuffer& hostMidi, int oversampledLength)
{
    mGraphMidi.clear();
    retimeMidi (hostMidi, mGraphMidi, mInputCarry, oversampledLength,
                [this] (int t) { return (t + mInputMidiOffset) * mFactor; });
}

void ZELProcessorOversampling::retimeMidiOut (juce::MidiBuffer& hostMidi, int numSamples)
{
    hostMidi.clear();
    retimeMidi (mGraphMidi, hostMidi, mOutputCarry, numSamples,
                [this] (int t) { return t / mFactor + mOutputMidiOffset; });
}

int ZELProcessorOversampling::getInternalBlockSize (int setting, double oversampledRate, int largestOversampledBlock) noexcept
{
    const int size = juce::isPositiveAndBelow (setting, 6) ? internalBlockSizes[setting] : 256;
    const double scale = juce::jmax (44100.0, oversampledRate) / 44100.0;
    return juce::jmin ((int) ((double) size * scale), largestOversampledBlock);
}

int ZELProcessorOversampling::computeLatency (int graphLatency, int factor, float engineLatency) noexcept
{
    const double latency = (double) graphLatency / (double) juce::jmax (1, factor) + (double) engineLatency;
    return (int) std::lround (latency);
}
