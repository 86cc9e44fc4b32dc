#include "core/ZELFileReplacement.h"

#include "core/ZELLinkSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Writers of one file take turns on its one temporary. Each makes the temporary afresh
// (O_EXCL), takes flock() on it and then checks that the path still names what it locked: a
// writer holds the lock from then until its temporary is moved over the file or removed, so no
// writer ever writes into, moves or removes a temporary another live writer holds. A temporary
// that can be locked and is still at its path is a leftover (the kernel drops a killed
// process's lock), removed by the next writer that finds it (or by removeLeftovers, which
// never waits for a lock); or one whose writer has just made it and not locked it yet, which
// then finds it gone and starts anew.
namespace
{
juce::String errorText (int error)
{
    return juce::String (std::strerror (error));
}

/** The temporaries this process's threads are writing. flock() keeps threads of one process
    apart on a local file system only: NFS emulates it with POSIX locks, which do not. Any
    thread; a thread waits here while another of this process writes the same file. */
class TemporariesInUse
{
public:
    void take (const std::string& path)
    {
        std::unique_lock<std::mutex> lock (mutex);
        released.wait (lock, [&]
                       { return ! isTaken (path); });
        paths.push_back (path);
    }

    /** Takes the path unless another thread holds it; never waits. */
    bool tryTake (const std::string& path)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (isTaken (path))
            return false;

        paths.push_back (path);
        return true;
    }

    void give (const std::string& path)
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            paths.erase (std::find (paths.begin(), paths.end(), path));
        }

        released.notify_all();
    }

private:
    bool isTaken (const std::string& path) const { return std::find (paths.begin(), paths.end(), path) != paths.end(); }

    std::mutex mutex;
    std::condition_variable released;
    std::vector<std::string> paths;
};

class TemporaryTurn
{
public:
    enum class Wait
    {
        forOtherThreads,
        never
    };

    explicit TemporaryTurn (std::string pathToUse, Wait wait = Wait::forOtherThreads)
        : path (std::move (pathToUse))
    {
        if (wait == Wait::forOtherThreads)
            inUse().take (path);
        else
            taken = inUse().tryTake (path);
    }

    ~TemporaryTurn()
    {
        if (taken)
            inUse().give (path);
    }

    /** False when it would have waited for another thread of this process. */
    bool isTaken() const { return taken; }

private:
    static TemporariesInUse& inUse()
    {
        static TemporariesInUse temporaries;
        return temporaries;
    }

    const std::string path;
    bool taken = true;

    JUCE_DECLARE_NON_COPYABLE (TemporaryTurn)
};

bool isStillAt (int descriptor, const std::string& path)
{
    struct stat held = {};
    struct stat atPath = {};

    return ::fstat (descriptor, &held) == 0 && ::lstat (path.c_str(), &atPath) == 0
           && held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino;
}

