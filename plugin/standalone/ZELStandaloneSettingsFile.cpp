#include "plugin/standalone/ZELStandaloneSettingsFile.h"

#include "core/ZELFileReplacement.h"
#include "core/ZELLinkSafeFile.h"
#include "core/ZELLogger.h"

namespace
{
/** The options JUCE's base gets: it reads the file, but neither saves it nor times a save. */
juce::PropertiesFile::Options withoutJucesSaves (juce::PropertiesFile::Options options)
{
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    return options;
}

/** The file as JUCE's PropertiesFile writes it (storeAsXML): a value that reads as XML is kept
    as elements, any other as text. */
std::unique_ptr<juce::XmlElement> settingsDocument (const juce::StringPairArray& values)
{
    auto document = std::make_unique<juce::XmlElement> ("PROPERTIES");

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document->createNewChildElement ("VALUE");
        element->setAttribute ("name", values.getAllKeys()[i]);

        if (auto asXml = juce::parseXML (values.getAllValues()[i]))
            element->addChildElement (asXml.release());
        else
            element->setAttribute ("val", values.getAllValues()[i]);
    }

    return document;
}

// JUCE's writers of this file left their temporaries beside it, not hidden.
constexpr auto earlierTemporaries = ZELFileReplacement::EarlierTemporaries::hiddenAndVisible;
} // namespace

ZELStandaloneSettingsFile::ZELStandaloneSettingsFile (const juce::PropertiesFile::Options& options)
    : juce::PropertiesFile (withoutJucesSaves (options)),
      delayBeforeSavingMs (options.millisecondsBeforeSaving)
{
    // A run may save nothing (nothing changed): what a killed save left goes now.
    if (getFile() != juce::File())
        ZELFileReplacement::removeLeftovers (ZELLinkSafeFile::followedLink (getFile()), earlierTemporaries);
}

ZELStandaloneSettingsFile::~ZELStandaloneSettingsFile()
{
    saveChanges();
}

bool ZELStandaloneSettingsFile::saveChanges()
{
    const juce::ScopedLock lock (getLock());
    return ! needsToBeSaved() || saveNow();
}

bool ZELStandaloneSettingsFile::saveNow()
{
    const juce::ScopedLock lock (getLock());
    saveTimer.stopTimer();

    if (getFile() == juce::File())
        return false;

    // A user who keeps the file as a link (a dotfile manager's) has the file it names saved; the
    // link stays. A link to nothing is refused by the replacement, as anything but a file is.
    const auto file = ZELLinkSafeFile::followedLink (getFile());
    juce::String reason;

    if (! file.getParentDirectory().createDirectory())
    {
        reason = "its folder could not be made";
    }
    else
    {
        const auto document = settingsDocument (getAllProperties());
        const auto write = [&document] (juce::OutputStream& stream)
        {
            document->writeTo (stream);
            return true;
        };

        if (ZELFileReplacement::replace (file, write, reason, earlierTemporaries))
        {
            setNeedsToBeSaved (false);
            return true;
        }
    }

    ZELLogger::writeToLogStatic ("The stand-alone's settings were not saved in " + file.getFullPathName().quoted() + ": " + reason + ".",
                                 ZELLogLevel::WARN);
    return false;
}

void ZELStandaloneSettingsFile::propertyChanged()
{
    juce::PropertiesFile::propertyChanged();

    if (delayBeforeSavingMs > 0)
        saveTimer.startTimer (delayBeforeSavingMs);
    else if (delayBeforeSavingMs == 0)
        saveChanges();
}
