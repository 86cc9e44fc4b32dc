/*
 * Tests ZELLogger and the parts around it: the line format with its UTC time stamp, level names
 * and filtering, and ZELLoggerStream's buffering. It also covers trimming and creating the log
 * file, refusing to write through links or block on a FIFO, the banner a logger writes, concurrent
 * writers and the crash reporter's signal handlers. Most tests set a ScopedVarnockRoot first so
 * the log lands in a fresh folder. They then read the log back with readLogLines and keep one
 * logger's lines by its instance id. Tests about settings reach the logger through
 * OrvelFilterAudioProcessor.
 */
#include "constants/ZELGlobalInfoDefines.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELCrashReporter.h"
#include "core/ZELLogTimeStamp.h"
#include "core/ZELLogger.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <optional>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace
{
// timegm reads the fields as UTC whatever TZ says, so the result is unaffected by ScopedTimeZone.
// tm_year counts from 1900 and tm_mon from 0, so month 3 is stored as 2; whole seconds are scaled
// by 1000 before millis is added.
juce::int64 utcMillis (int year, int month, int day, int hours, int minutes, int seconds, int millis)
{
    std::tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hours;
    fields.tm_min = minutes;
    fields.tm_sec = seconds;
    return (juce::int64) ::timegm (&fields) * 1000 + millis;
}

/** Sets the time zone for its lifetime. */
class ScopedTimeZone
{
public:
    // tzset makes the C library reread TZ; without it the changed variable would not reach
    // local-time conversions.
    explicit ScopedTimeZone (const char* zone)
    {
        mZone.emplace ("TZ", zone);
        ::tzset();
    }

    // The variable is restored first and tzset called after, so the zone in force afterwards is
    // the restored one.
    ~ScopedTimeZone()
    {
        mZone.reset();
        ::tzset();
    }

private:
    // Held in an optional so the destructor can restore it before its own tzset call. A plain
    // member is only destroyed after the destructor body, which would be too late.
    std::optional<orveltest::ScopedEnvironmentVariable> mZone;
};

// The log file is shared by every logger in the process, so filtering by instance id separates one
// logger's lines from other loggers' and from static lines.
std::vector<orveltest::LogLine> linesOf (const juce::String& instanceId)
{
    std::vector<orveltest::LogLine> lines;

    for (const auto& line : orveltest::readLogLines())
        if (line.instanceId == instanceId)
            lines.push_back (line);

    return lines;
}

// Joins level and text as "LEVEL|text"; levels are five characters, so INFO reads as "INFO |".
juce::StringArray textsOf (const std::vector<orveltest::LogLine>& lines)
{
    juce::StringArray texts;
    for (const auto& line : lines)
        texts.add (line.level + "|" + line.text);
    return texts;
}

//==============================================================================
struct FormatCase
{
    const char* name;
    const char* text;
    ZELLogLevel level;
    const char* instanceId;   // nullptr: a static line
    // The whole formatted result: prefixed lines joined by line feeds.
    const char* expected;
};

class LogLineFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P (LogLineFormatTest, PrefixesEveryLineOfTheText)
{
    const auto& c = GetParam();
    // A fixed instant so each expected string is a constant.
    const auto time = utcMillis (2025, 3, 7, 14, 5, 9, 42);
    // No id selects the static format, with only the time and level groups.
    const auto id = c.instanceId != nullptr ? std::optional<const juce::String> (juce::String (c.instanceId)) : std::nullopt;

    EXPECT_EQ (ZELLogger::_getFormattedLogMessageAt (time, c.text, c.level, id), juce::String (c.expected)) << c.name;
}

// Every line of a message gets the full prefix. For "a\n\nb" the split gives a, an empty line and
// b, and the empty one still gets its prefix and a space. CR LF counts as one break, a lone CR
// stays in its line, trailing breaks are dropped, and empty or blank text leaves the prefix with
// no space after it. Test names are case indices because the labels contain spaces.
INSTANTIATE_TEST_SUITE_P (Cases, LogLineFormatTest, ::testing::Values (
    FormatCase { "one line", "hello", ZELLogLevel::INFO, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][INFO ] hello" },
    FormatCase { "two lines", "a\nb", ZELLogLevel::WARN, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][WARN ] a\n[2025-03-07T14:05:09.042Z][1f0c9a7e][WARN ] b" },
    FormatCase { "CR LF splits like LF", "a\r\nb\nc", ZELLogLevel::DEBUG, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][DEBUG] a\n[2025-03-07T14:05:09.042Z][1f0c9a7e][DEBUG] b\n"
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][DEBUG] c" },
    FormatCase { "a CR not before LF stays in its line", "a\rb\r\r\nc", ZELLogLevel::DEBUG, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][DEBUG] a\rb\r\n[2025-03-07T14:05:09.042Z][1f0c9a7e][DEBUG] c" },
    FormatCase { "trailing breaks vanish", "a\n\n", ZELLogLevel::TRACE, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][TRACE] a" },
    FormatCase { "an inner empty line keeps its prefix", "a\n\nb", ZELLogLevel::FOCUS, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][FOCUS] a\n[2025-03-07T14:05:09.042Z][1f0c9a7e][FOCUS] \n"
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][FOCUS] b" },
    FormatCase { "empty text is the bare prefix", "", ZELLogLevel::ERROR, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][ERROR]" },
    FormatCase { "blank text is the bare prefix", "   ", ZELLogLevel::ERROR, "1f0c9a7e",
                 "[2025-03-07T14:05:09.042Z][1f0c9a7e][ERROR]" },
    FormatCase { "static lines have two groups", "x", ZELLogLevel::WARN, nullptr,
                 "[2025-03-07T14:05:09.042Z][WARN ] x" },
    FormatCase { "unknown level", "x", (ZELLogLevel) 9, nullptr,
                 "[2025-03-07T14:05:09.042Z][INVLD] x" },
    FormatCase { "text outside ASCII", "\xe2\x99\xaf caf\xc3\xa9", ZELLogLevel::INFO, nullptr,
                 "[2025-03-07T14:05:09.042Z][INFO ] \xe2\x99\xaf caf\xc3\xa9" }),
    [] (const auto& info) { return std::to_string (info.index); });

