#pragma once

#include "services/ZELRequestBase.h"

/** Fetches a file from a full address into a target file inside the content root. Sends none
    of the request header lines; a status other than 200 is tried once more. A transfer stops
    (its partial file removed) at a size cap and when it stalls. */
class ZELDownloadRequest : public ZELRequestBase
{
public:
    using ZELRequestBase::ZELRequestBase;

    /** The cap of an answer that announces no length, generous for an installer package; an
        announced length is the cap when it is below this, and one above it is refused. */
    static constexpr juce::int64 defaultMaxBytes = (juce::int64) 2 * 1024 * 1024 * 1024;

    /** A transfer that receives nothing for this long (slower than 100 bytes a second, the
        transport's measure) is given up. */
    static constexpr int defaultStallTimeoutMs = 30000;

    /** Sets the target and the default limits. */
    void initialize (const juce::String& url, const juce::String& label, const juce::File& targetFile);

    /** Setup, before the request runs: other limits (tests use small ones). */
    void setLimits (juce::int64 maxBytes, int stallTimeoutMs);

    bool shouldRetry (const ZELRequestResponse& response) override;
};
