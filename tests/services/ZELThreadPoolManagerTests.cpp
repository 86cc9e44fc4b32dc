// Thread pools: created on first use with the right size, deleted at the first idle poll, end
// messages, which jobs count as running, and jobs that outlast their instance's close.
#include "services/ZELThreadPoolManager.h"
#include "tests/support/ChildProcessTest.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/ServiceTestProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
/** Runs until released (or asked to exit) and counts its runs. */
struct BlockingJob : ZELThreadPoolJobBase
{
    explicit BlockingJob (ZELThreadPoolType type = ZELThreadPoolType::PrimaryAction)
        : ZELThreadPoolJobBase ("Blocking")
    {
        mThreadPoolType = type;
    }

    JobStatus runJob() override
    {
        ++runs;
        started.signal();

        while (! release.wait (5))
            if (shouldExit())
                break;

        return jobHasFinished;
    }

    std::atomic<int> runs { 0 };
    juce::WaitableEvent started { true };
    juce::WaitableEvent release { true };
};

/** A second job type for the running-type query. */
struct MarkedJob : BlockingJob
{
};

struct PoolSizeCase
{
    int cpus;
    int primaryThreads;
    int otherThreads;
};

void PrintTo (const PoolSizeCase& c, std::ostream* os)
{
    *os << c.cpus << " logical processors";
}

class ThreadsPerNewPool : public ::testing::TestWithParam<PoolSizeCase> {};

TEST_P (ThreadsPerNewPool, FollowTheProcessorCountWithTheirFloors)
{
    const auto c = GetParam();
    EXPECT_EQ (ZELThreadPoolManager::getNumThreadsForNewPool (ZELThreadPoolType::PrimaryAction, c.cpus), c.primaryThreads);

    for (auto type : { ZELThreadPoolType::PrimaryDownload, ZELThreadPoolType::BackgroundDownload, ZELThreadPoolType::LocalFileManipulation })
        EXPECT_EQ (ZELThreadPoolManager::getNumThreadsForNewPool (type, c.cpus), c.otherThreads);
}

INSTANTIATE_TEST_SUITE_P (Cases, ThreadsPerNewPool, ::testing::Values (PoolSizeCase { 1, 4, 1 }, PoolSizeCase { 2, 4, 2 },
                                                                      PoolSizeCase { 4, 4, 4 }, PoolSizeCase { 5, 5, 5 },
                                                                      PoolSizeCase { 6, 6, 6 }, PoolSizeCase { 8, 8, 8 },
                                                                      PoolSizeCase { 12, 8, 8 }));

class ThreadPools : public ::testing::Test
{
protected:
    orveltest::TestProcessorWithBus processor;
    ZELThreadPoolManager pools { &processor };
    orveltest::BusRecorder recorder { &processor, { "JOB_STARTED", "JOB_ENDED" } };

    void waitUntilGone (const std::shared_ptr<ZELThreadPoolJobBase>& job)
    {
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! pools.containsJob (job); }));
    }
};

TEST_F (ThreadPools, APoolExistsFromItsFirstJobUntilThePollThatFindsItIdle)
{
    EXPECT_FALSE (pools.hasPool (ZELThreadPoolType::PrimaryAction));
    EXPECT_FALSE (pools.isPolling());

    auto job = std::make_shared<BlockingJob>();
    job->release.signal();
    pools.processJob (job, {}, {});

    EXPECT_TRUE (pools.hasPool (ZELThreadPoolType::PrimaryAction));
    EXPECT_FALSE (pools.hasPool (ZELThreadPoolType::BackgroundDownload));
    EXPECT_TRUE (pools.isPolling());
    EXPECT_EQ (pools.getNumThreadsInPool (ZELThreadPoolType::PrimaryAction),
               ZELThreadPoolManager::getNumThreadsForNewPool (ZELThreadPoolType::PrimaryAction, juce::SystemStats::getNumCpus()));

    waitUntilGone (job);
    pools.timerCallback();

    EXPECT_FALSE (pools.hasPool (ZELThreadPoolType::PrimaryAction));
    EXPECT_FALSE (pools.isPolling());
    EXPECT_EQ (job->runs.load(), 1);

    // The next job of the type builds a new pool; another type gets a pool of its own.
    auto second = std::make_shared<BlockingJob> (ZELThreadPoolType::BackgroundDownload);
    second->release.signal();
    pools.processJob (second, {}, {});
    EXPECT_TRUE (pools.hasPool (ZELThreadPoolType::BackgroundDownload));
    waitUntilGone (second);
}

TEST_F (ThreadPools, StartMessagesAtOnceEndMessagesAtThePollAfterTheJobLeft)
{
    auto job = std::make_shared<BlockingJob>();
    pools.processJob (job, "JOB_STARTED", "JOB_ENDED");
    EXPECT_EQ (recorder.received, juce::StringArray { "JOB_STARTED" });

    job->release.signal();
    waitUntilGone (job);
    pools.timerCallback();

    EXPECT_EQ (recorder.received, (juce::StringArray { "JOB_STARTED", "JOB_ENDED" }));
}

