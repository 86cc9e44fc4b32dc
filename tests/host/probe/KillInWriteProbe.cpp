// Preloaded into a process under test (LD_PRELOAD): its first write into a file of the folder
// named by ORVEL_KILL_IN_WRITE_FOLDER, or into a file anywhere below the folder named by
// ORVEL_KILL_IN_WRITE_BELOW (absolute paths without links), writes half of its bytes and then
// ends the process with SIGKILL, as a crash in the middle of writing an output would. With
// ORVEL_KILL_IN_WRITE_STOP set, that write stops the process (SIGSTOP) instead, before it writes
// anything, so that a test can look at the process while it is held there; continued, the process
// writes as it asked and the probe stops it no more. Only async-signal-safe calls: the process
// may be anywhere.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<bool> stoppedOnce { false };

/** Whether descriptor is open on a file directly in folder, or (anyDepth) anywhere below it. */
bool isInFolder (int descriptor, const char* folder, bool anyDepth)
{
    char link[32] = "/proc/self/fd/";
    size_t used = std::strlen (link);
    char digits[16];
    size_t count = 0;

    for (auto value = (unsigned) descriptor; count == 0 || value > 0; value /= 10)
        digits[count++] = (char) ('0' + value % 10);

    while (count > 0)
        link[used++] = digits[--count];

    link[used] = '\0';

    char path[4096];
    const auto length = ::readlink (link, path, sizeof (path) - 1);
    const auto folderLength = std::strlen (folder);

    return length > (ssize_t) folderLength + 1 && std::memcmp (path, folder, folderLength) == 0 && path[folderLength] == '/'
           && (anyDepth || std::memchr (path + folderLength + 1, '/', (size_t) length - folderLength - 1) == nullptr);
}
} // namespace

extern "C" ssize_t write (int descriptor, const void* data, size_t size)
{
    using Write = ssize_t (*) (int, const void*, size_t);
    static const auto realWrite = reinterpret_cast<Write> (::dlsym (RTLD_NEXT, "write"));

    if (realWrite == nullptr)
    {
        errno = ENOSYS;
        return -1;
    }

    const char* folder = std::getenv ("ORVEL_KILL_IN_WRITE_FOLDER");
    const char* below = std::getenv ("ORVEL_KILL_IN_WRITE_BELOW");
    const bool matches = size > 1
                         && ((folder != nullptr && *folder == '/' && isInFolder (descriptor, folder, false))
                             || (below != nullptr && *below == '/' && isInFolder (descriptor, below, true)));

    if (matches && std::getenv ("ORVEL_KILL_IN_WRITE_STOP") != nullptr)
    {
        if (! stoppedOnce.exchange (true))
            ::raise (SIGSTOP);
    }
    else if (matches)
    {
        realWrite (descriptor, data, size / 2);
        ::raise (SIGKILL);
    }

    return realWrite (descriptor, data, size);
}
