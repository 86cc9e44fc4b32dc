// The changelog viewport's text from the release-notes file, and the credits list's text.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "presets/base/ZELFolderManager.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/views/ZELChangelogViewport.h"
#include "ui/views/ZELCreditsComponent.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The text pieces as (text, point height, colour). */
std::vector<std::tuple<juce::String, float, juce::uint32>> pieces (const juce::AttributedString& text)
{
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
    const Case cases[] { { "1.4.0", true }, { " 2.0 ", true }, { "12.", true }, { ".", true }, { "140", false },
                         { "v1.4.0", false }, { "1.4.0 (beta)", false }, { "", false } };

    for (const auto& c : cases)
        EXPECT_EQ (ZELChangelogViewport::isVersionHeading (c.line), c.heading) << c.line;
}

TEST (ChangelogText, CarriageReturnLineFeedShowsAnEmptyLineAfterEveryLine)
{
    const auto text = ZELChangelogViewport::buildText ("1.5.0\r\nOne\r\nTwo\r\n");
    EXPECT_EQ (text.getText(), "1.5.0\n\nOne\n\nTwo\n");
}

TEST (ChangelogViewport, ReadsTheVersionsNotesOnceAndLooksAgainWhileMissing)
{
    orveltest::ScopedVarnockRoot root;
    orveltest::UiTestProcessor pi;
    ZELChangelogViewport viewport (&pi, "1.5.0");
    viewport.setSize (404, 165);

    const auto paint = [&] { orveltest::paintImage (404, 165, [&] (juce::Graphics& g) { viewport.paint (g); }); };

    paint();   // no file yet
    EXPECT_EQ (viewport.mContent.mLayout.getNumLines(), 0);

    const auto file = ZELFolderManager::getUpdateChangelog ("1.5.0");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("1.5.0\n" + juce::String::repeatedString ("A long line of release notes that wraps. ", 40)));

    paint();
    const auto lines = viewport.mContent.mLayout.getNumLines();
    EXPECT_GT (lines, 3);   // wrapped to the layout width
    EXPECT_LE (viewport.mContent.mLayout.getWidth(), 404.0f - 4.0f - 35.0f);
    EXPECT_EQ (viewport.mContent.getWidth(), 400);
    EXPECT_EQ (viewport.mContent.getHeight(), juce::roundToInt (viewport.mContent.mLayout.getHeight()) + 16);
    EXPECT_FALSE (viewport.mViewport.isHorizontalScrollBarShown());

    ASSERT_TRUE (file.replaceWithText ("9.9.9"));
    paint();
    EXPECT_EQ (viewport.mContent.mLayout.getNumLines(), lines);   // laid out once

    ZELChangelogViewport unsafe (&pi, "../../etc");
    unsafe.setSize (404, 165);
    orveltest::paintImage (404, 165, [&] (juce::Graphics& g) { unsafe.paint (g); });
    EXPECT_EQ (unsafe.mContent.mLayout.getNumLines(), 0);
}

TEST (CreditsText, GroupsTitlesAndNames)
{
    const auto base = Fonts::INTERTEXT_BASE().getHeight();
    const auto small = Fonts::INTERTEXT_SM().getHeight();
    const auto light = Colors::MONO_100.getARGB();
    const auto dim = Colors::MONO_300.getARGB();

    ZELCreditsComponent one ({ { { "Code", { "A", "B" } } } });
    EXPECT_EQ (one.mText.getText(), "Code:\nA, B");
    ASSERT_EQ (one.mText.getNumAttributes(), 2);
    EXPECT_EQ (pieces (one.mText)[0], std::make_tuple (juce::String ("Code:\n"), base, light));
    EXPECT_EQ (pieces (one.mText)[1], std::make_tuple (juce::String ("A, B"), small, dim));
    EXPECT_FLOAT_EQ (one.mText.getLineSpacing(), 2.0f);
    EXPECT_EQ (one.mText.getWordWrap(), juce::AttributedString::byWord);

    ZELCreditsComponent several ({ { { "Empty", {} }, { "", { "C" } }, { "Last", { "D" } } } });
    EXPECT_EQ (several.mText.getText(), "Empty:\n\n\n:\nC\n\nLast:\nD");

    ZELCreditsComponent none ({});
    EXPECT_TRUE (none.mText.getText().isEmpty());
    none.setSize (100, 50);
    EXPECT_EQ (orveltest::totalAlpha (orveltest::paintImage (100, 50, [&] (juce::Graphics& g) { none.paint (g); })), 0.0);
}
} // namespace