// Padding to five characters lines up the text column; values outside the enum, 6 and -1 here,
// give INVLD.
TEST (LogLevelNames, AreFiveCharactersEach)
{
    EXPECT_EQ (getLogLevelName (ZELLogLevel::TRACE), "TRACE");
    EXPECT_EQ (getLogLevelName (ZELLogLevel::DEBUG), "DEBUG");
    EXPECT_EQ (getLogLevelName (ZELLogLevel::INFO), "INFO ");
    EXPECT_EQ (getLogLevelName (ZELLogLevel::WARN), "WARN ");
    EXPECT_EQ (getLogLevelName (ZELLogLevel::ERROR), "ERROR");
    EXPECT_EQ (getLogLevelName (ZELLogLevel::FOCUS), "FOCUS");
    EXPECT_EQ (getLogLevelName ((ZELLogLevel) 6), "INVLD");
    EXPECT_EQ (getLogLevelName ((ZELLogLevel) -1), "INVLD");
}

//==============================================================================
struct ZoneCase
{
    const char* zone;
    int year, month, day, hours, minutes, seconds, millis;
    const char* expected;
};

class TimeStampZoneTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P (TimeStampZoneTest, IsUTCWhateverTheLocalZoneAndItsDaylightSaving)
{
    const auto& c = GetParam();
    // The zone is set before the instant is computed. utcMillis ignores it, so the stamp must
    // match however local time and daylight saving stand in that zone.
    const ScopedTimeZone zone (c.zone);
    const auto time = utcMillis (c.year, c.month, c.day, c.hours, c.minutes, c.seconds, c.millis);

    // The expected stamp is the UTC time passed in, unchanged, whichever side of a change the
    // instant falls on; the POSIX rule string must behave like the named zone.
    EXPECT_EQ (ZELLogger::_getFormattedLogMessageAt (time, "x", ZELLogLevel::INFO, std::nullopt),
               juce::String ("[") + c.expected + "][INFO ] x") << c.zone;
}

// Around the changes of 2025 in central Europe (30 March 01:00 UTC, 26 October 01:00 UTC) and
// in New York (9 March 07:00 UTC, 2 November 06:00 UTC).
INSTANTIATE_TEST_SUITE_P (DaylightSavingChanges, TimeStampZoneTest, ::testing::Values (
    ZoneCase { "Europe/Berlin", 2025, 3, 30, 0, 59, 59, 999, "2025-03-30T00:59:59.999Z" },
    ZoneCase { "Europe/Berlin", 2025, 3, 30, 1, 0, 0, 0, "2025-03-30T01:00:00.000Z" },
    ZoneCase { "Europe/Berlin", 2025, 3, 30, 1, 30, 0, 0, "2025-03-30T01:30:00.000Z" },
    ZoneCase { "Europe/Berlin", 2025, 10, 26, 0, 30, 0, 0, "2025-10-26T00:30:00.000Z" },
    ZoneCase { "Europe/Berlin", 2025, 10, 26, 1, 30, 0, 0, "2025-10-26T01:30:00.000Z" },
    ZoneCase { "CET-1CEST,M3.5.0,M10.5.0/3", 2025, 3, 30, 1, 30, 0, 0, "2025-03-30T01:30:00.000Z" },
    ZoneCase { "America/New_York", 2025, 3, 9, 7, 30, 0, 5, "2025-03-09T07:30:00.005Z" },
    ZoneCase { "America/New_York", 2025, 11, 2, 5, 30, 0, 0, "2025-11-02T05:30:00.000Z" }),
    [] (const auto& info) { return std::to_string (info.index); });

