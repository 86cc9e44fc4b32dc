#pragma once

#include <juce_core/juce_core.h>

/** Fixed texts of the online services: the product's id on the service, the endpoint paths,
    the keys of the update answer, the update files and the bus messages the services post. */
namespace ZELOnlineServicesDefines
{
/** The product as the online service names it. */
inline const juce::String PRODUCT_ID { "orvel-filter" };

/** Sent by every request except downloads, followed by "<product name>/<version>". */
inline const juce::String USER_AGENT_PREFIX { "Varnock Audio Client/" };

inline const juce::String HEALTH_PATH { "/api/v1/health" };
inline const juce::String PRODUCTS_PATH { "/api/v2/products/" };
inline const juce::String LATEST_VERSION_PATH { "/versions/latest" };
inline const juce::String EVENTS_PATH { "/api/v2/events" };

/** Query parameter of the update request. */
inline const juce::String PRODUCT_VERSION_PARAMETER { "product_version" };

// Keys of the update answer.
inline const std::string VERSION_KEY { "version" };
inline const std::string FORCED_VERSION_KEY { "last_forced_update_version" };
inline const std::string CHANGELOG_KEY { "changelog" };
inline const std::string DOWNLOAD_URL_KEY { "download_url_mac" };

// The installer inside Updates/<version>/ is named prefix + product name + " v" + version + suffix.
inline const juce::String INSTALLER_NAME_SEPARATOR { " v" };
inline const juce::String INSTALLER_EXTENSION { ".pkg" };

/** The most of a version's release notes that is kept and shown, in UTF-8 bytes as they are
    stored: a few hundred lines of notes, which the update card lays out within a few
    milliseconds. The update check keeps half of it (the file stores every line end as CR LF). */
inline constexpr int MAX_CHANGELOG_BYTES = 32 * 1024;

// Bus messages.
inline const juce::String NETWORKING_REQUESTS_STARTED { "NETWORKING_REQUESTS_STARTED" };
inline const juce::String REQUEST_FINISHED { "REQUEST_FINISHED" };
inline const juce::String ALL_NETWORKING_REQUESTS_COMPLETED { "ALL_NETWORKING_REQUESTS_COMPLETED" };
inline const juce::String NETWORK_CONNECTION_GAINED { "NETWORK_CONNECTION_GAINED" };
inline const juce::String NETWORK_CONNECTION_LOST { "NETWORK_CONNECTION_LOST" };
inline const juce::String ACTIONABLE_ISSUE_QUEUE_CHANGED { "ACTIONABLE_ISSUE_QUEUE_CHANGED" };
inline const juce::String SHOW_ACTIONABLE_ISSUE_POPUP { "SHOW_ACTIONABLE_ISSUE_POPUP" };
inline const juce::String HIDE_ACTIONABLE_ISSUE_POPUP { "HIDE_ACTIONABLE_ISSUE_POPUP" };
inline const juce::String INSTALLER_DOWNLOAD_STARTED { "INSTALLER_DOWNLOAD_STARTED" };
inline const juce::String INSTALLER_DOWNLOAD_FINISHED { "INSTALLER_DOWNLOAD_FINISHED" };
inline const juce::String PERFORM_PRESET_LOAD_STATE_VALIDATIONS { "PERFORM_PRESET_LOAD_STATE_VALIDATIONS" };
} // namespace ZELOnlineServicesDefines
