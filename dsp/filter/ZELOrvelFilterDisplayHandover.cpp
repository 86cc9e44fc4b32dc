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
    // Plain read first: with no display, or a snapshot still unread, a block costs one load.
    if (! mRequested.load (std::memory_order_relaxed) || ! tryLock())
        return;

    mPublished.filter->copyResponseStateFrom (filter);

    if (crossovers != nullptr && crossovers->getNumCrossovers() > 0)
    {
        mPublished.crossover = *crossovers->getCrossover (0);
        mPublished.numCrossoversUsed = crossovers->getNumCrossoversUsed();
    }
    else
    {
        mPublished.numCrossoversUsed = 0;
    }

    mPublished.dryWet = dryWet;
    mPublished.lowBandActive = lowBandActive;
    mPublished.valid = true;
    unlock();

    mRequested.store (false, std::memory_order_relaxed);
    mReady.store (true, std::memory_order_release);
}

bool ZELOrvelFilterDisplayHandover::read (Snapshot& destination) noexcept
{
    if (! mReady.load (std::memory_order_acquire) || ! tryLock())
        return false;

    destination.copyFrom (mPublished);
    unlock();

    mReady.store (false, std::memory_order_relaxed);
    mRequested.store (true, std::memory_order_release);
    return true;
}
