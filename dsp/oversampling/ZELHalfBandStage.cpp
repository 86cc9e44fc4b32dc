#include "dsp/oversampling/ZELHalfBandStage.h"

#include <cstring>

#if JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
#endif

namespace
{
std::vector<float> design (float transition, float stopBand)
{
    auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transition, stopBand);
    const auto* raw = coefficients->getRawCoefficients();
    return std::vector<float> (raw, raw + coefficients->getFilterOrder() + 1);
}

/** The sum JUCE's stage forms for one output: out = 0, then out += (older + newer) * c for each
    symmetric pair from the outermost in, where the pair j reads history[i + j] and
    history[past + i - j]. */
inline float symmetricSum (const float* history, int i, int past, const float* pairs, int numPairs) noexcept
{
    float out = 0.0f;

    for (int j = 0; j < numPairs; ++j)
        out += (history[i + j] + history[past + i - j]) * pairs[j];

    return out;
}

#if JUCE_USE_SSE_INTRINSICS
/** The same sums for outputs i .. i + 3, one per lane: each lane adds the same products in the
    same order as symmetricSum. */
inline __m128 symmetricSum4 (const float* history, int i, int past, const float* pairs, int numPairs) noexcept
{
    __m128 out = _mm_setzero_ps();

    for (int j = 0; j < numPairs; ++j)
    {
        const __m128 pair = _mm_add_ps (_mm_loadu_ps (history + i + j), _mm_loadu_ps (history + past + i - j));
        out = _mm_add_ps (out, _mm_mul_ps (pair, _mm_set1_ps (pairs[j])));
    }

    return out;
}
#endif

/** Keeps the last past values of a history of past + numSamples values at its front. */
inline void keepTail (std::vector<float>& history, int past, int numSamples) noexcept
{
    std::memmove (history.data(), history.data() + numSamples, sizeof (float) * (size_t) past);
}
} // namespace

ZELHalfBandStage::ZELHalfBandStage (float transitionUp, float stopBandUp, float transitionDown, float stopBandDown)
    : mUp (design (transitionUp, stopBandUp)),
      mDown (design (transitionDown, stopBandDown))
{
    // Odd lengths (the half-band designs are): the newest input lands on an even position of
    // JUCE's delay line and moves by two, so only the even positions ever hold a value.
    jassert (mUp.size() % 2 == 1 && mDown.size() % 2 == 1);

    // The positions k = 0, 2, ... below the middle pair with N - 1 - k; the middle's own
    // neighbour (index past) is the centre tap.
    mUpPast = (int) mUp.size() / 2;
    mDownPast = (int) mDown.size() / 2;

    for (int k = 0; k < mUpPast; k += 2)
        mUpPairs.push_back (mUp[(size_t) k]);

    for (int k = 0; k < mDownPast; k += 2)
        mDownPairs.push_back (mDown[(size_t) k]);

    mUpCentre = mUp[(size_t) mUpPast];
    mDownCentre = mDown[(size_t) mDownPast];

    // JUCE's up stage reads the centre product from position past + 1, which holds the input
    // (past - 1) / 2 samples back when past is odd, and is always empty otherwise (-1 here).
    mUpCentreDelay = mUpPast % 2 == 1 ? (mUpPast - 1) / 2 : -1;

    // Its down stage keeps the odd samples in a ring of past / 2 + 1 values: each is read again
    // that many samples later.
    mDownCentreDelay = mDownPast / 2 + 1;
}

void ZELHalfBandStage::prepare (int numChannels, int maxInputSamples)
{
    mMaxInputSamples = juce::jmax (1, maxInputSamples);
    mChannels.assign ((size_t) juce::jmax (1, numChannels), {});

    for (auto& channel : mChannels)
    {
        channel.upHistory.assign ((size_t) (mUpPast + mMaxInputSamples), 0.0f);
        channel.evenHistory.assign ((size_t) (mDownPast + mMaxInputSamples), 0.0f);
        channel.oddHistory.assign ((size_t) (mDownCentreDelay + mMaxInputSamples), 0.0f);
    }

    mBuffer.setSize ((int) mChannels.size(), 2 * mMaxInputSamples, false, false, true);
    reset();
}

