#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orveltest
{
/** One request as the local server received it. */
struct HttpRequestRecord
{
    juce::String method;
    juce::String target;   // path and query as sent
    juce::String path;
    juce::String query;
    juce::StringPairArray headers;   // keys compared ignoring case
    juce::String body;
};

/** What the local server does with a request. */
struct HttpReply
{
    enum class Kind
    {
        Normal,              // status line, headers, body, close
        CloseWithoutReply,   // close the connection without a byte
        Stall,               // never answer until the server is stopped or releases its stalls
        Truncated,           // announce more body than is sent, then close
        Huge,                // a body of hugeBytes bytes (of "x"), sent in blocks
        Endless,             // no length announced; "x" in blocks until the client or the server stops
        StallAfterBody       // announce hugeBytes, send body, then stall as Stall does
    };

    int status = 200;
    juce::String body;
    juce::String contentType { "application/json" };
    juce::StringArray extraHeaders;   // whole header lines, e.g. "Location: /elsewhere"
    Kind kind = Kind::Normal;
    juce::int64 hugeBytes = 0;

    static HttpReply withStatus (int status, juce::String body = {});
    static HttpReply json (juce::String body);
    static HttpReply ofKind (Kind kind);

    /** A redirect of the given status to location. */
    static HttpReply redirect (int status, const juce::String& location);
};

/** A small HTTP/1.1 server for tests, bound to 127.0.0.1 on a port the system picks. Each
    connection gets its own thread and carries one request; the handler decides the reply and
    may be called on several threads at once. */
class LocalHttpServer
{
public:
    using Handler = std::function<HttpReply (const HttpRequestRecord&)>;

    explicit LocalHttpServer (Handler handler);
    ~LocalHttpServer();

    bool isRunning() const { return mListenSocket >= 0; }
    int getPort() const { return mPort; }

    /** "http://127.0.0.1:<port>" */
    juce::String getBaseUrl() const;

    std::vector<HttpRequestRecord> getRequests() const;
    int getNumRequests() const;

    /** Waits (without pumping messages) until n requests have arrived. */
    bool waitForNumRequests (int n, int timeoutMs = 5000) const;

    /** Lets stalled connections close. */
    void releaseStalls();

    /** Waits (without pumping messages) until n connections have begun to stall. */
    bool waitForNumStalls (int n, int timeoutMs = 5000) const;

    /** Replaces the handler for the requests that arrive from now on. */
    void setHandler (Handler handler);

    void stop();

private:
    void acceptLoop();
    void serve (int socket);
    bool readRequest (int socket, HttpRequestRecord& record);
    void reply (int socket, const HttpReply& reply);
    bool sendAll (int socket, const void* data, size_t size);
    void stall();

    Handler getHandler() const;

    int mListenSocket = -1;
    int mPort = 0;

    mutable std::mutex mLock;
    mutable std::condition_variable mChanged;
    Handler mHandler;
    std::vector<HttpRequestRecord> mRequests;
    std::vector<int> mOpenSockets;
    std::vector<std::thread> mConnectionThreads;
    bool mStopping = false;
    bool mStallsReleased = false;
    int mNumStalls = 0;

    std::thread mAcceptThread;
};

/** A listening socket on 127.0.0.1 whose queue of connections is full: the system drops every
    further connection's first packet, so a client's connect waits (and retries) instead of
    being refused, as with a server that is too busy to answer. */
class UnacceptingListener
{
public:
    UnacceptingListener();
    ~UnacceptingListener();

    /** Whether the listener is up and a further connection was seen to wait. */
    bool isStalling() const { return mStalling; }
    int getPort() const { return mPort; }

private:
    int mListenSocket = -1;
    int mQueuedSocket = -1;
    int mPort = 0;
    bool mStalling = false;

    JUCE_DECLARE_NON_COPYABLE (UnacceptingListener)
};

/** How many TCP connections of this machine wait to be accepted by 127.0.0.1:port (their first
    packet sent, no answer yet), from /proc/net/tcp. */
int countConnectionsWaitingFor (int port);

/** The number of socket descriptors this process has open, from /proc/self/fd. */
int countOpenSockets();
} // namespace orveltest
