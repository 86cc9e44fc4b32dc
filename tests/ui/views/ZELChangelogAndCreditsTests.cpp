// The changelog viewport's text from the release-notes file, and the credits list's text.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELOnlineServicesDefines.h"
#include "core/ZELFolderManager.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/views/ZELChangelogViewport.h"
#include "ui/views/ZELCreditsComponent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The text pieces as (text, point height, colour). */
std::vector<std::tuple<juce::String, float, juce::uint32>> pieces (const juce::AttributedString& text)
{
    // Each attribute's range is cut from the text and paired with its font height and ARGB colour,
    // so whole runs compare as tuples.
    std::vector<std::tuple<juce::String, float, juce::uint32>> result;

    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& attribute = text.getAttribute (i);
        result.emplace_back (text.getText().substring (attribute.range.getStart(), attribute.range.getEnd()),
                             attribute.font.getHeight(), attribute.colour.getARGB());
    }

    return result;
}

TEST (ChangelogText, HeadingsLargeBodySmallWithAnEmptyLineBeforeLaterHeadings)
{
    const auto large = Fonts::INTERTEXT_LG().getHeight();
    const auto small = Fonts::INTERTEXT_SM().getHeight();
    const auto light = Colors::MONO_100.getARGB();

    // The heading " 1.4.2 " comes out trimmed, while body lines keep their leading spaces. The
    // final line gains a newline, and an empty line is inserted before the second heading only.
    const auto text = ZELChangelogViewport::buildText ("1.5.0\n  Faster filters\n\n 1.4.2 \nFixes");

    const std::vector<std::tuple<juce::String, float, juce::uint32>> expected {
        // Neighbouring runs of one font merge: the body line, its empty line and the empty line
        // put before the second heading.
        { "1.5.0\n", large, light }, { "  Faster filters\n\n\n", small, light },
        { "1.4.2\n", large, light }, { "Fixes\n", small, light }
    };
    EXPECT_EQ (pieces (text), expected);
}

