#include "services/ZELThreadPoolManager.h"

#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"

namespace
{
/** Selects the jobs whose addresses are in a given list. */
class ZELJobSelector : public juce::ThreadPool::JobSelector
{
public:
    explicit ZELJobSelector (const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs)
    {
        for (const auto& job : jobs)
            if (job != nullptr)
                mJobs.push_back (job.get());
    }

    bool isJobSuitable (juce::ThreadPoolJob* job) override
    {
        auto* ourJob = dynamic_cast<ZELThreadPoolJobBase*> (job);

        if (ourJob == nullptr)
            return false;

        return std::find (mJobs.begin(), mJobs.end(), ourJob) != mJobs.end();
    }

private:
    std::vector<ZELThreadPoolJobBase*> mJobs;
};
} // namespace

ZELThreadPoolManager::ZELThreadPoolManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

ZELThreadPoolManager::~ZELThreadPoolManager()
{
    stopTimer();
    stopAllJobs();
}

int ZELThreadPoolManager::getNumThreadsForNewPool (ZELThreadPoolType type, int numLogicalProcessors)
{
    int threads = juce::jmin (numLogicalProcessors, 8);

    if (type == ZELThreadPoolType::PrimaryAction)
        return threads < 5 ? 4 : threads;

    return threads < 2 ? 1 : threads;
}

void ZELThreadPoolManager::postOnBus (const juce::String& message)
{
    if (message.isEmpty() || mProcessorInterface == nullptr)
        return;

    if (auto* bus = mProcessorInterface->getMessageManagerInterface())
        bus->postMessage (message, {}, {}, {}, {});
}

void ZELThreadPoolManager::processJob (std::shared_ptr<ZELThreadPoolJobBase> job, juce::String startMessage, juce::String endMessage)
{
    if (job == nullptr)
        return;

    {
        const juce::ScopedLock sl (mLock);

        mJobs.add ({ job, endMessage });
        postOnBus (startMessage);

        if ((size_t) job->getThreadPoolType() >= (size_t) ZELNumThreadPoolTypes)
            return;

        // Its end message goes out at the next poll either way, as for a job that left its pool.
        startTimer (pollIntervalMs);

        if (! job->completesAtOnce())
        {
            // A job submitted twice is tracked twice but runs once.
            mThreadPools->addJob (*job, getNumThreadsForNewPool (job->getThreadPoolType(), juce::SystemStats::getNumCpus()));
            return;
        }
    }

    // Outside the lock, as a pool thread would run it: no pool, no thread started.
    job->runJob();
}

void ZELThreadPoolManager::timerCallback()
{
    const juce::ScopedLock sl (mLock);

    for (int i = mJobs.size(); --i >= 0;)
    {
        if (containsJob (mJobs.getReference (i).first))
            continue;

        const auto endMessage = mJobs.getReference (i).second;
        mJobs.remove (i);
        postOnBus (endMessage);
    }

    const bool anyPoolBusy = mThreadPools->deleteIdlePools();

    if (mJobs.isEmpty() && ! anyPoolBusy)
        stopTimer();
}

bool ZELThreadPoolManager::containsJob (std::shared_ptr<ZELThreadPoolJobBase> job)
{
    return job != nullptr && mThreadPools->contains (*job);
}

void ZELThreadPoolManager::stopAllJobs()
{
    std::vector<std::shared_ptr<ZELThreadPoolJobBase>> ours;

    {
        const juce::ScopedLock sl (mLock);

        for (const auto& entry : mJobs)
            ours.push_back (entry.first);

        mJobs.clear();

        // Only this instance's jobs: the pools run other instances' too.
        ZELJobSelector selector (ours);

        if (! ours.empty() && ! mThreadPools->removeJobs (std::nullopt, selector, stopTimeoutMs))
        {
            juce::StringArray running;

            for (const auto& job : ours)
                if (mThreadPools->contains (*job))
                    running.add (job->getJobName());

            if (! running.isEmpty())
            {
                const auto text = "jobs still running " + juce::String (stopTimeoutMs) + " ms after the request to stop, left to end by themselves without this instance: " + running.joinIntoString (", ");
                ZELLogger::writeToLogStatic (text, ZELLogLevel::WARN);
            }
        }
    }

    // Outside the lock, which a step under way may be waiting for. Every job has been asked to
    // exit; once released, one still running uses nothing of this instance, and the shared pools
    // keep it alive until its pool has let it go.
    for (const auto& job : ours)
        job->releaseInstance();

    mThreadPools->keepUntilLeft (ours);
}

void ZELThreadPoolManager::removeJobs (ZELThreadPoolType type, const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs, int timeoutMs)
{
    const juce::ScopedLock sl (mLock);
    ZELJobSelector selector (jobs);
    mThreadPools->removeJobs (type, selector, timeoutMs);
}

bool ZELThreadPoolManager::hasPool (ZELThreadPoolType type)
{
    return mThreadPools->hasPool (type);
}

int ZELThreadPoolManager::getNumThreadsInPool (ZELThreadPoolType type)
{
    return mThreadPools->getNumThreads (type);
}
