// Included by the build's copy of JUCE's LV2 client.
//
// JUCE 7.0.5's LV2 client copies every input port into a buffer of its own, runs the processor
// there and copies the result into the output ports: two passes over every channel in every
// block, through memory of its own that a host running many instances keeps pushing out of the
// caches. The block now runs in the host's output ports where they can hold it.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstring>

/** A view of the host's output ports holding a block's input, for the processor to run in.

    Threads: the audio thread (the LV2 run call) only; allocates nothing. */
class LV2InPlaceBlock
{
public:
    static constexpr int maxChannels = 31; // a buffer refers to fewer than 32 without allocating

    /** Makes the view refer to the host's output ports from start on, each channel holding its
        input port's samples (copied where the host gave another buffer, nothing where it gave
        the same; silence for an input it left unconnected), and returns it. Returns nullptr,
        with the ports untouched, where the ports cannot hold the block: an output port is
        missing, there are more inputs than outputs (or more than maxChannels), or an input
        shares memory with another channel's output (the copy into that output would overwrite
        the input before it is read). */
    juce::AudioBuffer<float>* referToOutputs (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs,
                                              int start, int numSamples) noexcept
    {
        if (numInputs > numOutputs || numOutputs <= 0 || numOutputs > maxChannels || numSamples <= 0)
            return nullptr;

        // Hosts connect the same ports block after block: the checks and the view are kept for
        // as long as the ports and the slice stay the same.
        if (! isSameLayout (inputs, numInputs, outputs, numOutputs, start, numSamples))
        {
            mHeld = holds (inputs, numInputs, outputs, numOutputs, start, numSamples);

            if (mHeld)
            {
                float* channels[maxChannels];

                for (int channel = 0; channel < numOutputs; ++channel)
                    channels[channel] = outputs[channel] + start;

                mView.setDataToReferTo (channels, numOutputs, numSamples);
            }

            remember (inputs, numInputs, outputs, numOutputs, start, numSamples);
        }

        if (! mHeld)
            return nullptr;

        for (int channel = 0; channel < numInputs; ++channel)
        {
            float* destination = outputs[channel] + start;

            if (inputs[channel] == nullptr)
                std::memset (destination, 0, sizeof (float) * (size_t) numSamples);
            else if (inputs[channel] != outputs[channel])
                std::memmove (destination, inputs[channel] + start, sizeof (float) * (size_t) numSamples);
        }

        // The samples are the host's new ones, whatever the last block left the flag at.
        mView.setNotClear();
        return &mView;
    }

private:
    static bool holds (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int start, int numSamples) noexcept
    {
        for (int out = 0; out < numOutputs; ++out)
        {
            if (outputs[out] == nullptr)
                return false;

            for (int in = 0; in < numInputs; ++in)
                if (in != out && inputs[in] != nullptr && inputs[in] + start < outputs[out] + start + numSamples
                    && outputs[out] + start < inputs[in] + start + numSamples)
                    return false;
        }

        return true;
    }

    bool isSameLayout (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int start, int numSamples) const noexcept
    {
        if (numInputs != mNumInputs || numOutputs != mNumOutputs || start != mStart || numSamples != mNumSamples)
            return false;

        for (int i = 0; i < numInputs; ++i)
            if (inputs[i] != mInputs[(size_t) i])
                return false;

        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != mOutputs[(size_t) i])
                return false;

        return true;
    }

    void remember (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int start, int numSamples) noexcept
    {
        std::copy (inputs, inputs + numInputs, mInputs.begin());
        std::copy (outputs, outputs + numOutputs, mOutputs.begin());
        mNumInputs = numInputs;
        mNumOutputs = numOutputs;
        mStart = start;
        mNumSamples = numSamples;
    }

    juce::AudioBuffer<float> mView;
    std::array<const float*, maxChannels> mInputs {};
    std::array<float*, maxChannels> mOutputs {};
    int mNumInputs = -1, mNumOutputs = -1, mStart = 0, mNumSamples = 0;
    bool mHeld = false;
};
