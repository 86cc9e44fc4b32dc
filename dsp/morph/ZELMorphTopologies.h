#pragma once

#include "dsp/morph/ZELMorphFilter.h"

/** The per-sample topologies of the morph modes, written once for two uses: with Sig a stereo
    Frame and S the stage step, they process audio; with Sig a complex value and S the
    multiplication by a stage's response, they compose the response. A stage in series is
    S (k, S (j, x)); stages in parallel receive the same x. */
namespace ZELMorphTopologies
{
using MF = ZELMorphFilter;

/** Per-sample values a topology may need besides the morph. */
struct Aux
{
    int mode = 0;
    float workingQ = ZELFilterLaws::butterworthQ; // the working Q of the sample (mode 16)
};

/** Group of mode 0: four stages in parallel, three-segment law. */
struct BankOfFourTopology
{
    static constexpr unsigned stageMask = 0x0f;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig y1 = s (1, x);
        const Sig y2 = s (2, x);
        const Sig y3 = s (3, x);
        const Sig y4 = s (4, x);
        return MF::threeSegment (y1, y2, y3, y4, m);
    }
};

/** Group of modes 1 and 2: two banks of four parallel stages in series, each blended by the
    three-segment law. */
struct TwoBanksTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig y1 = s (1, x);
        const Sig y2 = s (2, x);
        const Sig y3 = s (3, x);
        const Sig y4 = s (4, x);
        const Sig b = MF::threeSegment (y1, y2, y3, y4, m);
        const Sig z5 = s (5, b);
        const Sig z6 = s (6, b);
        const Sig z7 = s (7, b);
        const Sig z8 = s (8, b);
        return MF::threeSegment (z5, z6, z7, z8, m);
    }
};

/** Group of modes 3, 4, 28 and 29: four series pairs in parallel, thirds law. */
struct FourPairsInThirdsTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig p1 = s (2, s (1, x));
        const Sig p2 = s (4, s (3, x));
        const Sig p3 = s (6, s (5, x));
        const Sig p4 = s (8, s (7, x));
        return MF::thirds (p1, p2, p3, p4, m);
    }
};
} // namespace ZELMorphTopologies

namespace ZELMorphTopologies
{
/** Bass Morph (5, 6): low-pass, band-pass and high-pass pairs and a notch, thirds law over
    Lp, Lp + Bp, Lp + Hp and the notch. */
struct BassMorphTopology
{
    static constexpr unsigned stageMask = 0x7f;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig lp = s (2, s (1, x));
        const Sig bp = s (4, s (3, x));
        const Sig hp = s (6, s (5, x));
        const Sig nt = s (7, x);
        return MF::thirds (lp, lp + bp, lp + hp, nt, m);
    }
};

/** Shifty (7, 8): the low-pass pair crossfades into the notch-and-peak chain over the first
    half, and a closing low-pass pair follows both. */
struct ShiftyTopology
{
    static constexpr unsigned stageMask = 0x7f;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig lp = s (2, s (1, x));
        const Sig chain = s (5, s (4, s (3, x)));
        const Sig z = MF::lin (lp, chain, 2.0f * m);
        return s (7, s (6, z));
    }
};

/** Transfer (9, 10): thirds law over the low-pass, notch and high-pass pairs and the low-pass
    pair again. */
struct TransferTopology
{
    static constexpr unsigned stageMask = 0x3f;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig lp = s (2, s (1, x));
        const Sig nt = s (4, s (3, x));
        const Sig hp = s (6, s (5, x));
        return MF::thirds (lp, nt, hp, lp, m);
    }
};

/** Scatter (11, 12): four pairs, eased through in thirds. */
struct ScatterTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig a1 = s (2, s (1, x));
        const Sig a2 = s (4, s (3, x));
        const Sig a3 = s (6, s (5, x));
        const Sig a4 = s (8, s (7, x));
        const float t = MF::clampedThirds (m);
        return MF::ease (MF::ease (a1, a2, t), MF::ease (a3, a4, t - 2.0f), t - 1.0f);
    }
};

/** Modes 13 to 15: two pairs summed; the morph acts through the stage settings only. */
struct SummedPairsTopology
{
    static constexpr unsigned stageMask = 0x0f;

    template <typename Sig, typename S>
    static Sig run (Sig x, float, S&& s, const Aux&) noexcept
    {
        return s (2, s (1, x)) + s (4, s (3, x));
    }
};

