#include "core/ZELLogger.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELProductConstants.h"
#include "constants/ZELVersionConstants.h"
#include "platform/ZELPlatformPaths.h"
#include "platform/ZELSystemDescription.h"
#include "core/ZELCrashReporter.h"
#include "core/ZELFileReplacement.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLinkSafeFile.h"
#include "core/ZELLogTimeStamp.h"
#include "core/ZELProductFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
ZELGlobalInfoInterface* globalInfoOf (ZELProcessorInterface* processorInterface)
{
    return processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr;
}

const juce::String bannerRule = juce::String::repeatedString ("=", 61);

/** The log file cannot say that it refuses to be written through a link: the host's error
    output says it, once per path. */
void reportLinkedLogFile (const juce::File& logFile)
{
    if (ZELLinkSafeFile::isFirstRefusal (logFile))
        std::fprintf (stderr, "%s: the log file %s is a symbolic link; nothing is written through it.\n",
                      ZELProduct::PRODUCT_NAME.toRawUTF8(), logFile.getFullPathName().toRawUTF8());
}

/** The banner's lines about the machine (system, processor, memory, device, JUCE) and the
    process (host, executable). None of them changes while the process runs, and reading them
    (the processor's description file, the device's) cost more than the rest of an instance's
    construction: they are read once per process. */
struct ProcessDescription
{
    juce::String machine, process;

    static const ProcessDescription& get()
    {
        static const ProcessDescription description;
        return description;
    }

private:
    ProcessDescription()
    {
        juce::StringArray lines;
        lines.add (ZELSystemDescription::getOperatingSystemText());
        lines.add ((juce::SystemStats::getCpuVendor() + " " + juce::SystemStats::getCpuModel()).trim());
        lines.add ("Memory: " + juce::String (juce::SystemStats::getMemorySizeInMegabytes() / 1024) + " GB");
        lines.add (juce::SystemStats::getDeviceDescription().trim());
        lines.add (juce::SystemStats::getJUCEVersion());
        machine = lines.joinIntoString ("\n");

        process = "Host App: " + juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName() + "\n"
                  + "Executable: " + juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    }
};

juce::File logFileIn (const juce::File& productFolder)
{
    return productFolder.getChildFile ("Logs").getChildFile (ZELProduct::PRODUCT_NAME + ".log");
}

bool writeAll (int descriptor, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (descriptor, data, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        data += written;
        size -= (size_t) written;
    }

    return true;
}
} // namespace

juce::String getLogLevelName (ZELLogLevel level)
{
    switch (level)
    {
        case ZELLogLevel::TRACE: return "TRACE";
        case ZELLogLevel::DEBUG: return "DEBUG";
        case ZELLogLevel::INFO:  return "INFO ";
        case ZELLogLevel::WARN:  return "WARN ";
        case ZELLogLevel::ERROR: return "ERROR";
        case ZELLogLevel::FOCUS: return "FOCUS";
    }

    return "INVLD";
}

