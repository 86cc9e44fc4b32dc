// What the plug-in leaves below its folder root when a host loads it.
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using orveltest::BundleCase;

// Each instance runs the host binary on one built bundle and reads the log the plug-in wrote under
// the scoped root folder.
class HostLog : public ::testing::TestWithParam<BundleCase> {};

TEST_P (HostLog, TheLogBannerNamesLinuxAndTheLoadedFormat)
{
    // The root must stay alive until the log and settings files below it have been read, because
    // it is scoped to this test.
    const orveltest::ScopedVarnockRoot root;   // the host inherits it

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "info", "--plugin", GetParam().bundle });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The plug-in puts its own folder, named after it, directly below the root.
    const auto app = root.getFolder().getChildFile ("Orvel Filter");
    const auto log = app.getChildFile ("Logs/Orvel Filter.log").loadFileAsString();

    // The banner line must end with the version, one space, the format name and a newline, so each
    // instance checks its own format word.
    EXPECT_TRUE (log.contains (juce::String ("] Orvel Filter 1.4.0r13 ") + GetParam().format + "\n")) << log;
    EXPECT_TRUE (log.contains ("] Linux")) << log;
    EXPECT_TRUE (log.contains ("END LOG")) << log;
    // The banner must name no other platform and no format that was not loaded.
    EXPECT_FALSE (log.contains ("Mac OSX") || log.contains ("AAX")) << log;

    // The settings file sits beside the Logs folder and must record log level 2.
    EXPECT_TRUE (app.getChildFile ("global.settings").loadFileAsString().contains ("LOG_LEVEL=\"2\""));
}

// The name generator turns each case into its format word, so the instances are named VST3 and
// LV2.
INSTANTIATE_TEST_SUITE_P (Formats, HostLog, ::testing::Values (
    BundleCase { "VST3", ORVEL_VST3_BUNDLE },
    BundleCase { "LV2", ORVEL_LV2_BUNDLE }),
    [] (const auto& info) { return std::string (info.param.format); });
} // namespace
