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

    /** False when sendEvent posts nothing (no events address: it only notes that analytics are
        offline), so a caller need not build a payload that nobody reads. */
    virtual bool postsEvents() const { return true; }

    /** Facts about the user interface that the session funnel reports. Message thread. */
    virtual nlohmann::json& getCache() = 0;

    virtual void completeSessionFunnel (ZELFunnelCompletion completion) = 0;
    virtual void pushSessionEvent (ZELEventType event) = 0;
    virtual void pushClickEvent (std::string_view name, ZELJsonWrap payload) = 0;

    /** Seconds of non-silent output. Audio thread: only adds to an atomic total. */
    virtual void pushActiveAudioGenerated (float seconds) = 0;
    virtual void pushEditEvent (ZELCreationEditType edit) = 0;

    /** Hands the activity reported on other threads to the session funnel now, as the manager's
        own timer does a moment later. The funnel's start clears the new-session mark the saved
        state carries, so the state save and restore call this first: what they save or replace
        then follows from the host's calls, not from whether that timer has run since the last
        block. Message thread. */
    virtual void processPendingActivity() = 0;
};
