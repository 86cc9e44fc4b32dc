// The stand-alone's settings file as the stand-alone keeps it: read and written in JUCE's form,
// saved through the file replacement (its own hidden temporary, never JUCE's randomly named one),
// with what killed saves left removed when it is opened.
#include "plugin/standalone/ZELStandaloneSettingsFile.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace test_zel_standalone_settings_file_tests
{
namespace
{
class StandaloneSettingsFile : public ::testing::Test
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("standalone-settings-file");
    juce::File config = folder.getChildFile (".config"); // made by the first save
    juce::File settingsFile = config.getChildFile ("Orvel Filter.settings");

    ~StandaloneSettingsFile() override { folder.deleteRecursively(); }

    /** The stand-alone's options, in the test's folder, saving after delayMs. */
    juce::PropertiesFile::Options options (int delayMs = 3000) const
    {
        juce::PropertiesFile::Options o;
        o.applicationName = "Orvel Filter";
        o.filenameSuffix = ".settings";
        o.folderName = config.getFullPathName();
        o.millisecondsBeforeSaving = delayMs;
        return o;
    }

    std::unique_ptr<ZELStandaloneSettingsFile> open (int delayMs = 3000) const
    {
        return std::make_unique<ZELStandaloneSettingsFile> (options (delayMs));
    }

    juce::String namesInConfig() const { return orveltest::namesIn (config); }
};

void setValues (juce::PropertySet& settings)
{
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "JACK");
    setup.setAttribute ("audioOutputDeviceName", "system");
    settings.setValue ("audioSetup", &setup);
    settings.setValue ("filterState", "12.VC2!AAAA");
    settings.setValue ("windowX", 10);
}

TEST_F (StandaloneSettingsFile, SavesWhatJuceWouldSaveAndLeavesNothingBeside)
{
    {
        auto settings = open();
        EXPECT_EQ (settings->getFile(), settingsFile);
        setValues (*settings);
        EXPECT_TRUE (settings->saveChanges());
    }

    const auto juces = folder.getChildFile ("juce.settings");

    {
        juce::PropertiesFile settings (juces, {});
        setValues (settings);
        ASSERT_TRUE (settings.save());
    }

    EXPECT_EQ (settingsFile.loadFileAsString(), juces.loadFileAsString());
    EXPECT_EQ (namesInConfig(), "Orvel Filter.settings");

    // And reads it back as JUCE does.
    auto reopened = open();
    const auto setup = reopened->getXmlValue ("audioSetup");
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "JACK");
    EXPECT_EQ (reopened->getValue ("filterState"), "12.VC2!AAAA");
    EXPECT_EQ (reopened->getIntValue ("windowX"), 10);
}

TEST_F (StandaloneSettingsFile, AChangeIsSavedAfterTheDelayAndAtTheEnd)
{
    {
        auto settings = open (10);
        settings->setValue ("windowX", 10);
        EXPECT_TRUE (orveltest::pumpMessagesUntil ([this]
                                                   { return settingsFile.existsAsFile(); },
                                                   30000))
            << "nothing saved after the delay";
        EXPECT_FALSE (settings->needsToBeSaved());
    }

    {
        auto settings = open (600000);
        settings->setValue ("windowX", 20);
        EXPECT_EQ (juce::PropertiesFile (settingsFile, {}).getIntValue ("windowX"), 10) << "saved before the delay";
    }

    EXPECT_EQ (juce::PropertiesFile (settingsFile, {}).getIntValue ("windowX"), 20) << "not saved at the end";
    EXPECT_EQ (namesInConfig(), "Orvel Filter.settings");
}

// A run that changes nothing saves nothing: what killed saves left must go when it starts. Only
// what is plainly the file's own goes, and JUCE's temporaries only once no writer of an earlier
// build can still be filling them.
TEST_F (StandaloneSettingsFile, OpeningRemovesWhatKilledSavesLeft)
{
    ASSERT_TRUE (config.createDirectory());

    {
        auto settings = open();
        settings->setValue ("windowX", 10);
    }

    const auto saved = settingsFile.loadFileAsString();
    const auto writeAged = [this] (const char* name, int ageMinutes)
    {
        const auto file = config.getChildFile (name);
        ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"windowX\" val=\"3\"/></PROPERTIES>"));
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (ageMinutes)));
    };
    writeAged (".Orvel Filter.settings.tmp", 0); // a killed save's, no longer locked by it
    writeAged ("Orvel Filter_temp3a9fbc01.settings", 120); // killed saves of earlier builds (JUCE's)
    writeAged ("Orvel Filter_temp7c1_2.settings", 120);
    writeAged ("Orvel Filter_tempdead.settings", 2); // perhaps still being written
    writeAged ("Other_temp3a9f.settings", 120); // another file's
    writeAged ("Orvel Filter.settings.bad", 120); // kept aside for the user

    const auto settings = open();
    EXPECT_EQ (namesInConfig(), "Orvel Filter.settings, Orvel Filter.settings.bad, Orvel Filter_tempdead.settings, Other_temp3a9f.settings");
    EXPECT_EQ (settingsFile.loadFileAsString(), saved) << "opening wrote the file";
    EXPECT_EQ (settings->getIntValue ("windowX"), 10);
}

