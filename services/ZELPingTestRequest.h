#pragma once

#include "services/ZELRequestBase.h"

/** The connectivity probe: a GET of the API's health endpoint that exists only for its effect on
    the request manager's online state. A failed probe raises no connection issue. */
class ZELPingTestRequest : public ZELRequestBase
{
public:
    explicit ZELPingTestRequest (ZELProcessorInterface* processorInterface);
};
