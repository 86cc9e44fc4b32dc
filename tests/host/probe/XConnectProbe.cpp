// Preloaded into a process under test (LD_PRELOAD): refuses and records every attempt to reach an
// X server, so a test can tell that nothing opened a display, whatever servers the machine runs.
//
// X servers listen on /tmp/.X11-unix/X<n> (as a file or in the abstract namespace) and on TCP
// port 6000 + n. Each refused attempt appends a line "x-connect <address>" to the file named by
// ORVEL_X_PROBE_LOG; loading the probe appends "probe-loaded", so a test can also tell that the
// probe was there at all. Only async-signal-safe calls: the process may be anywhere.
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr char socketFolder[] = "/tmp/.X11-unix/";
constexpr int firstXPort = 6000, lastXPort = 6099;

void record (const char* text, size_t length)
{
    const char* path = std::getenv ("ORVEL_X_PROBE_LOG");

    if (path == nullptr || *path == '\0')
        return;

    const int fd = ::open (path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

    if (fd < 0)
        return;

    const ssize_t written = ::write (fd, text, length);
    (void) written;
    ::close (fd);
}

void recordLine (const char* prefix, const char* detail, size_t detailLength)
{
    char line[256];
    size_t used = 0;

    const auto append = [&] (const char* text, size_t length)
    {
        for (size_t i = 0; i < length && used < sizeof (line) - 1; ++i)
            line[used++] = text[i];
    };

    append (prefix, std::strlen (prefix));
    append (detail, detailLength);
    append ("\n", 1);
    record (line, used);
}

bool startsWith (const char* text, size_t length, const char* prefix)
{
    const size_t prefixLength = std::strlen (prefix);
    return length >= prefixLength && std::memcmp (text, prefix, prefixLength) == 0;
}

/** The address as text when it is an X server's, else null length. */
size_t describeXServer (const sockaddr* address, socklen_t length, char* text, size_t capacity)
{
    if (address == nullptr)
        return 0;

    if (address->sa_family == AF_UNIX)
    {
        const auto* unixAddress = reinterpret_cast<const sockaddr_un*> (address);
        const size_t pathLength = length > offsetof (sockaddr_un, sun_path) ? length - offsetof (sockaddr_un, sun_path) : 0;
        const char* path = unixAddress->sun_path;
        const bool isAbstract = pathLength > 0 && path[0] == '\0';
        const char* name = isAbstract ? path + 1 : path;
        const size_t nameLength = isAbstract ? pathLength - 1 : strnlen (path, pathLength);

        if (! startsWith (name, nameLength, socketFolder))
            return 0;

        // Written as "@/tmp/.X11-unix/X0" for the abstract namespace, as ss(8) does.
        size_t used = 0;

        if (isAbstract && used < capacity)
            text[used++] = '@';

        for (size_t i = 0; i < nameLength && used < capacity; ++i)
            text[used++] = name[i];

        return used;
    }

    int port = -1;

    if (address->sa_family == AF_INET && length >= sizeof (sockaddr_in))
        port = ntohs (reinterpret_cast<const sockaddr_in*> (address)->sin_port);
    else if (address->sa_family == AF_INET6 && length >= sizeof (sockaddr_in6))
        port = ntohs (reinterpret_cast<const sockaddr_in6*> (address)->sin6_port);

    if (port < firstXPort || port > lastXPort)
        return 0;

    const char prefix[] = "tcp port 60";
    const size_t prefixLength = sizeof (prefix) - 1;

    if (capacity < prefixLength + 2)
        return 0;

    std::memcpy (text, prefix, prefixLength);
    text[prefixLength] = (char) ('0' + (port - firstXPort) / 10);
    text[prefixLength + 1] = (char) ('0' + (port - firstXPort) % 10);
    return prefixLength + 2;
}

__attribute__ ((constructor)) void announceProbe()
{
    record ("probe-loaded\n", 13);
}
} // namespace

extern "C" int connect (int fd, const sockaddr* address, socklen_t length)
{
    char text[128];

    if (const size_t textLength = describeXServer (address, length, text, sizeof (text)); textLength > 0)
    {
        recordLine ("x-connect ", text, textLength);
        errno = ECONNREFUSED;
        return -1;
    }

    using Connect = int (*) (int, const sockaddr*, socklen_t);
    static const auto realConnect = reinterpret_cast<Connect> (::dlsym (RTLD_NEXT, "connect"));

    if (realConnect == nullptr)
    {
        errno = ENOSYS;
        return -1;
    }

    return realConnect (fd, address, length);
}
