#pragma once

/*  Kinds of activity the analytics count, and how a session funnel begins and ends. They are
    plain integers: callers report any value, and values without a meaning here count only as
    activity. */

/** Session activity (pushSessionEvent). */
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

/** Edits (pushEditEvent). */
using ZELCreationEditType = int;

namespace ZELCreationEditTypes
{
enum : int
{
    ParameterEdit = 0,
    MacroEdit = 1,
    ModulationCreated = 2,
    DepthModulationCreated = 3
};
} // namespace ZELCreationEditTypes

/** How a session funnel ended. */
using ZELFunnelCompletion = int;

namespace ZELFunnelCompletions
{
enum : int
{
    EngagementTimeout = 0,
    ProductExit = 2,
    Uninitialized = 3
};
} // namespace ZELFunnelCompletions

/** How a session funnel began. */
using ZELFunnelEntryPoint = int;

namespace ZELFunnelEntryPoints
{
enum : int
{
    ProductOpened = 0,
    Uninitialized = 3
};
} // namespace ZELFunnelEntryPoints
