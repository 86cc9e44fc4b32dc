#pragma once

#include "services/ZELRequestBase.h"

#include <nlohmann/json.hpp>

#include <string_view>

/** One analytics event posted once, silently, to the events service: the body is
    {"event_json": payload, "event_name": name}, compact. Its outcome only reaches the log and
    never changes the online state. */
class ZELEventRequest : public ZELRequestBase
{
public:
    ZELEventRequest (ZELProcessorInterface* processorInterface, std::string_view eventName, const nlohmann::json& payload);

    bool isSilent() const override { return true; }

    ZELServiceAddresses::Service getService() const override { return ZELServiceAddresses::Service::events; }
};
