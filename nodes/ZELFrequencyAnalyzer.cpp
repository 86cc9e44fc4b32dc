#include "nodes/ZELFrequencyAnalyzer.h"

#include "platform/ZELVectorOps.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#if defined(__SSE__) || defined(_M_X64)
#include <immintrin.h>
#endif

//==============================================================================
ZELFrequencyAnalyzer::ZELFrequencyAnalyzerFIFO::ZELFrequencyAnalyzerFIFO (ZELFrequencyAnalyzer& owner, int overlapCount,
                                                                         int windowLength, int fftSize)
    : mOwner (owner),
      mOverlap (overlapCount),
      mWindowLength (windowLength),
      mFFTSize (fftSize),
      mHop (juce::jmax (1, windowLength / overlapCount)),
      mWorkSize (2 * fftSize),
      mCapacity (2 * fftSize + overlapCount * juce::jmax (1, windowLength / overlapCount)),
      mRing (2, (mCapacity + 3) / 4 * 4),
      mWork (2 * fftSize)
{
    mRing.clear();
}

int ZELFrequencyAnalyzer::ZELFrequencyAnalyzerFIFO::getNumAvailable() const noexcept
{
    int available = mWriteIndex.load (std::memory_order_acquire) - mReadIndex.load (std::memory_order_acquire);

    if (available < 0)
        available += mCapacity;

    return available;
}

namespace
{
/** The magnitudes of count complex values (re, im pairs) into the first count floats: four at
    a time where the processor has vector square roots, the same values as one at a time. A
    plain square root: hypot's guard against overflow costs several times as much, and a square
    overflows only past 1e19, where the level is clamped to the top either way. */
void magnitudesInPlace (float* data, int count) noexcept
{
    int bin = 0;

#if defined(__SSE__) || defined(_M_X64)
    // Each step reads the pairs of bins bin .. bin + 3 before it writes bins bin .. bin + 3,
    // which lie at or before the pairs read: in place is safe.
    for (; bin + 4 <= count; bin += 4)
    {
        const auto first = _mm_loadu_ps (data + 2 * bin), second = _mm_loadu_ps (data + 2 * bin + 4);
        const auto re = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        const auto im = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
        _mm_storeu_ps (data + bin, _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im))));
    }
#endif

    for (; bin < count; ++bin)
    {
        const float re = data[2 * bin], im = data[2 * bin + 1];
        data[bin] = std::sqrt (re * re + im * im);
    }
}

/** Whether both channels hold nothing but zeros. */
bool isSilentBlock (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (left[i] != 0.0f || right[i] != 0.0f)
            return false;

    return true;
}
} // namespace

bool ZELFrequencyAnalyzer::ZELFrequencyAnalyzerFIFO::processBlock (const float* left, const float* right, int numSamples) noexcept
{
    const int read = mReadIndex.load (std::memory_order_acquire);
    const int write = mWriteIndex.load (std::memory_order_relaxed);

    int free = read - write;

    if (write >= read)
        free += mCapacity;

    // One slot always stays empty, so a full ring cannot look empty.
    const int n = juce::jmin (numSamples, free - 1);

    if (n > 0)
    {
        const int first = juce::jmin (n, mCapacity - write);
        const int second = n - first;

        for (int channel = 0; channel < 2; ++channel)
        {
            const float* source = channel == 0 ? left : right;
            float* ring = mRing.getWritePointer (channel);
            std::copy (source, source + first, ring + write);

            if (second > 0)
                std::copy (source + first, source + n, ring);
        }

        mRingIsClear.store (false, std::memory_order_relaxed);
        mWriteIndex.store ((write + n) % mCapacity, std::memory_order_release);
    }

    const int available = getNumAvailable();

    if (available < mWindowLength)
        return false;

    const bool changesNothing = mOwner.mOutlineAtFloor.load (std::memory_order_relaxed) && isSilentBlock (left, right, numSamples);

    if (changesNothing && available < mCapacity - mCapacity / 4)
        return false;

    mOwner.mWake.signal();
    return true;
}

