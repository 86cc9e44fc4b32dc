#include "platform/ZELServiceAddresses.h"

#include <cstdlib>

namespace ZELServiceAddresses
{
juce::String readEnvironment (const char* name)
{
    if (const char* value = std::getenv (name))
        return juce::String::fromUTF8 (value).trim();

    return {};
}

juce::String getBaseAddress (Service service, bool pointToStaging)
{
    const char* name = service == Service::api ? (pointToStaging ? "VARNOCK_STAGING_API_URL" : "VARNOCK_API_URL")
                                               : (pointToStaging ? "VARNOCK_STAGING_EVENTS_URL" : "VARNOCK_EVENTS_URL");
    auto address = readEnvironment (name);

    while (address.endsWithChar ('/'))
        address = address.dropLastCharacters (1);

    return address;
}

bool isOnline (Service service, bool pointToStaging)
{
    return getBaseAddress (service, pointToStaging).isNotEmpty();
}

juce::String getConfiguredDownloadHost()
{
    return readEnvironment ("VARNOCK_DOWNLOAD_HOST").toLowerCase();
}
} // namespace ZELServiceAddresses
