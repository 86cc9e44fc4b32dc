/*
 * Samples a filter snapshot's left and right magnitude response on a grid of the display's
 * logarithmic axis and turns it into two paths in pixels. update does the gating: it builds a new
 * grid when the mode's density or the width changes. It then compares a fingerprint of the
 * responses at eight probe frequencies with the last one, and only on a difference evaluates every
 * grid point and rebuilds the paths. A change of height alone rebuilds just the paths. Every
 * rebuild or clear bumps the paths version, which the display's cached shapes and images compare
 * against.
 */
#include "ui/views/response/ZELOrvelFilterResponseCurves.h"

#include "ui/views/response/ZELOrvelFilterResponseAxes.h"

#include <cmath>
#include <cstring>

namespace Axes = ZELOrvelFilterResponseAxes;

namespace
{
/** Spread over the axis, away from round numbers where a design may sit exactly on a zero. */
constexpr float probeFrequencies[] = { 31.7f, 97.3f, 301.9f, 911.3f, 2803.7f, 6007.1f, 11003.9f, 17011.3f };

using Complex = std::complex<float>;

/** The low-band split's response and its phase-matched dry path for one channel, one crossover:
    the low band passes the engine by, the high band goes through it. */
Complex splitResponse (Complex lowPass, Complex highPass, Complex allPass, Complex engine, float mix) noexcept
{
    // In complex form, so the crossover bands' phases add as the node's signals do; at mix 0.5 the
    // result is half the split sum plus half the all-pass dry path.
    const Complex wet = lowPass + highPass * engine;
    return mix * wet + (1.0f - mix) * allPass;
}
} // namespace

ZELOrvelFilterResponseCurves::Density ZELOrvelFilterResponseCurves::densityForMode (int filterMode) noexcept
{
    switch (ZELFilterModes::familyOf (filterMode))
    {
        case ZELFilterModes::Family::Comb: return { 4.0f, 8.0f };
        case ZELFilterModes::Family::Phaser: return { 2.0f, 4.0f };
        // Basic and Morph fall through to the default density.
        case ZELFilterModes::Family::Basic:
        case ZELFilterModes::Family::Morph: break;
    }

    return { 1.0f, 4.0f };
}

void ZELOrvelFilterResponseCurves::buildGrid (std::vector<GridPoint>& grid, float width, Density density)
{
    grid.clear();

    if (! (width >= 1.0f) || ! (density.low > 0.0f) || ! (density.high > 0.0f))
        return;

    const double w = width;

    // x advances by 1 / d. With density { 1, 4 }, points sit 1 pixel apart at the left edge and
    // 0.25 apart at the right. t is the same fraction frequencyForX uses, so each point's
    // frequency lies at its x on the axis. The last point is at or before the width.
    for (double x = 0.0; x <= w;)
    {
        const double t = (std::pow (1000.0, x / w) - 1.0) / 999.0;
        grid.push_back ({ (float) x, (float) (Axes::minHz + (Axes::maxHz - Axes::minHz) * t) });

        // Equal ends skip the interpolation, so a constant density steps by exactly 1 / low.
        const double d = density.high == density.low ? (double) density.low
                                                     : (double) density.low + t * (double) (density.high - density.low);
        x += 1.0 / d;
    }
}

void ZELOrvelFilterResponseCurves::evaluate (const Snapshot& snapshot, float frequency, float& left, float& right) noexcept
{
    Complex l, r;
    snapshot.filter->getComplexResponseForFrequency (frequency, l, r);
    const float mix = juce::jlimit (0.0f, 1.0f, snapshot.dryWet);

    // A split with no crossover in use is treated as bypassed, matching fingerprintOf, which
    // records no crossover in that case.
    if (! snapshot.lowBandActive || snapshot.numCrossoversUsed < 1)
    {
        // Bypassed: the node mixes the dry signal with the filtered one; the display mixes their
        // magnitudes (a deep notch at half mix shows as -6 dB).
        left = mix * std::abs (l) + (1.0f - mix);
        right = mix * std::abs (r) + (1.0f - mix);
        return;
    }

    const auto& crossover = snapshot.crossover;
    Complex lowL, lowR, highL, highR, allL, allR;
    crossover.lowPass.getComplexResponseForFrequency (frequency, lowL, lowR);
    crossover.highPass.getComplexResponseForFrequency (frequency, highL, highR);
    crossover.allPassB.getComplexResponseForFrequency (frequency, allL, allR);

    // Magnitude of the mixed complex sum, not a mix of magnitudes: the two paths can cancel.
    left = std::abs (splitResponse (lowL, highL, allL, l, mix));
    right = std::abs (splitResponse (lowR, highR, allR, r, mix));
}

ZELOrvelFilterResponseCurves::ZELOrvelFilterResponseCurves()
{
    mLeftPath.setUsingNonZeroWinding (true);
    mRightPath.setUsingNonZeroWinding (true);
}

bool ZELOrvelFilterResponseCurves::Fingerprint::sameAs (const Fingerprint& other) const noexcept
{
    // Compared by bits, so a -0 and a +0 differ here.
    return std::memcmp (filter.data(), other.filter.data(), sizeof (filter)) == 0
        && std::memcmp (crossover.data(), other.crossover.data(), sizeof (crossover)) == 0
        && std::memcmp (&dryWet, &other.dryWet, sizeof (dryWet)) == 0
        && mode == other.mode && numCrossoversUsed == other.numCrossoversUsed && lowBandActive == other.lowBandActive;
}

