// Included by the build's copy of JUCE's VST3 wrapper after the VST3 SDK's headers: it uses the
// SDK's types and includes nothing itself.
//
// JUCE 7.0.5's wrapper copies a host's block into channels it sized when the host last set up
// processing, and copies numSamples samples whatever that size was: a block longer than the
// host announced wrote past those channels (44 samples too many aborted under glibc's checks,
// 100,000 crashed). A block the prepared channels cannot hold now runs as several, each of the
// prepared length, through the same processing as the host's own blocks, with nothing allocated.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>

/** Cuts a host's VST3 block into slices of the length the wrapper prepared for.

    Threads: setPreparedLength on the thread the host sets up processing from (never while a
    block runs); run on the audio thread, where it allocates nothing. */
class VST3BlockSlicer
{
public:
    /** The length the wrapper's channels hold; 0 while nothing is prepared (a preparation that
        ended half way) and every block is refused. */
    void setPreparedLength (int length) noexcept { preparedLength.store (std::max (0, length)); }
    int getPreparedLength() const noexcept { return preparedLength.load(); }

    /** Calls process with data when the block fits the prepared length, else once a slice with
        a copy of data that describes the slice (its buffers moved on, its length, and the
        process context's positions as the host would give them for a block starting there).
        The host's parameter changes and events go with the first slice only.

        False, with every output channel cleared, when nothing is prepared, the length is
        negative, or the host's buses hold more channels than a slice can describe. */
    template <typename FloatType, typename Process>
    bool run (Steinberg::Vst::ProcessData& data, Steinberg::Vst::ProcessContext& context, bool hasContext, Process&& process)
    {
        const int prepared = preparedLength.load();

        if (prepared <= 0 || data.numSamples < 0)
        {
            clearOutputs<FloatType> (data, std::max (0, data.numSamples));
            return false;
        }

        if (data.numSamples <= prepared)
        {
            process (data);
            return true;
        }

        if (! fitsSlices (data))
        {
            clearOutputs<FloatType> (data, data.numSamples);
            return false;
        }

        auto slice = data;
        slice.inputs = buses.data();
        slice.outputs = buses.data() + data.numInputs;

        for (int start = 0; start < data.numSamples; start += prepared)
        {
            slice.numSamples = std::min (prepared, data.numSamples - start);
            moveBuses<FloatType> (data.inputs, data.numInputs, slice.inputs, start, 0);
            moveBuses<FloatType> (data.outputs, data.numOutputs, slice.outputs, start, countChannels (data.inputs, data.numInputs));

            if (start > 0)
            {
                slice.inputParameterChanges = nullptr;
                slice.inputEvents = nullptr;

                if (hasContext)
                    advance (context, prepared);
            }

            process (slice);
        }

        return true;
    }

private:
    static constexpr size_t maxBuses = 16, maxChannels = 256;

    static int countChannels (const Steinberg::Vst::AudioBusBuffers* buffers, Steinberg::int32 count)
    {
        int channels = 0;

        for (Steinberg::int32 i = 0; i < count; ++i)
            channels += buffers[i].channelBuffers32 != nullptr ? std::max (0, (int) buffers[i].numChannels) : 0;

        return channels;
    }

    bool fitsSlices (const Steinberg::Vst::ProcessData& data) const
    {
        const auto numBuses = (size_t) std::max (0, (int) data.numInputs) + (size_t) std::max (0, (int) data.numOutputs);
        return data.numInputs >= 0 && data.numOutputs >= 0 && numBuses <= maxBuses
               && (data.numInputs == 0 || data.inputs != nullptr) && (data.numOutputs == 0 || data.outputs != nullptr)
               && (size_t) (countChannels (data.inputs, data.numInputs) + countChannels (data.outputs, data.numOutputs)) <= maxChannels;
    }

    /** The host's buses, each channel start offset samples on; firstChannel is where their
        pointers go in the slice's channel list. */
    template <typename FloatType>
    void moveBuses (const Steinberg::Vst::AudioBusBuffers* from, Steinberg::int32 count, Steinberg::Vst::AudioBusBuffers* to,
                    int offset, int firstChannel)
    {
        for (Steinberg::int32 bus = 0; bus < count; ++bus)
        {
            to[bus] = from[bus];
            auto** hostChannels = reinterpret_cast<FloatType**> (from[bus].channelBuffers32);

            if (hostChannels == nullptr)
                continue;

            const auto numChannels = std::max (0, (int) from[bus].numChannels);
            auto** sliceChannels = reinterpret_cast<FloatType**> (channels.data() + firstChannel);

            for (int channel = 0; channel < numChannels; ++channel)
                sliceChannels[channel] = hostChannels[channel] != nullptr ? hostChannels[channel] + offset : nullptr;

            to[bus].channelBuffers32 = reinterpret_cast<Steinberg::Vst::Sample32**> (sliceChannels);
            firstChannel += numChannels;
        }
    }

    template <typename FloatType>
    static void clearOutputs (Steinberg::Vst::ProcessData& data, int numSamples)
    {
        for (Steinberg::int32 bus = 0; bus < data.numOutputs && data.outputs != nullptr; ++bus)
            if (auto** hostChannels = reinterpret_cast<FloatType**> (data.outputs[bus].channelBuffers32))
                for (Steinberg::int32 channel = 0; channel < data.outputs[bus].numChannels; ++channel)
                    if (hostChannels[channel] != nullptr)
                        std::fill (hostChannels[channel], hostChannels[channel] + numSamples, FloatType());
    }

    /** The positions a host gives a block that starts length samples later. */
    static void advance (Steinberg::Vst::ProcessContext& context, int length)
    {
        using Context = Steinberg::Vst::ProcessContext;
        context.projectTimeSamples += length;
        context.continousTimeSamples += length;

        if ((context.state & Context::kProjectTimeMusicValid) != 0 && (context.state & Context::kTempoValid) != 0 && context.sampleRate > 0.0)
            context.projectTimeMusic += (double) length / context.sampleRate * context.tempo / 60.0;
    }

    std::atomic<int> preparedLength { 0 };
    std::array<Steinberg::Vst::AudioBusBuffers, maxBuses> buses {};
    std::array<void*, maxChannels> channels {};
};