void ZELFrequencyAnalyzer::ZELFrequencyAnalyzerFIFO::readWindow() noexcept
{
    const int read = mReadIndex.load (std::memory_order_relaxed);
    const int first = juce::jmin (mWindowLength, mCapacity - read);
    const int second = mWindowLength - first;

    for (int channel = 0; channel < 2; ++channel)
    {
        float* work = getWorkChannel (channel);

        if (mRingIsClear.load (std::memory_order_relaxed))
        {
            ZELVectorOps::clear (work, mWindowLength);
            continue;
        }

        const float* ring = mRing.getReadPointer (channel);
        std::copy (ring + read, ring + read + first, work);

        if (second > 0)
            std::copy (ring, ring + second, work + first);
    }

    mWorkIsClear = mRingIsClear.load (std::memory_order_relaxed);
    mReadIndex.store ((read + mHop) % mCapacity, std::memory_order_release);
}

void ZELFrequencyAnalyzer::ZELFrequencyAnalyzerFIFO::reset() noexcept
{
    if (! mRingIsClear.load())
        mRing.clear();

    if (! mWorkIsClear)
    {
        ZELVectorOps::clear (mWork.getFirst(), mWorkSize);
        ZELVectorOps::clear (mWork.getSecond(), mWorkSize);
    }

    mRingIsClear.store (true);
    mWorkIsClear = true;
    mReadIndex.store (0);
    mWriteIndex.store (0);
}

//==============================================================================
ZELFrequencyAnalyzer::ZELFrequencyAnalyzer (ZELProcessorInterface* processorInterface)
    : juce::Thread ("Analyzer"),
      ZELProcessorAccess (processorInterface)
{
    // The analysis (ring, window, transform: a few hundred kilobytes) is built when a display
    // first shows it: most instances never open an editor.
    mSlope.setSlopeDBOct (mSlopeDbPerOctave, mSlopePivot, mSlopeSampleRate);
    addListener (this);
}

ZELFrequencyAnalyzer::~ZELFrequencyAnalyzer()
{
    blockFeed();
    stopThread (1000);
    removeListener (this);
}

void ZELFrequencyAnalyzer::exitSignalSent()
{
    mWake.signal();
}

void ZELFrequencyAnalyzer::setUp()
{
    mWindowLength = juce::jmax (2, juce::roundToInt (mSampleRate * windowDuration));

    mFFTSize = juce::nextPowerOfTwo (mWindowLength);
    mFFTOrder = juce::findHighestSetBit ((juce::uint32) mFFTSize);

    mFIFO = std::make_unique<ZELFrequencyAnalyzerFIFO> (*this, overlap, mWindowLength, mFFTSize);

    // Hann window scaled to a mean of 1.
    mWindow.assign ((size_t) mWindowLength, 0.0f);
    double sum = 0.0;

    for (int i = 0; i < mWindowLength; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / (double) (mWindowLength - 1));
        mWindow[(size_t) i] = (float) w;
        sum += w;
    }

    const float scale = sum > 0.0 ? (float) ((double) mWindowLength / sum) : 1.0f;

    for (auto& w : mWindow)
        w *= scale;

    mFFT = std::make_unique<ZELFFT> (mFFTOrder);

    mSlope.setBinCount (mFFTSize / 2 + 1);
    mSlope.setSlopeDBOct (mSlopeDbPerOctave, mSlopePivot, mSlopeSampleRate);

    mBinsShown = juce::jmin (mFFTSize / 2, (int) std::ceil (mMaxFrequency / (mSampleRate / mFFTSize)));

    const std::lock_guard<std::recursive_mutex> peakLock (mPeakLock);
    updateXPositions();
    mPeaks.assign ((size_t) mBinsShown, 0.0f);
}

void ZELFrequencyAnalyzer::prepareToPlay (double sampleRate)
{
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return;

    // Nothing may read or write the analysis while it is rebuilt.
    jassert (! isThreadRunning());
    blockFeed();

    if (sampleRate != mSampleRate || ! isSetUp())
    {
        mSampleRate = sampleRate;
        setUp();
    }

    mSlope.setSlopeDBOct (mSlopeDbPerOctave, mSlopePivot, mSampleRate);
    mFIFO->reset();
    mWantedSampleRate.store (sampleRate);

    if (mRunning.load())
        allowFeed();
}

