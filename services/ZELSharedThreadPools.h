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
    table of pools, and nothing waits for a job while holding it. The destructor waits for no
    job: pools still running one are deleted later by a thread that exists only for that. */
class ZELSharedThreadPools
{
public:
    ZELSharedThreadPools() = default;

    /** Deletes the pools without jobs at once. A pool whose jobs still run (the jobs the
        instances stopped but could not wait for) goes, with the jobs kept for it, to a thread of
        its own that deletes them once those jobs have ended: the last instance's close waits
        for none of them, and they stay valid until they end. */
    ~ZELSharedThreadPools();

    /** Queues the job on its type's pool, making the pool first when there is none. A job that is
        queued or running already is not added again. */
    void addJob (ZELThreadPoolJobBase& job, int threadsForNewPool);

    /** Whether any pool holds the job, queued or running. */
    bool contains (const ZELThreadPoolJobBase& job);

    /** Drops the selected queued jobs of the type's pool (every pool for an empty type), asks the
        selected running ones to exit and waits up to timeoutMs for them. False when some still run. */
    bool removeJobs (std::optional<ZELThreadPoolType> type, juce::ThreadPool::JobSelector& selector, int timeoutMs);

    /** Deletes every pool without jobs, and drops the kept jobs no pool holds any more. Returns
        whether a pool with jobs remains. */
    bool deleteIdlePools();

    /** Keeps a share of each job that a pool still holds, until no pool holds it: the jobs an
        instance stopped but could not wait for, which run on after it is gone. Those a pool has
        let go are dropped here and at every deleteIdlePools. */
    void keepUntilLeft (const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs);

    bool hasPool (ZELThreadPoolType type);
    int getNumThreads (ZELThreadPoolType type);

private:
    /** How often the thread that deletes pools still running jobs looks whether they have ended. */
    static constexpr int endPollIntervalMs = 50;

    /** Deletes the pools and then the jobs on a new thread, once no pool holds a job any more;
        returns at once. The thread runs the plug-in's code after a host may have unloaded it,
        which is why the bundles are never unloaded (linked with -z nodelete, see
        cmake/OrvelPlugin.cmake). */
    static void deleteOnceTheirJobsEnd (std::vector<std::shared_ptr<juce::ThreadPool>> pools,
                                        std::vector<std::shared_ptr<ZELThreadPoolJobBase>> jobs);

    /** The pool of a type, shared with anyone waiting on it outside the lock. */
    std::shared_ptr<juce::ThreadPool> getPool (ZELThreadPoolType type);

    /** Whether a pool holds the job; called with the lock held. */
    bool containsLocked (const ZELThreadPoolJobBase& job) const;

    /** Moves the kept jobs no pool holds any more into gone; called with the lock held. A job is
        destroyed only after the lock is let go. */
    void takeJobsLetGo (std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& gone);

    juce::CriticalSection mLock;
    std::array<std::shared_ptr<juce::ThreadPool>, ZELNumThreadPoolTypes> mPools;
    std::vector<std::shared_ptr<ZELThreadPoolJobBase>> mKeptJobs;

    JUCE_DECLARE_NON_COPYABLE (ZELSharedThreadPools)
};
