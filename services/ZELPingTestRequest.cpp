/*
 * Sets up a GET for a text answer from the API service's health path, joined to the live or
 * staging base address.
 */
#include "services/ZELPingTestRequest.h"

#include "constants/ZELOnlineServicesDefines.h"

ZELPingTestRequest::ZELPingTestRequest (ZELProcessorInterface* processorInterface)
    : ZELRequestBase ("Ping Test", processorInterface)
{
    mRequestType = ZELRequestType::StringResponse;
    mUrl = getServiceBaseUrl (processorInterface, ZELServiceAddresses::Service::api) + ZELOnlineServicesDefines::HEALTH_PATH;
    mRaisesNoConnectionIssue = true;
}
