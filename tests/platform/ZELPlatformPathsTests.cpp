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
    const char* expected;      // relative paths are taken from the working folder
};

class VarnockRootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P (VarnockRootTest, ChoosesTheFirstUsableSetting)
{
    const auto& c = GetParam();
    const orveltest::ScopedEnvironmentVariable root ("VARNOCK_ROOT", c.varnockRoot);
    const orveltest::ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", c.xdgDataHome);
    const orveltest::ScopedEnvironmentVariable home ("HOME", c.home);

    EXPECT_EQ (ZELPlatformPaths::getVarnockRootFolder(),
               juce::File::getCurrentWorkingDirectory().getChildFile (c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Environment, VarnockRootTest, ::testing::Values (
    RootCase { "root wins", "/data/varnock", "/xdg", "/home/u", "/data/varnock" },
    RootCase { "relative root from the working folder", "build/root", "/xdg", "/home/u", "build/root" },
    RootCase { "empty root counts as unset", "", "/xdg", "/home/u", "/xdg/Varnock" },
    RootCase { "xdg data home", nullptr, "/xdg", "/home/u", "/xdg/Varnock" },
    RootCase { "relative xdg is ignored", nullptr, "xdg", "/home/u", "/home/u/.local/share/Varnock" },
    RootCase { "home", nullptr, nullptr, "/home/u", "/home/u/.local/share/Varnock" }),
    [] (const auto& info) { return std::to_string (info.index); });
} // namespace
