// Bytes that are not UTF-8 (a pack saved as Windows-1252, a damaged disk) in each kind of file
// the product reads from outside: JUCE's own decoding would take them as Windows-1252 and load
// garbled text without a word. Each kind refuses the file with its log line, and nothing of it
// gets in.
#include "core/ZELGlobalInfo.h"
#include "core/ZELFileReplacement.h"
#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELDiskPresetFavorites.h"
#include "presets/ZELDiskPresetTags.h"
#include "presets/ZELPresetActions.h"
#include "presets/ZELSubPresetActions.h"
#include "plugin/standalone/ZELStandaloneSettings.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <functional>

namespace test_zel_file_encoding_intake_tests
{
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;

// "café" with its last letter as Windows-1252 writes it: one byte that no UTF-8 text holds.
const std::string cafe1252 = "caf\xe9";

// One kind of outside file per case: a name used as the gtest case name, a function that gives the
// file's path, the raw bytes to plant there, and the check that reads the file back the way the
// product does.
struct KindCase
{
    const char* name;
    // A function rather than a File, so the path is worked out inside the test body once the
    // scoped root exists, not when the static table is built.
    std::function<juce::File()> file;
    // Raw bytes, written with replaceWithData, so no text conversion touches the non-UTF-8 byte on
    // its way to disk.
    std::string content;
    /** Reads the file the way the product does and checks that nothing of it got in; returns
        the log line's level and fragments to find. */
    std::function<std::pair<juce::String, juce::StringArray> (const juce::File&)> readAndCheck;

