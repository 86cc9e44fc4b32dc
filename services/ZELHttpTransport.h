#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The one place where the product opens a network connection. Every request goes through
    perform, which refuses anything that is not an http(s) address with a host: with no service
    address configured a request's address is a bare path, so it completes at once without
    touching the network.

    A transfer performed on a pool job's thread is registered with the job, so that asking the
    job to exit cancels it (see ZELThreadPoolJobBase). */
namespace ZELHttpTransport
{
struct Options
{
    juce::String headers;        // header lines joined with "\r\n"; empty for none
    juce::String command;        // "GET" or "POST"; empty leaves JUCE's choice
    int timeoutMs = 0;           // 0: no time-out of our own (see perform)
    int maxRedirects = 0;        // followed only to the same origin (scheme, host and port)
    bool parametersInBody = false;
    juce::int64 maxBodyBytes = 0;   // 0: no cap (see perform)
};

enum class Outcome
{
    Answered,    // an HTTP answer was read to its end
    NoAnswer,    // no connection, time-out or transfer error
    Cancelled,   // the job running the transfer was asked to exit
    Refused,     // not a network address (offline): nothing was opened
    Stopped,     // the sink refused further data
    TooLarge     // the answer announced or sent more than the cap
};

struct Result
{
    Outcome outcome = Outcome::Refused;
    int statusCode = 0;                 // the HTTP status when one was received
    juce::String refusedRedirect;       // where a redirect to another origin pointed (not followed)
};

/** Receives the answer body in blocks; returns false to stop the transfer. */
using Sink = std::function<bool (const char* data, int numBytes)>;

/** Performs one exchange on the calling thread. A redirect is followed (up to maxRedirects)
    only when it leads to the same origin over the same scheme: the request's headers (the
    product's User-Agent among them) never go to a host or port the product did not choose.
    A redirect that is not followed is the answer, with its status. 307 and 308 repeat the
    request as it was; 301, 302 and 303 turn a POST into a GET without a body, as browsers do.

    A time-out (rounded up to whole seconds) bounds the connection and any stretch of that length
    in which the answer comes slower than 100 bytes a second (libcurl's low-speed limit, which
    JUCE sets): a server that stops sending ends the exchange as NoAnswer. With a cap on the
    body, an answer that announces a larger length ends at once and one that sends more than
    it announced (or, announcing none, more than the cap) ends when it does, as TooLarge. */
Result perform (const juce::URL& url, const Options& options, const Sink& sink);

/** True for "http://" or "https://" followed by a valid host (no user part, no blanks). */
bool isNetworkAddress (const juce::String& address);

/** The host of an http(s) address in lower case, without port; empty when the address is not
    one isNetworkAddress accepts. */
juce::String getHost (const juce::String& address);

/** The scheme of an address in lower case ("https"), empty when there is none. */
juce::String getScheme (const juce::String& address);

/** "scheme://host:port" of an http(s) address in lower case, the port filled in when the
    address leaves it to the scheme; empty when isNetworkAddress refuses the address. */
juce::String getOrigin (const juce::String& address);

/** The address a redirect's Location names, resolved against the address that answered
    (absolute, "//host/...", "/path" or a path relative to the answering one). */
juce::String resolveLocation (const juce::String& answeringAddress, const juce::String& location);

/** How many connections this process has opened (a test seam: offline work must open none). */
int getNumConnectionsOpened();
} // namespace ZELHttpTransport
