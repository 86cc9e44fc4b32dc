/*
 * Configures a download into a target file: the address, the label, no-op callbacks and the
 * default limits. shouldRetry answers yes to any response, and ZELRequestBase decides how often a
 * retry actually happens.
 */
#include "services/ZELDownloadRequest.h"

void ZELDownloadRequest::initialize (const juce::String& url, const juce::String& label, const juce::File& targetFile)
{
    mUrl = url;
    mLabel = label;
    mTargetFile = targetFile;
    mRequestType = ZELRequestType::Download;
    // These replace any callbacks set earlier, so a caller sets its own after initialize, as
    // prepareTransfer does with setOnSuccess.
    mOnSuccess = [] (const ZELRequestResponse&) {};
    mOnFailure = [] (const ZELRequestResponse&) {};
    // initialize resets the limits, so a custom setLimits call must come after it.
    setLimits (defaultMaxBytes, defaultStallTimeoutMs);
}

void ZELDownloadRequest::setLimits (juce::int64 maxBytes, int stallTimeoutMs)
{
    mMaxDownloadBytes = maxBytes;
    mStallTimeoutMs = stallTimeoutMs;
}

bool ZELDownloadRequest::shouldRetry (const ZELRequestResponse&)
{
    return true;
}