    // Lets gtest print the case name when it reports a failing parameter, instead of dumping the
    // struct's bytes.
    friend void PrintTo (const KindCase& c, std::ostream* os) { *os << c.name; }
};

// Both preset cases use this path inside a pack folder named "Theirs", which the load case also
// passes as the pack name.
juce::File presetFile() { return ZELFolderManager::getPresetsFolder().getChildFile ("Theirs/Odd.xml"); }

// The bad byte sits in the Meta TAGS attribute, so the tag scan reaches it as well as a full load;
// the XML header still claims UTF-8.
const std::string presetContent = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OrvelFilter>\n  <Meta VERSION=\"1.4.0\" TAGS=\""
                                  + cafe1252 + "\"/>\n  <App_State><Parameters/></App_State>\n</OrvelFilter>\n";

const std::vector<KindCase>& kindCases()
{
    // A function-local static, built once on first call; the path functions inside it run only
    // later, when each test calls them.
    static const std::vector<KindCase> cases {
        { "preset_in_the_tag_scan", presetFile, presetContent, [] (const juce::File& file)
          {
              // Each case builds its own rig, so the preset manager scans a folder that already
              // holds the planted file.
              ProcessorRig rig;
              EXPECT_TRUE (rig.processor.getPresetManagerInterface()->getPresetTags()->getTagsForFile (file).isEmpty());
              // "WARN " has a trailing space, which pads the level to the same five characters as
              // "ERROR".
              return std::make_pair (juce::String ("WARN "), juce::StringArray ("Preset tags not read from " + file.getFullPathName()
                                                                                + ": not valid UTF-8 text"));
          } },
        { "preset_loaded", presetFile, presetContent, [] (const juce::File& file)
          {
              ProcessorRig rig;
              auto* manager = rig.processor.getPresetManagerInterface();
              manager->getPresetActions()->loadDiskBasedPresetFile (file, "Theirs");
              // The refused load leaves the current preset as "Default", the name it had before
              // the load was tried.
              EXPECT_EQ (manager->getCurrentPresetInfo()->mPresetName, "Default");
              return std::make_pair (juce::String ("ERROR"), juce::StringArray ("Preset file " + file.getFullPathName()
                                                                                + " not loaded: not valid UTF-8 text"));
          } },
        { "sub_preset", [] { return ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter").getChildFile ("Odd.xml"); },
          "<SubPreset><Meta VERSION=\"1.4.0\" PRODUCT_ID=\"orvel-filter\"/><Node_Properties FilterMode=\"1\" SubPresetName=\""
              + cafe1252 + "\"/></SubPreset>",
          [] (const juce::File& file)
          {
              ProcessorRig rig;
              auto& actions = *rig.processor.getPresetManagerInterface()->getSubPresetActions();
              auto toLoad = file;
              actions.loadSubPreset (toLoad, actions.getStandardSubPresetLoadFunction (3), "Orvel Filter", true);
              // Sub-preset loading can suspend the processor; messages are pumped until it runs
              // again (giving up after the 10000 limit) so that the mode check below sees the
              // finished result.
              EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended(); }, 10000));
              // The mode stays at 18, the one in force before the load, and never becomes the
              // file's FilterMode of 1.
              EXPECT_EQ ((int) rig.node->getPropertyTree()[Info::FilterModePropertyIdentifier], 18);
              return std::make_pair (juce::String ("ERROR"), juce::StringArray ("Sub-preset " + file.getFullPathName()
                                                                                + " not loaded: not valid UTF-8 text"));
          } },
        { "favorites", ZELDiskPresetFavorites::getFavoritesFile, "/presets/" + cafe1252 + ".xml;/presets/b.xml",
          [] (const juce::File&)
          {
              ProcessorRig rig;
              EXPECT_TRUE (rig.processor.getPresetManagerInterface()->getPresetFavorites()->getFavorites().isEmpty());
              return std::make_pair (juce::String ("WARN "), juce::StringArray ("Favorites file not read: not valid UTF-8 text"));
          } },
        { "global_settings", [] { return ZELFolderManager::getAppFolder().getChildFile ("global.settings"); },
          "<GLOBAL_INFO EDITOR_SCALE_FACTOR=\"1.5\" NAME=\"" + cafe1252 + "\"/>",
          [] (const juce::File&)
          {
              // The settings object is constructed with a null argument and the check expects it
              // to have read global.settings; a void NAME shows that none of the file's values
              // were taken.
              ZELGlobalInfo settings (nullptr);
              EXPECT_TRUE (settings.getSetting ("NAME", {}).isVoid());
              return std::make_pair (juce::String ("WARN "), juce::StringArray ("global.settings not read: not valid UTF-8 text"));
          } },
        { "standalone_settings", [] { return ZELFolderManager::getAppFolder().getChildFile ("Orvel Filter.settings"); },
          "<PROPERTIES><VALUE name=\"windowX\" val=\"" + cafe1252 + "\"/></PROPERTIES>",
          [] (const juce::File& file)
          {
              // The unreadable settings file is not parsed but moved: afterwards nothing exists at
              // its path, and keptAsideFile names the file that now holds it.
              ZELStandaloneSettings::setAsideIfUnreadable (file);
              EXPECT_FALSE (file.exists());
              EXPECT_TRUE (ZELFileReplacement::keptAsideFile (file).existsAsFile());
              // Two fragments, because the line carries the file's path between them; both must be
              // found for the line to count.
              return std::make_pair (juce::String ("WARN "), juce::StringArray ("settings file", "was not read: not valid UTF-8 text"));
          } },
    };

    return cases;
}

class TextThatIsNotUtf8 : public ::testing::TestWithParam<KindCase> {};

TEST_P (TextThatIsNotUtf8, IsRefusedWithALogLineInEveryKindOfFile)
{
    // Created first, so that c.file() and the rig inside readAndCheck both resolve their folders
    // under this root.
    const orveltest::ScopedVarnockRoot root;
    const auto& c = GetParam();
    const auto file = c.file();
    // ASSERT stops the case at once if the file cannot be planted, instead of testing against a
    // file that does not exist.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (file.replaceWithData (c.content.data(), c.content.size()));

    // readAndCheck makes its own EXPECTs on what got in and returns the log line that the refusal
    // should have left.
    const auto [level, fragments] = c.readAndCheck (file);

    EXPECT_TRUE (orveltest::logHasLine (level, fragments)) << fragments.joinIntoString (" ... ");
}

// Case names use only letters and underscores, which gtest accepts as parameter names.
INSTANTIATE_TEST_SUITE_P (Kinds, TextThatIsNotUtf8, ::testing::ValuesIn (kindCases()),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace test_zel_file_encoding_intake_tests