/** Position in the quarters of the morph: the segment 0..3 and the fraction inside it. */
inline void quarters (float m, int& segment, float& x) noexcept
{
    if (m < 0.25f)
    {
        segment = 0;
        x = 4.0f * m;
    }
    else if (m < 0.5f)
    {
        segment = 1;
        x = 4.0f * (m - 0.25f);
    }
    else if (m < 0.75f)
    {
        segment = 2;
        x = 4.0f * (m - 0.5f);
    }
    else
    {
        segment = 3;
        x = 4.0f * (m - 0.75f);
    }
}

/** A value given at the five vowel points, interpolated in the quarter that holds m. */
inline float vowelValue (const float (&points)[5], int segment, float x) noexcept
{
    return (1.0f - x) * points[segment] + x * points[segment + 1];
}

/** Level points of the formants 2 to 5 of modes 16 and 17 (rows: formant, columns: point). */
struct VowelLevels12
{
    static constexpr float mid[4][5] = {
        { 0.5f, 0.099999994f, 0.25118864f, 0.2818383f, 0.15848932f },
        { 0.025118863f, 0.17782794f, 0.050118722f, 0.07943282f, 0.017782792f },
        { 0.099999994f, 0.009999999f, 0.050118722f, 0.07943282f, 0.009999999f },
        { 0.0031622774f, 0.001584893f, 0.006309573f, 0.0031622774f, 0.0009999999f },
    };

    static constexpr float lowPass[4][5] = {
        { 0.4466836f, 0.3548134f, 0.31622776f, 0.4466836f, 0.31622776f },
        { 0.3548134f, 0.31622776f, 0.3548134f, 0.25118864f, 0.25118864f },
        { 0.3548134f, 0.25118864f, 0.25118864f, 0.31622776f, 0.17782794f },
        { 0.099999994f, 0.12589253f, 0.17782794f, 0.099999994f, 0.12589253f },
    };
};

/** Vowel Mid 12 and Vowel LP 12 (16, 17): five formants in parallel, each stage fed the input
    times the formant's level; mode 16 lifts the levels by its working Q. */
template <bool Mid>
struct Vowel12Topology
{
    static constexpr unsigned stageMask = 0x1f;
    static constexpr bool morphLevels = true; // per-sample formant levels from the morph

    /** The five formant levels at morph m (and the working Q). */
    struct Levels
    {
        float g[5];
    };

    static Levels levelsAt (float m, const Aux& aux) noexcept
    {
        int segment;
        float x;
        quarters (m, segment, x);

        const auto& levels = Mid ? VowelLevels12::mid : VowelLevels12::lowPass;
        const float b = Mid ? (aux.workingQ - 0.707f) * 0.125f / 5.293f : 0.0f;
        Levels l;
        l.g[0] = Mid ? b + (1.0f - b) * ((1.0f - x) + x) : (1.0f - x) + x;

        for (int k = 0; k < 4; ++k)
        {
            const float a = vowelValue (levels[k], segment, x);
            l.g[k + 1] = Mid ? b + (1.0f - b) * a : a;
        }

        return l;
    }

    /** The formants fed the input times their levels, summed. */
    template <typename Sig, typename S>
    static inline Sig runWithLevels (Sig in, const Levels& l, S&& s) noexcept
    {
        Sig out = s (1, l.g[0] * in);
        out = out + s (2, l.g[1] * in);
        out = out + s (3, l.g[2] * in);
        out = out + s (4, l.g[3] * in);
        out = out + s (5, l.g[4] * in);
        return out;
    }

    template <typename Sig, typename S>
    static Sig run (Sig in, float m, S&& s, const Aux& aux) noexcept
    {
        return runWithLevels (in, levelsAt (m, aux), s);
    }
};

/** Level points of the second and third branches of modes 18 to 20. */
struct VowelLevels24
{
    static constexpr float levels[3][2][5] = {
        { { 0.4466836f, 0.3548134f, 0.4466836f, 0.31622776f, 0.31622776f },
          { 0.3548134f, 0.25118864f, 0.17782794f, 0.25118864f, 0.20118864f } },
        { { 0.5f, 0.239526f, 0.217828f, 0.316228f, 0.21828f },
          { 0.398107f, 0.17828f, 0.17828f, 0.251189f, 0.199526f } },
        { { 0.400957f, 0.063096f, 0.1f, 0.354813f, 0.251189f },
          { 0.1f, 0.031623f, 0.015849f, 0.158489f, 0.031623f } },
    };
};

/** Vowel LP 24, Vowel Mid 24 and Vowel Full 24 (Index 0, 1, 2): three pairs in parallel, the
    second and third fed the input times their levels. */
template <int Index>
struct Vowel24Topology
{
    static constexpr unsigned stageMask = 0x3f;
    static constexpr bool morphLevels = true; // per-sample branch levels from the morph

