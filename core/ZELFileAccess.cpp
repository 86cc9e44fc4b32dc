/*
 * Answers file-system questions through access, stat, chmod and realpath, and gives a false or
 * empty answer for an empty path without asking the system. get hands out the replacement that a
 * ScopedReplacement has installed, or otherwise the plain instance built on first use.
 */
#include "core/ZELFileAccess.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Null stands for the plain file system, which is built on first use.
std::atomic<const ZELFileAccess*> installedReplacement { nullptr };

const char* pathOf (const juce::File& file)
{
    return file.getFullPathName().toRawUTF8();
}

class PlainFileSystem : public ZELFileAccess
{
public:
    bool canReadAndWrite (const juce::File& file) const override
    {
        // Both rights are checked in one access call with both bits set, instead of the base
        // class's two calls.
        return file.getFullPathName().isNotEmpty() && ::access (pathOf (file), R_OK | W_OK) == 0;
    }
};

const ZELFileAccess& plainFileSystem()
{
    static const PlainFileSystem instance;
    return instance;
}
} // namespace

bool ZELFileAccess::exists (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty() && ::access (pathOf (file), F_OK) == 0;
}

bool ZELFileAccess::isDirectory (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty() && file.isDirectory();
}

bool ZELFileAccess::canRead (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty() && ::access (pathOf (file), R_OK) == 0;
}

bool ZELFileAccess::canWrite (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty() && ::access (pathOf (file), W_OK) == 0;
}

bool ZELFileAccess::addOwnerWritePermission (const juce::File& file) const
{
    const auto path = file.getFullPathName();
    struct stat info {};

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return false;

    // Only the owner's write bit: set-id bits, the sticky bit and everyone else's rights stay.
    return ::chmod (path.toRawUTF8(), (info.st_mode & 07777) | S_IWUSR) == 0;
}

juce::String ZELFileAccess::getCanonicalPath (const juce::File& file) const
{
    char resolved[PATH_MAX];

    // realpath fails when any part of the path is missing, which gives the empty result.
    if (file.getFullPathName().isEmpty() || ::realpath (pathOf (file), resolved) == nullptr)
        return {};

    return juce::String::fromUTF8 (resolved);
}

const ZELFileAccess& ZELFileAccess::get()
{
    // The replacement is loaded on each call, so one installed later takes effect for callers that
    // ask afterwards.
    const auto* replacement = installedReplacement.load();
    return replacement != nullptr ? *replacement : plainFileSystem();
}

// Only a pointer is kept, so the replacement must outlive this object. Nested scopes must end in
// reverse order for each one to restore the instance that came before it.
ZELFileAccess::ScopedReplacement::ScopedReplacement (const ZELFileAccess& replacement)
    : mPrevious (installedReplacement.exchange (&replacement))
{
}

ZELFileAccess::ScopedReplacement::~ScopedReplacement()
{
    installedReplacement.store (mPrevious);
}
