#pragma once

#include "platform/ZELServiceAddresses.h"
#include "core/ZELProcessorInterface.h"
#include "services/ZELRequestResponse.h"
#include "services/ZELThreadPoolJobBase.h"

#include <functional>
#include <optional>
#include <string>

/** How a request is performed. */
enum class ZELRequestType : int
{
    StringResponse = 0,
    Download = 1,
    Custom = 2
};

namespace ZELRequestLoggingHelpers
{
/** "[" + name padded with "-" to 22 characters + the first 8 characters of the id + "] ". */
juce::String getLogLinePreamble (const juce::String& requestId, const juce::String& name);
} // namespace ZELRequestLoggingHelpers

/** One HTTP exchange with an online service, packaged as a thread-pool job. Running it
    (processBlocking) performs the exchange on the calling thread, retries once when the request
    asks for it, logs under the request's tag, calls one callback and reports the outcome to the
    request manager. Every outcome is a status; nothing throws.

    Threads:
    - Construction and setup: the thread that makes the request (message thread, a pool job, a
      test). The subclass's constructor fills in the protected description, and the setters below
      may change it, only until the request is submitted or run; nothing changes it afterwards.
    - Running (runJob, processBlocking and what they call): one thread, a pool thread when the
      request manager runs it, else the caller's (the update check runs its request inside its
      own job). The success or failure callback runs on that thread, before the request manager
      hears of the outcome (notifyOfConnectionStatus, same thread). Everything a run does with
      the instance (its log, settings, request manager, the callbacks) is a step of the job that
      runs it (ZELThreadPoolJobBase::InstanceStep): once that job has been asked to exit, the
      run only finishes its exchange and keeps the response.
    - The getters read what was fixed at setup (or, for hasRetried and the response, what the
      run left behind once it has returned): any thread. */
class ZELRequestBase : public ZELProcessorAccess,
                       public ZELThreadPoolJobBase
{
public:
    using Callback = std::function<void (const ZELRequestResponse&)>;

    ZELRequestBase (juce::String name, ZELProcessorInterface* processorInterface);
    ~ZELRequestBase() override;

    JobStatus runJob() override;

    /** Offline (no service address): the request completes at once, on the submitting thread. */
    bool completesAtOnce() const override { return isOffline(); }

    /** Whether a text request to this address is offline (the address names no host). */
    static bool isOfflineAddress (const juce::String& address);

    /** Whether a failed exchange is tried once more; base: never. */
    virtual bool shouldRetry (const ZELRequestResponse& response);

    /** A silent request does not announce the start of network activity. */
    virtual bool isSilent() const { return false; }

    /** The service whose address the request is sent to. */
    virtual ZELServiceAddresses::Service getService() const { return ZELServiceAddresses::Service::api; }

    /** "RequestID=<id>_ThreadPoolType=<type>": the key the request manager registers under. */
    virtual std::string getUniqueIdentifier() const;

    virtual ZELRequestResponse processCustom();

    ZELRequestResponse processBlocking();
    ZELRequestResponse processStringResponse();
    ZELRequestResponse processDownloadRequest();

    /** The endpoint with the body and the query parameters attached. */
    juce::URL getURL() const;

    void _onRequestCompletion (ZELRequestResponse response);

    juce::String getLogLinePreamble() const;

    //==============================================================================
    /** Setup, before the request runs. The callbacks are called only when both are set. */
    void setOnSuccess (Callback callback) { mOnSuccess = std::move (callback); }
    void setOnFailure (Callback callback) { mOnFailure = std::move (callback); }

    /** Setup, before the request runs: the time-out of a string request (tests shorten it). */
    void setTimeoutMs (int timeoutMs) noexcept { mTimeoutMs = timeoutMs; }

    const juce::String& getRequestId() const noexcept { return mRequestId; }
    const juce::String& getUrl() const noexcept { return mUrl; }
    bool reportsConnectionStatus() const noexcept { return mReportsConnectionStatus; }
    bool raisesNoConnectionIssue() const noexcept { return mRaisesNoConnectionIssue; }

    /** After a run: whether the exchange was tried a second time. */
    bool hasRetried() const noexcept { return mHasRetried; }

    //==============================================================================
    /** The base address of a service, staging or production as the global setting
        POINT_TO_STAGING says now; empty when the service is offline. */
    static juce::String getServiceBaseUrl (ZELProcessorInterface* processorInterface, ZELServiceAddresses::Service service);

    /** The global setting POINT_TO_STAGING now; false without an interface or settings. */
    static bool isPointingToStaging (ZELProcessorInterface* processorInterface);

    /** Answers larger than this are not read on: an update or health answer is a few kilobytes. */
    static constexpr int maxStringResponseBytes = 4 * 1024 * 1024;

    const juce::String mName;

protected:
    // The request's description: filled in by the subclass's constructor, then only read.
    Callback mOnSuccess;
    Callback mOnFailure;
    bool mUsePost = false;
    juce::String mUrl;
    juce::StringPairArray mParameters { true };
    juce::String mPostData;
    juce::String mContentType;
    juce::StringArray mExtraHeaders;
    juce::String mLabel;
    juce::File mTargetFile;
    std::optional<ZELRequestType> mRequestType;
    bool mReportsConnectionStatus = true;
    bool mRaisesNoConnectionIssue = false;

    /** Time-out of string requests, rounded up to whole seconds by the transfer. */
    int mTimeoutMs = 5000;

    /** Downloads: the most bytes taken when the answer announces no length (0: no cap), and how
        long a transfer may go without bytes before it counts as stalled (0: for ever). */
    juce::int64 mMaxDownloadBytes = 0;
    int mStallTimeoutMs = 0;

private:
    friend class ZELRequestTimer;

    // Written by the running request only.
    const juce::String mRequestId;
    std::optional<ZELRequestResponse> mResponse;
    bool mHasRetried = false;
    bool mIsOffline = false;

    /** With no service address the address is a bare path: nothing to send it to. */
    bool isOffline() const;

    /** Performs the exchange, and once more when the result is retryable, the job is not told
        to exit, the request has not retried yet and it asks to (shouldRetry). */
    ZELRequestResponse performWithOneRetry (ZELRequestResponse (ZELRequestBase::*perform)(),
                                            bool (*isRetryable) (const ZELRequestResponse&));
    ZELRequestResponse performStringExchange();
    ZELRequestResponse performDownload();
    /** A line of the instance's log under the request's tag, as one step of the job that runs
        the request: nothing once that job has been asked to exit. */
    void log (ZELLoggerStream& (*level) (ZELLoggerStream&), const juce::String& text);

    void logFailure (const ZELRequestResponse& response);
    juce::String buildFailureBlock (const ZELRequestResponse& response) const;

    JUCE_DECLARE_NON_COPYABLE (ZELRequestBase)
};

/** Logs once, at DEBUG, how long a request took. */
class ZELRequestTimer
{
public:
    explicit ZELRequestTimer (ZELRequestBase& request);
    ~ZELRequestTimer();

    void finish();

private:
    ZELRequestBase& mRequest;
    const double mStartMs;
    bool mFinished = false;
};
