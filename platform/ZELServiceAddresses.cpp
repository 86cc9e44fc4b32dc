/*
 * Reads service addresses from the environment variables that ZELServiceVariables names, picking
 * the production or staging variable for each service. An empty value means the service is
 * offline.
 */
#include "platform/ZELServiceAddresses.h"

#include "platform/ZELServiceVariables.h"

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
    using namespace ZELServiceVariables;
    const char* name = service == Service::api ? (pointToStaging ? StagingApiUrl : ApiUrl)
                                               : (pointToStaging ? StagingEventsUrl : EventsUrl);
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
    return readEnvironment (ZELServiceVariables::DownloadHost).toLowerCase();
}
} // namespace ZELServiceAddresses
