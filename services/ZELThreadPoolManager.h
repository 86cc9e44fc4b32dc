#pragma once

#include "core/ZELProcessorInterface.h"
#include "services/ZELSharedThreadPools.h"
#include "services/ZELThreadPoolJobBase.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

/** Runs an instance's background jobs on one thread pool per job type. */
class ZELThreadPoolManagerInterface
{
public:
    virtual ~ZELThreadPoolManagerInterface() = default;

    /** Submits a job; a non-empty start message is posted on the bus at once, a non-empty end
        message at the first poll that finds the job gone from its pool. A job that completes
        at once (ZELThreadPoolJobBase::completesAtOnce) runs before this returns, on the
        calling thread, and no pool is made for it. */
    virtual void processJob (std::shared_ptr<ZELThreadPoolJobBase> job, juce::String startMessage, juce::String endMessage) = 0;

    /** Drops every queued job, asks every running job to exit, waits a short while for them
        and forgets them all (their end messages are never posted). A job still running when it
        returns is named in a WARN line of the log, uses nothing of the instance any more, and
        stays alive until its pool has let it go. */
    virtual void stopAllJobs() = 0;

    /** Whether any existing pool still holds the job, queued or running. */
    virtual bool containsJob (std::shared_ptr<ZELThreadPoolJobBase> job) = 0;

    /** Removes the given jobs from the pool of one type (running ones are asked to exit and
        waited for up to timeoutMs); their end messages follow at the next poll. */
    virtual void removeJobs (ZELThreadPoolType type, const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs, int timeoutMs) = 0;

    /** Whether a job of type T (or derived from it) is running at this moment; a queued one
        does not count. */
    template <typename T>
    bool anyActiveJobsMatchingType()
    {
        const juce::ScopedLock sl (mLock);

        for (const auto& entry : mJobs)
            if (dynamic_cast<T*> (entry.first.get()) != nullptr && entry.first->isRunning())
                return true;

        return false;
    }

protected:
    /** Every submitted job not yet seen gone, with its end message, in submission order. */
    juce::Array<std::pair<std::shared_ptr<ZELThreadPoolJobBase>, juce::String>> mJobs;

    /** Guards mJobs and the pools. Recursive: a bus listener called from inside may submit. */
    juce::CriticalSection mLock;
};

/** The instance's jobs, on the pools every instance of the process shares (ZELSharedThreadPools):
    a pool is created when the first job of its type that must wait for something arrives (an
    offline request does not: it runs on the submitting thread), the instance's jobs are polled
    every 100 ms on the message thread while there is anything to watch, and a pool is deleted at
    the first poll that finds it without jobs, so an idle process runs no pool thread and an idle
    instance no timer. Stopping and removing touch this instance's jobs only.

    Threads: every operation may be called on any thread but a pool thread (stopping waits for
    the jobs); one recursive lock guards the job list, and is taken before the shared pools'.
    The poll (timerCallback) and the end messages run on the message thread. */
class ZELThreadPoolManager : public ZELThreadPoolManagerInterface,
                             public ZELProcessorAccess,
                             private juce::Timer
{
public:
    explicit ZELThreadPoolManager (ZELProcessorInterface* processorInterface);
    ~ZELThreadPoolManager() override;

    void processJob (std::shared_ptr<ZELThreadPoolJobBase> job, juce::String startMessage, juce::String endMessage) override;
    void stopAllJobs() override;
    bool containsJob (std::shared_ptr<ZELThreadPoolJobBase> job) override;
    void removeJobs (ZELThreadPoolType type, const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs, int timeoutMs) override;

    /** Threads of a new pool: the logical processors up to 8, at least 4 for PrimaryAction. */
    static int getNumThreadsForNewPool (ZELThreadPoolType type, int numLogicalProcessors);

    /** Whether the (shared) pool of a type exists now (for tests and diagnostics). */
    bool hasPool (ZELThreadPoolType type);
    int getNumThreadsInPool (ZELThreadPoolType type);
    bool isPolling() const { return isTimerRunning(); }

    static constexpr int pollIntervalMs = 100;

    /** How long stopAllJobs waits for running jobs (and then for a step under way, which never
        waits on the network). A job asked to exit cancels its transfer, whose reading thread
        sees that within 100 ms; but closing the transfer can still wait on that thread for what
        curl waits for (a name lookup under way, as long as a slow name server takes), and a job
        may be busy elsewhere. This bound is what an instance's close waits for at most: a job
        still running then is left to end by itself, without its instance. */
    static constexpr int stopTimeoutMs = 2000;

    /** Runs one poll now (tests drive the poll without waiting for the timer). */
    void timerCallback() override;

private:
    void postOnBus (const juce::String& message);

    juce::SharedResourcePointer<ZELSharedThreadPools> mThreadPools;

    JUCE_DECLARE_NON_COPYABLE (ZELThreadPoolManager)
};