TEST (TimeStamp, CurrentLinesCarryTheCurrentUTCTime)
{
    // Any zone with an offset would do; with this one a local-time stamp would fall outside the
    // bounds checked below.
    const ScopedTimeZone zone ("Europe/Berlin");

    // Bracketing the call between two now() readings bounds the stamp, in milliseconds like
    // utcMillis.
    const auto before = ZELLogTimeStamp::now();
    const auto line = ZELLogger::_getFormattedLogMessage ("now", ZELLogLevel::INFO, std::nullopt);
    const auto after = ZELLogTimeStamp::now();

    std::smatch match;
    const auto text = line.toStdString();
    // The seven captured groups are the date, the time and the milliseconds; the rest of the line
    // must be exactly the INFO prefix and the text.
    ASSERT_TRUE (std::regex_match (text, match, std::regex (R"(^\[(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.(\d{3})Z\]\[INFO \] now$)"))) << text;

    // Converting the captures back with utcMillis gives milliseconds comparable with before and
    // after.
    const auto stamped = utcMillis (std::stoi (match[1]), std::stoi (match[2]), std::stoi (match[3]),
                                    std::stoi (match[4]), std::stoi (match[5]), std::stoi (match[6]), std::stoi (match[7]));
    EXPECT_GE (stamped, before);
    EXPECT_LE (stamped, after);
}

TEST (TimeStamp, AgreesWithTheCLibraryAcrossCenturies)
{
    // Step through 1965 to 2105 with a stride that lands on every time of day and leap days.
    for (juce::int64 t = -157766400000; t < 4260211200000; t += 86400000LL * 37 + 3723457)
    {
        // The stride is 37 days plus 3723457 ms, that is 1 h 2 min 3.457 s, so successive samples
        // move through the clock and the milliseconds. The buffer holds length characters plus the
        // terminator that ASSERT_STREQ reads.
        char stamp[ZELLogTimeStamp::length + 1];
        ZELLogTimeStamp::format (t, stamp);

        // C++ remainder keeps the sign of t, so the millisecond part is taken as ((t % 1000) +
        // 1000) % 1000 and subtracted first. For t = -1500, t % 1000 is -500, the part is 500, and
        // seconds is (-1500 - 500) / 1000 = -2, the second that begins 2 s before the epoch.
        const auto seconds = (std::time_t) ((t - (((t % 1000) + 1000) % 1000)) / 1000);
        std::tm fields {};
        ::gmtime_r (&seconds, &fields);

        // The reference stamp is built from gmtime_r's UTC fields in the same layout.
        char expected[64];
        std::snprintf (expected, sizeof (expected), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", fields.tm_year + 1900,
                       fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec, (int) (((t % 1000) + 1000) % 1000));

        ASSERT_STREQ (stamp, expected) << t;
    }
}

//==============================================================================
struct FilterCase
{
    ZELLogLevel current;
    ZELLogLevel message;
    // Whether the message must appear in the log.
    bool written;
};

class LevelFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P (LevelFilterTest, WritesFromTheLevelUpAndFocusOnlyAtFocus)
{
    // Each case gets a fresh root, so only this logger's lines are searched.
    const orveltest::ScopedVarnockRoot root;
    const auto& c = GetParam();
    ZELLogger logger (nullptr);
    logger.setLogLevel (c.current);
    logger.writeToLog ("the message", c.message);

    bool found = false;
    for (const auto& line : linesOf (logger.getInstanceId()))
        found = found || line.text == "the message";

    EXPECT_EQ (found, c.written) << "level in force " << (int) c.current << ", message " << (int) c.message;
}

using L = ZELLogLevel;

// Messages pass at or above the level in force, with two exceptions shown in the table. FOCUS
// messages pass only when the level is FOCUS, and at FOCUS nothing else passes, not even ERROR.
INSTANTIATE_TEST_SUITE_P (Table, LevelFilterTest, ::testing::Values (
    FilterCase { L::TRACE, L::TRACE, true },
    FilterCase { L::TRACE, L::ERROR, true },
    FilterCase { L::TRACE, L::FOCUS, false },
    FilterCase { L::INFO, L::DEBUG, false },
    FilterCase { L::INFO, L::INFO, true },
    FilterCase { L::WARN, L::INFO, false },
    FilterCase { L::WARN, L::WARN, true },
    FilterCase { L::ERROR, L::FOCUS, false },
    FilterCase { L::FOCUS, L::ERROR, false },
    FilterCase { L::FOCUS, L::FOCUS, true }),
    [] (const auto& info) { return std::to_string (info.index); });

//==============================================================================
class LoggerStreamTest : public ::testing::Test
{
protected:
    // Declared before logger, so it is constructed first and the logger's banner goes into the
    // fresh folder; it is also destroyed after the logger.
    orveltest::ScopedVarnockRoot root;
    ZELLogger logger { nullptr };
    // Number of lines the logger wrote before the test body; messages() skips them.
    size_t bannerLines = 0;

    void SetUp() override
    {
        // TRACE lets every level through; counting after setLogLevel also excludes anything that
        // call writes.
        logger.setLogLevel (ZELLogLevel::TRACE);
        bannerLines = linesOf (logger.getInstanceId()).size();
    }

