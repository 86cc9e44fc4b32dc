// Preloaded into a process under test (LD_PRELOAD): a name lookup of slow-lookup.test takes as
// long as a resolver that answers late (a laptop offline behind a slow name server),
// ORVEL_SLOW_LOOKUP_MS milliseconds (6,000 unless set), and then answers with 127.0.0.1. Every
// other name goes to the C library at once, so no name server is ever asked about the slow one.
// Each slow lookup appends "lookup-started" as it begins and "lookup-ended" as it answers to the
// file named by ORVEL_SLOW_LOOKUP_LOG (when set), so that a test can wait until one is under way
// and tell when it is over; loading the shim appends "shim-loaded".
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
constexpr char slowHost[] = "slow-lookup.test";
constexpr long defaultLookupMs = 6000;

void record (const char* line)
{
    const char* path = std::getenv ("ORVEL_SLOW_LOOKUP_LOG");

    if (path == nullptr || *path == '\0')
        return;

    const int fd = ::open (path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

    if (fd < 0)
        return;

    const ssize_t written = ::write (fd, line, std::strlen (line));
    (void) written;
    ::close (fd);
}

long lookupMilliseconds()
{
    const char* text = std::getenv ("ORVEL_SLOW_LOOKUP_MS");

    if (text == nullptr || *text == '\0')
        return defaultLookupMs;

    char* end = nullptr;
    const long value = std::strtol (text, &end, 10);
    return end != text && value >= 0 ? value : defaultLookupMs;
}

void sleepMilliseconds (long milliseconds)
{
    timespec remaining { milliseconds / 1000, (milliseconds % 1000) * 1000000L };

    while (::nanosleep (&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

__attribute__ ((constructor)) void announceLoading()
{
    record ("shim-loaded\n");
}
} // namespace

extern "C" int getaddrinfo (const char* node, const char* service, const addrinfo* hints, addrinfo** result)
{
    using GetAddrInfo = int (*) (const char*, const char*, const addrinfo*, addrinfo**);
    static const auto realGetAddrInfo = reinterpret_cast<GetAddrInfo> (::dlsym (RTLD_NEXT, "getaddrinfo"));

    if (realGetAddrInfo == nullptr)
        return EAI_SYSTEM;

    if (node == nullptr || ::strcasecmp (node, slowHost) != 0)
        return realGetAddrInfo (node, service, hints, result);

    const int savedErrno = errno;
    record ("lookup-started\n");
    sleepMilliseconds (lookupMilliseconds());
    errno = savedErrno;

    // The C library's own answer for the loopback address, so that freeaddrinfo frees it.
    addrinfo numeric {};
    numeric.ai_family = AF_INET;
    numeric.ai_flags = (AI_NUMERICHOST | (hints != nullptr ? hints->ai_flags : 0)) & ~AI_ADDRCONFIG;
    numeric.ai_socktype = hints != nullptr ? hints->ai_socktype : 0;
    numeric.ai_protocol = hints != nullptr ? hints->ai_protocol : 0;
    const int status = realGetAddrInfo ("127.0.0.1", service, &numeric, result);
    record ("lookup-ended\n");
    return status;
}
