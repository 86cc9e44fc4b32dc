/*
 * Carries out every network exchange. perform refuses non-network addresses, then loops over
 * exchangeOnce, which opens a WebInputStream with stream-side redirects turned off and registers
 * it with the current pool job. exchangeOnce reads the body in 32 KiB blocks into the sink,
 * applying the size cap and exit requests along the way, and hands same-origin redirects back to
 * perform to follow. The address helpers parse by hand and return an empty result for anything
 * they do not accept. A process-wide atomic counts the connections opened.
 */
#include "services/ZELHttpTransport.h"

#include "services/ZELThreadPoolJobBase.h"

#include <atomic>

namespace ZELHttpTransport
{
namespace
{
// Atomic because pool threads open connections concurrently.
std::atomic<int> connectionsOpened { 0 };

constexpr int readBlockSize = 32768;

/** Keeps a stream registered with its job for as long as the stream is read. */
class StreamRegistration
{
public:
    StreamRegistration (ZELThreadPoolJobBase* job, juce::WebInputStream& stream)
        : mJob (job)
    {
        // Off a pool thread there is no job and the stream counts as attached; a refusal from
        // attachStream ends the exchange as Cancelled before anything is opened.
        mAttached = mJob == nullptr || mJob->attachStream (&stream);
    }

    ~StreamRegistration()
    {
        // Only a stream that was attached is detached, so a refused registration never detaches
        // another stream.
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

/** The authority of an address as written ("host:port"), empty when it has none. */
juce::String authorityOf (const juce::String& address)
{
    auto authority = address.fromFirstOccurrenceOf ("://", false, false);
    const int end = authority.indexOfAnyOf ("/?#");
    return end >= 0 ? authority.substring (0, end) : authority;
}

bool isRedirect (int statusCode)
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 || statusCode == 308;
}

/** One request and its answer. A redirect that may be followed comes back without its body
    being read, with followTo set. */
struct Exchange
{
    Result result;
    juce::String followTo;
};

Exchange ended (Outcome outcome, int statusCode = 0, juce::String refusedRedirect = {})
{
    Exchange exchange;
    exchange.result.outcome = outcome;
    exchange.result.statusCode = statusCode;
    exchange.result.refusedRedirect = std::move (refusedRedirect);
    return exchange;
}

Exchange exchangeOnce (const juce::URL& url, const juce::String& command, const Options& options, bool mayFollow, const Sink& sink)
{
    auto* job = ZELThreadPoolJobBase::getCurrentJob();
    // Exit is checked before opening, after connecting, before each block and after reading, so a
    // cancelled job ends the exchange at the next of these points.
    auto exiting = [job] { return job != nullptr && job->shouldExit(); };

    if (exiting())
        return ended (Outcome::Cancelled);

    juce::WebInputStream stream (url, options.parametersInBody);

    if (options.headers.isNotEmpty())
        stream.withExtraHeaders (options.headers);

    if (command.isNotEmpty())
        stream.withCustomRequestCommand (command);

    stream.withConnectionTimeout (options.timeoutMs);

    // Redirects are looked at here, never followed by the stream itself.
    stream.withNumRedirectsToFollow (0);

    // Declared after the stream, so it is destroyed first and the job never holds a stream that is
    // gone.
    const StreamRegistration registration (job, stream);

    if (! registration.isAttached())
        return ended (Outcome::Cancelled);

    // Counted before connect, so a failed attempt still counts as opened.
    ++connectionsOpened;
    const bool connected = stream.connect (nullptr);

    if (exiting())
        return ended (Outcome::Cancelled);

    const int statusCode = stream.getStatusCode();

    // A status of zero or less means no HTTP answer arrived at all.
    if (! connected || stream.isError() || statusCode <= 0)
        return ended (Outcome::NoAnswer);

    juce::String refusedRedirect;

    if (isRedirect (statusCode))
    {
        const auto address = url.toString (false);
        const auto target = resolveLocation (address, stream.getResponseHeaders()["Location"]);
        // Both origins must be non-empty: a Location with another scheme, a user part or bad
        // characters has no origin and is never treated as same-origin.
        const bool sameOrigin = target.isNotEmpty() && getOrigin (target).isNotEmpty() && getOrigin (target) == getOrigin (address);

        if (sameOrigin && mayFollow)
        {
            auto followed = ended (Outcome::Answered, statusCode);
            followed.followTo = target;
            return followed;
        }

        // A same-origin redirect that may not be followed (the limit was reached) leaves
        // refusedRedirect empty; either way, the redirect's own body is read as the answer.
        if (! sameOrigin)
            refusedRedirect = target.isNotEmpty() ? target : juce::String ("(no Location)");
    }

    // The length the answer announces (-1 for none) is the cap when there is a cap at all.
    const auto announced = stream.getTotalLength();

    if (options.maxBodyBytes > 0 && announced > options.maxBodyBytes)
        return ended (Outcome::TooLarge, statusCode);

    juce::int64 allowed = -1;

    // With a cap of 100: an announced length of 40 allows 40, none announced allows 100, and 150
    // was refused just above. Without a cap, allowed stays -1 and nothing is limited.
    if (options.maxBodyBytes > 0)
        allowed = announced >= 0 ? announced : options.maxBodyBytes;

    juce::int64 received = 0;
    juce::HeapBlock<char> buffer ((size_t) readBlockSize);

    while (! stream.isExhausted())
    {
        if (exiting())
            return ended (Outcome::Cancelled, statusCode);

        const int numRead = stream.read (buffer.get(), readBlockSize);

        if (numRead <= 0)
            break;

        received += numRead;

        if (allowed >= 0 && received > allowed)
            return ended (Outcome::TooLarge, statusCode);

        // Without a sink the body is read and thrown away, while still counted against the cap.
        if (sink && ! sink (buffer.get(), numRead))
            return ended (Outcome::Stopped, statusCode);
    }

    if (exiting())
        return ended (Outcome::Cancelled, statusCode);

    // A connection that broke off (fewer bytes than announced, reset) is a transfer error,
    // never a complete answer.
    if (stream.isError())
        return ended (Outcome::NoAnswer);

    return ended (Outcome::Answered, statusCode, refusedRedirect);
}
} // namespace

juce::String getScheme (const juce::String& address)
{
    const int colon = address.indexOf ("://");

    // A colon at 0 ("://x") or none at all means there is no scheme.
    if (colon <= 0)
        return {};

    return address.substring (0, colon).toLowerCase();
}

juce::String getHost (const juce::String& address)
{
    const auto scheme = getScheme (address);

    if (scheme != "http" && scheme != "https")
        return {};

    // Blanks and control characters anywhere in the address, even in its path, refuse it.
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

    // Bracketed hosts keep their brackets, and only an optional numeric port may follow:
    // "[::1]:8080" gives "[::1]", while "[]" is refused.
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

        // An empty port passes containsOnly, so "h:" gives "h".
        if (! port.containsOnly ("0123456789"))
            return {};

        host = host.substring (0, colon);
    }

