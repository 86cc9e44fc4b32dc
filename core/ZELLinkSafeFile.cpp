#include "core/ZELLinkSafeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

bool ZELLinkSafeFile::isLink (const juce::File& file)
{
    struct stat info {};
    const auto path = file.getFullPathName();
    return path.isNotEmpty() && ::lstat (path.toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

juce::File ZELLinkSafeFile::followedLink (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (isLink (file) && ::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved));

    return file;
}

int ZELLinkSafeFile::openForAppending (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
    {
        errno = ENOENT;
        return -1;
    }

    // O_NONBLOCK: a FIFO without a reader fails at once instead of blocking the open.
    const auto openNow = [&path]
    { return ::open (path.toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644); };

    int descriptor = openNow();

    // The folder is made (with its parents) only when the opening says it is missing: a log
    // line then costs one call of the file system, not three.
    if (descriptor < 0 && errno == ENOENT)
    {
        const auto folder = file.getParentDirectory();

        if (! folder.isDirectory())
            folder.createDirectory();

        descriptor = openNow();
    }

    if (descriptor < 0)
        return -1;

    struct stat info {};

    if (::fstat (descriptor, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        errno = EINVAL;
        return -1;
    }

    return descriptor;
}

bool ZELLinkSafeFile::isFirstRefusal (const juce::File& file)
{
    static std::mutex lock;
    static std::set<juce::String> refused;

    const std::lock_guard<std::mutex> guard (lock);
    return refused.insert (file.getFullPathName()).second;
}
