#pragma once

#include "dsp/filter/ZELFFT.h"
#include "dsp/filter/ZELOutlineChanges.h"
#include "core/ZELProcessorInterface.h"
#include "platform/ZELWakeSignal.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace juce
{
class Component;
}

/** One spectrum analyser of the filter node: the audio thread copies a stereo signal into a
    ring buffer; a thread of its own ("Analyzer") cuts overlapping Hann windows out of it,
    transforms them, holds decaying peaks per bin and builds a closed outline of the spectrum in
    the display's pixel space (logarithmic frequency axis, decibel level axis). The display only
    fills that outline.

    Nothing of the analysis is built before a display first shows it (or prepareToPlay asks for
    it). The thread runs only while at least one requester (a display) reports itself showing.
    The audio thread never waits for anything here: it copies what fits into the ring and drops
    the rest, and it does not touch the analyser at all while the message thread rebuilds it. */
class ZELFrequencyAnalyzer : public juce::Thread,
                             private juce::Thread::Listener,
                             public ZELProcessorAccess
{
public:
    /** The ring and the work buffer: one producer (the audio thread), one consumer (the
        analyser thread), each advancing only its own index. */
    class ZELFrequencyAnalyzerFIFO
    {
    public:
        ZELFrequencyAnalyzerFIFO (ZELFrequencyAnalyzer& owner, int overlap, int windowLength, int fftSize);

        /** Audio thread: copies what fits (never filling the ring completely) and wakes the
            analyser thread when a window is ready (without a lock: ZELWakeSignal), returning
            whether it did. Silence while the outline lies at the floor would change nothing
            drawn: for such a block the thread is woken only once the ring is three quarters
            full, to read those windows out of the way (an idle editor's analysers then sleep).
            Never blocks, never allocates. */
        bool processBlock (const float* left, const float* right, int numSamples) noexcept;

        /** Samples written and not yet read. */
        int getNumAvailable() const noexcept;

        /** Analyser thread: copies one window into the work buffer and advances by one hop. */
        void readWindow() noexcept;

        /** Clears the ring and the work buffer and puts both indices at 0. Only while neither
            the audio thread nor the analyser thread uses the FIFO. */
        void reset() noexcept;

        float* getWorkChannel (int channel) noexcept { return channel == 0 ? mWork.getFirst() : mWork.getSecond(); }
        bool isWorkClear() const noexcept { return mWorkIsClear; }

        int getCapacity() const noexcept { return mCapacity; }
        int getHop() const noexcept { return mHop; }
        int getWindowLength() const noexcept { return mWindowLength; }
        int getFFTSize() const noexcept { return mFFTSize; }
        int getWorkSize() const noexcept { return mWorkSize; }

    private:
        ZELFrequencyAnalyzer& mOwner;
        const int mOverlap;
        const int mWindowLength;
        const int mFFTSize;
        const int mHop;
        const int mWorkSize;
        const int mCapacity;
        std::atomic<int> mReadIndex { 0 };
        std::atomic<int> mWriteIndex { 0 };
        juce::AudioBuffer<float> mRing;
        std::atomic<bool> mRingIsClear { true };
        ZELFFTBuffer mWork;
        bool mWorkIsClear = true;
    };

    explicit ZELFrequencyAnalyzer (ZELProcessorInterface* processorInterface);
    ~ZELFrequencyAnalyzer() override;

    /** Rebuilds the analysis for a new rate (window, FFT, FIFO, axis, peaks) and empties the
        ring. Message thread, while the thread is not running. */
    void prepareToPlay (double sampleRate);

    /** Whether the analysis exists: built by the first prepareToPlay or activation, not by the
        constructor. getFIFO and analyseOneWindow need it. */
    bool isSetUp() const noexcept { return mFIFO != nullptr; }

    /** The rate the analyser should run at (the node's); applied by the next activation on
        the message thread, never on the audio thread. Any thread. */
    void setWantedSampleRate (double sampleRate) noexcept { mWantedSampleRate.store (sampleRate); }

    /** The frequency range of the x axis; recomputes the shown bins and the axis when their
        number changed. */
    void setHzRange (float minHz, float maxHz, float decades = 3.0f);

    /** A display reports whether it is showing (and its size); the thread runs while any
        requester is active. Message thread. */
    void setProcessActive (juce::Component* requester, juce::Rectangle<int> bounds, bool active);

    /** A display that goes away leaves the requesters (the thread stops when it was the last
        active one). Message thread. */
    void removeRequester (juce::Component* requester);

    /** Audio thread: feeds a block while the analyser runs; does nothing otherwise. */
    void pushBlock (const float* left, const float* right, int numSamples) noexcept;

    bool isProcessActive() const noexcept { return mRunning.load(); }

    /** Raised by the analyser thread after each new outline; any thread may ask. */
    bool hasNewOutline() const noexcept { return mNewOutline.load(); }

    /** For the display, under getOutlineLock(): the outline, the flag it clears, and a number
        that changes with every new outline (to keep what is made of one outline until the next).
        The path is made from the outline's line when first asked for: a display on whole device
        pixels draws from the line itself. */
    const juce::Path& getOutline() const;
    int getOutlineVersion() const noexcept { return mOutlineVersion; }

    /** Under getOutlineLock(): the outline's top line, left to right, before its corners are
        rounded (from the closing side's top at the area's left edge, through the drawn points,
        to the other side's top), and the corners' radius. Empty when there is no outline. */
    const std::vector<juce::Point<float>>& getOutlineLine() const noexcept { return mOutlineLine; }
    float getOutlineCornerRadius() const noexcept { return mOutlineCornerRadius; }
    void clearNewOutline() noexcept { mNewOutline.store (false); }
    std::recursive_mutex& getOutlineLock() noexcept { return mOutlineLock; }

    /** Under getOutlineLock(): where the outline changed since the display last took it. */
    ZELOutlineChanges& getOutlineChanges() noexcept { return mOutlineChanges; }

    double getSampleRate() const noexcept { return mSampleRate; }
    int getWindowLength() const noexcept { return mWindowLength; }
    int getFFTOrder() const noexcept { return mFFTOrder; }
    int getFFTSize() const noexcept { return mFFTSize; }
    int getBinsShown() const noexcept { return mBinsShown; }
    int getNumPoints() const noexcept { return (int) mPointX.size(); }
    float getPeak (int bin) const noexcept;
    ZELFrequencyAnalyzerFIFO& getFIFO() noexcept { return *mFIFO; }

    /** Runs one analysis pass on the window at the read index (the thread's work, callable
        directly by tests while the thread is stopped). */
    void analyseOneWindow();

    // The level range of the y axis (dB), written by the owner before prepareToPlay.
    float mMinLevel = -80.0f;
    float mMaxLevel = 12.0f;

    void run() override;

    static constexpr double windowDuration = 4096.0 / 48000.0;
    static constexpr int overlap = 3;

private:
    void setUp();
    void updateXPositions();
    void buildOutline();

    /** Under the outline lock, before a new outline replaces the drawn one: notes the band
        between them, or the whole area when either is empty. */
    void markOutlineChange (bool bothDrawn) noexcept;
    void stopRunning();

    /** Wakes the thread when it is asked to stop: it waits on mWake, not on juce::Thread's
        own event, which stopThread signals. */
    void exitSignalSent() override;

    /** Keeps the audio thread out of the FIFO until allowFeed (message thread). */
    void blockFeed() noexcept;
    void allowFeed() noexcept;

    double mSampleRate = 48000.0;
    int mWindowLength = 4096;
    int mFFTOrder = 12;
    int mFFTSize = 4096;
    int mBinsShown = 2048;
    juce::Rectangle<float> mArea;
    std::vector<float> mPointX;
    std::vector<int> mBinsPerPoint;
    std::vector<float> mPointValues;
    std::unique_ptr<ZELFFT> mFFT;
    std::vector<float> mPeaks;
    std::vector<float> mWindow;
    std::unique_ptr<ZELFrequencyAnalyzerFIFO> mFIFO;
    // The outline: its top line and corner radius, the bottom's height, and the path made of
    // them when asked for (stale until then).
    std::vector<juce::Point<float>> mOutlineLine, mNextLine;
    float mOutlineCornerRadius = 0.0f, mOutlineBase = 0.0f;
    mutable juce::Path mOutline;
    mutable bool mOutlinePathStale = false;
    int mOutlineVersion = 0;
    // The outline's top line (the area's edges, then points 1 to the last): x, the heights drawn
    // now and the next ones; and where they changed for the display.
    std::vector<float> mLineX, mDrawnLineY, mNewLineY;
    ZELOutlineChanges mOutlineChanges;
    std::atomic<bool> mRunning { false };
    // The audio thread's wake-up for the analyser thread when a window is ready.
    ZELWakeSignal mWake;
    std::map<juce::Component*, bool> mRequesters;
    std::atomic<bool> mNewOutline { false };
    // Every point of the last outline lies at the level floor (set by the analyser thread; cleared
    // wherever the outline must be built again: new x positions, a stop).
    std::atomic<bool> mOutlineAtFloor { false };
    float mMinFrequency = 20.0f;
    float mMaxFrequency = 22000.0f;
    float mLevelGain = 1.0f;
    float mAxisDecades = 3.0f;
    ZELSpectralSlope mSlope;
    float mSlopeDbPerOctave = 0.0f;
    float mSlopePivot = 0.0f;
    double mSlopeSampleRate = 44100.0;
    std::recursive_mutex mOutlineLock;
    std::recursive_mutex mPeakLock;

    std::atomic<double> mWantedSampleRate { 0.0 };
    std::atomic<bool> mFeedAllowed { false };
    std::atomic<bool> mAudioInside { false };

    JUCE_DECLARE_NON_COPYABLE (ZELFrequencyAnalyzer)
};
