#pragma once

#include "services/ZELThreadPoolJobBase.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

/** The thread pools every instance in the process runs its background jobs on: one pool per job
    type, made when the first job of its type arrives from any instance and deleted by the first
    poll (of any instance's manager) that finds it without jobs. Each instance's manager keeps
    its own jobs and messages; only the threads are shared, so another instance starts none of
    its own, and a host with many instances runs one pool, not one per instance.

    Threads: every operation may be called on any thread but a pool thread; one lock guards the
    table of pools, and nothing waits for a job while holding it. */
class ZELSharedThreadPools
{
public:
    ZELSharedThreadPools() = default;

    /** Deletes the pools from the last type to the first (each waits for its running jobs). */
    ~ZELSharedThreadPools();

    /** Queues the job on its type's pool, making the pool first when there is none. A job that is
        queued or running already is not added again. */
    void addJob (ZELThreadPoolJobBase& job, int threadsForNewPool);

    /** Whether any pool holds the job, queued or running. */
    bool contains (const ZELThreadPoolJobBase& job);

    /** Drops the selected queued jobs of the type's pool (every pool for an empty type), asks the
        selected running ones to exit and waits up to timeoutMs for them. False when some still run. */
    bool removeJobs (std::optional<ZELThreadPoolType> type, juce::ThreadPool::JobSelector& selector, int timeoutMs);

    /** Deletes every pool without jobs. Returns whether a pool with jobs remains. */
    bool deleteIdlePools();

    /** Takes every pool that still holds one of the jobs out of the table and deletes it (its
        destructor waits for its jobs, then ends the threads that still run one). The last
        resort for jobs that outlive their instance; the jobs must stay alive meanwhile. */
    void deletePoolsHolding (const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs);

    bool hasPool (ZELThreadPoolType type);
    int getNumThreads (ZELThreadPoolType type);

private:
    /** The pool of a type, shared with anyone waiting on it outside the lock. */
    std::shared_ptr<juce::ThreadPool> getPool (ZELThreadPoolType type);

    juce::CriticalSection mLock;
    std::array<std::shared_ptr<juce::ThreadPool>, ZELNumThreadPoolTypes> mPools;

    JUCE_DECLARE_NON_COPYABLE (ZELSharedThreadPools)
};
