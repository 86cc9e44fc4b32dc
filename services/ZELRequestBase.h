#pragma once

#include "platform/ZELServiceAddresses.h"
#include "processor/base/ZELProcessorInterface.h"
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

/** One HTTP exchange with an online service, packaged as a thread-pool job. A subclass fills in
    the fields before the request runs; nothing changes them while it runs. Running it
    (processBlocking) performs the exchange on the calling thread, retries once when the request
    asks for it, logs under the request's tag, calls one callback and reports the outcome to the
    request manager. Every outcome is a status; nothing throws. */
class ZELRequestBase : public ZELProcessorAccess,
                       public ZELThreadPoolJobBase
{
public:
    ZELRequestBase (juce::String name, ZELProcessorInterface* processorInterface);
    ~ZELRequestBase() override;

    JobStatus runJob() override;

    /** Whether a failed exchange is tried once more; base: never. */
    virtual bool shouldRetry (const ZELRequestResponse& response);

    /** A silent request does not announce the start of network activity. */
    virtual bool isSilent() const { return false; }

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

    /** The base address of a service, staging or production as the global setting
        POINT_TO_STAGING says now; empty when the service is offline. */
    static juce::String getServiceBaseUrl (ZELProcessorInterface* processorInterface, ZELServiceAddresses::Service service);

    /** The global setting POINT_TO_STAGING now; false without an interface or settings. */
    static bool isPointingToStaging (ZELProcessorInterface* processorInterface);

    /** Answers larger than this are not read on: an update or health answer is a few kilobytes. */
    static constexpr int maxStringResponseBytes = 4 * 1024 * 1024;

    const juce::String mName;
    std::function<void (const ZELRequestResponse&)> mOnSuccess;
    std::function<void (const ZELRequestResponse&)> mOnFailure;
    std::optional<ZELRequestResponse> mResponse;
    bool mUsePost = false;
    juce::String mUrl;
    juce::StringPairArray mParameters { true };
    juce::String mPostData;
    juce::String mContentType;
    juce::StringArray mExtraHeaders;
    juce::String mLabel;
    juce::File mTargetFile;
    juce::String mRequestId;
    std::optional<ZELRequestType> mRequestType;
    bool mHasRetried = false;
    bool mReportsConnectionStatus = true;
    bool mRaisesNoConnectionIssue = false;

    /** Time-out of string requests, rounded up to whole seconds by the transfer; tests shorten it. */
    int mTimeoutMs = 5000;

private:
    friend class ZELRequestTimer;

    /** Performs the exchange, and once more when the result is retryable, the job is not told
        to exit, the request has not retried yet and it asks to (shouldRetry). */
    ZELRequestResponse performWithOneRetry (ZELRequestResponse (ZELRequestBase::*perform)(),
                                            bool (*isRetryable) (const ZELRequestResponse&));
    ZELRequestResponse performStringExchange();
    ZELRequestResponse performDownload();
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
