#pragma once

#include "dsp/filter/ZELMultiBandBank.h"
#include "dsp/filter/ZELOrvelFilter.h"

#include <atomic>
#include <memory>

/** What the response display needs of the filter node, handed from the audio thread to the
    message thread: a copy of the filter's engines, of the low-band crossover, the dry/wet amount
    the node applied at its last sample and whether the low band was active.

    The node rebuilds its filter and its crossover bank in every preparation (on the audio thread
    too, after a change of oversampling) and frees them on release, so the display must never hold
    them: it reads this object instead, which lives as long as the node.

    Threads:
    - publish: the audio thread, at the end of a block. It copies only when the display has asked
      for a new snapshot and only when it gets the lock at once; otherwise it tries again next
      block. It never waits and never allocates.
    - read: the message thread, once per display frame. It holds the lock for one copy; when the
      audio thread happens to be publishing it does not wait either, and reads next frame.

    The published copy (a whole filter object, about 100 kB) is made when a display first asks:
    until then the audio thread copies nothing and an instance holds no copy. */
class ZELOrvelFilterDisplayHandover
{
public:
    /** One copy of the node's state as the display sees it. */
    struct Snapshot
    {
        Snapshot();

        /** The engines (coefficients, settings, selected mode), without a snapshot of their own. */
        std::unique_ptr<ZELOrvelFilter> filter;

        /** The one low-band crossover and how many crossovers the split used. */
        ZELMultiBandBank::ZELCrossover crossover;
        int numCrossoversUsed = 0;

        /** The dry/wet amount (0..1) at the node's last sample. */
        float dryWet = 1.0f;

        /** Whether the low band was split off (LowBandBypass false). */
        bool lowBandActive = false;

        /** False until the node has published once. */
        bool valid = false;

        /** Takes everything the responses read from another snapshot. */
        void copyFrom (const Snapshot& other) noexcept;

        JUCE_DECLARE_NON_COPYABLE (Snapshot)
    };

    ZELOrvelFilterDisplayHandover() = default;

    /** Audio thread, after a block. crossovers may be null (the node is not prepared). */
    void publish (const ZELOrvelFilter& filter, ZELMultiBandBank* crossovers, float dryWet, bool lowBandActive) noexcept;

    /** Message thread: makes the published copy when there is none yet and asks the audio thread
        for a snapshot (a display that opens, so its first frame finds one). */
    void request();

    /** Message thread: copies the snapshot published since the last read into destination and asks
        for the next one. False (destination untouched) when nothing new was published yet (as at
        a first read without a request before it) or the audio thread is publishing at this
        moment. */
    bool read (Snapshot& destination);

    /** Whether a snapshot waits to be read (tests). */
    bool isSnapshotReady() const noexcept { return mReady.load (std::memory_order_acquire); }

private:
    bool tryLock() noexcept { return ! mLock.exchange (true, std::memory_order_acquire); }
    void unlock() noexcept { mLock.store (false, std::memory_order_release); }

    // Made by the first request, before the flag that lets the audio thread reach it.
    std::unique_ptr<Snapshot> mPublished;
    std::atomic<bool> mRequested { false };
    std::atomic<bool> mReady { false };
    std::atomic<bool> mLock { false };

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterDisplayHandover)
};
