// The stand-alone's settings file at start: a damaged file, saved state or audio setup is logged
// once, kept aside as "<file>.bad" and left out, so the stand-alone opens with its defaults
// instead of stopping at every start.
#include "core/ZELFileReplacement.h"
#include "plugin/standalone/ZELStandaloneSettings.h"
#include "plugin/shared/ZELWrapperStateIntake.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
class StandaloneSettings : public ::testing::Test
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("standalone-settings");
    juce::File settingsFile = folder.getChildFile ("Orvel Filter.settings");
    juce::File keptFile = ZELFileReplacement::keptAsideFile (settingsFile);

    ~StandaloneSettings() override { folder.deleteRecursively(); }

    /** Writes a settings file in JUCE's form with the given values, as the stand-alone saves it. */
    void writeSettings (std::initializer_list<std::pair<const char*, juce::String>> values)
    {
        juce::PropertiesFile settings (settingsFile, {});

        for (const auto& [key, value] : values)
            settings.setValue (key, value);

        ASSERT_TRUE (settings.save());
    }

    std::unique_ptr<juce::PropertiesFile> open() { return std::make_unique<juce::PropertiesFile> (settingsFile, juce::PropertiesFile::Options()); }

    static int countWarnings (const juce::String& fragment)
    {
        int count = 0;

        for (const auto& text : orveltest::staticLogTexts ("WARN "))
            count += text.contains (fragment) ? 1 : 0;

        return count;
    }
};

juce::String savedStateText()
{
    orveltest::ProcessorRig rig;
    juce::MemoryBlock chunk;
    rig.processor.getStateInformation (chunk);
    return chunk.toBase64Encoding();
}

//==============================================================================
TEST_F (StandaloneSettings, ASavedStateIsTakenWhole)
{
    const auto text = savedStateText();
    writeSettings ({ { "filterState", text } });

    auto settings = open();
    juce::MemoryBlock state;
    ASSERT_TRUE (ZELStandaloneSettings::takeState (*settings, state));
    EXPECT_EQ (state.toBase64Encoding(), text);
    EXPECT_FALSE (keptFile.exists());
}

TEST_F (StandaloneSettings, NoSavedStateIsNoState)
{
    writeSettings ({ { "windowX", "10" } });

    auto settings = open();
    juce::MemoryBlock state;
    EXPECT_FALSE (ZELStandaloneSettings::takeState (*settings, state));
    EXPECT_FALSE (keptFile.exists());
}

struct DamagedState
{
    const char* name;
    std::function<juce::String (const juce::String& text)> damage;
    friend void PrintTo (const DamagedState& c, std::ostream* os) { *os << c.name; }
};

class StandaloneDamagedState : public StandaloneSettings
    , public ::testing::WithParamInterface<DamagedState>
{
};

TEST_P (StandaloneDamagedState, IsLoggedOnceKeptAsideAndLeftOut)
{
    const auto damaged = GetParam().damage (savedStateText());
    writeSettings ({ { "filterState", damaged }, { "windowX", "10" } });
    const auto before = settingsFile.loadFileAsString();
    const auto warnings = countWarnings ("\"filterState\" was not read");

    {
        auto settings = open();
        juce::MemoryBlock state;
        EXPECT_FALSE (ZELStandaloneSettings::takeState (*settings, state));
        EXPECT_TRUE (state.isEmpty());
        EXPECT_FALSE (settings->containsKey ("filterState"));
        EXPECT_EQ (settings->getValue ("windowX"), "10");
    }

    EXPECT_EQ (countWarnings ("\"filterState\" was not read"), warnings + 1);
    EXPECT_EQ (keptFile.loadFileAsString(), before);

    // The next start meets the file without the damaged value.
    auto reopened = open();
    EXPECT_FALSE (reopened->containsKey ("filterState"));
    EXPECT_EQ (reopened->getValue ("windowX"), "10");
}

INSTANTIATE_TEST_SUITE_P (Damage, StandaloneDamagedState, ::testing::Values (DamagedState { "LengthPrefixMinusOne", [] (const juce::String& text)
                                                                                            { return "-1." + text.fromFirstOccurrenceOf (".", false, false); } },
                                                                             DamagedState { "OnlyMinusOne", [] (const juce::String&)
                                                                                            { return juce::String ("-1."); } },
                                                                             DamagedState { "Truncated", [] (const juce::String& text)
                                                                                            { return text.dropLastCharacters (10); } },
                                                                             DamagedState { "NotStateText", [] (const juce::String&)
                                                                                            { return juce::String ("hello"); } },
                                                                             DamagedState { "DecodesToNoState", [] (const juce::String&)
                                                                                            { return juce::MemoryBlock ("not a state", 11).toBase64Encoding(); } },
                                                                             DamagedState { "DecodesToADamagedDocument", [] (const juce::String&)
                                                                                            {
    juce::MemoryBlock chunk;
    chunk.append ("VC2!", 4);
    const juce::uint32 length = 12;
    chunk.append (&length, 4);
    chunk.append ("<OrvelFilter", 12);
    return chunk.toBase64Encoding();
                                                                                           } }));

