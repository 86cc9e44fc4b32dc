/*
 * Tests how getVarnockRootFolder picks the root folder from VARNOCK_ROOT, XDG_DATA_HOME and HOME,
 * with each case setting the three variables for its scope. A non-empty VARNOCK_ROOT wins,
 * resolved against the home folder if it is relative or starts with ~. Otherwise an absolute
 * XDG_DATA_HOME plus Varnock is used, and failing that HOME/.local/share/Varnock. A second test
 * changes the working folder between two resolutions and checks that takeRootResolutionNote
 * reports the relative root only once.
 */
#include "platform/ZELPlatformPaths.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct RootCase
{
    const char* name;
    const char* varnockRoot;   // nullptr: unset
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

class VarnockRootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P (VarnockRootTest, ChoosesTheFirstUsableSetting)
{
    const auto& c = GetParam();
    const orveltest::ScopedEnvironmentVariable root ("VARNOCK_ROOT", c.varnockRoot);
    const orveltest::ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", c.xdgDataHome);
    const orveltest::ScopedEnvironmentVariable home ("HOME", c.home);

    EXPECT_EQ (ZELPlatformPaths::getVarnockRootFolder(), juce::File (c.expected)) << c.name;
}

// In the third case, "../shared/root" taken against /home/u resolves .. to /home, giving
// /home/shared/root.
INSTANTIATE_TEST_SUITE_P (Environment, VarnockRootTest, ::testing::Values (
    RootCase { "root wins", "/data/varnock", "/xdg", "/home/u", "/data/varnock" },
    RootCase { "relative root from the home folder", "build/root", "/xdg", "/home/u", "/home/u/build/root" },
    RootCase { "relative root going up", "../shared/root", "/xdg", "/home/u", "/home/shared/root" },
    RootCase { "root from the home folder", "~/roots/r", "/xdg", "/home/u", "/home/u/roots/r" },
    RootCase { "empty root counts as unset", "", "/xdg", "/home/u", "/xdg/Varnock" },
    RootCase { "xdg data home", nullptr, "/xdg", "/home/u", "/xdg/Varnock" },
    RootCase { "relative xdg is ignored", nullptr, "xdg", "/home/u", "/home/u/.local/share/Varnock" },
    RootCase { "home", nullptr, nullptr, "/home/u", "/home/u/.local/share/Varnock" }),
    [] (const auto& info) { return std::to_string (info.index); });

// A VST3 host sets the working folder to the bundle's folder while it loads the plug-in: a
// relative root taken from there put settings, logs and presets inside the bundle.
TEST (VarnockRoot, ARelativeRootNeverDependsOnTheWorkingFolderAndIsNotedOnce)
{
    const auto home = orveltest::makeUniqueTemporaryFolder ("orvel-home");
    const auto bundle = orveltest::makeUniqueTemporaryFolder ("orvel-bundle");
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    const orveltest::ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName());
    const orveltest::ScopedEnvironmentVariable root ("VARNOCK_ROOT", "varnock-content");
    // Clears any note left by earlier calls, so the check below sees only this test's note.
    ZELPlatformPaths::takeRootResolutionNote();

    // Resolves once from the bundle folder and once from home; both must give
    // home/varnock-content.
    ASSERT_TRUE (bundle.setAsCurrentWorkingDirectory());
    const auto fromBundle = ZELPlatformPaths::getVarnockRootFolder();
    ASSERT_TRUE (home.setAsCurrentWorkingDirectory());
    const auto fromHome = ZELPlatformPaths::getVarnockRootFolder();
    // The working folder is restored before the checks.
    previousWorkingFolder.setAsCurrentWorkingDirectory();

    EXPECT_EQ (fromBundle, home.getChildFile ("varnock-content"));
    EXPECT_EQ (fromHome, fromBundle);

    EXPECT_EQ (ZELPlatformPaths::takeRootResolutionNote(),
               "VARNOCK_ROOT \"varnock-content\" is a relative path; it is taken from the home folder: "
                   + home.getChildFile ("varnock-content").getFullPathName());
    // Two resolutions produce one note: the second take is empty.
    EXPECT_EQ (ZELPlatformPaths::takeRootResolutionNote(), juce::String());

    home.deleteRecursively();
    bundle.deleteRecursively();
}
} // namespace
