// A host unloads a plug-in's module (dlclose: lilv when its last instance of the bundle goes,
// Ardour with it) while a background job the last instance left behind, the thread that deletes
// that job's pool, or curl's name lookup may still run the module's code. The bundles are linked
// never to be unloaded (-z nodelete, cmake/OrvelPlugin.cmake): the module stays mapped after the
// host's dlclose. Each case runs in a child process of its own, where nothing has loaded the
// bundle before.
#include "tests/support/ChildProcessTest.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace test_plugin_module_tests
{
struct ModuleCase
{
    const char* format;
    const char* binary;
    friend void PrintTo (const ModuleCase& c, std::ostream* os) { *os << c.format; }
};

class PluginModule : public ::testing::TestWithParam<ModuleCase>
{
};

TEST_P (PluginModule, StaysLoadedAfterTheHostUnloadsIt)
{
    const juce::String binary (GetParam().binary);

    auto loadAndUnload = [&binary]
    {
        const auto* path = binary.toRawUTF8();
        ASSERT_EQ (::dlopen (path, RTLD_NOW | RTLD_NOLOAD), nullptr);

        auto* handle = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << ::dlerror();
        EXPECT_EQ (::dlclose (handle), 0);

        auto* stillLoaded = ::dlopen (path, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE (stillLoaded, nullptr);

        if (stillLoaded != nullptr)
            ::dlclose (stillLoaded);
    };

    orveltest::runInChildProcess ({}, loadAndUnload);
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginModule,
                          ::testing::Values (ModuleCase { "VST3", ORVEL_VST3_BUNDLE "/Contents/x86_64-linux/Orvel Filter.so" },
                                             ModuleCase { "LV2", ORVEL_LV2_BUNDLE "/libOrvel Filter.so" }),
                          [] (const auto& info)
                          { return std::string (info.param.format); });
} // namespace test_plugin_module_tests
