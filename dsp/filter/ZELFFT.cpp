/*
 * Keeps one pffft real set-up per size in a process-wide map guarded by a mutex; each ZELFFT
 * shares its size's set-up and owns a work buffer only for large sizes. ZELFFTBuffer holds two
 * aligned arrays, and ZELSpectralSlope caches a per-bin dB-per-octave gain table.
 */
#include "dsp/filter/ZELFFT.h"

#include "platform/ZELApproximatelyEqual.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZELFFT::ZELFFTSetup::ZELFFTSetup (int size)
    : mSize (size), mHandle (pffft_new_setup (size, PFFFT_REAL))
{
}

ZELFFT::ZELFFTSetup::~ZELFFTSetup()
{
    pffft_destroy_setup (mHandle);
}

ZELFFT::ZELGlobalFFTSetupPool& ZELFFT::ZELGlobalFFTSetupPool::getInstance()
{
    static ZELGlobalFFTSetupPool pool;
    return pool;
}

std::shared_ptr<ZELFFT::ZELFFTSetup> ZELFFT::ZELGlobalFFTSetupPool::getSetup (int size)
{
    std::lock_guard<std::mutex> lock (mMutex);
    // The map's operator[] inserts an empty slot on a size's first request; the lock makes
    // creating and sharing it one step across threads.
    auto& slot = mSetups[size];

    if (slot == nullptr)
        slot = std::make_shared<ZELFFTSetup> (size);

    return slot;
}

ZELFFT::ZELFFT (int order)
    : mOrder (order), mSize (1 << order)
{
    mSetup = ZELGlobalFFTSetupPool::getInstance().getSetup (mSize);

    // At or below the threshold mWork stays null and pffft is passed no work buffer.
    if (mSize > pffftLargestSizeWithoutWork)
        mWork.reset (static_cast<float*> (pffft_aligned_malloc (sizeof (float) * (size_t) (mSize + 2))));
}

void ZELFFT::performForwardTransform (float* data) noexcept
{
    pffft_transform_ordered (mSetup->getHandle(), data, data, mWork.get(), PFFFT_FORWARD);
}

ZELFFTBuffer::ZELFFTBuffer (int size)
    : mSize (size),
      mFirst (static_cast<float*> (pffft_aligned_malloc (sizeof (float) * (size_t) std::max (1, size)))),
      mSecond (static_cast<float*> (pffft_aligned_malloc (sizeof (float) * (size_t) std::max (1, size))))
{
    std::fill (mFirst, mFirst + size, 0.0f);
    std::fill (mSecond, mSecond + size, 0.0f);
}

ZELFFTBuffer::~ZELFFTBuffer()
{
    pffft_aligned_free (mFirst);
    pffft_aligned_free (mSecond);
}

void ZELSpectralSlope::setSlopeDBOct (float slopeDbPerOctave, float pivotHz, double sampleRate)
{
    if (mBinCount < 1)
    {
        mSlope = 0.0f;
        mGains.clear();
        return;
    }

    const float s = std::clamp (slopeDbPerOctave, -60.0f, 60.0f);

    // Rebuilding only when an input changed keeps repeated calls cheap.
    if (approximatelyEqual (s, mSlope) && approximatelyEqual (pivotHz, mPivot)
        && approximatelyEqual (sampleRate, mSampleRate) && (int) mGains.size() == mBinCount)
        return;

    mSlope = s;
    mPivot = pivotHz;
    mSampleRate = sampleRate;

    if (approximatelyEqual (s, 0.0f))
    {
        mSlope = 0.0f;
        mGains.clear();
        return;
    }

    mGains.assign ((size_t) mBinCount, 0.0f);
    // Bin 0 is fixed at unity because log2 (0) has no value.
    mGains[0] = 1.0f;

    // Bins span 0 to Nyquist, so with 512 bins, a 1 kHz pivot and 48 kHz, pivotBin = 512 * 2000 /
    // 48000, about 21.3. Without a pivot, bin 1 is the 0 dB point.
    const double pivotBin = pivotHz > 0.0f ? (double) mBinCount * (2.0 * (double) pivotHz / sampleRate) : 1.0;

    for (int i = 1; i < mBinCount; ++i)
        mGains[(size_t) i] = (float) std::pow (10.0, std::log2 ((double) i / pivotBin) * (double) s * 0.05);
}
