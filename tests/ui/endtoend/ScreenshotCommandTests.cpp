// orvel-host screenshot against our VST3 editor, on X servers of the tests' own: the sizes the
// stored scale and a host resize give (a host's size is not stored), what --open shows, and that
// closing the editor leaves no thread behind.
#include "constants/ZELGlobalInfoDefines.h"
#include "tests/ui/endtoend/EndToEndTest.h"

namespace
{
using orveltest::EndToEndTest;

class ScreenshotCommand : public EndToEndTest
{
protected:
    void SetUp() override
    {
        if (! productHasEditor())
            GTEST_SKIP() << "Orvel Filter has no editor yet";

        EndToEndTest::SetUp();
    }
};

struct SizeCase
{
    const char* name;
    juce::StringArray arguments;
    int width, height;
    double storedFactor;
    friend void PrintTo (const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class ScreenshotSize : public ScreenshotCommand, public ::testing::WithParamInterface<SizeCase> {};

TEST_P (ScreenshotSize, TheCaptureHasTheEditorsSize)
{
    const auto& c = GetParam();
    step ("capture the editor");
    juce::String output;
    const auto image = screenshot ("editor", c.arguments, &output);
    ASSERT_TRUE (image.isValid());

    step ("compare the sizes");
    const auto expected = "editor: " + juce::String (c.width) + "x" + juce::String (c.height);
    EXPECT_TRUE (output.contains (expected)) << output;
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);

    step ("read the stored factor");
    const auto stored = readGlobalSettings()[ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR];
    EXPECT_NEAR ((double) stored, c.storedFactor, 1.0e-9) << stored.toString();
}

INSTANTIATE_TEST_SUITE_P (Cases, ScreenshotSize, ::testing::Values (
    SizeCase { "Scale1", { "--scale", "1" }, 746, 431, 1.0 },
    SizeCase { "Scale2", { "--scale", "2" }, 1492, 862, 2.0 },
    SizeCase { "Scale06", { "--scale", "0.6" }, 447, 258, 0.6 },
    SizeCase { "Scale125", { "--scale", "1.25" }, 932, 538, 1.25 },
    SizeCase { "NoStoredFactorFitsTheScreenAtScale1", {}, 746, 431, 1.0 },
    SizeCase { "HostResizeTo933IsShownNotStored", { "--width", "933" }, 933, 539, 1.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

/** The share of pixels in the area that differ between the two images. */
double shareChanged (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++changed;

    return area.isEmpty() ? 0.0 : (double) changed / (double) (area.getWidth() * area.getHeight());
}

struct OpenCase
{
    const char* target;
    bool menuWindow;   // a menu is a window of its own; the issue pop-up lies inside the editor
    friend void PrintTo (const OpenCase& c, std::ostream* os) { *os << c.target; }
};

class ScreenshotOpen : public ScreenshotCommand, public ::testing::WithParamInterface<OpenCase> {};

TEST_P (ScreenshotOpen, ShowsWhatTheClickOpened)
{
    step ("capture the editor as it opens");
    const auto plain = screenshot ("plain", { "--scale", "1" });
    ASSERT_TRUE (plain.isValid());

    step (juce::String ("capture it with ") + GetParam().target + " open");
    const auto opened = screenshot (GetParam().target, { "--scale", "1", "--open", GetParam().target });
    ASSERT_TRUE (opened.isValid());

    step ("compare");
    if (GetParam().menuWindow)
        EXPECT_TRUE (opened.getWidth() > plain.getWidth() || opened.getHeight() > plain.getHeight()
                     || shareChanged (plain, opened, plain.getBounds()) > 0.01)
            << "the capture shows no menu";
    else
        EXPECT_GT (shareChanged (plain, opened, plain.getBounds().getIntersection (opened.getBounds())), 0.01)
            << "the capture shows nothing opened";
}

INSTANTIATE_TEST_SUITE_P (Targets, ScreenshotOpen, ::testing::Values (
    OpenCase { "settings", true }, OpenCase { "modes", true }, OpenCase { "issues", false }),
    [] (const auto& info) { return std::string (info.param.target); });

TEST_F (ScreenshotCommand, ClosingTheEditorLeavesNoThreadBehind)
{
    step ("open and close the editor five times with audio running");
    juce::String output;
    const auto image = screenshot ("reopened", { "--reopen", "5", "--frames", "20" }, &output);
    ASSERT_TRUE (image.isValid());

    step ("read what was left after each close");
    juce::StringArray closes;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("closed: "))
            closes.add (line);

    ASSERT_EQ (closes.size(), 5) << output;

    for (const auto& line : closes)
        EXPECT_TRUE (line.endsWith (" analyzers 0")) << line;

    // The same threads after every close from the second on (the first opening may start
    // threads that live as long as the process): nothing piles up from one opening to the next.
    for (int i = 2; i < closes.size(); ++i)
        EXPECT_EQ (closes[i], closes[1]) << output;
}
} // namespace
