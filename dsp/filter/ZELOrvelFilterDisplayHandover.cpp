/*
 * Hands the filter's display state from the audio thread to the message thread through one
 * snapshot guarded by a try-only flag lock. The first request or read creates that snapshot and
 * raises the request flag. publish fills it only while requested, then raises the ready flag, and
 * read copies it out and requests again. A side that misses the lock skips the copy and tries
 * again next block or frame.
 */
#include "dsp/filter/ZELOrvelFilterDisplayHandover.h"

ZELOrvelFilterDisplayHandover::Snapshot::Snapshot()
    : filter (std::make_unique<ZELOrvelFilter>())
{
}

void ZELOrvelFilterDisplayHandover::Snapshot::copyFrom (const Snapshot& other) noexcept
{
    filter->copyResponseStateFrom (*other.filter);
    crossover = other.crossover;
    numCrossoversUsed = other.numCrossoversUsed;
    dryWet = other.dryWet;
    lowBandActive = other.lowBandActive;
    valid = other.valid;
}

void ZELOrvelFilterDisplayHandover::publish (const ZELOrvelFilter& filter, ZELMultiBandBank* crossovers, float dryWet,
                                             bool lowBandActive) noexcept
{
    // One load when nothing is asked for (no display, or a snapshot still unread); acquiring, so
    // the copy the first read made is seen complete.
    if (! mRequested.load (std::memory_order_acquire) || ! tryLock())
        return;

    auto& published = *mPublished;

    published.filter->copyResponseStateFrom (filter);

    // Only crossover 0 is copied; with none, the old crossover stays and numCrossoversUsed 0 marks
    // it unused.
    if (crossovers != nullptr && crossovers->getNumCrossovers() > 0)
    {
        published.crossover = *crossovers->getCrossover (0);
        published.numCrossoversUsed = crossovers->getNumCrossoversUsed();
    }
    else
    {
        published.numCrossoversUsed = 0;
    }

    published.dryWet = dryWet;
    published.lowBandActive = lowBandActive;
    published.valid = true;
    unlock();

    // Cleared before ready is raised, so no further publish overwrites the snapshot until read
    // asks again.
    mRequested.store (false, std::memory_order_relaxed);
    mReady.store (true, std::memory_order_release);
}

void ZELOrvelFilterDisplayHandover::request()
{
    // The snapshot is made only once, since the audio thread may be copying into it.
    if (mPublished != nullptr)
        return;

    mPublished = std::make_unique<Snapshot>();
    mRequested.store (true, std::memory_order_release);
}

bool ZELOrvelFilterDisplayHandover::read (Snapshot& destination)
{
    if (mPublished == nullptr)
    {
        request();
        return false;
    }

    if (! mReady.load (std::memory_order_acquire) || ! tryLock())
        return false;

    destination.copyFrom (*mPublished);
    unlock();

    // Ready is cleared before the request is raised, so the audio thread's acquire load of
    // mRequested also sees ready cleared.
    mReady.store (false, std::memory_order_relaxed);
    mRequested.store (true, std::memory_order_release);
    return true;
}
