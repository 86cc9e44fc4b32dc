#pragma once

#include "dsp/core/ZELIIRCoefficients.h"


/** The stereo designs of an engine's stages with their shared terms remembered. While values
    glide, every stage designs both channels' coefficients on every sample; stages of one engine
    often glide at the same frequency (and Q), and then their designs share the tangent's terms
    (and the denominator and the feedback coefficients), or the peak designs' sine and cosine
    terms. The memo keeps the last of each, keyed by the exact bits of the design's inputs
    (sample rate, both channels' frequencies, Q), so a stage whose inputs equal the previous
    design's takes the same terms instead of computing them again: the coefficients are exactly
    those of ZELBiquadDesign::design. One memo per owner (the comb modes' loop filters; the
    engines' stage runs use ZELStageRunDesigner), used on the audio thread only. */
class ZELBiquadDesignMemo
{
public:
    using D2 = ZELStereoSimd::D2;

    /** design (kind, sampleRate, (left, right), q, gain) for both channels, as
        ZELBiquadDesign::design computes it from the widened inputs. */
    void design (ZELFilterMode kind, float sampleRate, float left, float right, float q, float gain,
                 ZELBiquadTerms<D2>& c) noexcept
    {
        Source source { *this, _mm_castps_si128 (_mm_setr_ps (sampleRate, left, right, q)),
                        { D2 ((double) sampleRate), D2 ((double) left, (double) right), D2 ((double) q) } };
        ZELBiquadDesign::designFrom (kind, source, D2 ((double) q), D2 ((double) gain), c);
    }

private:
    /** The terms of one design, from the memo when its inputs match. */
    struct Source
    {
        ZELBiquadDesignMemo& memo;
        __m128i key;
        ZELBiquadDesign::DirectTerms<D2> direct;

        D2 bilinearX() const noexcept { return direct.bilinearX(); }
        const ZELBiquadDesign::TangentCore<D2>& tangentCore() noexcept { return memo.tangentCore (key, direct); }
        const ZELBiquadDesign::PeakCore<D2>& peakCore() noexcept { return memo.peakCore (key, direct); }
    };

    static bool sameLanes (__m128i a, __m128i b, int mask) noexcept
    {
        return (_mm_movemask_epi8 (_mm_cmpeq_epi32 (a, b)) & mask) == mask;
    }

    static constexpr int frequencyLanes = 0x0fff; // sample rate and the two frequencies
    static constexpr int allLanes = 0xffff;       // and the Q

    const ZELBiquadDesign::TangentCore<D2>& tangentCore (__m128i key, const ZELBiquadDesign::DirectTerms<D2>& direct) noexcept
    {
        using namespace ZELBiquadDesign;

        if (! (mCoreValid && sameLanes (key, mCoreKey, allLanes)))
        {
            if (! (mTangentValid && sameLanes (key, mTangentKey, frequencyLanes)))
            {
                mTangent = TangentTerms<D2> (direct.bilinearX());
                mTangentKey = key;
                mTangentValid = true;
            }

            mCore = TangentCore<D2> (mTangent, direct.q);
            mCoreKey = key;
            mCoreValid = true;
        }

        return mCore;
    }

    const ZELBiquadDesign::PeakCore<D2>& peakCore (__m128i key, const ZELBiquadDesign::DirectTerms<D2>& direct) noexcept
    {
        using namespace ZELBiquadDesign;

        if (! (mPeakValid && sameLanes (key, mPeakKey, frequencyLanes)))
        {
            mPeak = direct.peakCore();
            mPeakKey = key;
            mPeakValid = true;
        }

        return mPeak;
    }

    // The last design's shared terms and the inputs they were computed from.
    ZELBiquadDesign::TangentTerms<D2> mTangent;
    ZELBiquadDesign::TangentCore<D2> mCore;
    ZELBiquadDesign::PeakCore<D2> mPeak;
    __m128i mTangentKey = _mm_setzero_si128();
    __m128i mCoreKey = _mm_setzero_si128();
    __m128i mPeakKey = _mm_setzero_si128();
    bool mTangentValid = false;
    bool mCoreValid = false;
    bool mPeakValid = false;
};
