#pragma once

#include <juce_core/juce_core.h>

/** Which addresses a file may be downloaded from. An address named by a service answer is
    outside input: only https is accepted, on the host of the configured API address or of the
    explicitly configured download host (VARNOCK_DOWNLOAD_HOST); plain http only to 127.0.0.1
    (a local test server). Anything else, file: and other schemes included, is refused. */
namespace ZELDownloadAddressPolicy
{
bool isAllowed (const juce::String& address, bool pointToStaging);
} // namespace ZELDownloadAddressPolicy