void ZELFrequencyAnalyzer::setHzRange (float minHz, float maxHz, float decades)
{
    const std::lock_guard<std::recursive_mutex> peakLock (mPeakLock);

    mMinFrequency = minHz;
    mMaxFrequency = maxHz;
    mAxisDecades = decades;

    // The set-up lays the axis out for the range.
    if (! isSetUp())
        return;

    const int bins = juce::jmin (mFFTSize / 2, (int) std::ceil (maxHz / (mSampleRate / mFFTSize)));

    if (bins != mBinsShown)
    {
        mBinsShown = bins;
        updateXPositions();
        mPeaks.assign ((size_t) mBinsShown, 0.0f);
    }
}

void ZELFrequencyAnalyzer::updateXPositions()
{
    mOutlineAtFloor = false;

    const float width = mArea.getWidth();
    const auto reserve = (size_t) juce::jmax (0, juce::roundToInt (width));

    mPointX.clear();
    mBinsPerPoint.clear();
    mPointX.reserve (reserve);
    mBinsPerPoint.reserve (reserve);

    const float k = mAxisDecades == 3.0f ? 999.0f : std::pow (10.0f, mAxisDecades) - 1.0f;
    const float span = mMaxFrequency - mMinFrequency;
    int previousPixel = std::numeric_limits<int>::min();

    for (int i = 0; i < mBinsShown; ++i)
    {
        float f = (float) ((double) i * mSampleRate / (double) mFFTSize);
        f = juce::jlimit (mMinFrequency, mMaxFrequency, f);

        const float x = span > 0.0f ? width * std::log10 ((f - mMinFrequency) / span * k + 1.0f) / mAxisDecades : 0.0f;
        const int pixel = juce::roundToInt (x);

        if (pixel == previousPixel && ! mBinsPerPoint.empty())
        {
            ++mBinsPerPoint.back();
        }
        else
        {
            mPointX.push_back (x);
            mBinsPerPoint.push_back (1);
            previousPixel = pixel;
        }
    }

    const std::lock_guard<std::recursive_mutex> outlineLock (mOutlineLock);
    mPointValues.assign (mPointX.size(), 0.0f);

    // The drawn line: points 1 to the last, run level out to the area's edges.
    mLineX.clear();

    if (mPointX.size() >= 2)
    {
        mLineX.push_back (mArea.getX());
        mLineX.insert (mLineX.end(), mPointX.begin() + 1, mPointX.end());
        mLineX.push_back (mArea.getRight());
    }

    mDrawnLineY.assign (mLineX.size(), 0.0f);
    mNewLineY.assign (mLineX.size(), 0.0f);
    mOutlineChanges.setArea (mArea);
}

float ZELFrequencyAnalyzer::getPeak (int bin) const noexcept
{
    return juce::isPositiveAndBelow (bin, (int) mPeaks.size()) ? mPeaks[(size_t) bin] : 0.0f;
}

//==============================================================================
void ZELFrequencyAnalyzer::blockFeed() noexcept
{
    // With both flags sequentially consistent, once this returns the audio thread is either
    // outside pushBlock or has seen the feed closed.
    mFeedAllowed.store (false);

    while (mAudioInside.load())
        std::this_thread::yield();
}

void ZELFrequencyAnalyzer::allowFeed() noexcept
{
    mFeedAllowed.store (true);
}

void ZELFrequencyAnalyzer::pushBlock (const float* left, const float* right, int numSamples) noexcept
{
    // While no view shows the analysis the feed is closed: a plain look at the flag saves the
    // two fenced stores of the hand-shake below. A stale "open" only leads into the hand-shake,
    // which decides exactly; a stale "closed" skips a block of a feed that was just opened.
    if (! mFeedAllowed.load (std::memory_order_relaxed))
        return;

    mAudioInside.store (true);

    if (mFeedAllowed.load() && numSamples > 0)
        mFIFO->processBlock (left, right, numSamples);

    mAudioInside.store (false);
}

void ZELFrequencyAnalyzer::stopRunning()
{
    blockFeed();
    mRunning.store (false);
    stopThread (1000);

    const std::lock_guard<std::recursive_mutex> outlineLock (mOutlineLock);
    mOutline.clear();
    mOutlineLine.clear();
    mOutlinePathStale = false;
    mOutlineChanges.markAll();
    ++mOutlineVersion;
    mOutlineAtFloor = false; // the next run draws its first outline again
}

