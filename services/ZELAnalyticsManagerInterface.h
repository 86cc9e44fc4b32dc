#pragma once

/** Kinds of creative edits counted for the session analytics. */
enum ZELCreationEditType : int
{
    ZELParameterEdited = 0,
    ZELMacroEdited = 1,
    ZELModulationCreated = 2,
    ZELDepthModulationCreated = 3
};

/** Kinds of session activity; the session counts searches, preset saves and whole-preset loads,
    and only stamps the time for every other kind. */
enum ZELEventType : int
{
    ZELClickEvent = 0,
    ZELSearchEvent = 2,
    ZELPresetSavedEvent = 4,
    ZELPresetLoadedEvent = 5,
    ZELSubPresetSavedEvent = 6,
    ZELSubPresetLoadedEvent = 7
};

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
