/*
 * Builds one POST that sends an analytics event to the events service as compact JSON, run on the
 * background-download pool. Both outcomes only write a log line carrying the event name and the
 * payload, indented.
 */
#include "services/ZELEventRequest.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "core/ZELLogger.h"

ZELEventRequest::ZELEventRequest (ZELProcessorInterface* processorInterface, std::string_view eventName, const nlohmann::json& payload)
    : ZELRequestBase ("Event Request", processorInterface)
{
    const std::string name (eventName);
    // With the replace handler, invalid UTF-8 in the payload is replaced during dump instead of
    // throwing out of the constructor.
    const auto replace = nlohmann::json::error_handler_t::replace;

    mThreadPoolType = ZELThreadPoolType::BackgroundDownload;
    mUrl = getServiceBaseUrl (processorInterface, ZELServiceAddresses::Service::events) + ZELOnlineServicesDefines::EVENTS_PATH;
    mUsePost = true;
    mContentType = "application/json";
    mPostData = juce::String (nlohmann::json { { "event_name", name }, { "event_json", payload } }.dump (-1, ' ', false, replace));
    mRequestType = ZELRequestType::StringResponse;
    mReportsConnectionStatus = false;

    // Dumped once here, indented by 4, and captured by value, so the callbacks never read the
    // payload after the constructor returns.
    const auto body = juce::String (payload.dump (4, ' ', false, replace));
    const auto preamble = getLogLinePreamble();

    // processorInterface is captured as a raw pointer, so it must still be valid whenever the
    // request completes.
    mOnSuccess = [processorInterface, preamble, name, body] (const ZELRequestResponse&)
    {
        processorInterface->getLogStream() << ZELLog::debug << preamble << "event post success: name=" << juce::String (name)
                                           << " body=" << body;
    };

    mOnFailure = [processorInterface, preamble, name, body] (const ZELRequestResponse&)
    {
        processorInterface->getLogStream() << ZELLog::error << preamble << "event post failure: name=" << juce::String (name)
                                           << " body=" << body;
    };
}