    /** What the test wrote, after the logger's banner. */
    juce::StringArray messages()
    {
        const auto lines = linesOf (logger.getInstanceId());
        // Drops the first bannerLines lines; the cast is needed because iterator offsets are
        // signed.
        return textsOf ({ lines.begin() + (std::ptrdiff_t) bannerLines, lines.end() });
    }
};

TEST_F (LoggerStreamTest, WithoutALevelTextGoesOutAtError)
{
    {
        // The block closes the stream before messages() reads, and the pending text must be
        // written by then.
        ZELLoggerStream stream (&logger);
        stream << "plain " << 42;
    }

    // With no level given, the text goes out at ERROR, with the number formatted into it.
    EXPECT_EQ (messages().joinIntoString ("\n"), "ERROR|plain 42");
}

TEST_F (LoggerStreamTest, EachRunOfOneLevelIsOneMessage)
{
    ZELLoggerStream stream (&logger);
    // The repeated info marker keeps the run going, so "a", 5 and "b" form one message. The switch
    // to warn ends that run, and flush writes the WARN one.
    stream << ZELLog::info << "a" << 5 << ZELLog::info << "b" << ZELLog::warn << "c" << ZELLog::flush;

    EXPECT_EQ (messages().joinIntoString ("\n"), "INFO |a5b\nWARN |c");
}

TEST_F (LoggerStreamTest, AfterAFlushTextContinuesAtTheLastFlushedLevel)
{
    {
        ZELLoggerStream stream (&logger);
        stream << ZELLog::debug << "first" << ZELLog::flush;
        // After the flush the level stays DEBUG, so this text is pending at DEBUG.
        stream << "second";
        stream << ZELLog::flush << ZELLog::flush;   // nothing pending: nothing written
    }

    // Two lines only: the flushes with nothing pending and the end of the stream add nothing more.
    EXPECT_EQ (messages().joinIntoString ("\n"), "DEBUG|first\nDEBUG|second");
}

TEST_F (LoggerStreamTest, AMovedStreamWritesOnce)
{
    {
        ZELLoggerStream first (&logger);
        // FOCUS text needs the level FOCUS to pass; the level is raised before the move, so the
        // single write happens under it.
        first << ZELLog::focus << "x";
        logger.setLogLevel (ZELLogLevel::FOCUS);
        // The moved-from stream must give up its pending text, or the line would appear twice when
        // both are destroyed at the block's end.
        ZELLoggerStream second (std::move (first));
    }

    EXPECT_EQ (messages().joinIntoString ("\n"), "FOCUS|x");
}

TEST_F (LoggerStreamTest, TheProcessorHandsOutStreamsToItsLogger)
{
    OrvelFilterAudioProcessor processor;
    // The line must already be in the file when this statement has finished.
    processor.getLogStream() << ZELLog::warn << "from the processor";

    bool found = false;
    // Lines are matched by the instance id of the processor's own logger.
    for (const auto& line : linesOf (processor.getLogger()->getInstanceId()))
        found = found || (line.level == "WARN " && line.text == "from the processor");

    EXPECT_TRUE (found);
}

//==============================================================================
juce::MemoryBlock patternBytes (size_t size)
{
    juce::MemoryBlock block (size);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (juce::uint8) ((i * 7 + i / 251) % 256);
    return block;
}

struct TrimCase
{
    juce::int64 size;
    bool trimmed;
};

class LogTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P (LogTrimTest, KeepsOnlyTheLastMegabyteOfAnOverLongLog)
{
    const orveltest::ScopedVarnockRoot root;
    // getLogFile lies under the scoped root, so the file written here starts fresh.
    const auto logFile = ZELLogger::getLogFile();
    logFile.getParentDirectory().createDirectory();

    const auto original = patternBytes ((size_t) GetParam().size);
    ASSERT_TRUE (logFile.replaceWithData (original.getData(), original.getSize()));

    // The return value reports whether a trim happened.
    EXPECT_EQ (ZELLogger::_createOrTrimLogFile (logFile), GetParam().trimmed);

    juce::MemoryBlock now;
    ASSERT_TRUE (logFile.loadFileAsData (now));

    if (GetParam().trimmed)
    {
        // A trim leaves exactly trimmedSize bytes, and they must be the original's last bytes, in
        // order.
        ASSERT_EQ ((juce::int64) now.getSize(), ZELLogger::trimmedSize);
        EXPECT_EQ (std::memcmp (now.getData(),
                                static_cast<const char*> (original.getData()) + original.getSize() - now.getSize(),
                                now.getSize()), 0);
    }
    else
    {
        EXPECT_EQ (now, original);
    }