    /** The three branch levels at morph m. */
    struct Levels
    {
        float g1, g2, g3;
    };

    static Levels levelsAt (float m, const Aux&) noexcept
    {
        int segment;
        float x;
        quarters (m, segment, x);

        const auto& levels = VowelLevels24::levels[Index];
        float a2 = vowelValue (levels[0], segment, x);
        float a3 = vowelValue (levels[1], segment, x);

        if constexpr (Index == 2)
        {
            a2 = a2 + a2;
            a3 = a3 * 3.0f;
        }

        return { (1.0f - x) + x, a2 * 0.875f + 0.125f, a3 * 0.75f + 0.25f };
    }

    /** The three pairs fed the input times their levels, summed. */
    template <typename Sig, typename S>
    static inline Sig runWithLevels (Sig in, const Levels& l, S&& s) noexcept
    {
        const Sig first = s (2, s (1, l.g1 * in));
        const Sig second = s (4, s (3, l.g2 * in));
        const Sig third = s (6, s (5, l.g3 * in));
        return (first + second) + third;
    }

    template <typename Sig, typename S>
    static Sig run (Sig in, float m, S&& s, const Aux& aux) noexcept
    {
        return runWithLevels (in, levelsAt (m, aux), s);
    }
};

/** Cycle position of the barber modes: 2m brought into (0, 1] once it passes 1. */
inline float barberCycle (float m) noexcept
{
    const float twice = 2.0f * m;

    if (twice <= 1.0f)
        return twice;

    return twice - (std::ceil (twice) - 1.0f);
}

/** Crossfade of the barber modes: chain B alone at phi 0 and 1, chain A alone at 0.5. */
template <typename Sig>
inline Sig barberBlend (Sig chainA, Sig chainB, float phi) noexcept
{
    if (phi < 0.5f)
        return MF::lin (chainB, chainA, phi + phi);

    return MF::lin (chainA, chainB, (phi + phi) - 1.0f);
}

/** Barber (21): two interleaved chains of notches and peaks, crossfaded around the cycle. */
struct BarberTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig a1 = s (1, x);
        const Sig b1 = s (2, x);
        const Sig a2 = s (3, a1);
        const Sig b2 = s (4, b1);
        const Sig a3 = s (5, a2);
        const Sig b3 = s (6, b2);
        const Sig chainA = s (7, a3);
        const Sig chainB = s (8, b3);
        return barberBlend (chainA, chainB, barberCycle (m));
    }
};

/** LP Barber (22): two chains of four stages, crossfaded around the cycle. */
struct LPBarberTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig chainA = s (4, s (3, s (2, s (1, x))));
        const Sig chainB = s (8, s (7, s (6, s (5, x))));
        return barberBlend (chainA, chainB, barberCycle (m));
    }
};

/** Flutter (23): the chains of LP Barber crossfaded by the morph itself. */
struct FlutterTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig chainA = s (4, s (3, s (2, s (1, x))));
        const Sig chainB = s (8, s (7, s (6, s (5, x))));

        if (m < 0.5f)
            return MF::lin (chainB, chainA, 2.0f * m);

        return MF::lin (chainA, chainB, 2.0f * m - 1.0f);
    }
};

/** Snarl, Howl and Series (24 to 26): seven stages in series. */
struct SevenInSeriesTopology
{
    static constexpr unsigned stageMask = 0x7f;

    template <typename Sig, typename S>
    static Sig run (Sig x, float, S&& s, const Aux&) noexcept
    {
        return s (7, s (6, s (5, s (4, s (3, s (2, s (1, x)))))));
    }
};

/** Mode 27: the low-pass pair always, plus band-pass pairs faded through in thirds. */
struct LowPassAndBandPairsTopology
{
    static constexpr unsigned stageMask = 0xff;

    template <typename Sig, typename S>
    static Sig run (Sig x, float m, S&& s, const Aux&) noexcept
    {
        const Sig p1 = s (2, s (1, x));
        const Sig p2 = s (4, s (3, x));
        const Sig p3 = s (6, s (5, x));
        const Sig p4 = s (8, s (7, x));
        Sig t {};

        if (m <= 0.0f)
            t = Sig {};
        else if (m < 0.33333334f)
            t = (3.0f * m) * p2;
        else if (m < 0.6666667f)
            t = MF::lin (p2, p3, 3.0f * m - 1.0f);
        else if (m < 1.0f)
            t = MF::lin (p3, p4, 3.0f * m - 2.0f);
        else
            t = p4;

        return p1 + t;
    }
};
} // namespace ZELMorphTopologies
