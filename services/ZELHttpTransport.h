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
    int timeoutMs = 0;           // 0: no time-out of our own
    int maxRedirects = 5;
    bool parametersInBody = false;
};

enum class Outcome
{
    Answered,    // an HTTP answer was read to its end
    NoAnswer,    // no connection, time-out or transfer error
    Cancelled,   // the job running the transfer was asked to exit
    Refused,     // not a network address (offline): nothing was opened
    Stopped      // the sink refused further data
};

struct Result
{
    Outcome outcome = Outcome::Refused;
    int statusCode = 0;   // the HTTP status when one was received
};

/** Receives the answer body in blocks; returns false to stop the transfer. */
using Sink = std::function<bool (const char* data, int numBytes)>;

/** Performs one exchange on the calling thread. */
Result perform (const juce::URL& url, const Options& options, const Sink& sink);

/** True for "http://" or "https://" followed by a valid host (no user part, no blanks). */
bool isNetworkAddress (const juce::String& address);

/** The host of an http(s) address in lower case, without port; empty when the address is not
    one isNetworkAddress accepts. */
juce::String getHost (const juce::String& address);

/** The scheme of an address in lower case ("https"), empty when there is none. */
juce::String getScheme (const juce::String& address);

/** How many connections this process has opened (a test seam: offline work must open none). */
int getNumConnectionsOpened();
} // namespace ZELHttpTransport