    // No temporary file is left beside the log.
    EXPECT_EQ (logFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

// A file of exactly trimThreshold bytes is left alone and one byte more is trimmed, so the
// threshold itself is still allowed.
INSTANTIATE_TEST_SUITE_P (Sizes, LogTrimTest, ::testing::Values (
    TrimCase { 10, false },
    TrimCase { ZELLogger::trimThreshold, false },
    TrimCase { ZELLogger::trimThreshold + 1, true }));

TEST (LogFile, IsCreatedWithItsFolderWhenMissing)
{
    const orveltest::ScopedVarnockRoot root;
    const auto logFile = ZELLogger::getLogFile();

    // The log sits two folders below the root, and neither folder exists yet in a fresh root.
    EXPECT_EQ (logFile, root.getFolder().getChildFile ("Orvel Filter/Logs/Orvel Filter.log"));
    // Creating a missing file reports no trim.
    EXPECT_FALSE (ZELLogger::_createOrTrimLogFile (logFile));
    EXPECT_TRUE (logFile.existsAsFile());
}

TEST (LogFile, ALoggerTrimsAnOverLongLogBeforeItsBanner)
{
    const orveltest::ScopedVarnockRoot root;
    const auto logFile = ZELLogger::getLogFile();
    logFile.getParentDirectory().createDirectory();
    // 5000 bytes over the threshold, so constructing a logger must trim.
    const auto original = patternBytes ((size_t) ZELLogger::trimThreshold + 5000);
    logFile.replaceWithData (original.getData(), original.getSize());

    {
        ZELLogger logger (nullptr);
    }

    juce::MemoryBlock now;
    logFile.loadFileAsData (now);
    // The file must be the trimmed tail plus a banner under 10000 bytes. The memcmp checks that
    // the tail comes first, so the trim happened before the banner was written.
    ASSERT_GT ((juce::int64) now.getSize(), ZELLogger::trimmedSize);
    EXPECT_LT ((juce::int64) now.getSize(), ZELLogger::trimmedSize + 10000);
    EXPECT_EQ (std::memcmp (now.getData(), static_cast<const char*> (original.getData()) + original.getSize() - ZELLogger::trimmedSize,
                            (size_t) ZELLogger::trimmedSize), 0);
}

// Something other than a regular file at the log's path: a link (to a file elsewhere, to one
// that does not exist yet, even to one inside the root) is never written through, nor
// replaced; the host's error output says so once. A FIFO never blocks the logger.
struct HostileLogCase
{
    const char* name;
    // Puts it at the log's path; returns the file that must stay as it was (empty or missing).
    std::function<juce::File (const juce::File& logFile, const juce::File& outside)> make;
    // Whether the log path ends up as a link, which decides how many link reports stderr must
    // hold.
    bool isLink;

    friend void PrintTo (const HostileLogCase& c, std::ostream* os) { *os << c.name; }
};

class HostileLogFileTest : public ::testing::TestWithParam<HostileLogCase> {};

TEST_P (HostileLogFileTest, IsNeverWrittenThrough)
{
    const orveltest::ScopedVarnockRoot root;
    // A folder outside the root, where a link can point to show that nothing is written outside.
    const auto outside = orveltest::makeUniqueTemporaryFolder ("orvel-outside-log");
    const auto logFile = ZELLogger::getLogFile();
    ASSERT_TRUE (logFile.getParentDirectory().createDirectory());
    const auto untouched = GetParam().make (logFile, outside);
    // make returns an empty juce::File when setup failed, which stops the test here.
    ASSERT_NE (untouched, juce::File());

    ::testing::internal::CaptureStderr();

    {
        ZELLogger logger (nullptr);
        // Crash reports are switched on and off, and both an instance write and a static write are
        // made, so each path that may open the log meets the link. Together they may report it
        // only once.
        logger.setCrashReportsEnabled (true);
        logger.writeToLog ("first", ZELLogLevel::ERROR);
        ZELLogger::writeToLogStatic ("second", ZELLogLevel::ERROR);
        logger.setCrashReportsEnabled (false);
    }

    const juce::String errors (::testing::internal::GetCapturedStderr());
    // The target must still be empty or missing, as make left it.
    EXPECT_TRUE (! untouched.exists() || untouched.getSize() == 0) << untouched.getFullPathName();
    // The link itself is neither replaced by a regular file nor removed.
    EXPECT_EQ (logFile.isSymbolicLink(), GetParam().isLink);

    const auto report = "the log file " + logFile.getFullPathName() + " is a symbolic link; nothing is written through it.";
    int reports = 0;

    // Each search resumes one past the last hit, counting every occurrence.
    for (int i = errors.indexOf (report); i >= 0; i = errors.indexOf (i + 1, report))
        ++reports;

    // Exactly one report for a link, none for a FIFO.
    EXPECT_EQ (reports, GetParam().isLink ? 1 : 0) << errors;

    // The outside folder is not under the root, so it is removed here.
    outside.deleteRecursively();
}

// Each link case calls createSymbolicLink (log, false) to put a link at the log path. It points at
// an existing empty file outside, at a missing file outside that following the link would create,
// or at a sibling inside the root. The FIFO is made in place with mode 0600; opening it to write
// would wait for a reader.
INSTANTIATE_TEST_SUITE_P (Cases, HostileLogFileTest, ::testing::Values (
    HostileLogCase { "link_to_a_file_outside", [] (const juce::File& log, const juce::File& outside)
                     {
                         const auto victim = outside.getChildFile ("victim.txt");
                         return victim.create().wasOk() && victim.createSymbolicLink (log, false) ? victim : juce::File();
                     }, true },
    HostileLogCase { "link_to_a_missing_file_outside", [] (const juce::File& log, const juce::File& outside)
                     {
                         const auto victim = outside.getChildFile ("created.txt");
                         return victim.createSymbolicLink (log, false) ? victim : juce::File();
                     }, true },
    HostileLogCase { "link_inside_the_root", [] (const juce::File& log, const juce::File&)
                     {
                         const auto other = log.getSiblingFile ("other.log");
                         return other.create().wasOk() && other.createSymbolicLink (log, false) ? other : juce::File();
                     }, true },
    HostileLogCase { "fifo", [] (const juce::File& log, const juce::File&)
                     {
                         return ::mkfifo (log.getFullPathName().toRawUTF8(), 0600) == 0 ? log : juce::File();
                     }, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (LoggerBanner, ARelativeRootIsLoggedWithTheFolderItLedTo)
{
    // HOME points to a temporary folder, so the relative root is resolved there.
    const auto home = orveltest::makeUniqueTemporaryFolder ("orvel-home");
    const orveltest::ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName());
    // A relative VARNOCK_ROOT is taken from HOME, as the warning line expected below states.
    const orveltest::ScopedEnvironmentVariable root ("VARNOCK_ROOT", "relative-content");

    {
        ZELLogger logger (nullptr);
    }

    const auto folder = home.getChildFile ("relative-content");
    // The log goes under the folder the relative root led to.
    EXPECT_TRUE (folder.getChildFile ("Orvel Filter/Logs/Orvel Filter.log").existsAsFile());
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "VARNOCK_ROOT \"relative-content\" is a relative path; it is taken from the home folder: "
                                                   + folder.getFullPathName() }));
    // No ScopedVarnockRoot owns this folder, so it is removed here.
    home.deleteRecursively();
}

//==============================================================================
TEST (LoggerBanner, DescribesLinuxAndTheLoadedFormat)
{
    // The logger writes the banner on creation and the closing lines on destruction, so once the
    // block ends the file holds the whole set.
    const orveltest::ScopedVarnockRoot root;
    juce::String id;

    {
        OrvelFilterAudioProcessor processor;
        id = processor.getLogger()->getInstanceId();
    }

    // Instance ids are eight lowercase hex digits.
    ASSERT_TRUE (std::regex_match (id.toStdString(), std::regex ("[0-9a-f]{8}"))) << id;

    const auto lines = linesOf (id);
    // The count covers the banner and its END block; the full text is printed if it differs.
    ASSERT_EQ (lines.size(), 21u) << textsOf (lines).joinIntoString ("\n");

    const auto rule = juce::String::repeatedString ("=", 61);
    // A rule of 61 '=' characters, a title framed by rules, the product line and the id.
    const juce::StringArray expectedStart { rule, "====================      BEGIN LOG      ====================", rule,
                                            "Orvel Filter 1.4.0r13 Undefined", "Instance ID: " + id };

    for (int i = 0; i < expectedStart.size(); ++i)
        EXPECT_EQ (lines[(size_t) i].text, expectedStart[i]);

    // Indices not listed are not checked; lines whose content depends on the machine are checked
    // by prefix or suffix only.
    EXPECT_TRUE (lines[5].text.startsWith ("Linux")) << lines[5].text;
    EXPECT_TRUE (lines[7].text.startsWith ("Memory: ") && lines[7].text.endsWith (" GB")) << lines[7].text;
    EXPECT_EQ (lines[9].text, juce::SystemStats::getJUCEVersion());
    EXPECT_TRUE (lines[11].text.startsWith ("Host App: "));
    EXPECT_TRUE (lines[12].text.startsWith ("Executable: "));
    EXPECT_EQ (lines[14].text, "Log Level: INFO ");
    EXPECT_EQ (lines[15].text, "Log Crash Reports: false");
    EXPECT_EQ (lines[17].text, rule);
    EXPECT_EQ (lines[18].text, rule);
    EXPECT_EQ (lines[19].text, "====================       END LOG       ====================");
    EXPECT_EQ (lines[20].text, rule);

    // Every banner line is at INFO, and no text for other platforms or plug-in formats appears.
    for (const auto& line : lines)
    {
        EXPECT_EQ (line.level, "INFO ");
        EXPECT_FALSE (line.raw.contains ("Mac OSX") || line.raw.contains ("AAX")) << line.raw;
    }
}

TEST (LoggerBanner, TheLevelComesFromTheSettingsAndBannersNeedInfo)
{
    const orveltest::ScopedVarnockRoot root;
    const auto settings = root.getFolder().getChildFile ("Orvel Filter/global.settings");
    settings.getParentDirectory().createDirectory();
    // LOG_LEVEL 3 in the settings makes the logger start at WARN.
    settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO LOG_LEVEL=\"3\"/>\r\n");

