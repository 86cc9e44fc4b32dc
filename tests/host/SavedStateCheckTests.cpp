// What JUCE's hosting of each format hands a plug-in of a saved state, as orvel-host tells it
// before a restore: a state the format's hosting saved goes on whole; no cut of it that loses any
// of its content goes on (not at all, or not whole, as lilv reads a damaged document), nor
// does noise.
#include "host/SavedStateCheck.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string_view>

namespace test_saved_state_check_tests
{
namespace
{
struct SavedStateCase
{
    const char* name;
    const char* bundle;
    bool isVST3;
    friend void PrintTo (const SavedStateCase& c, std::ostream* os) { *os << c.name; }
};

class SavedStates : public ::testing::TestWithParam<SavedStateCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-saved-state-check");

    ~SavedStates() override { folder.deleteRecursively(); }

    /** The plug-in's state as its format's hosting saves it after a render. */
    juce::MemoryBlock save()
    {
        folder.createDirectory();
        const auto in = folder.getChildFile ("in.wav");
        const auto state = folder.getChildFile ("saved.state");
        orveltest::writeFloatWav (in, orveltest::makeNoise (2, 480), 48000.0);

        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "render", "--plugin", GetParam().bundle, "--in", in.getFullPathName(),
                                                                  "--out", folder.getChildFile ("out.wav").getFullPathName(),
                                                                  "--state-out", state.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        juce::MemoryBlock saved;
        state.loadFileAsData (saved);
        return saved;
    }
};

/** The shortest cut of a saved state that still holds all the plug-in is handed: a VST3 state's
    XML up to the end of its last element's text (the component's or the controller's state,
    closed by "</IComponent>" or "</IEditController>"), an LV2 state's Turtle up to its closing
    full stop. Only closing tags, a zero byte or a line ending follow. */
size_t contentLength (const juce::MemoryBlock& saved, bool isVST3)
{
    const std::string_view bytes (static_cast<const char*> (saved.getData()), saved.getSize());
    return isVST3 ? bytes.rfind ("</I") : bytes.rfind ('.') + 1;
}

TEST_P (SavedStates, GoOnWholeAndNoCutOfThemDoes)
{
    const auto saved = save();
    ASSERT_GT (saved.getSize(), 16u);
    EXPECT_EQ (orvelhost::SavedStateCheck::whyHostingDrops (saved, GetParam().isVST3), "");

    // Every cut that loses content is tried; those that go on are gathered, to be named at once.
    const auto content = contentLength (saved, GetParam().isVST3);
    ASSERT_LT (content, saved.getSize());
    juce::StringArray goOn;

    for (size_t length = 0; length < content; ++length)
        if (orvelhost::SavedStateCheck::whyHostingDrops (juce::MemoryBlock (saved.getData(), length), GetParam().isVST3).isEmpty())
            goOn.add (juce::String ((juce::uint64) length));

    EXPECT_TRUE (goOn.isEmpty()) << "cuts of a state of " << saved.getSize() << " bytes whose content ends at " << content
                                 << " that go on: " << goOn.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Formats, SavedStates, ::testing::Values (SavedStateCase { "OrvelFilter_VST3", ORVEL_VST3_BUNDLE, true },
                                                                   SavedStateCase { "OrvelFilter_LV2", ORVEL_LV2_BUNDLE, false },
                                                                   SavedStateCase { "OtherVendor_LV2", ORVEL_TEST_LV2_BUNDLE, false }),
                         [] (const auto& info) { return std::string (info.param.name); });

TEST (SavedStateNoise, GoesOnInNeitherFormat)
{
    juce::Random random (63);

    for (int i = 0; i < 500; ++i)
    {
        juce::MemoryBlock noise (64);
        random.fillBitsRandomly (noise.getData(), noise.getSize());

        EXPECT_NE (orvelhost::SavedStateCheck::whyHostingDrops (noise, true), "") << "VST3, noise " << i;
        EXPECT_NE (orvelhost::SavedStateCheck::whyHostingDrops (noise, false), "") << "LV2, noise " << i;
    }
}
} // namespace
} // namespace test_saved_state_check_tests
