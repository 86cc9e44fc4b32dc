#include "services/ZELDownloadAddressPolicy.h"

#include "platform/ZELServiceAddresses.h"
#include "services/ZELHttpTransport.h"

namespace ZELDownloadAddressPolicy
{
namespace
{
/** The configured download host without any port, lower case. */
juce::String getConfiguredDownloadHost()
{
    auto host = ZELServiceAddresses::getConfiguredDownloadHost();

    if (host.isEmpty())
        return {};

    // Accept "host", "host:port" or a whole address in the variable.
    if (! host.contains ("://"))
        host = "https://" + host;

    return ZELHttpTransport::getHost (host);
}
} // namespace

bool isAllowed (const juce::String& address, bool pointToStaging)
{
    const auto host = ZELHttpTransport::getHost (address);

    // getHost is empty for file: and other schemes, user parts, blanks and bad characters, so all
    // of these are refused here.
    if (host.isEmpty())
        return false;

    const auto scheme = ZELHttpTransport::getScheme (address);

    if (scheme != "https" && ! (scheme == "http" && host == "127.0.0.1"))
        return false;

    const auto apiHost = ZELHttpTransport::getHost (ZELServiceAddresses::getBaseAddress (ZELServiceAddresses::Service::api,
                                                                                         pointToStaging));
    const auto downloadHost = getConfiguredDownloadHost();

    // The emptiness checks keep an unset or unparsable configured host from ever matching.
    return (apiHost.isNotEmpty() && host == apiHost)
           || (downloadHost.isNotEmpty() && host == downloadHost);
}
} // namespace ZELDownloadAddressPolicy
