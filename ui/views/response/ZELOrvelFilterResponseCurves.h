#pragma once

#include "dsp/filter/ZELOrvelFilterDisplayHandover.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <complex>
#include <vector>

/** The response display's two curves: the left and right magnitude response of a snapshot of the
    filter node, with its dry/wet mix and, while the low band is split off, its crossover, sampled
    on a grid of the display's logarithmic frequency axis and turned into paths in pixels.

    The curves are recomputed only when what they show changed: the dry/wet amount, the low band
    switched on or off, or the filter's or the crossover's response. The response is compared at a
    few probe frequencies, exactly, which every engine's change of coefficients, delays or mode
    reaches; a filter standing still costs those few evaluations per frame.

    Message thread only (the display's frame update). */
class ZELOrvelFilterResponseCurves
{
public:
    using Snapshot = ZELOrvelFilterDisplayHandover::Snapshot;

    /** Grid points per pixel at the low and at the high end of the axis. */
    struct Density
    {
        float low = 0.0f;
        float high = 0.0f;

        bool operator== (const Density& other) const noexcept { return low == other.low && high == other.high; }
        bool operator!= (const Density& other) const noexcept { return ! operator== (other); }
    };

    struct GridPoint
    {
        float x;
        float frequency;
    };

    /** Combs (narrow peaks) 4 to 8 points per pixel, phasers 2 to 4, the others 1 to 4. */
    static Density densityForMode (int filterMode) noexcept;

    /** The grid of a display `width` pixels wide: from x = 0 while x <= width, 1 / d pixels apart
        with d sliding from density.low to density.high along the axis. Empty below 1 pixel. */
    static void buildGrid (std::vector<GridPoint>& grid, float width, Density density);

    /** Magnitudes of the left and right response of a snapshot at a frequency (Hz), mixed as the
        node mixes: on magnitudes with the low band bypassed, in complex form with the phase-matched
        dry path while the low band is split off. */
    static void evaluate (const Snapshot& snapshot, float frequency, float& left, float& right) noexcept;

    ZELOrvelFilterResponseCurves();

    /** Brings the curves up to date with the snapshot for a display of width x height. Returns
        true when the responses were evaluated again (a change, a new grid or no curve yet). */
    bool update (const Snapshot& snapshot, float width, float height);

    /** Forgets the curves: the next update evaluates again. */
    void clear();

    const juce::Path& getLeftPath() const noexcept { return mLeftPath; }
    const juce::Path& getRightPath() const noexcept { return mRightPath; }

    /** Whether both channels' curves are the same (a mono response). */
    bool channelsEqual() const noexcept { return mChannelsEqual; }

    const std::vector<GridPoint>& getGrid() const noexcept { return mGrid; }
    const std::vector<float>& getLeftMagnitudes() const noexcept { return mLeftMagnitudes; }
    const std::vector<float>& getRightMagnitudes() const noexcept { return mRightMagnitudes; }
    Density getGridDensity() const noexcept { return mGridDensity; }

    /** How often the responses were evaluated over the whole grid (tests, benchmarks). */
    int getRecomputeCount() const noexcept { return mRecomputeCount; }

    /** Changes whenever the paths do (built again, or cleared). */
    int getPathsVersion() const noexcept { return mPathsVersion; }

private:
    static constexpr int numProbes = 8;

    /** What the curves depend on, read exactly, so that any change shows. */
    struct Fingerprint
    {
        std::array<std::complex<float>, 2 * numProbes> filter {};
        std::array<std::complex<float>, 3 * numProbes> crossover {};
        float dryWet = -1.0f;
        int mode = -1;
        int numCrossoversUsed = -1;
        bool lowBandActive = false;

        /** Bitwise, so that a NaN response does not count as a change in every frame. */
        bool sameAs (const Fingerprint& other) const noexcept;
    };

    static Fingerprint fingerprintOf (const Snapshot& snapshot) noexcept;
    void buildPaths (float height);

    std::vector<GridPoint> mGrid;
    std::vector<float> mLeftMagnitudes;
    std::vector<float> mRightMagnitudes;
    Density mGridDensity;
    float mGridWidth = 0.0f;
    float mPathHeight = -1.0f;
    Fingerprint mFingerprint;
    bool mHasCurves = false;
    bool mChannelsEqual = true;
    juce::Path mLeftPath;
    juce::Path mRightPath;
    int mRecomputeCount = 0;
    int mPathsVersion = 0;
};