    juce::String id;

    {
        OrvelFilterAudioProcessor processor;
        EXPECT_EQ (processor.getLogger()->getLogLevel(), ZELLogLevel::WARN);
        id = processor.getLogger()->getInstanceId();
        processor.getLogger()->writeToLog ("kept", ZELLogLevel::WARN);
        processor.getLogger()->writeToLog ("dropped", ZELLogLevel::INFO);
    }

    // The banner is written at INFO, so with WARN in force only "kept" remains for this id.
    EXPECT_EQ (textsOf (linesOf (id)).joinIntoString ("\n"), "WARN |kept");
}

TEST (LoggerBanner, SettingTheLevelStoresIt)
{
    const orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    auto* settings = processor.getGlobalInfo();

    // The stored number is 2 before any change, matching the INFO default the banner shows, and
    // DEBUG is stored as 1.
    EXPECT_EQ ((int) settings->getSetting (ZELGlobalInfoDefines::LOG_LEVEL, -1), 2);
    processor.getLogger()->setLogLevel (ZELLogLevel::DEBUG);
    EXPECT_EQ ((int) settings->getSetting (ZELGlobalInfoDefines::LOG_LEVEL, -1), 1);
    // The change also reaches the settings file, not just memory.
    EXPECT_TRUE (settings->getGlobalSettingsFile().loadFileAsString().contains ("LOG_LEVEL=\"1\""));
}

