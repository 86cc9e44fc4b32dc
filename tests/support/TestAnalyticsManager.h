#pragma once

#include "core/ZELAnalyticsManagerInterface.h"

#include <vector>

namespace orveltest
{
/** An analytics manager for unit tests: records the session and edit events it is told about
    and sends nothing. */
class TestAnalyticsManager : public ZELAnalyticsManagerInterface
{
public:
    void sendEvent (std::string_view, ZELJsonWrap) override {}
    nlohmann::json& getCache() override { return cache; }
    void completeSessionFunnel (ZELFunnelCompletion) override {}
    void pushSessionEvent (ZELEventType event) override { sessionEvents.push_back ((int) event); }
    void pushClickEvent (std::string_view, ZELJsonWrap) override {}
    void pushActiveAudioGenerated (float) override {}
    void pushEditEvent (ZELCreationEditType edit) override { editEvents.push_back ((int) edit); }
    void processPendingActivity() override {}

    nlohmann::json cache = nlohmann::json::object();
    std::vector<int> sessionEvents;
    std::vector<int> editEvents;
};
} // namespace orveltest
