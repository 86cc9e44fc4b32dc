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
    the network stream it is reading, if any, so that a transfer waiting inside libcurl returns
    within a moment instead of the thread having to be killed. Cancelling only marks the stream:
    the thread that asks waits for nothing of curl, and the job's thread closes the transfer
    (which may wait there for a name lookup under way). Streams are registered with attachStream
    by the code that opens them on the job's thread.

    Its instance: a job may outlive the instance that submitted it (one that does not stop within
    the time its instance waits). Every use of the instance (its settings, log, bus, issue queue,
    request manager, and the files a job writes for it) is therefore a step taken under an
    InstanceStep, which the job holds only while it has not been asked to exit; whoever stops the
    job calls releaseInstance, which waits for a step under way. From then on the job touches
    nothing of its instance, however long it runs on.

    Threads: the job's own methods run on its pool thread (or on the thread that submits it, for
    a job that completes at once); signalJobShouldExit, exitSignalSent and releaseInstance on the
    thread that stops it. */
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

    /** One step of the job running on the calling thread that uses its instance: true (held)
        unless that job has been asked to exit, and while held, releaseInstance waits for it.
        A thread that runs no pool job (a job run where it was submitted, a caller of its own)
        always holds it. Steps may nest. */
    class InstanceStep
    {
    public:
        InstanceStep();
        explicit operator bool() const noexcept { return mHeld; }

    private:
        std::unique_lock<std::recursive_mutex> mLock;
        bool mHeld = true;

        JUCE_DECLARE_NON_COPYABLE (InstanceStep)
    };

    /** For whoever stops the job: asks it to exit (unless it has been asked) and waits for a
        step under way, after which the job uses nothing of its instance. Never call it on the
        job's own thread. */
    void releaseInstance();

protected:
    ZELThreadPoolType mThreadPoolType = ZELThreadPoolType::PrimaryAction;

    /** Runs a job's work, logging (never letting out) an exception it throws, as failureText
        followed by the exception's text; the job is then finished. */
    static JobStatus runLoggingExceptions (const juce::String& failureText, const std::function<void()>& work);

private:
    void exitSignalSent() override;

    std::mutex mStreamLock;
    juce::WebInputStream* mActiveStream = nullptr;

    // Held by the job's instance steps; recursive, as steps nest.
    std::recursive_mutex mInstanceLock;

    JUCE_DECLARE_NON_COPYABLE (ZELThreadPoolJobBase)
};
