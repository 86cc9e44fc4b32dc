#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** One 2x oversampling stage of two half-band equiripple FIR filters (up and down), with the
    results of juce::dsp::Oversampling's equiripple stage to the bit: every output sample sums
    the same products in the same order in single precision. The differences are in the work
    only: JUCE's stage sums one output at a time (a chain of dependent additions) and shifts
    its whole delay line for every sample; this one sums four consecutive outputs at once, one
    per lane of an SSE register, reading a history that moves once per block.

    The filters are the odd-length half-band designs of
    juce::dsp::FilterDesign::designFIRLowpassHalfBandEquirippleMethod: of the centre's
    neighbours every second coefficient is zero, so up-sampling computes the even outputs from
    the symmetric pairs and the odd ones from the centre tap, and down-sampling sums the
    symmetric pairs over the even inputs and adds the centre tap times an odd input.

    Threads: prepare allocates and runs while no block runs; the processing calls belong to the
    audio thread and allocate nothing. */
class ZELHalfBandStage
{
public:
    /** The designs (transition widths normalised to the higher rate, stop bands in dB), as
        juce::dsp::Oversampling::addOversamplingStage takes them. */
    ZELHalfBandStage (float transitionUp, float stopBandUp, float transitionDown, float stopBandDown);

    /** Sizes the buffers for input blocks of up to maxInputSamples samples (of the lower rate)
        and clears every state. */
    void prepare (int numChannels, int maxInputSamples);

    /** Clears the filters' states and the buffer. */
    void reset() noexcept;

    /** Up-samples numSamples samples of each channel into the stage's buffer (2 numSamples
        samples per channel). */
    void processUp (const float* const* input, int numChannels, int numSamples) noexcept;

    /** Down-samples the first 2 numSamples samples of the stage's buffer into output. */
    void processDown (float* const* output, int numChannels, int numSamples) noexcept;

    /** The up-sampled block: 2 maxInputSamples samples per channel. */
    float* getBufferChannel (int channel) noexcept { return mBuffer.getWritePointer (channel); }
    const float* const* getBufferChannels() const noexcept { return mBuffer.getArrayOfReadPointers(); }
    float* const* getWritableBufferChannels() noexcept { return mBuffer.getArrayOfWritePointers(); }

    /** The stage's delay in samples of its higher rate: half the sum of both filters' orders. */
    float getLatencyInSamples() const noexcept;

    int getUpOrder() const noexcept { return (int) mUp.size() - 1; }
    int getDownOrder() const noexcept { return (int) mDown.size() - 1; }

private:
    struct ChannelState
    {
        std::vector<float> upHistory;     // the last inputs times two, then the block's
        std::vector<float> evenHistory;   // the even samples of the higher rate, past then present
        std::vector<float> oddHistory;    // the odd samples, delayed by the centre tap's delay
    };

    std::vector<float> mUp, mDown;        // the designs' coefficients
    std::vector<float> mUpPairs;          // the nonzero coefficients of one half, outermost first
    std::vector<float> mDownPairs;
    float mUpCentre = 0.0f, mDownCentre = 0.0f;
    int mUpPast = 0;                      // inputs of history the up filter reaches back
    int mUpCentreDelay = 0;               // the input the centre tap of the up filter reads
    int mDownPast = 0;                    // even samples of history the down filter reaches back
    int mDownCentreDelay = 0;             // the odd sample the centre tap reads, in steps back

    std::vector<ChannelState> mChannels;
    juce::AudioBuffer<float> mBuffer;
    int mMaxInputSamples = 0;
};