//==============================================================================
ZELLogger::ZELLogger (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mInstanceId (juce::Uuid().toString().getLastCharacters (8))
{
    auto* globalInfo = globalInfoOf (mProcessorInterface);

    if (globalInfo != nullptr && (bool) globalInfo->getSetting (ZELGlobalInfoDefines::CRASH_LOG, false))
        setCrashReportsEnabled (true);

    const int storedLevel = globalInfo != nullptr ? (int) globalInfo->getSetting (ZELGlobalInfoDefines::LOG_LEVEL, 2) : 2;
    setLogLevel ((ZELLogLevel) storedLevel);

    // Where the file is, without asking: the file itself is asked next, and the folders are
    // made only when it is missing.
    const auto productFolder = ZELProductFolder::locate();

    if (productFolder != juce::File())
    {
        const auto logFile = logFileIn (productFolder);

        {
            const juce::ScopedLock sl (mFileLock);

            // The crash handler writes through a descriptor opened earlier; after a trim the
            // file is a new one.
            if (_createOrTrimLogFile (logFile))
                ZELCrashReporter::reopenLogFile (logFile);
        }

        ZELProductFolder::verifyReadWriteAccess (logFile);
    }

    writeToLog (buildStartBanner(), ZELLogLevel::INFO);

    // Where a relative root led is worth one line in the log it led to.
    if (const auto note = ZELPlatformPaths::takeRootResolutionNote(); note.isNotEmpty())
        writeToLog (note, ZELLogLevel::WARN);
}

ZELLogger::~ZELLogger()
{
    writeToLog (bannerRule + "\n"
                + "====================       END LOG       ====================\n"
                + bannerRule + "\n",
                ZELLogLevel::INFO);

    const juce::ScopedLock sl (mLock);

    if (mCrashHandlerInstalled)
        ZELCrashReporter::release();
}

juce::String ZELLogger::buildStartBanner()
{
    auto* processor = mProcessorInterface != nullptr ? mProcessorInterface->getProcessor() : nullptr;
    const auto wrapperType = processor != nullptr ? processor->wrapperType : juce::AudioProcessor::wrapperType_Undefined;

    bool crashReports;
    ZELLogLevel level;

    {
        const juce::ScopedLock sl (mLock);
        crashReports = mCrashHandlerInstalled;
        level = getLogLevel();
    }

    juce::StringArray lines;
    lines.add (bannerRule);
    lines.add ("====================      BEGIN LOG      ====================");
    lines.add (bannerRule);
    lines.add (ZELProduct::PRODUCT_NAME + " " + ZELVersion::getVersionWithRevision() + " "
               + juce::AudioProcessor::getWrapperTypeDescription (wrapperType));
    lines.add ("Instance ID: " + mInstanceId);
    lines.add (ProcessDescription::get().machine);
    lines.add ({});
    lines.add (ProcessDescription::get().process);
    lines.add ({});
    lines.add ("Log Level: " + getLogLevelName (level));
    lines.add (juce::String ("Log Crash Reports: ") + (crashReports ? "true" : "false"));
    lines.add ({});
    lines.add (bannerRule);

    return lines.joinIntoString ("\n") + "\n";
}

//==============================================================================
void ZELLogger::writeToLog (const juce::String& text, ZELLogLevel level)
{
    const int current = mLogLevel.load (std::memory_order_relaxed);
    const int focus = (int) ZELLogLevel::FOCUS;

    if ((int) level < current || ((current == focus) != ((int) level == focus)))
        return;

    writeEntry (formatEntry (ZELLogTimeStamp::now(), text, level, &mInstanceId));
}

void ZELLogger::writeToLogStatic (const juce::String& text, ZELLogLevel level)
{
    writeEntry (formatEntry (ZELLogTimeStamp::now(), text, level, nullptr));
}

void ZELLogger::setLogLevel (ZELLogLevel level)
{
    const juce::ScopedLock sl (mLock);
    mLogLevel.store ((int) level, std::memory_order_relaxed);

    if (auto* globalInfo = globalInfoOf (mProcessorInterface))
        globalInfo->setSetting (ZELGlobalInfoDefines::LOG_LEVEL, (int) level);
}

void ZELLogger::setCrashReportsEnabled (bool enabled)
{
    const juce::ScopedLock sl (mLock);

    if (mCrashHandlerInstalled == enabled)
        return;

    mCrashHandlerInstalled = enabled;

    if (enabled)
    {
        ZELCrashReporter::install (getLogFile());
    }
    else
    {
        ZELCrashReporter::release();
        ZELCrashReporter::uninstall();   // signal handlers belong to the whole process
    }
}

juce::File ZELLogger::getLogFile()
{
    const auto productFolder = ZELProductFolder::get();

    if (productFolder == juce::File())
        return {};

    return logFileIn (productFolder);
}

//==============================================================================
juce::String ZELLogger::_getFormattedLogMessage (const juce::String& text, ZELLogLevel level,
                                                 std::optional<const juce::String> instanceId)
{
    return _getFormattedLogMessageAt (ZELLogTimeStamp::now(), text, level, std::move (instanceId));
}

juce::String ZELLogger::_getFormattedLogMessageAt (juce::int64 millisecondsSinceEpoch, const juce::String& text,
                                                   ZELLogLevel level, std::optional<const juce::String> instanceId)
{
    const auto entry = formatEntry (millisecondsSinceEpoch, text, level, instanceId.has_value() ? &*instanceId : nullptr);
    return juce::String::fromUTF8 (entry.data(), (int) entry.size());
}

std::string ZELLogger::formatEntry (juce::int64 millisecondsSinceEpoch, const juce::String& text, ZELLogLevel level,
                                    const juce::String* instanceId)
{
    // Broken down in UTC directly: subtracting the UTC offset and breaking down in local time
    // is an hour off next to a daylight-saving change.
    char stamp[ZELLogTimeStamp::length + 1];
    ZELLogTimeStamp::format (millisecondsSinceEpoch, stamp);

    std::string head = "[";
    head += stamp;
    head += "]";

    if (instanceId != nullptr)
    {
        head += "[";
        head += instanceId->toRawUTF8();
        head += "]";
    }

    head += "[";
    head += getLogLevelName (level).toRawUTF8();
    head += "]";

    // The text's bytes once, as UTF-8 (line breaks are single bytes in it; a juce::String holds
    // its text as UTF-8 and never a NUL): "\r\n" read as "\n", and line breaks at the end of a
    // message add no empty lines. Every line gets the prefix and a blank; the end of the whole is
    // trimmed. (A banner is eighteen lines: joining juce::Strings line by line cost more than the
    // rest of a new instance's logger.)
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);
    // The bytes between carriage returns are copied whole, not byte by byte: a banner is long.
    std::string normalised;
    normalised.reserve (size);

    for (size_t i = 0; i < size;)
    {
        const auto* carriageReturn = static_cast<const char*> (std::memchr (bytes + i, '\r', size - i));
        const auto end = carriageReturn != nullptr ? (size_t) (carriageReturn - bytes) : size;
        normalised.append (bytes + i, end - i);

        if (carriageReturn == nullptr)
            break;

        if (! (end + 1 < size && bytes[end + 1] == '\n'))
            normalised.push_back ('\r');

        i = end + 1;
    }

    while (! normalised.empty() && normalised.back() == '\n')
        normalised.pop_back();

    if (normalised.empty())
        return head;

    std::string entry;
    entry.reserve (normalised.size() + 20 * (head.size() + 2));

    for (size_t start = 0;;)
    {
        const auto end = normalised.find ('\n', start);
        entry += head;
        entry += ' ';
        entry.append (normalised, start, end == std::string::npos ? std::string::npos : end - start);

        if (end == std::string::npos)
            break;

        entry += '\n';
        start = end + 1;
    }

    // Trimmed at its end as juce::String::trim does: ASCII white space here; a last character
    // outside ASCII is left to JUCE's own test (it asks the locale). The head starts the entry,
    // so its start needs nothing.
    const auto isAsciiSpace = [] (char c) { return c == ' ' || (c >= 9 && c <= 13); };

    while (! entry.empty() && isAsciiSpace (entry.back()))
        entry.pop_back();

    if (! entry.empty() && (unsigned char) entry.back() >= 0x80)
        entry = juce::String::fromUTF8 (entry.data(), (int) entry.size()).trimEnd().toStdString();

    return entry;
}

