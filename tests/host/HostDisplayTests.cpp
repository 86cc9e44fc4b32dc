// A host that opens no editor never reaches an X server through the plug-in: renders on machines
// without a display work, and a display that goes away cannot end the host. Checked with a probe
// preloaded into orvel-host that refuses and records every connection to an X server.
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
struct DisplayCase
{
    const char* name;
    const char* display;   // null: DISPLAY unset (JUCE would then open ":0.0")
    int number;            // the display the name stands for
    friend void PrintTo (const DisplayCase& c, std::ostream* os) { *os << c.name; }
};

// ":93" names a display that no test machine runs (xvfb-run -a counts down from :99); the probe
// refuses the connection anyway, so a server there would change nothing.
const auto displays = ::testing::Values (DisplayCase { "Unset", nullptr, 0 }, DisplayCase { "Missing", ":93", 93 });

/** The environment of one probed child: the probe preloaded, its record in a fresh folder, and
    DISPLAY as the case says. The child inherits it; the test process itself is not probed. */
class ProbedEnvironment
{
public:
    explicit ProbedEnvironment (const char* display) : mDisplay ("DISPLAY", display) {}
    ~ProbedEnvironment() { mFolder.deleteRecursively(); }

    const juce::File& getFolder() const { return mFolder; }

    juce::StringArray recordedLines() const
    {
        juce::StringArray lines;
        lines.addLines (mRecord.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::StringArray recordedConnections() const
    {
        juce::StringArray connections;

        for (const auto& line : recordedLines())
            if (line.startsWith ("x-connect "))
                connections.add (line);

        return connections;
    }

private:
    juce::File mFolder = orveltest::makeUniqueTemporaryFolder ("orvel-x-probe");
    juce::File mRecord = mFolder.getChildFile ("connections.txt");
    orveltest::ScopedEnvironmentVariable mDisplay;
    orveltest::ScopedEnvironmentVariable mPreload { "LD_PRELOAD", ORVEL_X_CONNECT_PROBE };
    orveltest::ScopedEnvironmentVariable mRecordPath { "ORVEL_X_PROBE_LOG", mRecord.getFullPathName() };
};

//==============================================================================
class XConnectProbe : public ::testing::TestWithParam<DisplayCase> {};

TEST_P (XConnectProbe, CatchesAProgramThatOpensTheDisplayAsJuceDoes)
{
    const ProbedEnvironment environment (GetParam().display);

    const auto run = orveltest::runHost (ORVEL_X_OPEN_DISPLAY_CONTROL, {});
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto connections = environment.recordedConnections();
    const auto number = GetParam().number;

    EXPECT_TRUE (environment.recordedLines().contains ("probe-loaded"));
    ASSERT_FALSE (connections.isEmpty());

    // Xlib tries the display's socket (abstract, then a file), then its TCP port on this machine.
    for (const auto& connection : connections)
        EXPECT_TRUE (connection.endsWith ("/tmp/.X11-unix/X" + juce::String (number))
                     || connection.endsWith ("tcp port " + juce::String (6000 + number))) << connection;
}

INSTANTIATE_TEST_SUITE_P (Displays, XConnectProbe, displays,
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
using orveltest::BundleCase;

struct CommandCase
{
    const char* name;
    bool renders;
    friend void PrintTo (const CommandCase& c, std::ostream* os) { *os << c.name; }
};

class HostWithoutDisplay : public ::testing::TestWithParam<std::tuple<BundleCase, CommandCase, DisplayCase>> {};

TEST_P (HostWithoutDisplay, SucceedsWithoutReachingAnXServer)
{
    const auto& [bundle, command, display] = GetParam();
    const ProbedEnvironment environment (display.display);

    juce::StringArray arguments { command.name, "--plugin", bundle.bundle };

    if (command.renders)
    {
        const auto in = environment.getFolder().getChildFile ("in.wav");
        const auto out = environment.getFolder().getChildFile ("out.wav");
        orveltest::writeFloatWav (in, orveltest::makeNoise (2, 9600), 48000.0);

        // A state save and restore too: both travel through the plug-in's message thread.
        const auto state = environment.getFolder().getChildFile ("state.bin");
        ASSERT_EQ (orveltest::runHost (ORVEL_HOST_BINARY, { "render", "--plugin", bundle.bundle, "--in", in.getFullPathName(),
                                                            "--out", out.getFullPathName(), "--state-out", state.getFullPathName() }).exitCode, 0);

        arguments.addArray ({ "--in", in.getFullPathName(), "--out", out.getFullPathName(), "--state-in", state.getFullPathName() });
    }

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    EXPECT_TRUE (environment.recordedLines().contains ("probe-loaded"));
    EXPECT_TRUE (environment.recordedConnections().isEmpty()) << environment.recordedConnections().joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Cases, HostWithoutDisplay,
    ::testing::Combine (::testing::Values (BundleCase { "VST3", ORVEL_VST3_BUNDLE }, BundleCase { "LV2", ORVEL_LV2_BUNDLE }),
                        ::testing::Values (CommandCase { "info", false }, CommandCase { "render", true }),
                        displays),
    [] (const auto& info)
    {
        return std::string (std::get<0> (info.param).format) + "_" + std::get<1> (info.param).name + "_"
             + std::get<2> (info.param).name;
    });
} // namespace
