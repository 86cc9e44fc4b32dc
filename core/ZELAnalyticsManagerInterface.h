#pragma once

#include "core/ZELAnalyticsTypes.h"
#include "core/ZELJsonWrap.h"

#include <string_view>

// The one definition of the interface: every caller (the modulation manager, the preset code)
// and the manager itself must see the same class, or their virtual calls land in other slots.

/** The instance's usage analytics. */
class ZELAnalyticsManagerInterface
{
public:
    virtual ~ZELAnalyticsManagerInterface() = default;

    /** Adds the environment keys to the payload and posts the event once, in the background. */
    virtual void sendEvent (std::string_view eventName, ZELJsonWrap payload) = 0;

    /** Facts about the user interface that the session funnel reports. Message thread. */
    virtual nlohmann::json& getCache() = 0;

    virtual void completeSessionFunnel (ZELFunnelCompletion completion) = 0;
    virtual void pushSessionEvent (ZELEventType event) = 0;
    virtual void pushClickEvent (std::string_view name, ZELJsonWrap payload) = 0;

    /** Seconds of non-silent output. Audio thread: only adds to an atomic total. */
    virtual void pushActiveAudioGenerated (float seconds) = 0;
    virtual void pushEditEvent (ZELCreationEditType edit) = 0;
};
