// orvel-host gallery: every sheet written at 1x and 2x. The sheets stay in the build folder
// (build/gallery/) to be looked at.
#include "host/Gallery.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Each sheet must load as both a 1x and a 2x PNG, with the 2x exactly double in width and height.
// The host's output must also name the 2x file.
TEST (HostGallery, WritesEverySheetAtOneAndTwiceTheSize)
{
    // Set in this process, so the spawned host inherits the same root.
    const orveltest::ScopedVarnockRoot root;   // the host inherits it
    const juce::File folder (ORVEL_GALLERY_DIR);

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "gallery", "--out", folder.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    for (const auto& sheet : orvelhost::getGallerySheets())
    {
        const auto single = juce::ImageFileFormat::loadFrom (folder.getChildFile (juce::String (sheet.name) + "-1x.png"));
        const auto doubled = juce::ImageFileFormat::loadFrom (folder.getChildFile (juce::String (sheet.name) + "-2x.png"));

        ASSERT_TRUE (single.isValid()) << sheet.name;
        ASSERT_TRUE (doubled.isValid()) << sheet.name;
        EXPECT_EQ (doubled.getWidth(), 2 * single.getWidth()) << sheet.name;
        EXPECT_EQ (doubled.getHeight(), 2 * single.getHeight()) << sheet.name;
        EXPECT_TRUE (run.output.contains (sheet.name + juce::String ("-2x.png"))) << run.output;
    }
}

TEST (HostGallery, PaintsWithoutADisplayToo)
{
    const orveltest::ScopedVarnockRoot root;
    // No server answers at display 93, so painting every sheet must succeed without one.
    const orveltest::ScopedEnvironmentVariable display ("DISPLAY", ":93");   // no server answers there
    const auto folder = root.getFolder().getChildFile ("gallery");

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "gallery", "--out", folder.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Exactly two PNG files per sheet, one per scale, and no others.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.png"), 2 * (int) orvelhost::getGallerySheets().size());
}

TEST (HostGallery, NeedsAnOutputFolder)
{
    // Without --out the host is expected to exit with 1 and print this one message.
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "gallery" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("gallery needs --out DIR")) << run.output;
}
} // namespace
