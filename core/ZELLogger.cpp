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

    const auto logFile = getLogFile();

    if (logFile != juce::File())
    {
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

    _writeStringToLogFile (_getFormattedLogMessage (text, level, mInstanceId));
}

void ZELLogger::writeToLogStatic (const juce::String& text, ZELLogLevel level)
{
    _writeStringToLogFile (_getFormattedLogMessage (text, level, std::nullopt));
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

    return productFolder.getChildFile ("Logs").getChildFile (ZELProduct::PRODUCT_NAME + ".log");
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
    // Broken down in UTC directly: subtracting the UTC offset and breaking down in local time
    // is an hour off next to a daylight-saving change.
    char stamp[ZELLogTimeStamp::length + 1];
    ZELLogTimeStamp::format (millisecondsSinceEpoch, stamp);

    juce::String prefix;
    prefix << "[" << stamp << "]";

    if (instanceId.has_value())
        prefix << "[" << *instanceId << "]";

    prefix << "[" << getLogLevelName (level) << "]";

    // Line breaks at the end of a message add no empty lines.
    auto normalised = text.replace ("\r\n", "\n");

    while (normalised.endsWithChar ('\n'))
        normalised = normalised.dropLastCharacters (1);

    const auto pieces = juce::StringArray::fromTokens (normalised, "\n", "");
    juce::String result;

    for (int i = 0; i < pieces.size(); ++i)
    {
        result << prefix << " " << pieces[i];

        if (i < pieces.size() - 1)
            result << "\n";
    }

    result = result.trim();
    return result.isEmpty() ? prefix : result;
}

void ZELLogger::_writeStringToLogFile (const juce::String& entry)
{
    const juce::ScopedLock sl (mFileLock);

    const auto logFile = getLogFile();

    if (logFile == juce::File())
        return;

    // Lines logged before the first logger was built (a settings file that fails to parse)
    // need the folder too; the opening makes it.
    const int descriptor = ZELLinkSafeFile::openForAppending (logFile);

    if (descriptor < 0)
    {
        if (errno == ELOOP)
            reportLinkedLogFile (logFile);

        return;
    }

    const auto line = entry + "\n";
    writeAll (descriptor, line.toRawUTF8(), line.getNumBytesAsUTF8());
    ::close (descriptor);
}

bool ZELLogger::_createOrTrimLogFile (const juce::File& logFile)
{
    const juce::ScopedLock sl (mFileLock);

    if (ZELLinkSafeFile::isLink (logFile))
    {
        reportLinkedLogFile (logFile);
        return false;
    }

    if (! logFile.existsAsFile())
    {
        const int descriptor = ZELLinkSafeFile::openForAppending (logFile);

        if (descriptor >= 0)
            ::close (descriptor);

        return false;
    }

    const auto size = logFile.getSize();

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
