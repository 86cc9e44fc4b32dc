#include "host/LV2UnpackFolders.h"
#include "host/juce/LV2UnpackFolder.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvelhost::LV2UnpackFolders
{
namespace
{
const std::string namePrefix = "orvel-host-lv2-";
constexpr size_t randomPartLength = 6; // mkdtemp's XXXXXX

/** Folders nested deeper than this are left: an unpacked bundle is one level deep. */
constexpr int maxDepth = 8;

struct ProcessStat
{
    char state = 0;
    std::uint64_t startTime = 0;
};

/** The state letter and start time (fields 3 and 22) of /proc/<process>/stat; nothing when it
    cannot be read, with errno saying why (ENOENT or ESRCH: no such process). */
std::optional<ProcessStat> readStat (const std::string& process)
{
    const auto path = "/proc/" + process + "/stat";
    const int file = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);

    if (file < 0)
        return std::nullopt;

    std::string text;
    char buffer[4096];
    ssize_t count = 0;

    while ((count = ::read (file, buffer, sizeof (buffer))) > 0 || (count < 0 && errno == EINTR))
        if (count > 0)
            text.append (buffer, (size_t) count);

    const int readError = errno;
    ::close (file);

    if (count < 0)
    {
        errno = readError;
        return std::nullopt;
    }

    // The command name (field 2) is in parentheses and may hold anything, ')' too.
    const auto nameEnd = text.rfind (')');
    std::istringstream fields (nameEnd != std::string::npos ? text.substr (nameEnd + 1) : std::string());
    ProcessStat stat;
    std::string skipped;
    fields >> stat.state;

    for (int field = 4; field < 22; ++field)
        fields >> skipped;

    fields >> stat.startTime;

    if (nameEnd == std::string::npos || fields.fail())
    {
        errno = EINVAL;
        return std::nullopt;
    }

    return stat;
}

/** A decimal number as the name writes it: digits only, no leading zero, within 64 bits. */
std::optional<std::uint64_t> parseNumber (const std::string& text)
{
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;

    std::uint64_t value = 0;

    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;

        const auto digit = (std::uint64_t) (c - '0');

        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;

        value = value * 10 + digit;
    }

    return value;
}

/** The names in the folder open as folder, but "." and "..". */
std::vector<std::string> namesIn (int folder)
{
    std::vector<std::string> names;
    const int reading = ::dup (folder);
    DIR* const listing = reading >= 0 ? ::fdopendir (reading) : nullptr;

    if (listing == nullptr)
    {
        if (reading >= 0)
            ::close (reading);

        return names;
    }

    while (const auto* entry = ::readdir (listing))
        if (std::string name = entry->d_name; name != "." && name != "..")
            names.push_back (std::move (name));

    ::closedir (listing);
    return names;
}

/** Removes everything in the folder open as folder, never following a link (a link is removed
    itself). True when nothing is left. */
bool removeEverythingIn (int folder, int depth)
{
    bool removedAll = true;

    for (const auto& name : namesIn (folder))
    {
        if (::unlinkat (folder, name.c_str(), 0) == 0 || errno == ENOENT)
            continue;

        // unlinkat refuses a folder (EISDIR; EPERM in POSIX's words).
        if ((errno == EISDIR || errno == EPERM) && depth < maxDepth)
        {
            const int inner = ::openat (folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

            if (inner >= 0)
            {
                const bool emptied = removeEverythingIn (inner, depth + 1);
                ::close (inner);

                if (emptied && (::unlinkat (folder, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT))
                    continue;
            }
        }

        removedAll = false;
    }

    return removedAll;
}

/** Removes the entry name of the folder open as parent, with what it holds, when it is a folder
    (not a link to one) that belongs to this user. */
bool removeOwnFolder (int parent, const std::string& name)
{
    struct stat entry = {};

    if (::fstatat (parent, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISDIR (entry.st_mode)
        || entry.st_uid != ::geteuid())
        return false;

    const int folder = ::openat (parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (folder < 0)
        return false;

    // The folder opened is the one looked at, not one put in its place since.
    struct stat opened = {};
    const bool emptied = ::fstat (folder, &opened) == 0 && opened.st_dev == entry.st_dev && opened.st_ino == entry.st_ino
                         && removeEverythingIn (folder, 0);
    ::close (folder);

    return emptied && ::unlinkat (parent, name.c_str(), AT_REMOVEDIR) == 0;
}
} // namespace

std::optional<Owner> thisProcess()
{
    struct stat pidNamespace = {};

    if (::stat ("/proc/self/ns/pid", &pidNamespace) != 0)
        return std::nullopt;

    const auto stat = readStat ("self");

    if (! stat.has_value())
        return std::nullopt;

    return Owner { (std::uint64_t) pidNamespace.st_ino, static_cast<std::int64_t> (::getpid()), stat->startTime };
}

juce::String namePrefixFor (const Owner& owner)
{
    return juce::String (namePrefix) + juce::String (owner.pidNamespace) + "-" + juce::String (owner.processId) + "-"
           + juce::String (owner.startTime);
}

std::optional<Owner> ownerOf (const juce::String& folderName)
{
    const auto name = folderName.toStdString();

    if (name.compare (0, namePrefix.size(), namePrefix) != 0)
        return std::nullopt;

    std::vector<std::string> parts;
    std::istringstream rest (name.substr (namePrefix.size()));

    for (std::string part; std::getline (rest, part, '-');)
        parts.push_back (part);

    if (parts.size() != 4 || name.back() == '-' || parts[3].size() != randomPartLength)
        return std::nullopt;

    for (const char c : parts[3])
        if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;

    const auto pidNamespace = parseNumber (parts[0]);
    const auto processId = parseNumber (parts[1]);
    const auto startTime = parseNumber (parts[2]);

    if (! pidNamespace || ! processId || ! startTime || *processId == 0 || *processId > (std::uint64_t) INT32_MAX)
        return std::nullopt;

    return Owner { *pidNamespace, (std::int64_t) *processId, *startTime };
}

OwnerState stateOf (const Owner& owner)
{
    const auto self = thisProcess();

    // A process id of another namespace names some other process here, or none.
    if (! self.has_value() || self->pidNamespace != owner.pidNamespace)
        return OwnerState::unknown;

    const auto stat = readStat (std::to_string (owner.processId));

    if (! stat.has_value())
        return errno == ENOENT || errno == ESRCH ? OwnerState::ended : OwnerState::unknown;

    // A zombie has run its last instruction: nothing of it removes its folder any more.
    const bool zombie = stat->state == 'Z' || stat->state == 'X' || stat->state == 'x';
    return stat->startTime != owner.startTime || zombie ? OwnerState::ended : OwnerState::running;
}

juce::File makeFolder()
{
    const auto self = thisProcess();

    if (! self.has_value())
        return {};

    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (namePrefixFor (*self) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}

int removeFoldersOfEndedRuns (const juce::File& temporaryFolder)
{
    const int folder = ::open (temporaryFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
        return 0;

    int removed = 0;

    for (const auto& name : namesIn (folder))
        if (const auto owner = ownerOf (juce::String::fromUTF8 (name.c_str()));
            owner.has_value() && stateOf (*owner) == OwnerState::ended && removeOwnFolder (folder, name))
            ++removed;

    ::close (folder);
    return removed;
}

void claim()
{
    removeFoldersOfEndedRuns (juce::File::getSpecialLocation (juce::File::tempDirectory));
    lv2UnpackFolderMaker = &makeFolder;
}
} // namespace orvelhost::LV2UnpackFolders
