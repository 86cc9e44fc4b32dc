#pragma once

/** Kinds of creative edits counted for the session analytics. */
enum ZELCreationEditType : int
{
    ZELParameterEdited = 0,
    ZELMacroEdited = 1,
    ZELModulationCreated = 2,
    ZELDepthModulationCreated = 3
};

/** The analytics service as the rest of the instance reaches it through the processor interface.
    Only what callers use so far is declared here; the analytics manager completes it. */
class ZELAnalyticsManagerInterface
{
public:
    virtual ~ZELAnalyticsManagerInterface() = default;

    /** Counts one edit of the kind for the session; never fails for the caller. */
    virtual void pushEditEvent (ZELCreationEditType edit) = 0;
};