void ZELFrequencyAnalyzer::setProcessActive (juce::Component* requester, juce::Rectangle<int> bounds, bool active)
{
    if (active)
    {
        const juce::Rectangle<float> area (0.0f, 0.0f, (float) bounds.getWidth(), (float) bounds.getHeight());

        if (area != mArea)
        {
            const std::lock_guard<std::recursive_mutex> peakLock (mPeakLock);
            mArea = area;
            updateXPositions();
        }
    }

    mRequesters[requester] = active;

    bool anyActive = false;

    for (const auto& entry : mRequesters)
        anyActive = anyActive || entry.second;

    if (! anyActive)
    {
        if (mRunning.load())
            stopRunning();

        return;
    }

    // The node was prepared at another rate: rebuild here, on the message thread, with the
    // thread stopped and the audio thread kept out.
    // The first activation builds the analysis at all.
    const double wanted = mWantedSampleRate.load();

    if ((wanted > 0.0 && wanted != mSampleRate) || ! isSetUp())
    {
        if (mRunning.load())
            stopRunning();

        prepareToPlay (wanted > 0.0 ? wanted : mSampleRate);
        setHzRange (mMinFrequency, mMaxFrequency, mAxisDecades);
    }

    if (! mRunning.load())
    {
        mRunning.store (true);
        blockFeed();
        mFIFO->reset();
        startThread();
        allowFeed();
    }
}

void ZELFrequencyAnalyzer::removeRequester (juce::Component* requester)
{
    if (mRequesters.erase (requester) == 0)
        return;

    for (const auto& entry : mRequesters)
        if (entry.second)
            return;

    if (mRunning.load())
        stopRunning();
}

//==============================================================================
void ZELFrequencyAnalyzer::run()
{
    while (! threadShouldExit())
    {
        if (mFIFO->getNumAvailable() < mWindowLength)
        {
            mWake.wait();
            continue;
        }

        analyseOneWindow();
    }
}

void ZELFrequencyAnalyzer::analyseOneWindow()
{
    auto& fifo = *mFIFO;
    fifo.readWindow();

    const bool workClear = fifo.isWorkClear();

    // Silence, once the held peaks have fallen to the floor, would build the same outline again:
    // an idle editor's analysers then only read their windows.
    if (mOutlineAtFloor && (workClear || isSilentBlock (fifo.getWorkChannel (0), fifo.getWorkChannel (1), mWindowLength)))
        return;

    const int binCount = mFFTSize / 2 + 1;
    const auto& slopeGains = mSlope.getGains();
    const bool tilt = std::abs (mSlope.getSlope()) > std::numeric_limits<float>::min()
                      && (int) slopeGains.size() >= binCount;

    for (int channel = 0; channel < 2; ++channel)
    {
        float* data = fifo.getWorkChannel (channel);

        if (! workClear)
            ZELVectorOps::clear (data + mWindowLength, mFFTSize - mWindowLength);

        const int windowed = juce::jmin (mWindowLength, (int) mWindow.size());
        ZELVectorOps::multiply (data, mWindow.data(), data, windowed);

        mFFT->performForwardTransform (data);

        // Ordered layout: DC, Nyquist, then (re, im) pairs. Make it N/2 + 1 complex values.
        data[mFFTSize] = data[1];
        data[1] = 0.0f;
        data[mFFTSize + 1] = 0.0f;

        magnitudesInPlace (data, mBinsShown);

        if (tilt)
            for (int bin = 0; bin < mBinsShown; ++bin)
                data[bin] *= slopeGains[(size_t) bin];
    }

    const std::lock_guard<std::recursive_mutex> peakLock (mPeakLock);
    const float* left = fifo.getWorkChannel (0);
    const float* right = fifo.getWorkChannel (1);
    const int bins = juce::jmin (mBinsShown, (int) mPeaks.size());

    for (int bin = 0; bin < bins; ++bin)
        mPeaks[(size_t) bin] = juce::jmax (0.7f * mPeaks[(size_t) bin], juce::jmax (left[bin], right[bin]));

    buildOutline();
}