    if (host.isEmpty() || host.startsWithChar ('.') || host.endsWithChar ('.'))
        return {};

    // Only lower-case ASCII letters, digits, dots and hyphens are allowed, so underscores and
    // non-ASCII names are refused.
    for (auto c : host)
        if (! isHostCharacter (c))
            return {};

    return host;
}

bool isNetworkAddress (const juce::String& address)
{
    return getHost (address).isNotEmpty();
}

juce::String getOrigin (const juce::String& address)
{
    const auto host = getHost (address);

    if (host.isEmpty())
        return {};

    const auto scheme = getScheme (address);
    const auto rest = authorityOf (address).toLowerCase().substring (host.length());
    const auto port = rest.startsWithChar (':') && rest.length() > 1 ? juce::String (rest.substring (1).getLargeIntValue())
                                                                     : juce::String (scheme == "https" ? 443 : 80);

    return scheme + "://" + host + ":" + port;
}

juce::String resolveLocation (const juce::String& answeringAddress, const juce::String& location)
{
    const auto target = location.trim();

    if (target.isEmpty() || getScheme (answeringAddress).isEmpty())
        return {};

    if (getScheme (target).isNotEmpty() && ! target.substring (0, target.indexOf ("://")).containsAnyOf ("/?#"))
        return target;

    const auto scheme = getScheme (answeringAddress);

    if (target.startsWith ("//"))
        return scheme + ":" + target;

    const auto origin = scheme + "://" + authorityOf (answeringAddress);

    if (target.startsWithChar ('/'))
        return origin + target;

    // Relative to the answering address's folder (its path up to the last '/').
    auto path = answeringAddress.fromFirstOccurrenceOf (origin, false, true);
    const int query = path.indexOfAnyOf ("?#");

    if (query >= 0)
        path = path.substring (0, query);

    return origin + path.upToLastOccurrenceOf ("/", true, false) + (path.containsChar ('/') ? "" : "/") + target;
}

int getNumConnectionsOpened()
{
    return connectionsOpened.load();
}

Result perform (const juce::URL& url, const Options& options, const Sink& sink)
{
    // An offline request, whose address is a bare path, ends as Refused with no connection
    // counted.
    if (! isNetworkAddress (url.toString (false)))
        return ended (Outcome::Refused).result;

    auto current = url;
    auto command = options.command;

    for (int redirects = 0;; ++redirects)
    {
        // Following is allowed only while fewer than maxRedirects have been taken: with 0, the
        // first redirect comes back as the answer; with 2, the third does.
        const auto exchange = exchangeOnce (current, command, options, redirects < options.maxRedirects, sink);

        if (exchange.followTo.isEmpty())
            return exchange.result;

        const int status = exchange.result.statusCode;
        juce::URL next (exchange.followTo);

        // The new URL starts with no body: 307 and 308 copy the POST data and keep the command,
        // while the others fall back to GET whenever a POST or a body was involved.
        if (status == 307 || status == 308)
            next = next.withPOSTData (current.getPostDataAsMemoryBlock());
        else if (command.equalsIgnoreCase ("POST") || current.getPostDataAsMemoryBlock().getSize() > 0)
            command = "GET";

        current = next;
    }
}
} // namespace ZELHttpTransport