/** False with errno set; EWOULDBLOCK when another holds the lock and wait is false. */
bool lockExclusively (int descriptor, bool wait = true)
{
    while (::flock (descriptor, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return false;

    return true;
}

enum class Leftover
{
    gone, // removed, or no longer there
    held, // a live writer holds it (only when not waiting for it)
    failed
};

/** What is at path when a writer finds one there: a live writer's, or a leftover. Only a
    regular file can be either; anything else is not opened (a device) nor removed without a
    lock that says whose it is. Once locked (after waiting for its writer when wait is true),
    one still at path is a leftover and is removed. */
Leftover removeLeftover (const std::string& path, bool wait, juce::String& problem)
{
    struct stat info = {};

    if (::lstat (path.c_str(), &info) != 0)
    {
        if (errno == ENOENT)
            return Leftover::gone;

        problem = errorText (errno);
        return Leftover::failed;
    }

    if (! S_ISREG (info.st_mode))
    {
        problem = "something that is not a file is at " + juce::File (path).getFileName();
        return Leftover::failed;
    }

    const int descriptor = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
    {
        // Moved or removed meanwhile: looked at again by the caller.
        if (errno == ENOENT || errno == EINTR)
            return Leftover::gone;

        problem = errorText (errno);
        return Leftover::failed;
    }

    auto result = Leftover::gone;

    if (! lockExclusively (descriptor, wait))
    {
        if (errno == EWOULDBLOCK)
        {
            result = Leftover::held;
        }
        else
        {
            problem = "locking it failed: " + errorText (errno);
            result = Leftover::failed;
        }
    }
    else if (isStillAt (descriptor, path) && ::unlink (path.c_str()) != 0 && errno != ENOENT)
    {
        problem = "a leftover one could not be removed: " + errorText (errno);
        result = Leftover::failed;
    }

    ::close (descriptor);
    return result;
}

/** Each start anew means another writer moved or removed the temporary meanwhile; only a file
    system that misreports which file a descriptor holds could make them endless. */
constexpr int maxTemporaryAttempts = 10000;

/** Makes the temporary at path, locked: returns its descriptor, or -1 with problem set. */
int takeTemporary (const std::string& path, juce::String& problem)
{
    for (int attempt = 0; attempt < maxTemporaryAttempts; ++attempt)
    {
        const int descriptor = ::open (path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

        if (descriptor < 0)
        {
            if (errno == EINTR)
                continue;

            if (errno != EEXIST)
            {
                problem = errorText (errno);
                return -1;
            }

            // One is there: once its writer is done with it, it is gone or a leftover.
            if (removeLeftover (path, true, problem) == Leftover::failed)
                return -1;

            continue;
        }

        if (! lockExclusively (descriptor))
        {
            problem = "locking it failed: " + errorText (errno);
            ::close (descriptor);
            return -1;
        }

        if (isStillAt (descriptor, path))
            return descriptor;

        ::close (descriptor);
    }

    problem = "other writers kept replacing it";
    return -1;
}

/** The temporary while its writer holds it: closing gives up the lock, and a temporary that was
    not moved into place is removed first, while the lock still says it is ours. */
class HeldTemporary
{
public:
    HeldTemporary (int descriptorToUse, std::string pathToUse)
        : descriptor (descriptorToUse),
          path (std::move (pathToUse))
    {
    }

    ~HeldTemporary()
    {
        if (descriptor < 0)
            return;

        if (! moved)
            ::unlink (path.c_str());

        ::close (descriptor);
    }

    bool isHeld() const { return descriptor >= 0; }
    int getDescriptor() const { return descriptor; }
    void setMoved() { moved = true; }

private:
    const int descriptor;
    const std::string path;
    bool moved = false;

    JUCE_DECLARE_NON_COPYABLE (HeldTemporary)
};

/** Whether name is one of the temporaries earlier builds made for a file: "." + its name
    without the extension + "_temp" + a random hex number (with a count after it when that name
    was taken) + its extension. */
bool isEarlierTemporaryName (const std::string& name, const std::string& prefix, const std::string& extension)
{
    if (name.size() <= prefix.size() + extension.size() || name.compare (0, prefix.size(), prefix) != 0
        || name.compare (name.size() - extension.size(), extension.size(), extension) != 0)
        return false;

    const auto number = name.substr (prefix.size(), name.size() - prefix.size() - extension.size());
    const auto hexEnd = number.find_first_not_of ("0123456789abcdef");

    if (hexEnd == 0)
        return false;

    if (hexEnd == std::string::npos)
        return true;

    return number[hexEnd] == '_' && hexEnd + 1 < number.size() && number.find_first_not_of ("0123456789", hexEnd + 1) == std::string::npos;
}

/** An earlier build's temporary is as old as its last write: one younger than this may still be
    filled by a writer of that build. */
constexpr time_t earlierTemporaryMinimumAgeSeconds = 60 * 60;

/** Removes what earlier builds' writers of file left when they were killed (their temporaries
    had random names, so no later write of the file met them). */
void removeEarlierTemporaries (const juce::File& file, ZELFileReplacement::EarlierTemporaries earlier)
{
    const auto visiblePrefix = (file.getFileNameWithoutExtension() + "_temp").toStdString();
    const auto hiddenPrefix = "." + visiblePrefix;
    const bool visibleToo = earlier == ZELFileReplacement::EarlierTemporaries::hiddenAndVisible;
    const auto extension = file.getFileExtension().toStdString();
    DIR* folder = ::opendir (file.getParentDirectory().getFullPathName().toRawUTF8());

    if (folder == nullptr)
        return;

    const auto oldest = ::time (nullptr) - earlierTemporaryMinimumAgeSeconds;

    while (const auto* entry = ::readdir (folder))
    {
        struct stat info = {};

        if ((isEarlierTemporaryName (entry->d_name, hiddenPrefix, extension)
             || (visibleToo && isEarlierTemporaryName (entry->d_name, visiblePrefix, extension)))
            && ::fstatat (::dirfd (folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG (info.st_mode) && info.st_mtime < oldest)
            ::unlinkat (::dirfd (folder), entry->d_name, 0);
    }

    ::closedir (folder);
}

/** Hidden, and named after the file so that whoever finds it knows whose it is. */
std::string temporaryPathOf (const juce::File& file)
{
    return file.getSiblingFile ("." + file.getFileName() + ".tmp").getFullPathName().toStdString();
}

/** Writes the new content into the file's temporary and moves it over the file; false, with
    reason set, leaves the file as it was and no temporary. */
bool writeAndMoveIntoPlace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write, juce::String& reason)
{
    const auto temporaryPath = temporaryPathOf (file);
    const TemporaryTurn turn (temporaryPath);
    juce::String problem;
    HeldTemporary temporary (takeTemporary (temporaryPath, problem), temporaryPath);

    if (! temporary.isHeld())
    {
        reason = "no temporary file could be made beside it: " + problem;
        return false;
    }

    {
        // The path names the held temporary: only its holder moves or removes it.
        juce::FileOutputStream stream { juce::File (temporaryPath) };

        if (! stream.openedOk())
        {
            reason = "no temporary file could be made beside it: " + stream.getStatus().getErrorMessage();
            return false;
        }

        const bool written = write (stream);
        stream.flush();

        // A write the file system cuts short may leave no error behind: only the file's size tells.
        struct stat info = {};
        const bool complete = ::fstat (temporary.getDescriptor(), &info) == 0 && info.st_size == stream.getPosition();

        if (! written || stream.getStatus().failed() || ! complete)
        {
            reason = "writing failed" + (stream.getStatus().failed() ? ": " + stream.getStatus().getErrorMessage() : juce::String());
            return false;
        }
    }

    if (::rename (temporaryPath.c_str(), file.getFullPathName().toRawUTF8()) != 0)
    {
        reason = "the new file could not be moved into place: " + errorText (errno);
        return false;
    }

    temporary.setMoved();
    return true;
}
} // namespace

bool ZELFileReplacement::replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    juce::String reason;
    return replace (file, write, reason);
}

bool ZELFileReplacement::replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write, juce::String& reason,
                                  EarlierTemporaries earlier)
{
    if (ZELLinkSafeFile::isLink (file))
    {
        reason = "it is a symbolic link";
        return false;
    }

    // Moving the new file into place would remove an empty folder or a device node first.
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode))
    {
        reason = "it is not a regular file";
        return false;
    }

    if (! writeAndMoveIntoPlace (file, write, reason))
        return false;

    removeEarlierTemporaries (file, earlier);
    return true;
}

void ZELFileReplacement::removeLeftovers (const juce::File& file, EarlierTemporaries earlier)
{
    const auto temporaryPath = temporaryPathOf (file);
    const TemporaryTurn turn (temporaryPath, TemporaryTurn::Wait::never);

    // Another thread of this process writing the file removes them when it is done.
    if (! turn.isTaken())
        return;

    juce::String problem;
    removeLeftover (temporaryPath, false, problem);
    removeEarlierTemporaries (file, earlier);
}
