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
    float workingQ = 0.70710677f; // the working Q of the sample (mode 16)
};

/** Group of mode 0: four stages in parallel, three-segment law. */
struct Group0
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
struct Group1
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
struct Group3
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
