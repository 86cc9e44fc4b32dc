/*
 * Implements the HostFiles functions on top of the plug-in's guarded reader, link-safe path
 * resolution and file replacement, and turns each false result into a HostError that names the
 * path. Writes resolve the target and check it with lstat before any byte moves, so a bad
 * destination fails before the work.
 */
#include "host/HostFiles.h"
#include "host/HostError.h"

#include "core/ZELFileReplacement.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLinkSafeFile.h"
#include "plugin/shared/ZELWrapperStateIntake.h"

#include <sys/stat.h>

namespace orvelhost
{
namespace
{
std::string pathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

juce::int64 HostFiles::maxStateFileSize()
{
    // The cast comes before the doubling, so the doubling is done in 64 bits and a large text
    // limit cannot overflow int.
    return 2 * (juce::int64) ZELWrapperStateIntake::Limits::maxStateTextLength;
}

bool HostFiles::readStateFile (const juce::File& file, juce::MemoryBlock& state, juce::String& reason)
{
    return ZELGuardedReader::readFile (file, maxStateFileSize(), state, reason);
}

juce::MemoryBlock HostFiles::readStateFile (const juce::File& file)
{
    juce::MemoryBlock state;
    juce::String reason;

    if (! readStateFile (file, state, reason))
        throw HostError ("state file " + (reason == "no such file" ? std::string ("not found") : "refused (" + reason.toStdString() + ")")
                         + ": " + pathOf (file));

    return state;
}

void HostFiles::requireRegularFile (const juce::File& file, const std::string& what)
{
    struct stat info {};

    // stat follows links, so a link to a regular file passes and a link to nothing is reported as
    // not found.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        throw HostError (what + " not found: " + pathOf (file));

    if (! S_ISREG (info.st_mode))
        throw HostError (what + " is not a regular file: " + pathOf (file));
}

juce::File HostFiles::writableTarget (const juce::File& file)
{
    const auto target = ZELLinkSafeFile::followedLink (file);
    struct stat info {};

    // lstat does not follow links, so a resolved target that is still a link is refused. When
    // lstat fails, nothing is at the path, and the check lets the write go ahead.
    if (::lstat (target.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode))
        throw HostError ("cannot write " + pathOf (file) + ": " + (S_ISLNK (info.st_mode) ? "a link to nothing" : "not a regular file"));

    return target;
}

void HostFiles::writeFileAtomically (const juce::File& file, const juce::MemoryBlock& data)
{
    juce::String reason;
    const auto target = writableTarget (file);

    const bool written = ZELFileReplacement::replace (target, [&data] (juce::OutputStream& stream)
    {
        return stream.write (data.getData(), data.getSize());
    }, reason);

    if (! written)
        throw HostError ("cannot write " + pathOf (file) + ": " + reason.toStdString());
}
} // namespace orvelhost
