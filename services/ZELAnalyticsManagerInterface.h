#pragma once

/** Kinds of creative edits counted for the session analytics. */
enum ZELCreationEditType : int
{
    ZELParameterEdited = 0,
    ZELMacroEdited = 1,
    ZELModulationCreated = 2,
    ZELDepthModulationCreated = 3
};

/** Session activity (pushSessionEvent): plain integers; values without a meaning here count only
    as activity. */
using ZELEventType = int;

namespace ZELEventTypes
{
enum : int
{
    Click = 0,
    SearchTriggered = 2,
    PresetSaved = 4,
    PresetLoaded = 5,
    SubPresetSaved = 6,
    SubPresetLoaded = 7
};
} // namespace ZELEventTypes

/** The analytics service as the rest of the instance reaches it through the processor interface.
    Only what callers use so far is declared here; the analytics manager completes it. */
class ZELAnalyticsManagerInterface
{
public:
    virtual ~ZELAnalyticsManagerInterface() = default;

    /** Stamps the session's activity time and counts the kinds it counts; never fails. */
    virtual void pushSessionEvent (ZELEventType event) = 0;

    /** Counts one edit of the kind for the session; never fails for the caller. */
    virtual void pushEditEvent (ZELCreationEditType edit) = 0;
};
