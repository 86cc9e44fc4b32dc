#include "services/ZELThreadPoolJobBase.h"

#include "core/ZELLogger.h"

ZELThreadPoolJobBase::ZELThreadPoolJobBase (const juce::String& name)
    : juce::ThreadPoolJob (name)
{
    addListener (this);
}

ZELThreadPoolJobBase::~ZELThreadPoolJobBase()
{
    removeListener (this);
}

bool ZELThreadPoolJobBase::attachStream (juce::WebInputStream* stream)
{
    const std::lock_guard<std::mutex> guard (mStreamLock);

    // The exit flag is raised before the listeners are told, so a job that passes this check
    // either sees its stream cancelled by exitSignalSent or has not been asked to exit yet.
    if (shouldExit())
        return false;

    mActiveStream = stream;
    return true;
}

void ZELThreadPoolJobBase::detachStream()
{
    const std::lock_guard<std::mutex> guard (mStreamLock);
    mActiveStream = nullptr;
}

void ZELThreadPoolJobBase::exitSignalSent()
{
    // Runs on the thread that stops the job, which must not wait for the network: cancelling only
    // marks the stream (juce-patches/38-web-stream-cancel-without-waiting.patch). The job's thread
    // sees the mark within a step of the transfer, returns, and closes the transfer itself, where
    // curl may still wait for a name lookup under way.
    const std::lock_guard<std::mutex> guard (mStreamLock);

    if (mActiveStream != nullptr)
        mActiveStream->cancel();
}

ZELThreadPoolJobBase* ZELThreadPoolJobBase::getCurrentJob()
{
    return dynamic_cast<ZELThreadPoolJobBase*> (juce::ThreadPoolJob::getCurrentThreadPoolJob());
}

bool ZELThreadPoolJobBase::currentJobShouldExit()
{
    if (auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob())
        return job->shouldExit();

    return false;
}

ZELThreadPoolJobBase::InstanceStep::InstanceStep()
{
    auto* job = getCurrentJob();

    if (job == nullptr)
        return;

    // The exit flag is raised before releaseInstance takes the lock, so a step either sees it or
    // is waited for.
    mLock = std::unique_lock<std::recursive_mutex> (job->mInstanceLock);
    mHeld = ! job->shouldExit();

    if (! mHeld)
        mLock.unlock();
}

void ZELThreadPoolJobBase::releaseInstance()
{
    jassert (getCurrentJob() != this);

    // A job taken out of its queue before it ran was never asked.
    if (! shouldExit())
        signalJobShouldExit();

    const std::lock_guard<std::recursive_mutex> waitForTheStepUnderWay (mInstanceLock);
}

juce::ThreadPoolJob::JobStatus ZELThreadPoolJobBase::runLoggingExceptions (const juce::String& failureText,
                                                                           const std::function<void()>& work)
{
    try
    {
        work();
    }
    catch (const std::exception& e)
    {
        ZELLogger::writeToLogStatic (failureText + e.what(), ZELLogLevel::ERROR);
    }

    return jobHasFinished;
}
