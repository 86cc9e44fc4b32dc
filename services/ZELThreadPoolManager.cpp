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

    const juce::ScopedLock sl (mLock);

    for (int type = ZELNumThreadPoolTypes; --type >= 0;)
        mThreadPools[(size_t) type].reset();

    mJobs.clear();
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

    const juce::ScopedLock sl (mLock);

    mJobs.add ({ job, endMessage });
    postOnBus (startMessage);

    const auto index = (size_t) job->getThreadPoolType();

    if (index >= mThreadPools.size())
        return;

    auto& pool = mThreadPools[index];

    if (pool == nullptr)
        pool = std::make_unique<juce::ThreadPool> (getNumThreadsForNewPool (job->getThreadPoolType(), juce::SystemStats::getNumCpus()));

    // A job submitted twice is tracked twice but runs once.
    if (! containsJob (job))
        pool->addJob (job.get(), false);

    startTimer (pollIntervalMs);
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

    bool anyPoolBusy = false;

    for (auto& pool : mThreadPools)
    {
        if (pool == nullptr)
            continue;

        if (pool->getNumJobs() == 0)
            pool.reset();
        else
            anyPoolBusy = true;
    }

    if (mJobs.isEmpty() && ! anyPoolBusy)
        stopTimer();
}

bool ZELThreadPoolManager::containsJob (std::shared_ptr<ZELThreadPoolJobBase> job)
{
    const juce::ScopedLock sl (mLock);

    for (auto& pool : mThreadPools)
        if (pool != nullptr && pool->contains (job.get()))
            return true;

    return false;
}

void ZELThreadPoolManager::stopAllJobs()
{
    const juce::ScopedLock sl (mLock);

    // Ask every running job of every pool to exit first, so that they all wind down together,
    // then wait for them within one common bound.
    for (auto& pool : mThreadPools)
        if (pool != nullptr)
            pool->removeAllJobs (true, 0);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) stopTimeoutMs;
    bool allStopped = true;

    for (auto& pool : mThreadPools)
    {
        if (pool == nullptr)
            continue;

        const auto now = juce::Time::getMillisecondCounter();
        const int remaining = now < deadline ? (int) (deadline - now) : 0;

        if (! pool->removeAllJobs (true, remaining))
            allStopped = false;
    }

    if (! allStopped)
        ZELLogger::writeToLogStatic ("thread pool jobs still running after stop request", ZELLogLevel::WARN);

    mJobs.clear();
}

void ZELThreadPoolManager::removeJobs (ZELThreadPoolType type, const std::vector<std::shared_ptr<ZELThreadPoolJobBase>>& jobs, int timeoutMs)
{
    const juce::ScopedLock sl (mLock);
    const auto index = (size_t) type;

    if (index >= mThreadPools.size() || mThreadPools[index] == nullptr)
        return;

    ZELJobSelector selector (jobs);
    mThreadPools[index]->removeAllJobs (true, timeoutMs, &selector);
}

bool ZELThreadPoolManager::hasPool (ZELThreadPoolType type)
{
    const juce::ScopedLock sl (mLock);
    return mThreadPools[(size_t) type] != nullptr;
}

int ZELThreadPoolManager::getNumThreadsInPool (ZELThreadPoolType type)
{
    const juce::ScopedLock sl (mLock);
    auto& pool = mThreadPools[(size_t) type];
    return pool != nullptr ? pool->getNumThreads() : 0;
}