ZELOrvelFilterResponseCurves::Fingerprint ZELOrvelFilterResponseCurves::fingerprintOf (const Snapshot& snapshot) noexcept
{
    Fingerprint print;
    print.dryWet = snapshot.dryWet;
    print.mode = snapshot.filter->getEngineState().selectedMode;
    print.lowBandActive = snapshot.lowBandActive;
    // With the low band off the count is 0, so the crossover entries stay zero. A crossover change
    // while bypassed therefore never forces a recompute, which agrees with evaluate ignoring the
    // crossover then.
    print.numCrossoversUsed = snapshot.lowBandActive ? snapshot.numCrossoversUsed : 0;

    for (int i = 0; i < numProbes; ++i)
    {
        const float f = probeFrequencies[i];
        // Left at 2i, right at 2i + 1.
        snapshot.filter->getComplexResponseForFrequency (f, print.filter[(size_t) (2 * i)], print.filter[(size_t) (2 * i + 1)]);

        // Only a crossover in the signal path counts; its right channel equals its left.
        if (print.numCrossoversUsed > 0)
        {
            Complex unused;
            snapshot.crossover.lowPass.getComplexResponseForFrequency (f, print.crossover[(size_t) (3 * i)], unused);
            snapshot.crossover.highPass.getComplexResponseForFrequency (f, print.crossover[(size_t) (3 * i + 1)], unused);
            snapshot.crossover.allPassB.getComplexResponseForFrequency (f, print.crossover[(size_t) (3 * i + 2)], unused);
        }
    }

    return print;
}

void ZELOrvelFilterResponseCurves::clear()
{
    ++mPathsVersion;
    mHasCurves = false;
    mLeftPath.clear();
    mRightPath.clear();
}

bool ZELOrvelFilterResponseCurves::update (const Snapshot& snapshot, float width, float height)
{
    if (! snapshot.valid)
        return false;

    const auto density = densityForMode (snapshot.filter->getEngineState().selectedMode);

    // The magnitudes are resized with the grid, and mHasCurves is reset so that a matching
    // fingerprint cannot skip evaluating the new points.
    if (density != mGridDensity || width != mGridWidth || mGrid.empty())
    {
        mGridDensity = density;
        mGridWidth = width;
        buildGrid (mGrid, width, density);
        mLeftMagnitudes.assign (mGrid.size(), 0.0f);
        mRightMagnitudes.assign (mGrid.size(), 0.0f);
        mHasCurves = false;
    }

    // A width below 1 pixel leaves no grid. clear bumps the version so that the display drops its
    // cached shapes.
    if (mGrid.empty())
    {
        clear();
        return false;
    }

    auto print = fingerprintOf (snapshot);

    // Nothing the curves show changed, so only a new height can alter the paths.
    if (mHasCurves && print.sameAs (mFingerprint))
    {
        if (height != mPathHeight)
            buildPaths (height);

        return false;
    }

    mFingerprint = print;

    for (size_t i = 0; i < mGrid.size(); ++i)
        evaluate (snapshot, mGrid[i].frequency, mLeftMagnitudes[i], mRightMagnitudes[i]);

    ++mRecomputeCount;
    mHasCurves = true;
    buildPaths (height);
    return true;
}

void ZELOrvelFilterResponseCurves::buildPaths (float height)
{
    ++mPathsVersion;
    mPathHeight = height;
    mLeftPath.clear();
    mRightPath.clear();
    // Starts true and drops at the first point whose two magnitudes differ by any bit.
    mChannelsEqual = true;

    if (mGrid.empty())
        return;

    const double h = height;
    auto yOf = [h] (float magnitude) { return (float) Axes::yForDecibels (Axes::decibelsForMagnitude ((double) magnitude), h); };

    mLeftPath.preallocateSpace ((int) mGrid.size() * 3 + 9);
    mRightPath.preallocateSpace ((int) mGrid.size() * 3 + 9);

    // Both start below the bottom-left corner, so that closing them along the bottom fills
    // exactly the area under the curve.
    mLeftPath.startNewSubPath (-5.0f, height + 5.0f);
    mRightPath.startNewSubPath (-5.0f, height + 5.0f);

    for (size_t i = 0; i < mGrid.size(); ++i)
    {
        const float yLeft = yOf (mLeftMagnitudes[i]);
        const bool same = mRightMagnitudes[i] == mLeftMagnitudes[i];
        const float yRight = same ? yLeft : yOf (mRightMagnitudes[i]);
        mChannelsEqual = mChannelsEqual && same;

        // A vertical at x = -5 up to the first level, so the fill's left side stays off the
        // display.
        if (i == 0)
        {
            mLeftPath.lineTo (-5.0f, yLeft);
            mRightPath.lineTo (-5.0f, yRight);
        }

        mLeftPath.lineTo (mGrid[i].x, yLeft);
        mRightPath.lineTo (mGrid[i].x, yRight);
    }
}
