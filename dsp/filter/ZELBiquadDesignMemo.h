#pragma once

#include "dsp/filter/ZELIIRCoefficients.h"


/** The stereo designs of an engine's stages with their shared terms remembered. While values
    glide, every stage designs both channels' coefficients on every sample; stages of one engine
    often glide at the same frequency (and Q), and then their designs share the tangent's terms
    (and the denominator and the feedback coefficients), or the peak designs' sine and cosine
    terms. The memo keeps the last few of these, keyed by the exact bits of the design's inputs
    (sample rate, both channels' frequencies, Q), so a stage whose inputs equal an earlier
    stage's takes the same terms instead of computing them again: the coefficients are exactly
    those of ZELBiquadDesign::design. One memo per engine, used on the audio thread only. */
class ZELBiquadDesignMemo
{
public:
    using D2 = ZELStereoSimd::D2;

    /** design (kind, sampleRate, (left, right), q, gain) for both channels, as
        ZELBiquadDesign::design computes it from the widened inputs. */
    void design (ZELFilterMode kind, float sampleRate, float left, float right, float q, float gain,
                 ZELBiquadTerms<D2>& c) noexcept
    {
        using namespace ZELBiquadDesign;
        const __m128i key = _mm_castps_si128 (_mm_setr_ps (sampleRate, left, right, q));

        switch (kind)
        {
            case LowPass:
            case BandPass:
            case HighPass:
            case Notch:
            case BandPassUnity:
            case AllPass:
                tangentKind (kind, tangentCore (key, sampleRate, left, right, q), D2 ((double) q), c);
                break;

            case Peak:
            case LowShelf:
            case HighShelf:
            {
                const auto& s = peakCore (key, sampleRate, left, right);
                const D2 a = ZELStereoSimd::positiveOrZero (ZELStereoSimd::squareRoot (D2 ((double) gain)));

                if (kind == Peak)
                    peak (s, D2 ((double) q), a, c);
                else
                    shelf (kind == LowShelf, s, D2 ((double) q), a, c);
                break;
            }

            case OnePoleLowPass:
            case OnePoleHighPass:
            case OnePoleAllPass:
                onePole (kind, pi * D2 ((double) left, (double) right) / D2 ((double) sampleRate), c);
                break;

            default:
                break;
        }
    }

private:
    template <typename Value, int Size>
    struct Entries
    {
        __m128i keys[Size];
        Value values[Size];
        int next = 0;
        int used = 0;

        /** The entry whose key's lanes selected by mask (a movemask of 16 bytes) equal key's. */
        int find (__m128i key, int mask) const noexcept
        {
            for (int i = 0; i < used; ++i)
                if ((_mm_movemask_epi8 (_mm_cmpeq_epi32 (key, keys[i])) & mask) == mask)
                    return i;

            return -1;
        }

        int add (__m128i key, const Value& value) noexcept
        {
            const int i = next;
            keys[i] = key;
            values[i] = value;
            next = (next + 1) % Size;
            used = used < Size ? used + 1 : Size;
            return i;
        }
    };

    static constexpr int frequencyLanes = 0x0fff; // sample rate and the two frequencies
    static constexpr int allLanes = 0xffff;       // and the Q

    const ZELBiquadDesign::TangentCore<D2>& tangentCore (__m128i key, float sampleRate, float left, float right, float q) noexcept
    {
        using namespace ZELBiquadDesign;
        int i = mCores.find (key, allLanes);

        if (i < 0)
        {
            int j = mTangents.find (key, frequencyLanes);

            if (j < 0)
                j = mTangents.add (key, TangentTerms<D2> (pi * D2 ((double) left, (double) right) / D2 ((double) sampleRate)));

            i = mCores.add (key, TangentCore<D2> (mTangents.values[j], D2 ((double) q)));
        }

        return mCores.values[i];
    }

    const ZELBiquadDesign::PeakCore<D2>& peakCore (__m128i key, float sampleRate, float left, float right) noexcept
    {
        using namespace ZELBiquadDesign;
        int i = mPeaks.find (key, frequencyLanes);

        if (i < 0)
            i = mPeaks.add (key, PeakCore<D2> (2.0 * pi * ZELStereoSimd::maxOf (D2 (2.0), D2 ((double) left, (double) right))
                                               / D2 ((double) sampleRate)));

        return mPeaks.values[i];
    }

    Entries<ZELBiquadDesign::TangentTerms<D2>, 2> mTangents;
    Entries<ZELBiquadDesign::TangentCore<D2>, 4> mCores;
    Entries<ZELBiquadDesign::PeakCore<D2>, 2> mPeaks;
};
