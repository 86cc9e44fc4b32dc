#pragma once

#include <juce_core/juce_core.h>

/** Where the online services are. The addresses come from the environment, never from the
    code: with the chosen one unset or empty the service is offline and must not touch the
    network.
    - API: VARNOCK_API_URL (production) and VARNOCK_STAGING_API_URL (staging);
    - analytics events: VARNOCK_EVENTS_URL and VARNOCK_STAGING_EVENTS_URL;
    - an extra host allowed for installer downloads: VARNOCK_DOWNLOAD_HOST. */
namespace ZELServiceAddresses
{
enum class Service
{
    api,
    events
};

/** The base address of the service for production or staging, without a trailing slash;
    empty when offline. */
juce::String getBaseAddress (Service service, bool pointToStaging);

/** True when the service has an address to talk to. */
bool isOnline (Service service, bool pointToStaging);

/** The extra download host, lower case; empty when none is configured. */
juce::String getConfiguredDownloadHost();

/** Reads an environment variable; empty when unset. */
juce::String readEnvironment (const char* name);
} // namespace ZELServiceAddresses
