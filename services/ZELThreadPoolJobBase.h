#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

/** The pools an instance may run jobs on, one pool per type. Requests, the update check and the
    installer download use PrimaryAction; analytics events use BackgroundDownload. */
enum class ZELThreadPoolType : int
{
    PrimaryAction = 0,
    PrimaryDownload = 1,
    BackgroundDownload = 2,
    BulkDownloadJob = 3,
    PresetContentDownload = 4,
    LocalFileManipulation = 5
};

inline constexpr int ZELNumThreadPoolTypes = 6;

/** Base of every background job of an instance. Jobs are shared (std::shared_ptr): the
    thread-pool manager keeps one share until the job has left its pool.

    Stopping: a job that is asked to exit (juce::ThreadPoolJob::signalJobShouldExit) also cancels
    the network stream it is reading, if any, so that a transfer blocked inside libcurl returns
    within a moment instead of the thread having to be killed. Streams are registered with
    attachStream by the code that opens them on the job's thread. */
class ZELThreadPoolJobBase : public juce::ThreadPoolJob,
                             private juce::Thread::Listener
{
public:
    explicit ZELThreadPoolJobBase (const juce::String& name);
    ~ZELThreadPoolJobBase() override;

    /** The pool the job runs on; fixed by the subclass's constructor. */
    ZELThreadPoolType getThreadPoolType() const noexcept { return mThreadPoolType; }

    /** Whether the job's outcome is known without waiting for anything (a request with no
        service address completes at once as a network failure). Such a job runs on the thread
        that submits it: a pool's threads would cost a new instance far more than the job. */
    virtual bool completesAtOnce() const { return false; }

    /** Registers the stream this job is about to read, so that a request to exit cancels it.
        Returns false (and registers nothing) when the job has already been asked to exit. */
    bool attachStream (juce::WebInputStream* stream);

    /** Forgets the stream registered by attachStream; call before the stream is destroyed. */
    void detachStream();

    /** The job of this type running on the calling thread; null on any other thread. */
    static ZELThreadPoolJobBase* getCurrentJob();

    /** True when the calling thread runs a pool job that has been asked to exit; a thread that
        is not a pool thread never counts as asked to exit. */
    static bool currentJobShouldExit();

protected:
    ZELThreadPoolType mThreadPoolType = ZELThreadPoolType::PrimaryAction;

    /** Runs a job's work, logging (never letting out) an exception it throws, as failureText
        followed by the exception's text; the job is then finished. */
    static JobStatus runLoggingExceptions (const juce::String& failureText, const std::function<void()>& work);

private:
    void exitSignalSent() override;

    std::mutex mStreamLock;
    juce::WebInputStream* mActiveStream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ZELThreadPoolJobBase)
};