TEST_F (ThreadPools, JobsStoppedTogetherLoseTheirEndMessagesRemovedOnesPostThem)
{
    auto stopped = std::make_shared<BlockingJob>();
    pools.processJob (stopped, {}, "JOB_ENDED");
    ASSERT_TRUE (stopped->started.wait (5000));

    pools.stopAllJobs();
    pools.timerCallback();
    EXPECT_EQ (recorder.count ("JOB_ENDED"), 0);
    EXPECT_TRUE (stopped->shouldExit());

    auto removed = std::make_shared<BlockingJob>();
    pools.processJob (removed, {}, "JOB_ENDED");
    ASSERT_TRUE (removed->started.wait (5000));

    pools.removeJobs (ZELThreadPoolType::PrimaryAction, { removed }, 5000);
    pools.timerCallback();
    EXPECT_EQ (recorder.count ("JOB_ENDED"), 1);
}

TEST_F (ThreadPools, AJobSubmittedTwiceRunsOnce)
{
    auto job = std::make_shared<BlockingJob>();
    pools.processJob (job, {}, {});
    pools.processJob (job, {}, {});
    job->release.signal();

    waitUntilGone (job);
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! pools.isPolling(); }));
    EXPECT_EQ (job->runs.load(), 1);
}

TEST_F (ThreadPools, AQueuedJobOfTheAskedTypeIsNotActiveUntilItRuns)
{
    const int threads = ZELThreadPoolManager::getNumThreadsForNewPool (ZELThreadPoolType::PrimaryAction, juce::SystemStats::getNumCpus());
    std::vector<std::shared_ptr<BlockingJob>> blockers;

    for (int i = 0; i < threads; ++i)
    {
        blockers.push_back (std::make_shared<BlockingJob>());
        pools.processJob (blockers.back(), {}, {});
    }

    for (auto& blocker : blockers)
        ASSERT_TRUE (blocker->started.wait (5000));

    auto marked = std::make_shared<MarkedJob>();
    pools.processJob (marked, {}, {});
    EXPECT_FALSE (pools.anyActiveJobsMatchingType<MarkedJob>());
    EXPECT_TRUE (pools.anyActiveJobsMatchingType<BlockingJob>());

    blockers.front()->release.signal();
    ASSERT_TRUE (marked->started.wait (5000));
    EXPECT_TRUE (pools.anyActiveJobsMatchingType<MarkedJob>());

    for (auto& blocker : blockers)
        blocker->release.signal();

    marked->release.signal();
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! pools.isPolling(); }));
    EXPECT_FALSE (pools.anyActiveJobsMatchingType<MarkedJob>());
}

// Every instance's jobs run on the same pools: another instance starts no threads of its own, and
// stopping one instance's jobs leaves the others' alone.
TEST (SharedThreadPools, InstancesShareTheThreadsAndStopOnlyTheirOwnJobs)
{
    orveltest::TestProcessorWithBus firstProcessor, secondProcessor;
    ZELThreadPoolManager first { &firstProcessor }, second { &secondProcessor };
    orveltest::BusRecorder firstBus { &firstProcessor, { "JOB_ENDED" } }, secondBus { &secondProcessor, { "JOB_ENDED" } };
    const int threads = ZELThreadPoolManager::getNumThreadsForNewPool (ZELThreadPoolType::PrimaryAction, juce::SystemStats::getNumCpus());

    std::vector<std::shared_ptr<BlockingJob>> firstJobs;

    for (int i = 0; i < threads; ++i)
    {
        firstJobs.push_back (std::make_shared<BlockingJob>());
        first.processJob (firstJobs.back(), {}, "JOB_ENDED");
    }

    for (auto& job : firstJobs)
        ASSERT_TRUE (job->started.wait (5000));

    // Every thread of the one pool is busy with the first instance's jobs: the second's waits.
    auto secondJob = std::make_shared<BlockingJob>();
    second.processJob (secondJob, {}, "JOB_ENDED");
    EXPECT_EQ (second.getNumThreadsInPool (ZELThreadPoolType::PrimaryAction), threads);
    EXPECT_FALSE (secondJob->started.wait (50));
    EXPECT_FALSE (second.anyActiveJobsMatchingType<BlockingJob>());

    first.stopAllJobs();

    for (auto& job : firstJobs)
        EXPECT_FALSE (first.containsJob (job));

    ASSERT_TRUE (secondJob->started.wait (5000));
    EXPECT_FALSE (secondJob->shouldExit());
    EXPECT_TRUE (second.containsJob (secondJob));

    secondJob->release.signal();
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! second.isPolling() && ! first.isPolling(); }));
    EXPECT_EQ (secondBus.count ("JOB_ENDED"), 1);
    EXPECT_EQ (firstBus.count ("JOB_ENDED"), 0);   // stopped jobs lose their end messages
    EXPECT_FALSE (first.hasPool (ZELThreadPoolType::PrimaryAction));
}
} // namespace

