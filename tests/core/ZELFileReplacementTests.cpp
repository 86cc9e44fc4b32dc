#include "core/ZELFileReplacement.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace test_zel_file_replacement_tests
{
namespace
{
bool writeText (juce::OutputStream& stream)
{
    return stream.writeText ("new", false, false, nullptr);
}

mode_t modeAt (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
}

class FileReplacementTargets : public ::testing::TestWithParam<orveltest::HostileFile>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("file-replacement");

    ~FileReplacementTargets() override { folder.deleteRecursively(); }
};

// Moving a file into place would remove an empty folder or a device node, or replace a link:
// none of them is a file whose content this replaces.
TEST_P (FileReplacementTargets, AnythingButARegularFileIsLeftAsItWas)
{
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("settings");
    ASSERT_TRUE (GetParam().make (target));
    const auto before = modeAt (target);

    juce::String reason;
    EXPECT_FALSE (ZELFileReplacement::replace (target, writeText, reason));
    EXPECT_TRUE (reason.isNotEmpty());
    EXPECT_EQ (modeAt (target), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P (Cases, FileReplacementTargets, ::testing::ValuesIn (orveltest::hostileSpecialFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FileReplacement, WritesAMissingFileAndReplacesARegularOne)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("file-replacement");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("settings");

    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText));
    EXPECT_EQ (file.loadFileAsString(), "new");

    ASSERT_TRUE (file.replaceWithText ("old"));
    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText));
    EXPECT_EQ (file.loadFileAsString(), "new");

    // A write that fails leaves the file as it was.
    juce::String reason;
    EXPECT_FALSE (ZELFileReplacement::replace (file, [] (juce::OutputStream&) { return false; }, reason));
    EXPECT_EQ (reason, "writing failed");
    EXPECT_EQ (file.loadFileAsString(), "new");

    folder.deleteRecursively();
}
} // namespace
} // namespace test_zel_file_replacement_tests