// A settings file kept as a link (a dotfile manager's) is saved into the file it names: the link
// stays a link, and a killed save's temporary beside that file goes when it is opened.
TEST_F (StandaloneSettingsFile, ALinkIsSavedIntoTheFileItNames)
{
    const auto elsewhere = folder.getChildFile ("dotfiles/Orvel Filter.settings");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory() && config.createDirectory());
    ASSERT_TRUE (elsewhere.replaceWithText ("<PROPERTIES><VALUE name=\"windowX\" val=\"3\"/></PROPERTIES>"));
    ASSERT_TRUE (elsewhere.getSiblingFile (".Orvel Filter.settings.tmp").replaceWithText ("killed"));
    ASSERT_TRUE (elsewhere.createSymbolicLink (settingsFile, false));

    {
        auto settings = open();
        EXPECT_FALSE (elsewhere.getSiblingFile (".Orvel Filter.settings.tmp").exists());
        EXPECT_EQ (settings->getIntValue ("windowX"), 3);
        settings->setValue ("windowX", 10);
        EXPECT_TRUE (settings->saveNow());
    }

    EXPECT_TRUE (settingsFile.isSymbolicLink());
    EXPECT_EQ (settingsFile.getLinkedTarget(), elsewhere);
    EXPECT_EQ (open()->getIntValue ("windowX"), 10);
    EXPECT_EQ (orveltest::namesIn (elsewhere.getParentDirectory()), "Orvel Filter.settings");
}

// Something in the file's place that is not a file is never replaced by one; nor is a link that
// leads to nothing.
struct UnsavablePlace
{
    const char* name;
    std::function<bool (const juce::File& settingsFile, const juce::File& elsewhere)> make;
    friend void PrintTo (const UnsavablePlace& c, std::ostream* os) { *os << c.name; }
};

class StandaloneSettingsFileUnsavable : public StandaloneSettingsFile
    , public ::testing::WithParamInterface<UnsavablePlace>
{
};

TEST_P (StandaloneSettingsFileUnsavable, ASaveIsRefusedLoggedAndLeftToDo)
{
    const auto elsewhere = folder.getChildFile ("dotfiles/Orvel Filter.settings");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory() && config.createDirectory());
    ASSERT_TRUE (elsewhere.replaceWithText ("<PROPERTIES><VALUE name=\"windowX\" val=\"3\"/></PROPERTIES>"));
    ASSERT_TRUE (GetParam().make (settingsFile, elsewhere));
    const auto before = namesInConfig();
    const auto elsewhereBefore = elsewhere.loadFileAsString();
    const auto warningsBefore = orveltest::staticLogTexts ("WARN ").size();

    {
        auto settings = open();
        settings->setValue ("windowX", 10);
        EXPECT_FALSE (settings->saveNow());
        EXPECT_TRUE (settings->needsToBeSaved());
    }

    EXPECT_EQ (namesInConfig(), before);
    EXPECT_EQ (elsewhere.loadFileAsString(), elsewhereBefore);

    // The failed save, and the one tried again at the end.
    const auto warnings = orveltest::staticLogTexts ("WARN ");
    ASSERT_EQ (warnings.size(), warningsBefore + 2);
    EXPECT_TRUE (warnings[warnings.size() - 1].contains ("settings were not saved")) << warnings[warnings.size() - 1];
}

INSTANTIATE_TEST_SUITE_P (Cases, StandaloneSettingsFileUnsavable,
                          ::testing::Values (UnsavablePlace { "AFolder", [] (const juce::File& settingsFile, const juce::File&)
                                                              { return settingsFile.createDirectory().wasOk(); } },
                                             UnsavablePlace { "ALinkToNothing", [] (const juce::File& settingsFile, const juce::File& elsewhere)
                                                              { return elsewhere.getSiblingFile ("gone.settings").createSymbolicLink (settingsFile, false); } }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace
} // namespace test_zel_standalone_settings_file_tests