void ZELFrequencyAnalyzer::buildOutline()
{
    const std::lock_guard<std::recursive_mutex> outlineLock (mOutlineLock);

    const float x = mArea.getX(), y = mArea.getY(), w = mArea.getWidth(), h = mArea.getHeight();
    const float levelSpan = mMaxLevel - mMinLevel;
    size_t bin = 0;

    for (size_t point = 0; point < mPointValues.size(); ++point)
    {
        const int count = mBinsPerPoint[point];
        float sum = 0.0f;

        for (int i = 0; i < count && bin < mPeaks.size(); ++i)
            sum += mPeaks[bin++];

        const float v = sum / ((float) mFFTSize * (float) count) * mLevelGain;
        const float level = v > 0.0f ? juce::jlimit (mMinLevel - 6.0f, mMaxLevel + 6.0f, 20.0f * std::log10 (v))
                                     : mMinLevel - 6.0f;
        mPointValues[point] = levelSpan != 0.0f ? (y + h) - h * (level - mMinLevel) / levelSpan : y + h;
    }

    // The level floor's y (levels are clamped 6 dB below the range's minimum).
    const float floorY = (y + h) + h * 6.0f / std::max (levelSpan, 1.0e-6f);
    mOutlineAtFloor = std::all_of (mPointValues.begin(), mPointValues.end(), [floorY] (float v)
                                   { return v >= floorY - 1.0e-3f; });

    auto& line = mNextLine;
    line.clear();
    float radius = 0.0f, base = 0.0f;

    // Point 0 holds 0 Hz and is not drawn; with fewer than two points there is nothing to draw.
    // The outline runs up the area's left side (2r outside it) to point 1's level, along the
    // points, down the right side and back along a bottom 2r below the area; every corner is
    // rounded with radius r. Only its top line changes from window to window.
    if (mPointValues.size() >= 2)
    {
        radius = std::ceil (w / 50.0f);
        const float bottom = y + h + 2.0f * radius;
        const float left = (w + 4.0f * radius > 0.0f) ? x - 2.0f * radius : x;
        const float right = (w + 4.0f * radius > 0.0f) ? x + w + 2.0f * radius : x + w;
        base = (h + 4.0f * radius > 0.0f) ? bottom : y + h;

        line.emplace_back (left, mPointValues[1]);

        for (size_t point = 1; point < mPointValues.size(); ++point)
            line.emplace_back (mPointX[point], mPointValues[point]);

        line.emplace_back (right, mPointValues.back());
    }

    // The same outline again (silence, or peaks that have settled) is nothing new to draw: the
    // display repaints only for a change.
    if (line != mOutlineLine || radius != mOutlineCornerRadius || base != mOutlineBase)
    {
        markOutlineChange (! mOutlineLine.empty() && ! line.empty());
        std::swap (mOutlineLine, line);
        mOutlineCornerRadius = radius;
        mOutlineBase = base;
        mOutlinePathStale = true;
        ++mOutlineVersion;
        mNewOutline.store (true);
    }
}

const juce::Path& ZELFrequencyAnalyzer::getOutline() const
{
    if (! std::exchange (mOutlinePathStale, false))
        return mOutline;

    mOutline.clear();

    if (mOutlineLine.empty())
        return mOutline;

    juce::Path path;
    const auto& first = mOutlineLine.front();
    const auto& last = mOutlineLine.back();
    path.startNewSubPath (first.x, mOutlineBase);

    for (const auto& point : mOutlineLine)
        path.lineTo (point);

    path.lineTo (last.x, mOutlineBase);
    path.lineTo (first.x, mOutlineBase);
    path.closeSubPath();
    mOutline = path.createPathWithRoundedCorners (mOutlineCornerRadius);
    return mOutline;
}

void ZELFrequencyAnalyzer::markOutlineChange (bool bothDrawn) noexcept
{
    const auto n = mLineX.size();

    if (n < 3 || mPointValues.size() != n - 1)
    {
        mOutlineChanges.markAll();
        return;
    }

    mNewLineY.front() = mPointValues[1];
    std::copy (mPointValues.begin() + 1, mPointValues.end(), mNewLineY.begin() + 1);
    mNewLineY.back() = mPointValues.back();

    if (bothDrawn)
        mOutlineChanges.addChange (mLineX.data(), mDrawnLineY.data(), mNewLineY.data(), n);
    else
        mOutlineChanges.markAll();

    std::swap (mDrawnLineY, mNewLineY);
}
