#pragma once

#include "constants/ZELLoggerStatics.h"
#include "core/ZELProcessorInterface.h"

#include <atomic>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// JUCE's debug configuration defines DEBUG as a macro, which would swallow the level of that
// name. JUCE has read it by now (its platform header turns it into JUCE_DEBUG).
#ifdef DEBUG
 #undef DEBUG
#endif

/** Log levels, lowest first. */
enum class ZELLogLevel : int
{
    TRACE = 0,
    DEBUG = 1,
    INFO = 2,
    WARN = 3,
    ERROR = 4,
    FOCUS = 5
};

/** The five-character name a line carries ("INFO ", "WARN " with a trailing blank), or
    "INVLD" for a value outside the levels. */
juce::String getLogLevelName (ZELLogLevel level);

/** An instance's log: appends lines to the product's log file, which every instance in the
    process shares through one process-wide lock. A line is "[UTC time][instance id][LEVEL] text".
    On construction it trims an oversized file and writes a banner describing the machine and
    the host; with crash reports switched on it writes a stack trace on a fatal signal. */
class ZELLogger : public ZELProcessorAccess,
                  public ZELLoggerStatics
{
public:
    explicit ZELLogger (ZELProcessorInterface* processorInterface);
    ~ZELLogger();

    /** Writes the message when the level passes the filter: at FOCUS only FOCUS messages, below
        it every message from the level in force upwards except FOCUS messages. */
    void writeToLog (const juce::String& text, ZELLogLevel level);

    /** Writes without an instance id and without a level filter, for code without an instance. */
    static void writeToLogStatic (const juce::String& text, ZELLogLevel level);

    /** Sets the level in force and stores it in the global settings (LOG_LEVEL). */
    void setLogLevel (ZELLogLevel level);
    ZELLogLevel getLogLevel() const noexcept { return (ZELLogLevel) mLogLevel.load (std::memory_order_relaxed); }

    /** Installs or removes the process's crash handlers when this instance's state changes. */
    void setCrashReportsEnabled (bool enabled);

    const juce::String& getInstanceId() const noexcept { return mInstanceId; }

    /** Logs/Orvel Filter.log in the product folder; empty while there is none yet (see
        ZELProductFolder), and then nothing is written. */
    static juce::File getLogFile();

    /** Formats an entry at the current time: one prefixed line per line of text. */
    static juce::String _getFormattedLogMessage (const juce::String& text, ZELLogLevel level,
                                                 std::optional<const juce::String> instanceId);

    /** The same at a given time (milliseconds since the epoch). */
    static juce::String _getFormattedLogMessageAt (juce::int64 millisecondsSinceEpoch, const juce::String& text,
                                                   ZELLogLevel level, std::optional<const juce::String> instanceId);

    /** Appends the entry and a line break to the log file under the file lock. */
    static void _writeStringToLogFile (const juce::String& entry);

    /** Creates the log file when missing; when it is larger than trimThreshold bytes, keeps only
        its last trimmedSize bytes. Returns whether the file was trimmed. */
    static bool _createOrTrimLogFile (const juce::File& logFile);

    static constexpr juce::int64 trimThreshold = 0xA00000;  // 10 MiB
    static constexpr juce::int64 trimmedSize = 0x100000;    // 1 MiB

private:
    juce::String buildStartBanner();

    /** An entry as _getFormattedLogMessageAt gives it, as UTF-8 (instanceId null: none). */
    static std::string formatEntry (juce::int64 millisecondsSinceEpoch, const juce::String& text, ZELLogLevel level,
                                    const juce::String* instanceId);

    /** Appends the entry (UTF-8) and a line break with one write, under the file lock. */
    static void writeEntry (std::string entry);

    juce::CriticalSection mLock;
    bool mCrashHandlerInstalled = false;
    std::atomic<int> mLogLevel { (int) ZELLogLevel::INFO };
    juce::String mInstanceId;

    JUCE_DECLARE_NON_COPYABLE (ZELLogger)
};

/** Collects text at chosen levels and hands it to a logger as one message per run of equal
    level when flushed or destroyed:
        getLogStream() << ZELLog::warn << "request failed: " << status << ZELLog::flush;
    Text streamed before any level goes out at ERROR; after a flush, at the last flushed level. */
class ZELLoggerStream
{
public:
    explicit ZELLoggerStream (ZELLogger* logger = nullptr) : mLogger (logger) {}
    ZELLoggerStream (ZELLoggerStream&& other) noexcept;
    ~ZELLoggerStream();

    ZELLoggerStream& operator<< (const juce::String& text);
    ZELLoggerStream& operator<< (const char* text) { return *this << juce::String::fromUTF8 (text); }

    template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    ZELLoggerStream& operator<< (Integer value) { return *this << juce::String (std::to_string (value)); }

    /** Applies a manipulator of ZELLog (a level, or flush). */
    ZELLoggerStream& operator<< (ZELLoggerStream& (*manipulator) (ZELLoggerStream&)) { return manipulator (*this); }

    /** Starts a new run at level unless the last pending run already has it. */
    void _changeLogLevel (ZELLogLevel level);

    /** Writes every pending run as one message and forgets them. */
    void flush();

private:
    ZELLogger* mLogger;
    std::vector<std::pair<ZELLogLevel, juce::String>> mSegments;
    std::optional<ZELLogLevel> mLastLevel;

    JUCE_DECLARE_NON_COPYABLE (ZELLoggerStream)
};

/** The stream manipulators. */
namespace ZELLog
{
ZELLoggerStream& trace (ZELLoggerStream&);
ZELLoggerStream& debug (ZELLoggerStream&);
ZELLoggerStream& info (ZELLoggerStream&);
ZELLoggerStream& warn (ZELLoggerStream&);
ZELLoggerStream& error (ZELLoggerStream&);
ZELLoggerStream& focus (ZELLoggerStream&);
ZELLoggerStream& flush (ZELLoggerStream&);
} // namespace ZELLog