//==============================================================================
TEST (LoggerConcurrency, LinesOfSeveralInstancesAndThreadsNeverInterleave)
{
    const orveltest::ScopedVarnockRoot root;
    ZELLogger first (nullptr), second (nullptr);
    // 50 copies of ten digits give 500 characters, which makes a torn or interleaved write more
    // likely to show in a line.
    const juce::String longText = juce::String::repeatedString ("0123456789", 50);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t]
        {
            // Even threads share first and odd ones second, so two threads write through each
            // logger.
            auto& logger = (t % 2 == 0) ? first : second;
            for (int i = 0; i < 100; ++i)
                logger.writeToLog ("thread " + juce::String (t) + " line " + juce::String (i) + " " + longText, ZELLogLevel::INFO);
        });

    {
        // The file lock is recursive: a writer that holds it can still write.
        const juce::ScopedLock held (ZELLogger::mFileLock);
        // The threads may already be writing while this runs. The static line carries no instance
        // id, so it is found apart from theirs below.
        ZELLogger::writeToLogStatic ("while holding the lock", ZELLogLevel::INFO);
    }

    for (auto& thread : threads)
        thread.join();

    int messages = 0;
    for (const auto& line : orveltest::readLogLines())
    {
        // A line with no parsed level would mean two writes ran into one another.
        ASSERT_TRUE (line.level.isNotEmpty()) << line.raw;

        if (line.text.startsWith ("thread "))
        {
            // A line that starts a message must also end with that message's text, so no other
            // write cut in.
            EXPECT_TRUE (line.text.endsWith (longText)) << line.raw;
            ++messages;
        }
    }

    // 4 threads of 100 lines each.
    EXPECT_EQ (messages, 400);
    // The static INFO line appears once and alone.
    EXPECT_EQ (orveltest::staticLogTexts ("INFO ").joinIntoString ("|"), "while holding the lock");
}

//==============================================================================
void customHandler (int) {}

using Handler = void (*) (int);

// Reads the installed handler without changing it; passing a null new action to sigaction only
// queries.
Handler currentHandler (int signalNumber)
{
    struct sigaction action {};
    ::sigaction (signalNumber, nullptr, &action);
    return action.sa_handler;
}

TEST (CrashReports, NamesSignalsByTheirLinuxConstants)
{
    EXPECT_STREQ (ZELCrashReporter::getSignalName (SIGSEGV), "SIGSEGV");
    EXPECT_STREQ (ZELCrashReporter::getSignalName (SIGBUS), "SIGBUS");
    EXPECT_STREQ (ZELCrashReporter::getSignalName (SIGSYS), "SIGSYS");
    EXPECT_STREQ (ZELCrashReporter::getSignalName (SIGFPE), "SIGFPE");
    EXPECT_STREQ (ZELCrashReporter::getSignalName (SIGILL), "SIGILL");
    EXPECT_STREQ (ZELCrashReporter::getSignalName (SIGABRT), "SIGABRT");
    EXPECT_STREQ (ZELCrashReporter::getSignalName (10), "Unknown");   // SIGUSR1 here, SIGBUS on macOS
}

