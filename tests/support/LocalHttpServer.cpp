/*
 * Runs a loopback HTTP/1.1 server for tests that reads one request per connection, records it,
 * asks a replaceable handler for an HttpReply and writes it in one of several shapes, some
 * deliberately broken. It also provides a listener whose accept queue is kept full and two
 * counters read from /proc. The constructor binds and starts acceptLoop, which gives each
 * connection a thread running serve: readRequest, then the handler, then reply. One mutex guards
 * the handler, records, open sockets, threads and the stop and stall flags, and one condition
 * variable wakes every waiter.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace orveltest
{
HttpReply HttpReply::withStatus (int status, juce::String body)
{
    HttpReply reply;
    reply.status = status;
    reply.body = std::move (body);
    return reply;
}

HttpReply HttpReply::json (juce::String body)
{
    return withStatus (200, std::move (body));
}

HttpReply HttpReply::ofKind (Kind kind)
{
    HttpReply reply;
    reply.kind = kind;
    return reply;
}

HttpReply HttpReply::redirect (int status, const juce::String& location)
{
    auto reply = withStatus (status, "moved");
    reply.contentType = "text/plain";
    reply.extraHeaders.add ("Location: " + location);
    return reply;
}

//==============================================================================
LocalHttpServer::LocalHttpServer (Handler handler)
    : mHandler (std::move (handler))
{
    mListenSocket = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (mListenSocket < 0)
        return;

    int yes = 1;
    ::setsockopt (mListenSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 lets the system pick a free port; getsockname below writes the chosen one back into
    // address.
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

    socklen_t length = sizeof (address);

    if (::bind (mListenSocket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (mListenSocket, 64) != 0
        || ::getsockname (mListenSocket, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        ::close (mListenSocket);
        mListenSocket = -1;
        return;
    }

    mPort = ntohs (address.sin_port);
    mAcceptThread = std::thread ([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

juce::String LocalHttpServer::getBaseUrl() const
{
    return "http://127.0.0.1:" + juce::String (mPort);
}

void LocalHttpServer::stop()
{
    {
        std::lock_guard<std::mutex> guard (mLock);

        // A second call, such as the destructor's after an explicit stop, returns at once.
        if (mStopping)
            return;

        mStopping = true;

        // Shutting each connection down makes its pending poll, recv or send fail, so serve
        // threads end without waiting out their timeouts.
        for (int socket : mOpenSockets)
            ::shutdown (socket, SHUT_RDWR);
    }

    mChanged.notify_all();

    // The accept thread notices mStopping within one 20 ms poll; joining it first means no thread
    // is added after the swap below.
    if (mAcceptThread.joinable())
        mAcceptThread.join();

    std::vector<std::thread> threads;

    {
        std::lock_guard<std::mutex> guard (mLock);
        // Joined outside the lock because each serve thread takes mLock on its way out.
        threads.swap (mConnectionThreads);
    }

    for (auto& thread : threads)
        thread.join();

    if (mListenSocket >= 0)
        ::close (mListenSocket);

    mListenSocket = -1;
}

void LocalHttpServer::releaseStalls()
{
    {
        std::lock_guard<std::mutex> guard (mLock);
        mStallsReleased = true;
    }

    mChanged.notify_all();
}

bool LocalHttpServer::waitForNumStalls (int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    // mNumStalls only grows, so n counts stalls since construction; returns false if n is not
    // reached within timeoutMs.
    return mChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return mNumStalls >= n; });
}

void LocalHttpServer::stall()
{
    std::unique_lock<std::mutex> lock (mLock);
    // Counted and announced before waiting, so waitForNumStalls sees the connection while its
    // socket is still held open.
    ++mNumStalls;
    mChanged.notify_all();
    mChanged.wait (lock, [this] { return mStopping || mStallsReleased; });
}

void LocalHttpServer::setHandler (Handler handler)
{
    std::lock_guard<std::mutex> guard (mLock);
    mHandler = std::move (handler);
}

LocalHttpServer::Handler LocalHttpServer::getHandler() const
{
    std::lock_guard<std::mutex> guard (mLock);
    // Returns a copy under the lock, so serve threads can call it while setHandler replaces the
    // original.
    return mHandler;
}

std::vector<HttpRequestRecord> LocalHttpServer::getRequests() const
{
    std::lock_guard<std::mutex> guard (mLock);
    return mRequests;
}

int LocalHttpServer::getNumRequests() const
{
    std::lock_guard<std::mutex> guard (mLock);
    return (int) mRequests.size();
}

bool LocalHttpServer::waitForNumRequests (int n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mLock);
    return mChanged.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return (int) mRequests.size() >= n; });
}

void LocalHttpServer::acceptLoop()
{
    for (;;)
    {
        {
            std::lock_guard<std::mutex> guard (mLock);

            if (mStopping)
                return;
        }

        pollfd entry { mListenSocket, POLLIN, 0 };

        // A timeout or error just loops back to the mStopping check.
        if (::poll (&entry, 1, 20) <= 0)
            continue;

        const int socket = ::accept4 (mListenSocket, nullptr, nullptr, SOCK_CLOEXEC);

        if (socket < 0)
            continue;

        std::lock_guard<std::mutex> guard (mLock);

        if (mStopping)
        {
            ::close (socket);
            return;
        }

        mOpenSockets.push_back (socket);
        mConnectionThreads.emplace_back ([this, socket] { serve (socket); });
    }
}

bool LocalHttpServer::sendAll (int socket, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE; a partial
        // send advances and loops.
        const auto sent = ::send (socket, bytes, size, MSG_NOSIGNAL);

        if (sent <= 0)
            return false;

        bytes += sent;
        size -= (size_t) sent;
    }

    return true;
}

bool LocalHttpServer::readRequest (int socket, HttpRequestRecord& record)
{
    std::string received;
    char buffer[4096];
    size_t headerEnd = std::string::npos;

    auto readMore = [&]
    {
        pollfd entry { socket, POLLIN, 0 };

        // Each read waits at most 5000 ms; a timeout, error or closed peer makes readRequest fail,
        // and the request is not recorded.
        if (::poll (&entry, 1, 5000) <= 0)
            return false;

        const auto count = ::recv (socket, buffer, sizeof (buffer), 0);

        if (count <= 0)
            return false;

        received.append (buffer, (size_t) count);
        return true;
    };

    while ((headerEnd = received.find ("\r\n\r\n")) == std::string::npos)
        if (! readMore())
            return false;

    const auto head = juce::String::fromUTF8 (received.data(), (int) headerEnd);
    auto lines = juce::StringArray::fromLines (head);

    if (lines.isEmpty())
        return false;

    const auto requestLine = juce::StringArray::fromTokens (lines[0], " ", "");
    record.method = requestLine[0];
    record.target = requestLine[1];
    // Target "/a?b=1" gives path "/a" and query "b=1"; with no "?" path is the whole target and
    // query is empty.
    record.path = record.target.upToFirstOccurrenceOf ("?", false, false);
    record.query = record.target.fromFirstOccurrenceOf ("?", false, false);

    for (int i = 1; i < lines.size(); ++i)
        if (lines[i].containsChar (':'))
            record.headers.set (lines[i].upToFirstOccurrenceOf (":", false, false).trim(),
                                lines[i].fromFirstOccurrenceOf (":", false, false).trim());

    // Answered before the body is read, since such a client may hold its body back until it sees
    // this reply.
    if (record.headers["Expect"].equalsIgnoreCase ("100-continue"))
    {
        const std::string go = "HTTP/1.1 100 Continue\r\n\r\n";
        sendAll (socket, go.data(), go.size());
    }

    // A missing Content-Length gives 0, so no body is awaited.
    const auto bodyLength = (size_t) record.headers["Content-Length"].getLargeIntValue();
    const auto bodyStart = headerEnd + 4;

    while (received.size() - bodyStart < bodyLength)
        if (! readMore())
            return false;

    record.body = juce::String::fromUTF8 (received.data() + bodyStart, (int) bodyLength);
    return true;
}

void LocalHttpServer::reply (int socket, const HttpReply& reply)
{
    using Kind = HttpReply::Kind;

    if (reply.kind == Kind::CloseWithoutReply)
        return;

    if (reply.kind == Kind::Stall)
        return stall();

    const std::string body = reply.body.toStdString();
    // For Truncated a 10-byte body is announced as 1010 bytes; Huge and StallAfterBody announce
    // hugeBytes whatever body holds.
    const juce::int64 announced = reply.kind == Kind::Huge || reply.kind == Kind::StallAfterBody ? reply.hugeBytes
                                : reply.kind == Kind::Truncated ? (juce::int64) body.size() + 1000
                                                                : (juce::int64) body.size();

    juce::String head;
    head << "HTTP/1.1 " << reply.status << " Status\r\n"
         << "Content-Type: " << reply.contentType << "\r\n";

    // Without a length, and with Connection: close, the client can only read until the connection
    // ends.
    if (reply.kind != Kind::Endless)
        head << "Content-Length: " << announced << "\r\n";

    for (const auto& line : reply.extraHeaders)
        head << line << "\r\n";

    head << "Connection: close\r\n\r\n";

    const auto headText = head.toStdString();

    if (! sendAll (socket, headText.data(), headText.size()))
        return;

    if (reply.kind == Kind::StallAfterBody)
    {
        if (sendAll (socket, body.data(), body.size()))
            stall();

        return;
    }

    if (reply.kind == Kind::Huge || reply.kind == Kind::Endless)
    {
        const std::string block (65536, 'x');

        // Endless ends only when stop sets mStopping or a send fails because the client left.
        for (juce::int64 sent = 0; reply.kind == Kind::Endless || sent < reply.hugeBytes; sent += (juce::int64) block.size())
        {
            {
                std::lock_guard<std::mutex> guard (mLock);

                if (mStopping)
                    return;
            }

            // The last Huge block is cut to the remainder: hugeBytes 100000 sends 65536, then
            // 34464.
            const auto count = reply.kind == Kind::Endless ? block.size() : (size_t) std::min<juce::int64> ((juce::int64) block.size(), reply.hugeBytes - sent);

            if (! sendAll (socket, block.data(), count))
                return;
        }

        return;
    }

    sendAll (socket, body.data(), body.size());
}

void LocalHttpServer::serve (int socket)
{
    HttpRequestRecord record;

    if (readRequest (socket, record))
    {
        {
            std::lock_guard<std::mutex> guard (mLock);
            // Recorded and announced before the handler runs, so waitForNumRequests returns even
            // when the reply stalls.
            mRequests.push_back (record);
        }

        mChanged.notify_all();

        HttpReply answer;

        // With no handler set, the default HttpReply goes out: status 200, empty body, Normal.
        if (auto handler = getHandler())
            answer = handler (record);

        reply (socket, answer);
    }

    {
        std::lock_guard<std::mutex> guard (mLock);
        // Removed under the lock before closing, so stop never shuts down this descriptor number
        // after it is closed and reused.
        mOpenSockets.erase (std::remove (mOpenSockets.begin(), mOpenSockets.end(), socket), mOpenSockets.end());
    }

    ::shutdown (socket, SHUT_RDWR);
    ::close (socket);
}

//==============================================================================
UnacceptingListener::UnacceptingListener()
{
    mListenSocket = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (mListenSocket < 0)
        return;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);

    // A backlog of 0 holds one connection: the one queued below fills it, and Linux then drops
    // the first packet of every further one.
    if (::bind (mListenSocket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (mListenSocket, 0) != 0
        || ::getsockname (mListenSocket, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return;

    mPort = ntohs (address.sin_port);
    mQueuedSocket = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (mQueuedSocket < 0 || ::connect (mQueuedSocket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        return;

    // A further connection must wait rather than complete or be refused.
    const int probe = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

    if (probe < 0)
        return;

    // A pending connect reports EINPROGRESS; mStalling is set only if the probe is still not
    // writable after 300 ms.
    if (::connect (probe, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 && errno == EINPROGRESS)
    {
        pollfd entry { probe, POLLOUT, 0 };
        mStalling = ::poll (&entry, 1, 300) == 0;
    }

    ::close (probe);
}

UnacceptingListener::~UnacceptingListener()
{
    for (int socket : { mQueuedSocket, mListenSocket })
        if (socket >= 0)
            ::close (socket);
}

int countConnectionsWaitingFor (int port)
{
    // Lines of "sl local rem st ...", addresses as hexadecimal "ADDRESS:PORT"; 127.0.0.1 is
    // 0100007F in the machine's (little-endian) order, and state 02 is SYN_SENT.
    char wanted[16];
    // Port 8080 gives "0100007F:1F90", compared with the remote column only.
    std::snprintf (wanted, sizeof (wanted), "0100007F:%04X", (unsigned) port);
    std::ifstream table ("/proc/net/tcp");
    std::string line;
    int count = 0;

    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        std::string slot, local, remote, state;

        if (fields >> slot >> local >> remote >> state && remote == wanted && state == "02")
            ++count;
    }

    return count;
}

int countOpenSockets()
{
    int sockets = 0;

    if (auto* folder = ::opendir ("/proc/self/fd"))
    {
        while (auto* entry = ::readdir (folder))
        {
            char target[256] = {};
            const auto path = std::string ("/proc/self/fd/") + entry->d_name;
            // readlink writes no terminator, so its length bounds the text; "." and ".." return -1
            // and are skipped.
            const auto length = ::readlink (path.c_str(), target, sizeof (target) - 1);

            if (length > 0 && std::string (target, (size_t) length).rfind ("socket:", 0) == 0)
                ++sockets;
        }

        ::closedir (folder);
    }

    return sockets;
}
} // namespace orveltest
