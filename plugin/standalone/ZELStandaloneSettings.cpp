#include "plugin/standalone/ZELStandaloneSettings.h"

#include "core/ZELFolderManager.h"
#include "processor/ZELProcessorStateChunk.h"
#include "plugin/shared/ZELWrapperStateIntake.h"
#include "core/ZELFileReplacement.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"
#include "core/ZELProductFolder.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
const juce::String stateKey { "filterState" };

void logSetAside (const juce::String& what, const juce::String& reason, const juce::File& kept, bool keptOk)
{
    // The settings file is checked before the stand-alone makes its instance: the log finds the
    // product folder as an instance would.
    ZELProductFolder::install (&ZELFolderManager::getAppFolder, &ZELFolderManager::verifyReadWriteAccess, &ZELFolderManager::getAppFolderPath);

    ZELLogger::writeToLogStatic ("The stand-alone's " + what + " was not read: " + reason + ". "
                                     + (keptOk ? "It is kept in " + kept.getFullPathName() : juce::String ("It could not be kept"))
                                     + "; the stand-alone starts with its defaults.",
                                 ZELLogLevel::WARN);
}

/** A value that was refused: the file as it is on disk still holds it and is copied aside, and
    the value leaves the settings, so the next start does not meet it again. */
void setValueAside (juce::PropertySet& settings, const juce::String& key, const juce::String& reason)
{
    auto* settingsFile = dynamic_cast<juce::PropertiesFile*> (&settings);
    const auto file = settingsFile != nullptr ? settingsFile->getFile() : juce::File();
    const auto kept = ZELFileReplacement::keptAsideFile (file);
    const bool keptOk = file.existsAsFile() && file.copyFileTo (kept);
    logSetAside ("saved value \"" + key + "\"", reason, kept, keptOk);
    settings.removeValue (key);
}
} // namespace

void ZELStandaloneSettings::setAsideIfUnreadable (const juce::File& settingsFile)
{
    if (! settingsFile.exists())
        return;

    juce::String reason;

    if (ZELGuardedReader::parseFile (settingsFile, reason) != nullptr)
        return;

    const auto kept = ZELFileReplacement::keptAsideFile (settingsFile);
    logSetAside ("settings file " + settingsFile.getFullPathName().quoted(), reason, kept, settingsFile.moveFileTo (kept));
}

bool ZELStandaloneSettings::takeState (juce::PropertySet& settings, juce::MemoryBlock& state)
{
    if (! settings.containsKey (stateKey))
        return false;

    const auto text = settings.getValue (stateKey);
    juce::String reason;

    if (ZELWrapperStateIntake::decodeText (text.toRawUTF8(), text.getNumBytesAsUTF8(), state, reason))
    {
        if (state.isEmpty())
            return false;

        if (ZELProcessorStateChunk::readStateXml (state.getData(), (int) state.getSize(), reason) != nullptr)
            return true;
    }

    state.reset();
    setValueAside (settings, stateKey, reason);
    return false;
}

std::unique_ptr<juce::XmlElement> ZELStandaloneSettings::takeXmlValue (juce::PropertySet& settings, const juce::String& key)
{
    // JUCE saves a missing document as empty text (the stand-alone's audio setup when no device
    // was open): nothing to read, and nothing damaged.
    if (! settings.containsKey (key) || settings.getValue (key).trim().isEmpty())
        return {};

    juce::String reason;

    if (auto xml = ZELGuardedReader::parseText (settings.getValue (key), reason))
        return xml;

    setValueAside (settings, key, reason);
    return {};
}

std::unique_ptr<juce::XmlElement> ZELStandaloneSettings::audioSetupToSave (const juce::AudioDeviceManager& deviceManager)
{
    if (auto chosen = deviceManager.createStateXml())
        return chosen;

    // JUCE keeps a record only of a setup that was chosen. Without one, the next start would
    // take the first type that has devices again: ALSA on a machine with a sound card, after a
    // run on JACK. The type and names open the same device; its rate, block size and channels
    // stay its own choice, as they were at this start.
    const auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr)
        return {};

    const auto setup = deviceManager.getAudioDeviceSetup();
    auto xml = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    xml->setAttribute ("deviceType", device->getTypeName());
    xml->setAttribute ("audioOutputDeviceName", setup.outputDeviceName);
    xml->setAttribute ("audioInputDeviceName", setup.inputDeviceName);
    return xml;
}

bool ZELStandaloneSettings::readStateFile (const juce::File& file, juce::MemoryBlock& state)
{
    juce::String reason;

    if (ZELGuardedReader::readFile (file, (juce::int64) ZELWrapperStateIntake::Limits::maxStateBytes, state, reason))
        return true;

    ZELLogger::writeToLogStatic ("The state file " + file.getFullPathName().quoted() + " was not loaded: " + reason + ".",
                                 ZELLogLevel::WARN);
    return false;
}
