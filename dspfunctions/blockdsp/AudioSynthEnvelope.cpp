/*
 * Envelope and Amp. Envelope keeps nseg + 1 segments, the last being the stop. Event only counts
 * requests; each Update first replays the pending ones, then fills the block stretch by stretch,
 * entering next[active] from the last output when a segment's count runs out. Entering a segment
 * computes its duration, its velocity-scaled level and the coefficients of one of six curves. Amp
 * smooths a state s whose taper power is the gain, and re-expresses s when the taper changes so
 * the gain stays put.
 */
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/AudioSynthShared.h"

#include <algorithm>
#include <cmath>

namespace zdsp
{
using namespace synthdetail;

//==============================================================================================
// Envelope

namespace
{
constexpr int forever = INT32_MAX;
} // namespace

Envelope::Envelope (float tmax, float tmin, int count)
    : release (0), velocitySensitivity (0.0f), eventType (0), eventCount (0), eventSeen (0),
      remaining (forever), last (0.0f), a (0.0f), b (0.0f), cc (0.0f), x (0.0f), dx (0.0f)
{
    // At least three segments plus entry nseg, which starts as shape 5 with level and time 0 and
    // which every next and release name at first: the stop, a one-pole decay to zero.
    nseg = std::max (3, std::min (count, INT32_MAX - 1));
    const auto entries = (std::size_t) nseg + 1;
    shape = new int[entries];
    next = new int[entries];
    level = new float[entries]();
    time = new float[entries]();
    timeMod = new float[entries]();
    std::fill (shape, shape + entries, 5);
    std::fill (next, next + entries, nseg);
    release = nseg;
    active = nseg;

    const float lo = clampTo (tmin, 1.0f, 500000.0f);
    const float hi = clampTo (tmax, 1.0f, 500000.0f);
    rootTmin = std::sqrt (lo);
    halfLogRatio = 0.5f * std::log (hi / lo);
}

Envelope::~Envelope()
{
    delete[] timeMod;
    delete[] time;
    delete[] level;
    delete[] next;
    delete[] shape;
}

void Envelope::Event (int type)
{
    eventType = type;
    ++eventCount;
}

void Envelope::SetParam (int what, float value, int segment)
{
    // Velocity sensitivity and the release segment are not per segment, so only the other
    // parameters need a valid segment index.
    const bool named = what == 3 || what == 6;
    if (! named && (segment < 0 || segment >= nseg))
        return;
    switch (what)
    {
        case 0: time[segment] = clamp01 (value); break;
        case 1: timeMod[segment] = clampTo (value, -1.0f, 1.0f); break;
        case 2: level[segment] = clampTo (value, -1.0f, 1.0f); break;
        case 3: velocitySensitivity = clamp01 (value); break;
        case 4: shape[segment] = (int) roundedWithin (value, 0, 5); break;
        case 5:
            next[segment] = (int) roundedWithin (value, 0, nseg);
            Event (2);
            break;
        case 6:
            release = (int) roundedWithin (value, 0, nseg);
            Event (2);
            break;
        default: break;
    }
}

void Envelope::Preset (int preset)
{
    struct Setting
    {
        int what;
        float value;
        int segment;
    };
    // 0: an attack, a one-pole decay towards level[1] that holds there, a one-pole release to
    // 0. 1: attack, linear decay, sustain, release (segment 3, when it exists), levels kept.
    // Written through SetParam's rules, so both post stop events.
    static constexpr Setting attackDecayRelease[] = {
        { 5, 1, 0 }, { 4, 2, 0 }, { 2, 1, 0 }, { 5, 2, 1 }, { 4, 5, 1 }, { 6, 2, 0 }, { 5, 2, 2 }, { 4, 5, 2 }, { 2, 0, 2 }
    };
    static constexpr Setting attackDecaySustainRelease[] = {
        { 5, 1, 0 }, { 4, 2, 0 }, { 5, 2, 1 }, { 4, 3, 1 }, { 5, 3, 2 }, { 4, 5, 2 }, { 6, 3, 0 }, { 5, 3, 3 }, { 4, 5, 3 }
    };
    if (preset == 0)
        for (const auto& setting : attackDecayRelease)
            SetParam (setting.what, setting.value, setting.segment);
    else if (preset == 1)
        for (const auto& setting : attackDecaySustainRelease)
            SetParam (setting.what, setting.value, setting.segment); // segment 3 only if nseg >= 4
}

void Envelope::SetSegment (int segment, float from, float tmod, float velocity)
{
    if (segment < 0 || segment > nseg)
        return; // five arrays of nseg + 1 entries
    active = segment;
    const float l = clamp01 (tmod * timeMod[segment] + time[segment]);
    // Example from the formula below: tmin 10, tmax 1000 and a time control of 0.5 give 10 *
    // 100^0.5 = 100 samples.
    const float root = rootTmin * E32 (l * halfLogRatio);
    const float T = (float) roundedWithin (root * root, 1, forever); // tmin (tmax/tmin)^l samples
    remaining = (int) T;
    const int s = shape[segment];
    if (s > 5)
        return;
    // Example: level 1, sensitivity 0.5 and velocity 0.2 give L = 1 - 0.8 * 0.5 = 0.6; velocity 1
    // gives the full level.
    const float L = level[segment] * (1.0f - (1.0f - clamp01 (velocity)) * velocitySensitivity);

    const float previousX = x; // the curve variable the previous segment left
    x = 0.0f;
    // Shapes 0, 1, 2 and 4 run a curve variable x from 0 to 1 in T steps and give from at x = 0
    // and L at x = 1: 0 starts flat, 1 ends flat (from 0 to 1 it is 2x - x^2, 0.75 midway), 4 is
    // flat at both ends; shape 3 ramps the output itself.
    dx = 1.0f / T;
    switch (s)
    {
        case 0: a = from; b = L - from; break;
        case 1: a = from; cc = from - L; b = -2.0f * cc; break;
        case 2: a = from; cc = (2.0f / 3.0f) * (from - L); b = -2.5f * cc; break;
        case 3: x = from; dx = (L - from) / T; break;
        case 4: a = from; cc = 2.0f * (from - L); b = -1.5f * cc; break;
        default:
            break;
    }
    if (s == 5)
    {
        // Shape 5 is the one-pole x = b x + a, whose fixed point is L with a time constant of T
        // samples.
        b = 1.0f - 1.0f / T;
        if (std::fabs (L) > 1e-5f)
        {
            a = L / T;
            remaining = forever; // approaches L and stays
            x = from;
        }
        else
        {
            // For shapes 0, 1, 2 and 4 the previousX tested below is their curve position, not
            // their output.
            a = 0.0f;
            // A decay to zero that hands over after twelve time constants, unless there is
            // nothing left to decay.
            if (std::fabs (previousX) > 1e-5f)
            {
                // Twelve time constants leave about e^-12, some 6e-6, of the starting value before
                // the successor takes over.
                remaining = (int) std::min<int64_t> (12 * (int64_t) T, forever);
                x = from;
            }
            else
            {
                remaining = forever;
                x = 0.0f;
            }
        }
    }
}

void Envelope::Update (float* out, int n, float tmod, float velocity)
{
    // Each pending event is replayed with the type of the last Event call, so a start then a
    // release before one Update enters the release segment twice; this runs even when n <= 0.
    while (eventSeen != eventCount)
    {
        switch (eventType)
        {
            case 0: SetSegment (0, last, tmod, velocity); break;
            case 1: SetSegment (release, last, tmod, velocity); break;
            case 2: SetSegment (nseg, last, tmod, velocity); break;
            default: break;
        }
        ++eventSeen;
    }
    if (n <= 0 || out == nullptr)
        return;

    int done = 0;
    while (done < n)
    {
        const int left = n - done;
        // remaining is at least 1 after any SetSegment and after a stretch that did not run out,
        // so m >= 1 and o[m - 1] exists.
        const int m = std::min (remaining, left);
        const int s = shape[active];
        float* o = out + done;
        for (int i = 0; i < m; ++i)
        {
            switch (s)
            {
                case 0: x += dx; o[i] = a + b * x * x; break;
                case 1:
                case 2: x += dx; o[i] = a + b * x + cc * x * x; break;
                case 3: x += dx; o[i] = x; break;
                case 4: x += dx; o[i] = a + b * x * x + cc * x * x * x; break;
                default: x = b * x + a; o[i] = x; break;
            }
        }
        // last carries the output across stretches and blocks, so an event or a successor starts
        // from the value just produced.
        last = o[m - 1];
        done += m;
        const bool ranOut = remaining <= left;
        remaining -= m;
        if (ranOut)
            SetSegment (next[active], last, tmod, velocity);
    }
}

//==============================================================================================
// Amp

Amp::Amp() : taper (0), requested (0), s (0.0f), guardIndex (0)
{
    makeGuardTable (guard);
}

void Amp::SetType (int t)
{
    requested = std::max (0, std::min (t, 2));
}

void Amp::Update (float* d, int n, float c, float gain)
{
    const float* pair = takeGuardPair (guard, guardIndex);
    const float g = gain > 1.0f ? 1.0f : gain; // NaN stays NaN: the taper's floor below

    // Convert the state so that the present gain s^p stays the same under the new taper.
    if (requested != taper)
    {
        const int from = taper, to = requested;
        // Example: s = 0.5 under the quadratic taper is a gain of 0.25; moving to the fourth-power
        // taper makes it sqrt 0.5, about 0.707, whose fourth power is again 0.25.
        if (from == 2 && to == 1)
            s = s * s;
        else if (from == 2 && to == 0)
            s = (s * s) * (s * s);
        else if (from == 1 && to == 2)
            s = std::sqrt (std::fabs (s));
        else if (from == 1 && to == 0)
            s = s * s;
        else if (from == 0 && to == 2)
            s = std::sqrt (std::sqrt (std::fabs (s)));
        else
            s = std::sqrt (std::fabs (s));
        taper = requested;
    }
    if (n <= 0 || d == nullptr)
        return;

    // The lower limits all stand for a gain of 1e-8; a NaN gain counts as the lower limit.
    static constexpr float floors[3] = { 1e-8f, 1e-4f, 0.01f };
    const float target = g >= floors[taper] ? g : floors[taper];
    // s moves by the same step each sample, so the gain follows the taper's curve between the
    // present and target values, not a straight line.
    const float step = (float) ((target - s) * smoothing (c, n));
    for (int k = 0; k < n; ++k)
    {
        s += step;
        float p = s;
        if (taper >= 1)
            p = s * s;
        if (taper == 2)
            p = p * p;
        d[k] = p * d[k] + pair[k & 1];
    }
}
} // namespace zdsp