void ZELLogger::_writeStringToLogFile (const juce::String& entry)
{
    const auto* bytes = entry.toRawUTF8();
    writeEntry (std::string (bytes, std::strlen (bytes)));
}

void ZELLogger::writeEntry (std::string entry)
{
    const juce::ScopedLock sl (mFileLock);

    // The file is opened where it is; only when it or a folder on its way is missing does the
    // opening make them (as the product folder's getter and the log file's creation would):
    // lines logged before the first logger was built (a settings file that fails to parse)
    // need the folders too.
    const auto productFolder = ZELProductFolder::locate();

    if (productFolder == juce::File())
        return;

    const auto logFile = logFileIn (productFolder);
    const int descriptor = ZELLinkSafeFile::openForAppending (logFile);

    if (descriptor < 0)
    {
        if (errno == ELOOP)
            reportLinkedLogFile (logFile);

        return;
    }

    // One write: an entry of one instance never interleaves with another's.
    entry += '\n';
    writeAll (descriptor, entry.data(), entry.size());
    ::close (descriptor);
}

bool ZELLogger::_createOrTrimLogFile (const juce::File& logFile)
{
    const juce::ScopedLock sl (mFileLock);

    // One question answers them all: a link, missing, a folder, the size.
    struct stat info {};
    const bool found = ::lstat (logFile.getFullPathName().toRawUTF8(), &info) == 0;

    if (found && S_ISLNK (info.st_mode))
    {
        reportLinkedLogFile (logFile);
        return false;
    }

    if (! found || S_ISDIR (info.st_mode))
    {
        const int descriptor = ZELLinkSafeFile::openForAppending (logFile);

        if (descriptor >= 0)
            ::close (descriptor);

        return false;
    }

    const auto size = (juce::int64) info.st_size;

    if (size <= trimThreshold)
        return false;

    juce::MemoryBlock tail;

    {
        juce::FileInputStream input (logFile);

        if (! input.openedOk() || ! input.setPosition (size - trimmedSize))
            return false;

        if (input.readIntoMemoryBlock (tail, (ssize_t) trimmedSize) != (size_t) trimmedSize)
            return false;
    }

    return ZELFileReplacement::replace (logFile, [&tail] (juce::OutputStream& output)
    {
        return output.write (tail.getData(), tail.getSize());
    });
}