TEST_F (StandaloneSettings, AnUnreadableFileIsMovedAsideBeforeJuceReadsIt)
{
    ASSERT_TRUE (orveltest::writeTextFile (settingsFile, orveltest::nestedElements (100000)));
    const auto before = settingsFile.loadFileAsString();
    const auto warnings = countWarnings ("settings file");

    ZELStandaloneSettings::setAsideIfUnreadable (settingsFile);

    EXPECT_FALSE (settingsFile.exists());
    EXPECT_EQ (keptFile.loadFileAsString(), before);
    EXPECT_EQ (countWarnings ("settings file"), warnings + 1);
    EXPECT_EQ (open()->getAllProperties().size(), 0);
}

TEST_F (StandaloneSettings, AReadableFileStays)
{
    writeSettings ({ { "windowX", "10" } });
    ZELStandaloneSettings::setAsideIfUnreadable (settingsFile);

    EXPECT_TRUE (settingsFile.existsAsFile());
    EXPECT_FALSE (keptFile.exists());
}

// JUCE keeps a value that reads as XML as elements of the file, but reads one kept as text just
// as well: a file edited by hand or by another program may hold a document in an attribute,
// where the file itself stays shallow and readable.
TEST_F (StandaloneSettings, ADamagedAudioSetupIsKeptAsideAndLeftOut)
{
    juce::XmlElement file ("PROPERTIES");
    auto* value = file.createNewChildElement ("VALUE");
    value->setAttribute ("name", "audioSetup");
    value->setAttribute ("val", orveltest::nestedElements (ZELGuardedReader::Limits::maxNestingDepth + 1));
    ASSERT_TRUE (file.writeTo (settingsFile));
    const auto before = settingsFile.loadFileAsString();

    ZELStandaloneSettings::setAsideIfUnreadable (settingsFile);
    ASSERT_TRUE (settingsFile.existsAsFile()) << "the file itself is readable";

    auto settings = open();
    EXPECT_EQ (ZELStandaloneSettings::takeXmlValue (*settings, "audioSetup"), nullptr);
    EXPECT_FALSE (settings->containsKey ("audioSetup"));
    EXPECT_EQ (keptFile.loadFileAsString(), before);
}

// Without an audio device the stand-alone saves an empty setup at every close: that is no
// setup, not damage to log and keep aside at every start.
TEST_F (StandaloneSettings, AnEmptyAudioSetupIsNoSetup)
{
    for (const auto* empty : { "", "  \n" })
    {
        SCOPED_TRACE (juce::String (empty).quoted());
        writeSettings ({ { "audioSetup", empty } });
        const auto warningsBefore = countWarnings ("audioSetup");

        auto settings = open();
        EXPECT_EQ (ZELStandaloneSettings::takeXmlValue (*settings, "audioSetup"), nullptr);
        EXPECT_FALSE (keptFile.exists());
        EXPECT_EQ (countWarnings ("audioSetup"), warningsBefore);
    }
}

TEST_F (StandaloneSettings, AnAudioSetupIsTaken)
{
    writeSettings ({ { "audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>" } });

    auto settings = open();
    const auto xml = ZELStandaloneSettings::takeXmlValue (*settings, "audioSetup");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("deviceType"), "ALSA");
}

TEST_F (StandaloneSettings, AStateFileIsReadOnlyWithinTheStateLimit)
{
    const auto file = folder.getChildFile ("state.bin");
    juce::MemoryBlock state;

    ASSERT_TRUE (orveltest::makeFileOfSize (file, (juce::int64) ZELWrapperStateIntake::Limits::maxStateBytes + 1));
    EXPECT_FALSE (ZELStandaloneSettings::readStateFile (file, state));

    ASSERT_TRUE (file.replaceWithText ("VC2!"));
    EXPECT_TRUE (ZELStandaloneSettings::readStateFile (file, state));
    EXPECT_EQ (state.getSize(), 4u);
}
} // namespace
