#pragma once

#include "platform/ZELPffft.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

/** Real-input FFT of a power-of-two size over pffft set-ups shared by size across the process. */
class ZELFFT
{
public:
    /** One set-up for one size, released with its last user (the pool keeps one per size). */
    class ZELFFTSetup
    {
    public:
        explicit ZELFFTSetup (int size);
        ~ZELFFTSetup();

        int getSize() const noexcept { return mSize; }
        PFFFT_Setup* getHandle() const noexcept { return mHandle; }

    private:
        int mSize;
        PFFFT_Setup* mHandle;

        ZELFFTSetup (const ZELFFTSetup&) = delete;
        ZELFFTSetup& operator= (const ZELFFTSetup&) = delete;
    };

    /** The process-wide pool: one set-up per size, created on first use, kept to process exit. */
    class ZELGlobalFFTSetupPool
    {
    public:
        static ZELGlobalFFTSetupPool& getInstance();

        std::shared_ptr<ZELFFTSetup> getSetup (int size);

    private:
        std::map<int, std::shared_ptr<ZELFFTSetup>> mSetups;
        std::mutex mMutex;
    };

    explicit ZELFFT (int order);

    /** In place on size floats: pffft's ordered real layout out. */
    void performForwardTransform (float* data) noexcept;

    int getOrder() const noexcept { return mOrder; }
    int getSize() const noexcept { return mSize; }
    const std::shared_ptr<ZELFFTSetup>& getSetup() const noexcept { return mSetup; }

private:
    struct AlignedFree
    {
        void operator() (float* p) const noexcept { pffft_aligned_free (p); }
    };

    int mOrder;
    int mSize;
    // Above the transform's stack space: its complex bins (size + 2 floats), so that a
    // transform never allocates.
    std::unique_ptr<float, AlignedFree> mWork;
    std::shared_ptr<ZELFFTSetup> mSetup;
};

/** The analyser's two transform buffers, 16-byte aligned (or better). */
class ZELFFTBuffer
{
public:
    explicit ZELFFTBuffer (int size);
    ~ZELFFTBuffer();

    float* getFirst() noexcept { return mFirst; }
    float* getSecond() noexcept { return mSecond; }
    int getSize() const noexcept { return mSize; }

private:
    int mSize;
    float* mFirst;
    float* mSecond;

    ZELFFTBuffer (const ZELFFTBuffer&) = delete;
    ZELFFTBuffer& operator= (const ZELFFTBuffer&) = delete;
};

/** A per-bin magnitude tilt of a slope in dB per octave, 0 dB at a pivot frequency. */
class ZELSpectralSlope
{
public:
    void setBinCount (int bins) noexcept { mBinCount = bins; }

    /** Rebuilds the gains when slope (clamped to -60..60), pivot, rate or bin count changed;
        a slope of 0 (or no bins) empties the table, meaning no tilt. */
    void setSlopeDBOct (float slopeDbPerOctave, float pivotHz, double sampleRate);

    const std::vector<float>& getGains() const noexcept { return mGains; }
    float getSlope() const noexcept { return mSlope; }

private:
    std::vector<float> mGains;
    double mSampleRate = 0.0;
    float mSlope = 0.0f;
    float mPivot = 0.0f;
    int mBinCount = 0;
};
