/*
 * Finds and loads a plug-in for the host from a VST3 bundle, an LV2 bundle or an LV2 URI, then
 * sets up its buses. findCandidates asks each registered format for the descriptions the location
 * yields. The constructor picks one, by the optional choice or else the first, creates the
 * instance and requests the channel layout. The format manager and the instance it made stay
 * together in HostedPlugin, and the destructor releases the instance's resources and drops it
 * while the manager is still alive.
 */
#include "host/HostedPlugin.h"
#include "host/HostError.h"
#include "constants/ZELProductConstants.h"

namespace orvelhost
{
namespace
{
// Names the location in error messages; for example "Filters.lv2" with the choice "Mono" gives
// "Filters.lv2 (Mono)".
std::string describe (const PluginLocation& location)
{
    return location.pathOrUri.toStdString()
           + (location.choice.isNotEmpty() ? " (" + location.choice.toStdString() + ")" : std::string());
}

/** The plug-in URIs an LV2 bundle's manifest names. Lilv has them too, but our hosting layer
    does not tell which bundle a plug-in came from. */
juce::StringArray urisNamedInManifest (const juce::File& bundle)
{
    juce::StringArray uris;
    // A bundle without a manifest reads as empty text and so names no URIs.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();

    for (int start = manifest.indexOfChar ('<'); start >= 0; start = manifest.indexOfChar (start + 1, '<'))
    {
        const int end = manifest.indexOfChar (start, '>');

        if (end < 0)
            break;

        const auto token = manifest.substring (start + 1, end);

        // Keeps only tokens with a colon, so relative references such as a library file name are
        // skipped; any namespace IRIs kept here are dropped later when the LV2 format yields
        // nothing for them.
        if (token.containsChar (':'))
            uris.addIfNotAlreadyThere (token);
    }

    return uris;
}

juce::OwnedArray<juce::PluginDescription> findCandidates (juce::AudioPluginFormatManager& formats,
                                                         const PluginLocation& location)
{
    juce::OwnedArray<juce::PluginDescription> found;
    const auto& target = location.pathOrUri;

    // Only text containing "://" counts as a URI, so a URI without it is resolved as a path
    // relative to the working directory.
    const bool looksLikeUri = target.contains ("://") && ! juce::File::isAbsolutePath (target);
    const juce::File file = looksLikeUri ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (target);

    for (auto* format : formats.getFormats())
    {
        // VST3 is asked only for a path ending in ".vst3"; other paths never reach a VST3 lookup.
        if (format->getName() == "VST3" && ! looksLikeUri && file.getFileExtension() == ".vst3")
        {
            if (! file.exists())
                throw HostError ("plug-in not found: " + file.getFullPathName().toStdString());

            format->findAllTypesForFile (found, file.getFullPathName());
        }
        else if (format->getName() == "LV2")
        {
            juce::StringArray uris;

            if (looksLikeUri)
            {
                uris.add (target);
            }
            else if (file.getFileExtension() == ".lv2")
            {
                if (! file.isDirectory())
                    throw HostError ("plug-in not found: " + file.getFullPathName().toStdString());

                // Bundles in the standard folders are known already; loading them again only
                // makes lilv warn. Load the bundle's folder when none of its plug-ins is known.
                const auto named = urisNamedInManifest (file);
                // A URI is known when the LV2 format yields at least one description for it.
                auto isKnown = [format] (const juce::String& uri)
                {
                    juce::OwnedArray<juce::PluginDescription> probe;
                    format->findAllTypesForFile (probe, uri);
                    return ! probe.isEmpty();
                };

                if (std::none_of (named.begin(), named.end(), isKnown))
                    format->searchPathsForPlugins (juce::FileSearchPath (file.getParentDirectory().getFullPathName()), false, true);

                // URIs still unknown after the search are left out, so a bundle whose plug-ins
                // none load yields no candidates and the constructor throws.
                for (const auto& uri : named)
                    if (isKnown (uri))
                        uris.add (uri);
            }

            for (const auto& uri : uris)
                format->findAllTypesForFile (found, uri);
        }
    }

    return found;
}
} // namespace

HostedPlugin::HostedPlugin (const PluginLocation& location, int numInputChannels, double sampleRate, int blockSize)
{
    mFormats.addFormat (new juce::VST3PluginFormat());
    mFormats.addFormat (new juce::LV2PluginFormat());

    auto candidates = findCandidates (mFormats, location);

    if (candidates.isEmpty())
        throw HostError ("no plug-in could be loaded from: " + describe (location));

    const juce::PluginDescription* chosen = candidates.getFirst();

    if (location.choice.isNotEmpty())
    {
        chosen = nullptr;

        // There is no break, so when several candidates match the choice by name or identifier,
        // the last one wins.
        for (auto* candidate : candidates)
            if (candidate->name == location.choice || candidate->fileOrIdentifier == location.choice)
                chosen = candidate;

        if (chosen == nullptr)
        {
            juce::StringArray names;
            for (auto* candidate : candidates)
                names.add (candidate->name);

            throw HostError ("no plug-in named \"" + location.choice.toStdString() + "\" in "
                             + location.pathOrUri.toStdString() + " (it holds: "
                             + names.joinIntoString (", ").toStdString() + ")");
        }
    }

    mDescription = *chosen;

    juce::String error;
    // When creation fails, mInstance stays null and error holds the format's message, which the
    // thrown text adds after a colon.
    mInstance = mFormats.createPluginInstance (mDescription, sampleRate, blockSize, error);

    if (mInstance == nullptr)
        throw HostError ("plug-in failed to load: " + describe (location)
                         + (error.isNotEmpty() ? ": " + error.toStdString() : std::string()));

    // Ask for our channel counts; a plug-in that refuses them keeps its own layout, and the
    // renderer adapts to whatever layout it ends up with.
    auto layout = mInstance->getBusesLayout();

    // Any input count other than 1 requests stereo; only the first input bus and the first output
    // bus are touched.
    if (layout.inputBuses.size() > 0)
        layout.inputBuses.getReference (0) = numInputChannels == 1 ? juce::AudioChannelSet::mono()
                                                                   : juce::AudioChannelSet::stereo();
    if (layout.outputBuses.size() > 0)
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    mInstance->setBusesLayout (layout);
}

HostedPlugin::~HostedPlugin()
{
    if (mInstance != nullptr)
        mInstance->releaseResources();

    // The instance is reset here so that it is gone before mFormats, which it needs, is destroyed.
    mInstance.reset();
}

bool HostedPlugin::isOrvelFilter() const
{
    // The match is by the description's name alone, whatever the format.
    return mDescription.name == ZELProduct::PRODUCT_NAME;
}
} // namespace orvelhost
