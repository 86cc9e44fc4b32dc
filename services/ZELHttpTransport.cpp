#include "services/ZELHttpTransport.h"

#include "services/ZELThreadPoolJobBase.h"

#include <atomic>

namespace ZELHttpTransport
{
namespace
{
std::atomic<int> connectionsOpened { 0 };

constexpr int readBlockSize = 32768;

/** Keeps a stream registered with its job for as long as the stream is read. */
class StreamRegistration
{
public:
    StreamRegistration (ZELThreadPoolJobBase* job, juce::WebInputStream& stream)
        : mJob (job)
    {
        mAttached = mJob == nullptr || mJob->attachStream (&stream);
    }

    ~StreamRegistration()
    {
        if (mJob != nullptr && mAttached)
            mJob->detachStream();
    }

    bool isAttached() const { return mAttached; }

private:
    ZELThreadPoolJobBase* mJob;
    bool mAttached = false;
};

bool isHostCharacter (juce::juce_wchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}
} // namespace

juce::String getScheme (const juce::String& address)
{
    const int colon = address.indexOf ("://");

    if (colon <= 0)
        return {};

    return address.substring (0, colon).toLowerCase();
}

juce::String getHost (const juce::String& address)
{
    const auto scheme = getScheme (address);

    if (scheme != "http" && scheme != "https")
        return {};

    for (auto c : address)
        if (c <= ' ' || c == 127)
            return {};

    auto authority = address.fromFirstOccurrenceOf ("://", false, false);
    const int end = authority.indexOfAnyOf ("/?#");

    if (end >= 0)
        authority = authority.substring (0, end);

    // A user part ("name@host") can disguise the real host; such addresses are never ours.
    if (authority.containsChar ('@') || authority.containsChar ('\\'))
        return {};

    auto host = authority.toLowerCase();

    if (host.startsWithChar ('['))
    {
        const int close = host.indexOfChar (']');

        if (close < 2)
            return {};

        const auto rest = host.substring (close + 1);

        if (rest.isNotEmpty() && ! (rest.startsWithChar (':') && rest.substring (1).containsOnly ("0123456789")))
            return {};

        return host.substring (0, close + 1);
    }

    const int colon = host.indexOfChar (':');

    if (colon >= 0)
    {
        const auto port = host.substring (colon + 1);

        if (! port.containsOnly ("0123456789"))
            return {};

        host = host.substring (0, colon);
    }

    if (host.isEmpty() || host.startsWithChar ('.') || host.endsWithChar ('.'))
        return {};

    for (auto c : host)
        if (! isHostCharacter (c))
            return {};

    return host;
}

bool isNetworkAddress (const juce::String& address)
{
    return getHost (address).isNotEmpty();
}

int getNumConnectionsOpened()
{
    return connectionsOpened.load();
}

Result perform (const juce::URL& url, const Options& options, const Sink& sink)
{
    if (! isNetworkAddress (url.toString (false)))
        return { Outcome::Refused, 0 };

    auto* job = ZELThreadPoolJobBase::getCurrentJob();
    auto exiting = [job] { return job != nullptr && job->shouldExit(); };

    if (exiting())
        return { Outcome::Cancelled, 0 };

    juce::WebInputStream stream (url, options.parametersInBody);

    if (options.headers.isNotEmpty())
        stream.withExtraHeaders (options.headers);

    if (options.command.isNotEmpty())
        stream.withCustomRequestCommand (options.command);

    stream.withConnectionTimeout (options.timeoutMs);
    stream.withNumRedirectsToFollow (options.maxRedirects);

    const StreamRegistration registration (job, stream);

    if (! registration.isAttached())
        return { Outcome::Cancelled, 0 };

    ++connectionsOpened;
    const bool connected = stream.connect (nullptr);

    if (exiting())
        return { Outcome::Cancelled, 0 };

    const int statusCode = stream.getStatusCode();

    if (! connected || stream.isError() || statusCode <= 0)
        return { Outcome::NoAnswer, 0 };

    juce::HeapBlock<char> buffer ((size_t) readBlockSize);

    while (! stream.isExhausted())
    {
        if (exiting())
            return { Outcome::Cancelled, statusCode };

        const int numRead = stream.read (buffer.get(), readBlockSize);

        if (numRead <= 0)
            break;

        if (sink && ! sink (buffer.get(), numRead))
            return { Outcome::Stopped, statusCode };
    }

    if (exiting())
        return { Outcome::Cancelled, statusCode };

    // A connection that broke off (fewer bytes than announced, reset) is a transfer error,
    // never a complete answer.
    if (stream.isError())
        return { Outcome::NoAnswer, 0 };

    return { Outcome::Answered, statusCode };
}
} // namespace ZELHttpTransport
