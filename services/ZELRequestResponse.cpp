/*
 * Names completion statuses for the logs and, on construction, makes a response's status and HTTP
 * code agree.
 */
#include "services/ZELRequestResponse.h"

#include "core/ZELLogger.h"

juce::String getCompletionStatusName (ZELRequestCompletionStatus status)
{
    switch (status)
    {
        case ZELRequestCompletionStatus::Success:            return "Success";
        case ZELRequestCompletionStatus::BadStatus:          return "BadStatus";
        case ZELRequestCompletionStatus::NetworkFailure:     return "NetworkFailure";
        case ZELRequestCompletionStatus::PermissionsFailure: return "PermissionsFailure";
        case ZELRequestCompletionStatus::FileFailure:        return "FileFailure";
        case ZELRequestCompletionStatus::EarlyTermination:   return "EarlyTermination";
        case ZELRequestCompletionStatus::JSONParseFailure:   return "JSONParseFailure";
        case ZELRequestCompletionStatus::Unknown:            return "Unknown";
    }

    // Reached only for a value outside the enumeration, such as one cast from an int.
    return "UNKNOWN REASON";
}

ZELLoggerStream& operator<< (ZELLoggerStream& stream, ZELRequestCompletionStatus status)
{
    return stream << getCompletionStatusName (status);
}

ZELRequestResponse::ZELRequestResponse (ZELRequestCompletionStatus statusToUse, std::optional<int> code,
                                        std::optional<juce::String> text)
    : status (statusToUse), statusCode (code), responseText (std::move (text))
{
    // Worked cases: (Success, none) gains 200; (NetworkFailure, 200) loses the code and stays
    // NetworkFailure; (Unknown, 404) becomes BadStatus with 404; (BadStatus, none) stays as it is.
    if (status == ZELRequestCompletionStatus::Success)
    {
        statusCode = 200;
        return;
    }

    if (hasStatusCode (200))
        statusCode.reset();
    else if (statusCode.has_value())
        status = ZELRequestCompletionStatus::BadStatus;
}
