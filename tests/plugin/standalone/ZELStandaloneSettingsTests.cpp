// The stand-alone's settings file at start: a damaged file, saved state or audio setup is logged
// once, kept aside as "<file>.bad" and left out, so the stand-alone opens with its defaults
// instead of stopping at every start. At close: the audio setup it saves.
#include "core/ZELFileReplacement.h"
#include "plugin/standalone/ZELStandaloneSettings.h"
#include "plugin/shared/ZELWrapperStateIntake.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <juce_audio_devices/juce_audio_devices.h>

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

//==============================================================================
/** A device of StandInDeviceType: it opens and starts without a thread, so no callback runs. */
class StandInDevice : public juce::AudioIODevice
{
public:
    StandInDevice (const juce::String& name, const juce::String& typeName) : juce::AudioIODevice (name, typeName) {}

    juce::StringArray getOutputChannelNames() override { return { "1", "2" }; }
    juce::StringArray getInputChannelNames() override { return { "1", "2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double, int) override
    {
        activeInputs = inputs;
        activeOutputs = outputs;
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::BigInteger activeInputs, activeOutputs;
    bool opened = false, playing = false;
};

/** A device type of the test's own with a fixed list of devices, standing for ALSA or JACK
    without looking for either. */
class StandInDeviceType : public juce::AudioIODeviceType
{
public:
    StandInDeviceType (const juce::String& typeName, const juce::StringArray& deviceNames)
        : juce::AudioIODeviceType (typeName),
          names (deviceNames)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return names; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? names.indexOf (device->getName()) : -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        const auto name = outputName.isNotEmpty() ? outputName : inputName;
        return names.contains (name) ? new StandInDevice (name, getTypeName()) : nullptr;
    }

private:
    juce::StringArray names;
};

/** Chooses a device type as the Settings dialog's type list does. A device is closed first: JUCE
    waits a second and a half after closing one itself. */
void chooseType (juce::AudioDeviceManager& manager, const juce::String& type, bool chosenByTheUser)
{
    manager.closeAudioDevice();
    manager.setCurrentAudioDeviceType (type, chosenByTheUser);
}

void chooseTheServer (juce::AudioDeviceManager& manager)
{
    chooseType (manager, "Server", true);
}

/** "<< none >>" chosen for the output and the input. */
void chooseNoDevice (juce::AudioDeviceManager& manager)
{
    auto none = manager.getAudioDeviceSetup();
    none.inputDeviceName = none.outputDeviceName = {};
    manager.setAudioDeviceSetup (none, true);
}

/** As when the chosen device is missing at start and JUCE opens another meanwhile. */
void chooseTheServerThenRunOnTheCard (juce::AudioDeviceManager& manager)
{
    chooseType (manager, "Server", true);
    chooseType (manager, "Cards", false);
}

struct SavedSetupCase
{
    const char* name;
    juce::StringArray cards, server; // the devices of the two types, listed in this order
    void (*afterStart) (juce::AudioDeviceManager&); // none when null
    const char* type; // of the setup saved; nullptr when none is
    const char* device; // its output and input
    bool holdsRate; // JUCE records the rate a chosen device runs at; one opened by itself keeps its own
    friend void PrintTo (const SavedSetupCase& c, std::ostream* os) { *os << c.name; }
};

class StandaloneSavedAudioSetup : public ::testing::TestWithParam<SavedSetupCase>
{
};

// The stand-alone's manager starts without a saved setup, as at a first start; it runs on the
// first type that has devices ("Cards" stands for ALSA, "Server" for JACK).
TEST_P (StandaloneSavedAudioSetup, IsTheChoiceElseTheDeviceItRunsOn)
{
    const auto& c = GetParam();
    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType (std::make_unique<StandInDeviceType> ("Cards", c.cards));
    manager.addAudioDeviceType (std::make_unique<StandInDeviceType> ("Server", c.server));
    ASSERT_EQ (manager.initialise (2, 2, nullptr, true), "");

    if (c.afterStart != nullptr)
        c.afterStart (manager);

    const auto saved = ZELStandaloneSettings::audioSetupToSave (manager);

    if (c.type == nullptr)
    {
        EXPECT_EQ (saved, nullptr) << saved->toString();
        return;
    }

    ASSERT_NE (saved, nullptr);
    EXPECT_TRUE (saved->hasTagName ("DEVICESETUP"));
    EXPECT_EQ (saved->getStringAttribute ("deviceType"), c.type);
    EXPECT_EQ (saved->getStringAttribute ("audioOutputDeviceName"), c.device);
    EXPECT_EQ (saved->getStringAttribute ("audioInputDeviceName"), c.device);
    EXPECT_EQ (saved->hasAttribute ("audioDeviceRate"), c.holdsRate) << saved->toString();
}

INSTANTIATE_TEST_SUITE_P (Cases, StandaloneSavedAudioSetup,
                          ::testing::Values (SavedSetupCase { "NoDeviceToOpen", {}, {}, nullptr, nullptr, "", false },
                                             SavedSetupCase { "TheDeviceItOpenedItself", {}, { "system" }, nullptr, "Server", "system", false },
                                             SavedSetupCase { "ADeviceChosen", { "card" }, { "system" }, chooseTheServer, "Server", "system", true },
                                             SavedSetupCase { "NoDeviceChosen", {}, { "system" }, chooseNoDevice, "Server", "", false },
                                             SavedSetupCase { "TheChoiceWhileAnotherDeviceRuns", { "card" }, { "system" }, chooseTheServerThenRunOnTheCard, "Server", "system", true }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace
