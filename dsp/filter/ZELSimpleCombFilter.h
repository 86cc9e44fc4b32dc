#pragma once

#include "dsp/core/ZELSmoothedDSPBase.h"
#include "platform/ZELMemoryPages.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <cstdint>

#include <emmintrin.h>

/** A stereo comb with a fractional, linearly interpolated delay per channel: a feedback comb
    (y = x + fb * y[n - d]) or a feed-forward comb (y = x + fb * x[n - d]), with an input gain
    that compensates the level the feedback adds. Delay frequencies, feedback and input gain are
    smoothed. Owners may filter the value just written into the delay line (loop filters). */
class ZELSimpleCombFilter : public ZELSmoothedDSPBase<4>
{
public:
    static constexpr float lowestFrequency = 8.17f;

    ZELSimpleCombFilter();

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Delay frequencies in Hz (clamped to 8.17 Hz .. Nyquist), feedback factor, level
        compensation in dB and the comb flavour. */
    void setParameters (float frequencyLeft, float frequencyRight, float feedback, float compensationDb,
                        bool feedForward, bool = false) noexcept;

    /** The per-sample work of both channels in the low two lanes of one float register (the
        upper two lanes carry nothing the comb reads back). Each lane computes exactly the
        scalar channel's operations in the same order. The comb keeps one as its state; a run
        of settled samples copies it into a local so that it stays in registers. */
    struct Kernel
    {
        float* leftLine = nullptr;
        float* rightLine = nullptr;
        int length = 0;
        int writeIndex = 0;
        __m128 delays = _mm_set1_ps (2.0f); // left, right, left, right
        __m128 inputGain = _mm_set1_ps (1.0f);
        __m128 feedback = _mm_setzero_ps();

        /** Where four (write position, delay) pairs read: p = w - delay + n, index = (int) p
            wrapped into the line, fraction = p - (int) p. */
        inline void readPositions (__m128 writePositions, __m128 delaysToRead, __m128i& index, __m128& fraction) const noexcept
        {
            __m128 behind;
            const __m128 p = unwrappedPositions (writePositions, delaysToRead, behind);
            const __m128i i = _mm_cvttps_epi32 (p);
            const __m128i lengths = _mm_set1_epi32 (length);
            fraction = _mm_sub_ps (p, _mm_cvtepi32_ps (i));
            index = _mm_sub_epi32 (i, _mm_andnot_si128 (_mm_cmpgt_epi32 (lengths, i), lengths));
        }

        /** The positions before their integer part is taken: behind = w - delay, and
            behind + n (both rounded to float). */
        inline __m128 unwrappedPositions (__m128 writePositions, __m128 delaysToRead, __m128& behind) const noexcept
        {
            behind = _mm_sub_ps (writePositions, delaysToRead);
            return _mm_add_ps (behind, _mm_set1_ps ((float) length));
        }

        /** The interpolation weights (1 - t, t) of the fractions t in lanes 0 and 1:
            (1 - t left, 1 - t right, t left, t right). */
        static inline __m128 weightsOf (__m128 fractions) noexcept
        {
            return _mm_movelh_ps (_mm_sub_ps (_mm_set1_ps (1.0f), fractions), fractions);
        }

        /** One stereo sample x (left, right in the low lanes) through the comb; returns the
            comb's output. loop (__m128) -> __m128 reshapes the two values written into the
            delay line (the feedback path of a feedback comb, the delayed tap of a feed-forward
            comb). guard gathers x - x of every written value: 0 for finite values, NaN
            otherwise, and a NaN stays in the sum. */
        template <bool FeedForward, typename LoopFilter>
        inline __m128 process (__m128 x, LoopFilter&& loop, __m128& guard) noexcept
        {
            __m128i index;
            __m128 fraction;
            readPositions (_mm_set1_ps ((float) writeIndex), delays, index, fraction);
            const __m128 y = processAt<FeedForward, true> (x, writeIndex, _mm_cvtsi128_si32 (index),
                                                     _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, 0x55)),
                                                     weightsOf (fraction), loop, guard);
            writeIndex = nextWriteIndex (writeIndex);
            return y;
        }

        /** process at write position w with the read positions given (see Run), leaving the
            write position to the caller. With MayWriteFirst false, w must not be 0 (the first
            value's mirror is not written). The read positions lie at least two samples behind
            the write position (the delay is at least 2), so storing after the read is the same
            as storing before it. */
        template <bool FeedForward, bool MayWriteFirst, typename LoopFilter>
        inline __m128 processAt (__m128 x, int w, int leftIndex, int rightIndex, __m128 weights, LoopFilter&& loop,
                                 __m128& guard) const noexcept
        {
            x = _mm_mul_ps (x, inputGain);

            // line[i] and line[i + 1] of each channel (the line's mirror of its first value
            // stands at index n): taps = (left[i], right[i], left[i + 1], right[i + 1]), and
            // (1 - t) * line[i] + t * line[i + 1] + x.
            const __m128 taps = _mm_unpacklo_ps (loadPair (leftLine + leftIndex), loadPair (rightLine + rightIndex));
            const __m128 products = _mm_mul_ps (weights, taps);
            const __m128 y = _mm_add_ps (_mm_add_ps (products, _mm_movehl_ps (products, products)), x);

            const __m128 stored = loop (_mm_mul_ps (FeedForward ? x : y, feedback));
            _mm_store_ss (leftLine + w, stored);
            _mm_store_ss (rightLine + w, _mm_shuffle_ps (stored, stored, 0x55));

            if (MayWriteFirst && w == 0)
            {
                _mm_store_ss (leftLine + length, stored);
                _mm_store_ss (rightLine + length, _mm_shuffle_ps (stored, stored, 0x55));
            }

            guard = _mm_add_ps (guard, _mm_sub_ps (stored, stored));
            return y;
        }

        inline int nextWriteIndex (int w) const noexcept { return w + 1 < length ? w + 1 : 0; }

        static inline __m128 loadPair (const float* p) noexcept
        {
            return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
        }
    };

    /** The read positions of a settled kernel's next samples, computed ahead (they depend on
        the write position only); a run hands them to Kernel::processAt. Kernels whose
        positions are the same (equal write positions, lengths and delays) can share one.

        Mostly a run's positions are its first ones moved on by one sample per sample with the
        same fractions (see stepsEvenly); such a run keeps only its first indices and weights
        (stepped). Otherwise each sample's are computed, four samples to a vector. */
    struct Run
    {
        static constexpr int maxSamples = 64;

        bool stepped = false;
        int leftStart = 0;
        int rightStart = 0;
        __m128 stepWeights = _mm_setzero_ps();

        alignas (16) int leftIndex[maxSamples];
        alignas (16) int rightIndex[maxSamples];
        __m128 weights[maxSamples];

        /** Sample k's positions, for a run that is stepped and for one that is not. */
        struct Steps
        {
            const Run& run;
            int left (int k) const noexcept { return run.leftStart + k; }
            int right (int k) const noexcept { return run.rightStart + k; }
            __m128 weightsAt (int) const noexcept { return run.stepWeights; }
        };

        struct Table
        {
            const Run& run;
            int left (int k) const noexcept { return run.leftIndex[k]; }
            int right (int k) const noexcept { return run.rightIndex[k]; }
            __m128 weightsAt (int k) const noexcept { return run.weights[k]; }
        };

        /** True when the count samples from the kernel's write position w read at the
            positions of the first moved on by whole samples, with its fractions: sample k's
            indices are the first's plus k and its weights the first's.

            Why the end points decide it: a float's rounding error depends only on where the
            exact value lies between two neighbours of its binade. While w - delay (and then
            that plus n) stays in one binade whose spacing is at most 1/2, adding a whole number
            k moves the exact value by a multiple of twice the spacing, so it rounds to the
            first's rounded value plus k (even for ties); the rounding is monotonic, so if the
            run's first and last rounded values share sign and exponent, every value between
            them does. The fraction p - (int) p is then exact and the same, and the index moves
            by k unless it wraps at n, which the last index shows. */
        static bool stepsEvenly (const Kernel& kernel, int count, int& leftStart, int& rightStart, __m128& firstWeights) noexcept
        {
            const int w = kernel.writeIndex;
            const __m128 ends = _mm_cvtepi32_ps (_mm_setr_epi32 (w, w + count - 1, w, w + count - 1));
            const __m128 delays = _mm_unpacklo_ps (kernel.delays, kernel.delays); // left, left, right, right
            __m128 behind;
            const __m128 p = kernel.unwrappedPositions (ends, delays, behind);

            if (! endsShareBinade (behind) || ! endsShareBinade (p))
                return false;

            __m128i index;
            __m128 fraction;
            kernel.readPositions (ends, delays, index, fraction);
            alignas (16) int at[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (at), index);

            if (at[1] - at[0] != count - 1 || at[3] - at[2] != count - 1)
                return false;

            leftStart = at[0];
            rightStart = at[2];
            firstWeights = Kernel::weightsOf (_mm_shuffle_ps (fraction, fraction, _MM_SHUFFLE (0, 0, 2, 0)));
            return true;
        }

        /** Lanes 0, 1 and lanes 2, 3 of v have the same sign and exponent, with a spacing of at
            most 1/2 (magnitudes below 2^23) and no zero. */
        static bool endsShareBinade (__m128 v) noexcept
        {
            alignas (16) std::uint32_t bits[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (bits), _mm_castps_si128 (v));
            constexpr std::uint32_t largestExponent = 127 + 22;

            for (int lane = 0; lane < 4; lane += 2)
            {
                const std::uint32_t exponent = (bits[lane] >> 23) & 0xffu;

                if (((bits[lane] ^ bits[lane + 1]) >> 23) != 0 || exponent == 0 || exponent > largestExponent)
                    return false;
            }

            return true;
        }

        /** Positions of the four samples that write at w .. w + 3 into slots k .. k + 3 (k a
            multiple of 4 below maxSamples). */
        inline void computeGroup (const Kernel& kernel, int w, int k) noexcept
        {
            const __m128 positions = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (w), _mm_setr_epi32 (0, 1, 2, 3)));
            __m128i left, right;
            __m128 leftFraction, rightFraction;
            kernel.readPositions (positions, _mm_shuffle_ps (kernel.delays, kernel.delays, 0x00), left, leftFraction);
            kernel.readPositions (positions, _mm_shuffle_ps (kernel.delays, kernel.delays, 0x55), right, rightFraction);
            _mm_store_si128 (reinterpret_cast<__m128i*> (leftIndex + k), left);
            _mm_store_si128 (reinterpret_cast<__m128i*> (rightIndex + k), right);

            // Samples k, k + 1 and k + 2, k + 3 have their fractions in lanes 0, 1 and 2, 3 of
            // these; the weights of lanes 2, 3 are those of weightsOf moved down.
            const __m128 low = _mm_unpacklo_ps (leftFraction, rightFraction);
            const __m128 high = _mm_unpackhi_ps (leftFraction, rightFraction);
            const __m128 one = _mm_set1_ps (1.0f);
            weights[k] = Kernel::weightsOf (low);
            weights[k + 1] = _mm_movehl_ps (low, _mm_sub_ps (one, low));
            weights[k + 2] = Kernel::weightsOf (high);
            weights[k + 3] = _mm_movehl_ps (high, _mm_sub_ps (one, high));
        }

        /** Positions for the kernel's next count samples (count <= maxSamples), which must not
            reach the end of the line (the write positions do not wrap): stepped when they
            allow it and mayStep, else one per sample. */
        void computeAhead (const Kernel& kernel, int count, bool mayStep = true) noexcept
        {
            stepped = mayStep && count > 1 && stepsEvenly (kernel, count, leftStart, rightStart, stepWeights);

            if (! stepped)
                for (int k = 0; k < count; k += 4)
                    computeGroup (kernel, kernel.writeIndex + k, k);
        }

        /** True when two kernels read at the same positions. */
        static bool samePositions (const Kernel& a, const Kernel& b) noexcept
        {
            return a.writeIndex == b.writeIndex && a.length == b.length
                && _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_castps_si128 (a.delays), _mm_castps_si128 (b.delays)))) == 0xf;
        }
    };

    /** One stereo sample through the comb with no loop filter (the guard is kept at once). */
    inline void processSample (float& left, float& right) noexcept
    {
        __m128 guard = _mm_setzero_ps();
        const __m128 y = processSample (_mm_unpacklo_ps (_mm_load_ss (&left), _mm_load_ss (&right)),
                                        [] (__m128 v) noexcept { return v; }, guard);
        _mm_store_ss (&left, y);
        _mm_store_ss (&right, _mm_shuffle_ps (y, y, 0x55));
        addWriteGuard (guard);
    }

    /** One stereo sample (left, right in the low lanes) through the comb, advancing the ramps
        first while they run; see Kernel::process. An owner that runs a block of samples keeps
        the guard in a local and hands it over after the block (addWriteGuard). */
    template <typename LoopFilter>
    inline __m128 processSample (__m128 x, LoopFilter&& loopFilter, __m128& writeGuard) noexcept
    {
        if (mChanged)
            advanceRamps();

        mLineClear = false;
        return mFeedForward ? mKernel.process<true> (x, loopFilter, writeGuard)
                            : mKernel.process<false> (x, loopFilter, writeGuard);
    }

    /** True while the ramps still move (or a set-up has not been taken yet): the samples must
        go through processSample. */
    bool needsRampStep() const noexcept { return mChanged; }

    /** The settled comb's kernel, for a run of samples in a local, and its return after the
        run (only the write position moves). */
    const Kernel& getKernel() const noexcept { return mKernel; }

    void takeKernelRun (const Kernel& run) noexcept
    {
        mKernel.writeIndex = run.writeIndex;
        mLineClear = false;
    }

    /** Takes the guard a block's samples gathered in a local (its low two lanes). */
    void addWriteGuard (__m128 writeGuard) noexcept
    {
        mWriteGuard += _mm_cvtss_f32 (_mm_add_ss (writeGuard, _mm_shuffle_ps (writeGuard, writeGuard, 0x55)));
    }

    /** Clears the delay line unless it is already clear; the write position stays. */
    void clearDelayLine() noexcept;

    /** The lines are fresh pages of the system's (ZELZeroPages), so an instance that never runs
        a comb mode holds none of them (about 53 kB a comb at 48 kHz). This makes the pages
        before a comb mode first writes them, so that the audio thread does not wait for them.
        Not on the audio thread. */
    void prefaultLine() const noexcept;

    /** Where the lines' memory is, and its size in bytes (both lines). */
    const void* getLineMemory() const noexcept { return mLines.get(); }
    size_t getLineBytes() const noexcept { return 2 * mLineValues * sizeof (float); }

    /** The comb's own factor at a frequency for a delay of d samples and a loop response. */
    std::complex<float> getCombTerm (float frequency, float delaySamples, std::complex<float> loopResponse) const noexcept;

    /** The input gain factor that a compensation in dB gives for a feedback factor. */
    static float compensationFactor (float compensationDb, float feedback) noexcept;

    int getDelayLength() const noexcept { return mDelayLength; }
    bool isFeedForward() const noexcept { return mFeedForward; }
    float getFeedback() const noexcept { return mFeedback; }
    float getInputGain() const noexcept { return mInputGain; }
    float getDelayLeft() const noexcept { return mDelayLeft; }
    float getDelayRight() const noexcept { return mDelayRight; }
    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }

    /** True when a NaN or an infinity was written into the delay line since it was last
        cleared (the values are checked as they are written, not by scanning the line). */
    bool hasNonFiniteState() const noexcept { return ! (mWriteGuard == 0.0f); }

    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        for (int i = 0; i < mDelayLength; ++i)
        {
            visitor ((double) mKernel.leftLine[i]);
            visitor ((double) mKernel.rightLine[i]);
        }
    }

    /** Copies what the response needs (feedback, gain, delays, flavour), not the delay line. */
    void copyResponseStateFrom (const ZELSimpleCombFilter& other) noexcept;

private:
    void advanceRamps() noexcept;
    void updateKernel() noexcept;
    bool isRampingAny() const noexcept;
    float boundedDelay (float delay) const noexcept;

    bool mSmoothingOn = true;
    bool mChanged = true;
    ZELZeroPages mLines; // left line, then right line, mLineValues each
    size_t mLineValues = 0;
    Kernel mKernel;
    int mDelayLength = 0;
    float mFeedback = 0.0f;
    float mInputGain = 1.0f;
    float mDelayLeft = 2.0f;
    float mDelayRight = 2.0f;
    bool mFeedForward = false;
    bool mLineClear = true;
    float mWriteGuard = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ZELSimpleCombFilter)
};
