#pragma once

/** The environment variables that give the online services their addresses. Every tool that must
    keep an instance offline clears exactly these, so the list is kept once, here. Plain C strings
    and no includes: the LV2 manifest helper, which links nothing of ours, uses it too. */
namespace ZELServiceVariables
{
inline constexpr const char* ApiUrl = "VARNOCK_API_URL";
inline constexpr const char* StagingApiUrl = "VARNOCK_STAGING_API_URL";
inline constexpr const char* EventsUrl = "VARNOCK_EVENTS_URL";
inline constexpr const char* StagingEventsUrl = "VARNOCK_STAGING_EVENTS_URL";
inline constexpr const char* DownloadHost = "VARNOCK_DOWNLOAD_HOST";

inline constexpr const char* All[] = { ApiUrl, StagingApiUrl, EventsUrl, StagingEventsUrl, DownloadHost };
} // namespace ZELServiceVariables