TEST (CrashReports, SwitchingOffRestoresTheHandlersThatWereThere)
{
    const orveltest::ScopedVarnockRoot root;

    // original keeps SIGSYS's handler from before the test and is put back at the end, so later
    // tests see no change.
    struct sigaction custom {}, original {};
    custom.sa_handler = customHandler;
    // An empty mask blocks no further signals while the handler runs.
    sigemptyset (&custom.sa_mask);
    ::sigaction (SIGSYS, &custom, &original);
    // The default SIGSEGV handler, read before any install, is what switching off must bring back.
    const auto defaultSegv = currentHandler (SIGSEGV);

    {
        ZELLogger logger (nullptr);
        logger.setCrashReportsEnabled (true);
        EXPECT_TRUE (ZELCrashReporter::isInstalled());
        // Installing replaces both the custom SIGSYS handler and the default SIGSEGV one.
        EXPECT_NE (currentHandler (SIGSYS), (Handler) customHandler);
        EXPECT_NE (currentHandler (SIGSEGV), defaultSegv);

        logger.setCrashReportsEnabled (false);
        // Switching off restores each signal's earlier handler, custom or default alike.
        EXPECT_EQ (currentHandler (SIGSYS), (Handler) customHandler);
        EXPECT_EQ (currentHandler (SIGSEGV), defaultSegv);

        logger.setCrashReportsEnabled (false);   // no change
        EXPECT_EQ (currentHandler (SIGSYS), (Handler) customHandler);

        // A logger that goes away takes its handlers with it.
        logger.setCrashReportsEnabled (true);
        EXPECT_NE (currentHandler (SIGSYS), (Handler) customHandler);
    }

    // Destroying a logger with reports on removed the handlers it had put in.
    EXPECT_FALSE (ZELCrashReporter::isInstalled());
    EXPECT_EQ (currentHandler (SIGSYS), (Handler) customHandler);

    ::sigaction (SIGSYS, &original, nullptr);
}

TEST (CrashReports, SwitchingOffInOneInstanceSwitchesOffTheProcess)
{
    const orveltest::ScopedVarnockRoot root;
    // Both loggers switch on. The install is process-wide, so one switching off removes it for
    // both, and switching on again reinstalls it.
    ZELLogger first (nullptr), second (nullptr);
    first.setCrashReportsEnabled (true);
    second.setCrashReportsEnabled (true);

    first.setCrashReportsEnabled (false);
    EXPECT_FALSE (ZELCrashReporter::isInstalled());

    first.setCrashReportsEnabled (true);
    EXPECT_TRUE (ZELCrashReporter::isInstalled());
    // Switched off again so later tests start with no handlers.
    first.setCrashReportsEnabled (false);
}

TEST (CrashReports, ALoggerBuiltWithCrashLogOnInstallsThem)
{
    const orveltest::ScopedVarnockRoot root;
    const auto settings = root.getFolder().getChildFile ("Orvel Filter/global.settings");
    settings.getParentDirectory().createDirectory();
    // CRASH_LOG="1" in the settings switches crash reports on when the processor builds its
    // logger.
    settings.replaceWithText ("<GLOBAL_INFO CRASH_LOG=\"1\"/>");

    juce::String id;

    {
        OrvelFilterAudioProcessor processor;
        id = processor.getLogger()->getInstanceId();
        EXPECT_TRUE (ZELCrashReporter::isInstalled());
    }

    // The handlers go away with the processor's logger.
    EXPECT_FALSE (ZELCrashReporter::isInstalled());

    bool bannerSaysSo = false;
    for (const auto& line : linesOf (id))
        bannerSaysSo = bannerSaysSo || line.text == "Log Crash Reports: true";

    EXPECT_TRUE (bannerSaysSo);
}

TEST (CrashReports, AFatalSignalIsReportedThenPassedOn)
{
    const orveltest::ScopedVarnockRoot root;
    const auto logFile = ZELLogger::getLogFile();

    // The fast style forks at the statement, so the child uses the root set up above and writes
    // into the log file read afterwards.
    GTEST_FLAG_SET (death_test_style, "fast");
    // The child installs the reporter and raises SIGSEGV; dying by that same signal shows the
    // handler passed it on after writing.
    EXPECT_EXIT ({ ZELCrashReporter::install (logFile); ::raise (SIGSEGV); }, ::testing::KilledBySignal (SIGSEGV), "");

    // Only the child wrote, so the file starts with the crash report.
    const auto lines = orveltest::readLogLines();
    ASSERT_GE (lines.size(), 3u);

    // The report is made of static lines at ERROR with no instance id, opened by a "Crash: " line
    // and then the signal's name and number.
    EXPECT_TRUE (lines[0].instanceId.isEmpty());
    EXPECT_EQ (lines[0].level, "ERROR");
    EXPECT_TRUE (lines[0].text.startsWith ("Crash: ")) << lines[0].raw;
    EXPECT_EQ (lines[1].text, "Exception Type: SIGSEGV (" + juce::String (SIGSEGV) + ")");

    // Every further line must also be a non-empty ERROR line.
    for (size_t i = 2; i < lines.size(); ++i)
    {
        EXPECT_EQ (lines[i].level, "ERROR") << lines[i].raw;
        EXPECT_TRUE (lines[i].text.isNotEmpty()) << lines[i].raw;
    }
}
} // namespace
