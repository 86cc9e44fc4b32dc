#include "services/ZELSharedThreadPools.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

ZELSharedThreadPools::~ZELSharedThreadPools()
{
    std::vector<std::shared_ptr<juce::ThreadPool>> running;

    for (int type = ZELNumThreadPoolTypes; --type >= 0;)
    {
        std::shared_ptr<juce::ThreadPool> pool;

        {
            const juce::ScopedLock sl (mLock);
            pool.swap (mPools[(size_t) type]);
        }

        // No instance is left to add a job, so a pool without one stays so. JUCE's pool, deleted
        // while a job runs, would wait 5 s for it and then kill its thread, ending the process.
        if (pool != nullptr && pool->getNumJobs() > 0)
            running.push_back (std::move (pool));
    }

    // The kept jobs are those the running pools still hold.
    if (! running.empty())
        deleteOnceTheirJobsEnd (std::move (running), std::move (mKeptJobs));

    mKeptJobs.clear();
}

void ZELSharedThreadPools::deleteOnceTheirJobsEnd (std::vector<std::shared_ptr<juce::ThreadPool>> pools,
                                                   std::vector<std::shared_ptr<ZELThreadPoolJobBase>> jobs)
{
    struct Left
    {
        std::vector<std::shared_ptr<juce::ThreadPool>> pools;
        std::vector<std::shared_ptr<ZELThreadPoolJobBase>> jobs;
    };

    // On the heap until the thread is done with it: should no thread start, the pools and jobs
    // are never deleted rather than waited for here.
    auto* left = new Left { std::move (pools), std::move (jobs) };

    auto deleteOnceIdle = [left]
    {
        juce::Thread::setCurrentThreadName ("Pools ending");

        while (std::any_of (left->pools.begin(), left->pools.end(), [] (const auto& pool)
                            { return pool->getNumJobs() > 0; }))
            std::this_thread::sleep_for (std::chrono::milliseconds (endPollIntervalMs));

        // Idle now: each pool stops its threads at once, and then nothing refers to the jobs.
        left->pools.clear();
        left->jobs.clear();
        delete left;
    };

    try
    {
        std::thread (deleteOnceIdle).detach();
    }
    catch (const std::system_error&)
    {
    }
}

std::shared_ptr<juce::ThreadPool> ZELSharedThreadPools::getPool (ZELThreadPoolType type)
{
    const juce::ScopedLock sl (mLock);
    return mPools[(size_t) type];
}

void ZELSharedThreadPools::addJob (ZELThreadPoolJobBase& job, int threadsForNewPool)
{
    const auto index = (size_t) job.getThreadPoolType();

    if (index >= mPools.size())
        return;

    const juce::ScopedLock sl (mLock);
    auto& pool = mPools[index];

    if (pool == nullptr)
        pool = std::make_shared<juce::ThreadPool> (threadsForNewPool);

    if (! pool->contains (&job))
        pool->addJob (&job, false);
}

bool ZELSharedThreadPools::contains (const ZELThreadPoolJobBase& job)
{
    const juce::ScopedLock sl (mLock);
    return containsLocked (job);
}

bool ZELSharedThreadPools::containsLocked (const ZELThreadPoolJobBase& job) const
{
    for (auto& pool : mPools)
        if (pool != nullptr && pool->contains (&job))
            return true;

    return false;
}

bool ZELSharedThreadPools::removeJobs (std::optional<ZELThreadPoolType> type, juce::ThreadPool::JobSelector& selector, int timeoutMs)
{
    std::vector<std::shared_ptr<juce::ThreadPool>> pools;

    if (type.has_value())
    {
        if ((size_t) *type < mPools.size())
            pools.push_back (getPool (*type));
    }
    else
    {
        for (int t = 0; t < ZELNumThreadPoolTypes; ++t)
            pools.push_back (getPool ((ZELThreadPoolType) t));
    }

    // Every selected job is asked to exit first, so that they all wind down together; then the
    // wait, within one common bound, outside the lock: other instances keep submitting meanwhile.
    for (auto& pool : pools)
        if (pool != nullptr)
            pool->removeAllJobs (true, 0, &selector);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);
    bool allStopped = true;

    for (auto& pool : pools)
    {
        if (pool == nullptr)
            continue;

        const auto now = juce::Time::getMillisecondCounter();
        const int remaining = now < deadline ? (int) (deadline - now) : 0;

        if (! pool->removeAllJobs (true, remaining, &selector))
            allStopped = false;
    }

    return allStopped;
}

bool ZELSharedThreadPools::deleteIdlePools()
{
    std::vector<std::shared_ptr<ZELThreadPoolJobBase>> gone;
    const juce::ScopedLock sl (mLock);
    takeJobsLetGo (gone);
    bool anyBusy = false;

    for (auto& pool : mPools)
    {
        if (pool == nullptr)
            continue;

        if (pool->getNumJobs() == 0)
            pool.reset();
        else
            anyBusy = true;
    }

    return anyBusy;
}

void ZELSharedThreadPools::keepUntilLeft (const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs)
{
    std::vector<std::shared_ptr<ZELThreadPoolJobBase>> gone;
    const juce::ScopedLock sl (mLock);
    takeJobsLetGo (gone);

    for (const auto& job : jobs)
        if (job != nullptr && containsLocked (*job))
            mKeptJobs.push_back (job);
}

void ZELSharedThreadPools::takeJobsLetGo (std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& gone)
{
    // A pool touches a job until it has taken it out of its list, under the pool's own lock:
    // once no pool holds it, nothing but this share refers to it.
    const auto letGo = std::stable_partition (mKeptJobs.begin(), mKeptJobs.end(), [this] (const auto& job)
                                              { return containsLocked (*job); });
    std::move (letGo, mKeptJobs.end(), std::back_inserter (gone));
    mKeptJobs.erase (letGo, mKeptJobs.end());
}

bool ZELSharedThreadPools::hasPool (ZELThreadPoolType type)
{
    return getPool (type) != nullptr;
}

int ZELSharedThreadPools::getNumThreads (ZELThreadPoolType type)
{
    const auto pool = getPool (type);
    return pool != nullptr ? pool->getNumThreads() : 0;
}