TEST (ChangelogText, WhatCountsAsAHeading)
{
    struct Case { const char* line; bool heading; };
    // The cases keep a line, once trimmed, as a heading when it holds only digits and dots with at
    // least one dot. So "140" and "" are not headings, but "." is.
    const Case cases[] { { "1.4.0", true }, { " 2.0 ", true }, { "12.", true }, { ".", true }, { "140", false },
                         { "v1.4.0", false }, { "1.4.0 (beta)", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (ZELChangelogViewport::isVersionHeading (c.line), c.heading) << c.line;
}

TEST (ChangelogText, CarriageReturnLineFeedShowsAnEmptyLineAfterEveryLine)
{
    const auto text = ZELChangelogViewport::buildText ("1.5.0\r\nOne\r\nTwo\r\n");
    // Each CRLF line is followed by an empty line.
    EXPECT_EQ (text.getText(), "1.5.0\n\nOne\n\nTwo\n");
}

TEST (ChangelogText, OnlyTheFirstLinesAreShown)
{
    // An input three times the limit keeps exactly the first maxLines lines.
    const auto text = ZELChangelogViewport::buildText (juce::String::repeatedString ("- fix\n", 3 * ZELChangelogViewport::maxLines));
    EXPECT_EQ (text.getText(), juce::String::repeatedString ("- fix\n", ZELChangelogViewport::maxLines));
}

TEST (ChangelogViewport, ReadsTheVersionsNotesOnceAndLooksAgainWhileMissing)
{
    orveltest::ScopedVarnockRoot root;
    orveltest::UiTestProcessor pi;
    ZELChangelogViewport viewport (&pi, "1.5.0");
    viewport.setSize (404, 165);

    const auto paint = [&] { orveltest::paintImage (404, 165, [&] (juce::Graphics& g) { viewport.paint (g); }); };

    // Notes are read when painting, so a missing file leaves the layout empty and is looked for
    // again at the next paint.
    paint();   // no file yet
    EXPECT_EQ (viewport.mContent.mLayout.getNumLines(), 0);

    const auto file = ZELFolderManager::getUpdateChangelog ("1.5.0");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("1.5.0\n" + juce::String::repeatedString ("A long line of release notes that wraps. ", 40)));

    paint();
    const auto lines = viewport.mContent.mLayout.getNumLines();
    EXPECT_GT (lines, 3);   // wrapped to the layout width
    // The layout width stays within 404 - 4 - 35 = 365 pixels, and the content is 400 wide with
    // its height being the layout's plus 16.
    EXPECT_LE (viewport.mContent.mLayout.getWidth(), 404.0f - 4.0f - 35.0f);
    EXPECT_EQ (viewport.mContent.getWidth(), 400);
    EXPECT_EQ (viewport.mContent.getHeight(), juce::roundToInt (viewport.mContent.mLayout.getHeight()) + 16);
    EXPECT_FALSE (viewport.mViewport.isHorizontalScrollBarShown());

    // Changing the file after a successful read has no effect, because the text is laid out once.
    ASSERT_TRUE (file.replaceWithText ("9.9.9"));
    paint();
    EXPECT_EQ (viewport.mContent.mLayout.getNumLines(), lines);   // laid out once

    // A version string with parent-directory steps yields no text at all.
    ZELChangelogViewport unsafe (&pi, "../../etc");
    unsafe.setSize (404, 165);
    orveltest::paintImage (404, 165, [&] (juce::Graphics& g) { unsafe.paint (g); });
    EXPECT_EQ (unsafe.mContent.mLayout.getNumLines(), 0);
}

//==============================================================================
// Release notes that are not what the update check writes: huge, one endless word, not a
// regular file, not text, or reached through a link out of the content root.
struct HostileNotesCase
{
    // The name labels the test case.
    const char* name;
    // make builds the notes file, and may use the outside folder.
    std::function<void (const juce::File& notes, const juce::File& outside)> make;
    // shown is whether any line should appear.
    bool shown;
};

// GoogleTest prints the parameter through this, giving each case its name.
void PrintTo (const HostileNotesCase& c, std::ostream* os)
{
    *os << c.name;
}

void write (const juce::File& file, const juce::String& text)
{
    // The file is written without a byte-order mark and with LF line ends. An ASSERT here ends
    // only this helper, not the calling test.
    ASSERT_TRUE (file.replaceWithText (text, false, false, "\n"));
}

class HostileNotes : public ::testing::TestWithParam<HostileNotesCase>
{
protected:
    // The outside file begins with a heading, so following a link to it would show text.
    void SetUp() override { write (outside.getChildFile ("secret.txt"), "1.5.0\nnot for this product"); }
    // The outside folder lies beyond the scoped root, so it is deleted here.
    void TearDown() override { outside.deleteRecursively(); }

    orveltest::ScopedVarnockRoot root;
    orveltest::UiTestProcessor pi;
    juce::File outside = orveltest::makeUniqueTemporaryFolder ("orvel-outside");
};

TEST_P (HostileNotes, ShowOnlyTheirBeginningWithNoLineWiderThanTheViewport)
{
    const auto file = ZELFolderManager::getUpdateChangelog ("1.5.0");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    GetParam().make (file, outside);

    ZELChangelogViewport viewport (&pi, "1.5.0");
    viewport.setSize (404, 214);
    orveltest::paintImage (404, 214, [&] (juce::Graphics& g) { viewport.paint (g); });

    const auto& layout = viewport.mContent.mLayout;
    EXPECT_EQ (layout.getNumLines() > 0, GetParam().shown);

    int glyphs = 0;

    for (const auto& line : layout)
    {
        // Every line, even one made of a single endless word, must be broken to the layout width,
        // within half a pixel.
        EXPECT_LE (line.getLineBoundsX().getLength(), layout.getWidth() + 0.5f);

        for (const auto* run : line.runs)
            glyphs += run->glyphs.size();
    }

    // The glyph count is bounded by the byte limit the update check uses for release notes.
    EXPECT_LE (glyphs, ZELOnlineServicesDefines::MAX_CHANGELOG_BYTES);
    // The folder outside must still hold only the secret file, unchanged.
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_EQ (outside.getChildFile ("secret.txt").loadFileAsString(), "1.5.0\nnot for this product");
}

// Each big case is about 1 or 4 MiB: 1 MiB of "W", 512 Ki of "il", and 200 Ki copies of a
// 20-character sentence (4,096,000 characters).
INSTANTIATE_TEST_SUITE_P (Cases, HostileNotes, ::testing::Values (
    HostileNotesCase { "one_word_of_1_MiB", [] (auto& f, auto&) { write (f, "1.5.0\n" + juce::String::repeatedString ("W", 1024 * 1024)); }, true },
    HostileNotesCase { "narrow_word_of_1_MiB", [] (auto& f, auto&) { write (f, juce::String::repeatedString ("il", 512 * 1024)); }, true },
    HostileNotesCase { "heading_of_1_MiB", [] (auto& f, auto&) { write (f, juce::String::repeatedString ("1.", 512 * 1024)); }, true },
    HostileNotesCase { "text_of_4_MiB", [] (auto& f, auto&) { write (f, juce::String::repeatedString ("Filters got faster. ", 200 * 1024)); }, true },
    HostileNotesCase { "short_lines_100000", [] (auto& f, auto&) { write (f, juce::String::repeatedString ("- fix\n", 100000)); }, true },
    HostileNotesCase { "wide_characters", [] (auto& f, auto&) { write (f, juce::String::repeatedString (juce::String::fromUTF8 ("\xe6\xbc\xa2\xc3\xa9"), 300 * 1024)); }, true },
    HostileNotesCase { "not_utf8", [] (auto& f, auto&) { ASSERT_TRUE (f.replaceWithData ("1.5.0\n\xff\xfe", 8)); }, false },
    HostileNotesCase { "a_fifo", [] (auto& f, auto&) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); }, false },
    HostileNotesCase { "a_link_out_of_the_root", [] (auto& f, auto& outside)
    {
        // A link at the notes path points to the outside file, and the case expects nothing shown.
        ASSERT_EQ (::symlink (outside.getChildFile ("secret.txt").getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()), 0);
    }, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (CreditsText, GroupsTitlesAndNames)
{
    const auto base = Fonts::INTERTEXT_BASE().getHeight();
    const auto small = Fonts::INTERTEXT_SM().getHeight();
    const auto light = Colors::MONO_100.getARGB();
    const auto dim = Colors::MONO_300.getARGB();

    // A group renders as "Title:\n" in the base font in MONO_100, followed by its names joined
    // with ", " in the small font in MONO_300.
    ZELCreditsComponent one ({ { { "Code", { "A", "B" } } } });
    EXPECT_EQ (one.mText.getText(), "Code:\nA, B");
    ASSERT_EQ (one.mText.getNumAttributes(), 2);
    EXPECT_EQ (pieces (one.mText)[0], std::make_tuple (juce::String ("Code:\n"), base, light));
    EXPECT_EQ (pieces (one.mText)[1], std::make_tuple (juce::String ("A, B"), small, dim));
    // The lines are double spaced and wrapped by word.
    EXPECT_FLOAT_EQ (one.mText.getLineSpacing(), 2.0f);
    EXPECT_EQ (one.mText.getWordWrap(), juce::AttributedString::byWord);

    ZELCreditsComponent several ({ { { "Empty", {} }, { "", { "C" } }, { "Last", { "D" } } } });
    // Groups are separated by an empty line. A group with no names keeps its title line, and an
    // empty title shows as ":" alone.
    EXPECT_EQ (several.mText.getText(), "Empty:\n\n\n:\nC\n\nLast:\nD");

    ZELCreditsComponent none ({});
    EXPECT_TRUE (none.mText.getText().isEmpty());
    none.setSize (100, 50);
    // With no groups the text is empty, and painting leaves every pixel fully transparent.
    EXPECT_EQ (orveltest::totalAlpha (orveltest::paintImage (100, 50, [&] (juce::Graphics& g) { none.paint (g); })), 0.0);
}
} // namespace