//==============================================================================
// A job that ignores the request to exit for longer than the stop waits: the stop gives up on it
// and its instance goes, while a pool thread still runs it. It must stay alive until its pool has
// let it go, and touch nothing of its instance from the moment the stop returned. Closing the
// instance returns within the stop's bound either way: also when it is the last instance, whose
// shared pools go with it while the job still runs (that case runs in a child process of its own,
// where no other instance can be).
namespace test_zel_thread_pool_manager_overstaying
{
/** What the job did, kept apart from the job so that it can be read after the job is gone. */
struct Record
{
    std::atomic<bool> stopReturned { false };
    std::atomic<bool> finished { false };
    std::atomic<bool> destroyed { false };
    std::atomic<bool> destroyedWhileRunning { false };
    std::atomic<bool> overstayedInsideAStep { false };
    std::atomic<bool> stepEndedAfterStopReturned { false };
    std::atomic<bool> stepHeldAfterStop { false };
};

struct OverstayingJob : ZELThreadPoolJobBase
{
    OverstayingJob (std::shared_ptr<Record> r, bool insideAStep, int overstayMs)
        : ZELThreadPoolJobBase ("Overstaying"),
          record (std::move (r)),
          overstaysInsideAStep (insideAStep),
          mOverstayMs (overstayMs)
    {
    }

    ~OverstayingJob() override
    {
        record->destroyedWhileRunning = ! record->finished.load();
        record->destroyed = true;
    }

    JobStatus runJob() override
    {
        if (overstaysInsideAStep)
        {
            // Taken before the test can ask the job to exit.
            const InstanceStep step;
            record->overstayedInsideAStep = (bool) step;
            started.signal();
            overstay();
            record->stepEndedAfterStopReturned = record->stopReturned.load();
        }
        else
        {
            started.signal();
            overstay();
        }

        // Asked to exit long ago: no further step may use the instance.
        const InstanceStep step;
        record->stepHeldAfterStop = (bool) step;
        record->finished = true;
        return jobHasFinished;
    }

    /** Longer than the stop waits, deaf to the request to exit. */
    void overstay() const { juce::Thread::sleep (mOverstayMs); }

    std::shared_ptr<Record> record;
    const bool overstaysInsideAStep;
    const int mOverstayMs;
    juce::WaitableEvent started { true };
};

struct Case
{
    const char* name;
    bool insideAStep;
    bool lastInstance; // no other instance keeps the shared pools
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int closeBoundMs = ZELThreadPoolManager::stopTimeoutMs + 1500;

class AJobPastTheStopTimeout : public ::testing::TestWithParam<Case>
{
};

TEST_P (AJobPastTheStopTimeout, StaysAliveUntilItsPoolLetsItGoAndLeavesItsInstanceAlone)
{
    const auto c = GetParam();

    auto run = [&c]
    {
        // Another instance keeps the shared pools, as in a host with more than one.
        std::optional<orveltest::TestProcessorWithBus> otherProcessor;
        std::optional<ZELThreadPoolManager> other;

        if (! c.lastInstance)
        {
            otherProcessor.emplace();
            other.emplace (&*otherProcessor);
        }

        // The last instance's job runs on well past its instance's close: longer than JUCE's pool
        // waits for a job when it is deleted.
        const int overstayMs = ZELThreadPoolManager::stopTimeoutMs + (c.lastInstance ? 2500 : 700);
        auto record = std::make_shared<Record>();

        {
            orveltest::TestProcessorWithBus processor;
            auto pools = std::make_unique<ZELThreadPoolManager> (&processor);
            auto job = std::make_shared<OverstayingJob> (record, c.insideAStep, overstayMs);
            pools->processJob (job, {}, {});
            ASSERT_TRUE (job->started.wait (5000));
            job.reset(); // as the instance submits it: the manager holds the only share

            const auto closing = juce::Time::getMillisecondCounterHiRes();
            pools->stopAllJobs();
            record->stopReturned = true;
            pools.reset();

            // A step under way is waited for (no step waits on the network); outside one, the
            // close returns within its bound, and the last instance's leaves the job running for
            // seconds yet.
            if (! c.insideAStep)
            {
                EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, closeBoundMs);
            }

            if (c.lastInstance)
            {
                EXPECT_FALSE (record->finished.load());
            }
        }

        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                                   { return record->finished.load(); },
                                                   overstayMs + 5000));
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                                   {
            if (other.has_value())
                other->timerCallback();

            return record->destroyed.load(); },
                                                   5000));

        EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "left to end by themselves", "Overstaying" }));
        EXPECT_EQ (record->overstayedInsideAStep.load(), c.insideAStep);
        EXPECT_FALSE (record->destroyedWhileRunning.load());
        EXPECT_FALSE (record->stepEndedAfterStopReturned.load());
        EXPECT_FALSE (record->stepHeldAfterStop.load());

        if (other.has_value())
        {
            EXPECT_FALSE (other->hasPool (ZELThreadPoolType::PrimaryAction));
        }
    };

    if (c.lastInstance)
        orveltest::runInChildProcess ({}, run);
    else
        run();
}

INSTANTIATE_TEST_SUITE_P (Cases, AJobPastTheStopTimeout,
                          ::testing::Values (Case { "OutsideAStep", false, false }, Case { "InsideAStep", true, false },
                                             Case { "OfTheLastInstance", false, true }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace test_zel_thread_pool_manager_overstaying
