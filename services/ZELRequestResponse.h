#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class ZELLoggerStream;

/** How a request ended. Network outcomes are never exceptions: every request ends with one of
    these, which drives its callbacks, the online state and the connection issues. */
enum class ZELRequestCompletionStatus : int
{
    Success = 0,            // HTTP 200 (string requests), or the file downloaded and moved into place
    BadStatus = 1,          // an HTTP answer other than 200, or one that could not be taken
    NetworkFailure = 2,     // no HTTP answer: no connection, time-out, transfer error, offline
    PermissionsFailure = 3, // the download target cannot be written
    FileFailure = 4,        // the downloaded data could not be written or moved into place
    EarlyTermination = 5,   // the job running the request was asked to exit
    JSONParseFailure = 6,   // the answer could not be parsed
    Unknown = 7             // nothing was performed, or the cause could not be told
};

/** The name the logs print; "UNKNOWN REASON" for a value outside the enumeration. */
juce::String getCompletionStatusName (ZELRequestCompletionStatus status);

/** Appends the status name to the stream's current segment. */
ZELLoggerStream& operator<< (ZELLoggerStream& stream, ZELRequestCompletionStatus status);

/** The outcome handed to callbacks and to the request manager. */
struct ZELRequestResponse
{
    ZELRequestResponse() = default;

    /** Makes the three fields agree: Success always carries the code 200, any other status never
        does, and a code other than 200 always comes with BadStatus. */
    ZELRequestResponse (ZELRequestCompletionStatus status, std::optional<int> statusCode,
                        std::optional<juce::String> responseText);

    bool hasStatusCode (int code) const { return statusCode.has_value() && *statusCode == code; }

    ZELRequestCompletionStatus status = ZELRequestCompletionStatus::Unknown;
    std::optional<int> statusCode;
    std::optional<juce::String> responseText;
};
