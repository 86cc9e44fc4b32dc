#include "tests/support/ChildProcessTest.h"

#include "tests/support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace orveltest
{
void runInChildProcess (const juce::StringPairArray& environment, const std::function<void()>& body)
{
    // Set here and inherited by the child; the parent gets its own values back afterwards.
    const ScopedEnvironment variables (environment);

    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // The child ends at once after body: what it leaves running is not waited for, and no static
    // destructor runs beside it. Its failures are written out there, for the parent to show; so
    // are a sanitizer's reports, whose exit code such an end skips: they fail the test here.
    const auto noSanitizerReport = ::testing::AllOf (::testing::Not (::testing::HasSubstr ("Sanitizer:")),
                                                     ::testing::Not (::testing::HasSubstr ("runtime error:")));

    EXPECT_EXIT ({
        ::testing::TestPartResultArray failures;

        {
            const ::testing::ScopedFakeTestPartResultReporter reporter (::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS,
                                                                        &failures);
            body();
        }

        for (int i = 0; i < failures.size(); ++i)
            std::cerr << failures.GetTestPartResult (i) << "\n";

        std::cerr.flush();
        std::_Exit (failures.size() > 0 ? 1 : 0);
    },
                 ::testing::ExitedWithCode (0), noSanitizerReport);
}

namespace SlowLookup
{
juce::StringPairArray environment (const juce::String& shimPath, const juce::File& logFile, int lookupMs)
{
    juce::StringPairArray variables;
    variables.set ("LD_PRELOAD", shimPath);
    variables.set ("ORVEL_SLOW_LOOKUP_LOG", logFile.getFullPathName());
    variables.set ("ORVEL_SLOW_LOOKUP_MS", juce::String (lookupMs));
    return variables;
}

juce::File logFileForThisProcess()
{
    if (const char* path = std::getenv ("ORVEL_SLOW_LOOKUP_LOG"); path != nullptr && *path == '/')
        return juce::File (juce::String::fromUTF8 (path));

    return juce::File::createTempFile (".lookups");
}

int countLines (const juce::File& logFile, const juce::String& line)
{
    juce::StringArray lines;
    lines.addLines (logFile.loadFileAsString());
    int count = 0;

    for (const auto& each : lines)
        count += each == line ? 1 : 0;

    return count;
}
} // namespace SlowLookup
} // namespace orveltest