//==============================================================================
ZELLoggerStream::ZELLoggerStream (ZELLoggerStream&& other) noexcept
    : mLogger (other.mLogger),
      mSegments (std::move (other.mSegments)),
      mLastLevel (other.mLastLevel)
{
    other.mSegments.clear();
}

ZELLoggerStream::~ZELLoggerStream()
{
    flush();
}

ZELLoggerStream& ZELLoggerStream::operator<< (const juce::String& text)
{
    if (mSegments.empty())
        mSegments.emplace_back (mLastLevel.value_or (ZELLogLevel::ERROR), juce::String());

    mSegments.back().second += text;
    return *this;
}

void ZELLoggerStream::_changeLogLevel (ZELLogLevel level)
{
    if (! mSegments.empty() && mSegments.back().first == level)
        return;

    mSegments.emplace_back (level, juce::String());
}

void ZELLoggerStream::flush()
{
    if (mSegments.empty())
        return;

    mLastLevel = mSegments.back().first;

    if (mLogger != nullptr)
        for (const auto& [level, text] : mSegments)
            mLogger->writeToLog (text, level);

    mSegments.clear();
}

//==============================================================================
namespace ZELLog
{
ZELLoggerStream& trace (ZELLoggerStream& s) { s._changeLogLevel (ZELLogLevel::TRACE); return s; }
ZELLoggerStream& debug (ZELLoggerStream& s) { s._changeLogLevel (ZELLogLevel::DEBUG); return s; }
ZELLoggerStream& info (ZELLoggerStream& s)  { s._changeLogLevel (ZELLogLevel::INFO);  return s; }
ZELLoggerStream& warn (ZELLoggerStream& s)  { s._changeLogLevel (ZELLogLevel::WARN);  return s; }
ZELLoggerStream& error (ZELLoggerStream& s) { s._changeLogLevel (ZELLogLevel::ERROR); return s; }
ZELLoggerStream& focus (ZELLoggerStream& s) { s._changeLogLevel (ZELLogLevel::FOCUS); return s; }
ZELLoggerStream& flush (ZELLoggerStream& s) { s.flush(); return s; }
} // namespace ZELLog
