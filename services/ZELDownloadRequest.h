#pragma once

#include "services/ZELRequestBase.h"

/** Fetches a file from a full address into a target file. Sends none of the request header
    lines and has no time-out of its own; a status other than 200 is tried once more. */
class ZELDownloadRequest : public ZELRequestBase
{
public:
    using ZELRequestBase::ZELRequestBase;

    void initialize (const juce::String& url, const juce::String& label, const juce::File& targetFile);

    bool shouldRetry (const ZELRequestResponse& response) override;
};