void ZELHalfBandStage::reset() noexcept
{
    mBuffer.clear();

    for (auto& channel : mChannels)
    {
        std::fill (channel.upHistory.begin(), channel.upHistory.end(), 0.0f);
        std::fill (channel.evenHistory.begin(), channel.evenHistory.end(), 0.0f);
        std::fill (channel.oddHistory.begin(), channel.oddHistory.end(), 0.0f);
    }
}

float ZELHalfBandStage::getLatencyInSamples() const noexcept
{
    return (float) (getUpOrder() + getDownOrder()) * 0.5f;
}

void ZELHalfBandStage::processUp (const float* const* input, int numChannels, int numSamples) noexcept
{
    const int n = juce::jmin (numSamples, mMaxInputSamples);
    const int past = mUpPast;
    const int numPairs = (int) mUpPairs.size();
    const float* pairs = mUpPairs.data();
    const float centre = mUpCentre;

    for (int c = 0; c < juce::jmin (numChannels, (int) mChannels.size()); ++c)
    {
        float* history = mChannels[(size_t) c].upHistory.data();
        float* out = mBuffer.getWritePointer (c);
        const float* in = input[c];

        // JUCE's stage feeds its delay line twice the input.
        for (int i = 0; i < n; ++i)
            history[past + i] = 2 * in[i];

        // The odd outputs: the centre tap times one input (or an empty position).
        const float* centreInputs = mUpCentreDelay >= 0 ? history + past - mUpCentreDelay : nullptr;
        int i = 0;

       #if JUCE_USE_SSE_INTRINSICS
        const __m128 centreTap = _mm_set1_ps (centre);

        for (; i + 4 <= n; i += 4)
        {
            const __m128 even = symmetricSum4 (history, i, past, pairs, numPairs);
            const __m128 odd = centreInputs != nullptr ? _mm_mul_ps (_mm_loadu_ps (centreInputs + i), centreTap)
                                                       : _mm_mul_ps (_mm_setzero_ps(), centreTap);
            _mm_storeu_ps (out + 2 * i, _mm_unpacklo_ps (even, odd));
            _mm_storeu_ps (out + 2 * i + 4, _mm_unpackhi_ps (even, odd));
        }
       #endif

        for (; i < n; ++i)
        {
            out[2 * i] = symmetricSum (history, i, past, pairs, numPairs);
            out[2 * i + 1] = (centreInputs != nullptr ? centreInputs[i] : 0.0f) * centre;
        }

        keepTail (mChannels[(size_t) c].upHistory, past, n);
    }
}

void ZELHalfBandStage::processDown (float* const* output, int numChannels, int numSamples) noexcept
{
    const int n = juce::jmin (numSamples, mMaxInputSamples);
    const int past = mDownPast;
    const int delay = mDownCentreDelay;
    const int numPairs = (int) mDownPairs.size();
    const float* pairs = mDownPairs.data();
    const float centre = mDownCentre;

    for (int c = 0; c < juce::jmin (numChannels, (int) mChannels.size()); ++c)
    {
        auto& state = mChannels[(size_t) c];
        float* evens = state.evenHistory.data();
        float* odds = state.oddHistory.data();
        const float* in = mBuffer.getReadPointer (c);
        float* out = output[c];

        for (int i = 0; i < n; ++i)
        {
            evens[past + i] = in[2 * i];
            odds[delay + i] = in[2 * i + 1];
        }

        int i = 0;

       #if JUCE_USE_SSE_INTRINSICS
        const __m128 centreTap = _mm_set1_ps (centre);

        for (; i + 4 <= n; i += 4)
        {
            const __m128 sum = symmetricSum4 (evens, i, past, pairs, numPairs);
            _mm_storeu_ps (out + i, _mm_add_ps (sum, _mm_mul_ps (_mm_loadu_ps (odds + i), centreTap)));
        }
       #endif

        for (; i < n; ++i)
            out[i] = symmetricSum (evens, i, past, pairs, numPairs) + odds[i] * centre;

        keepTail (state.evenHistory, past, n);
        keepTail (state.oddHistory, delay, n);
    }
}
