// The screenshot command of orvel-host for plug-ins it cannot show an editor of. The captures
// of our editor run on X servers of their own (tests/ui/endtoend).
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
TEST (HostScreenshot, APlugInWithOnlyAGtkEditorIsRefusedWithoutReachingADisplay)
{
    // The test plug-in declares a GTK editor only, which no X11 host embeds. No display at all:
    // the refusal must come before anything opens one, and no generic editor stands in.
    const orveltest::ScopedEnvironmentVariable noDisplay ("DISPLAY", nullptr);
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-screenshot");
    const auto out = folder.getChildFile ("shot.png");

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "screenshot", "--plugin", ORVEL_TEST_LV2_BUNDLE,
                                                              "--out", out.getFullPathName() });

    EXPECT_EQ (run.exitCode, 1) << run.output;
    EXPECT_EQ (run.output.trim(), "error: Orvel Test Gain has no editor");
    EXPECT_FALSE (out.exists());
    folder.deleteRecursively();
}
} // namespace
