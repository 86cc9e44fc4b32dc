#include "host/SavedStateCheck.h"
#include "host/HostError.h"

#include "plugin/shared/ZELWrapperStateIntake.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <serd/serd.h>

#include <cstdarg>
#include <cstdio>

namespace orvelhost
{
namespace
{
/** What one reading of an LV2 state document found. */
struct LV2Document
{
    juce::String damage; // the first error, empty when the document read whole
    bool namesAPreset = false; // a subject of the type pset:Preset, which lilv takes as the state
    bool hasStateString = false;
    juce::String stateString; // the literal of a property ending in "StateString" (our chunk's text)
};

const char* const rdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const juce::String rdfType = juce::String (rdfNamespace) + "type";

struct TurtleReading
{
    SerdEnv* env = nullptr;
    LV2Document found;

    void noteDamage (const juce::String& what)
    {
        if (found.damage.isEmpty())
            found.damage = what;
    }
};

SerdStatus noteTurtleError (void* handle, const SerdError* error)
{
    char message[256] = {};
    va_list args;
    va_copy (args, *error->args);
    std::vsnprintf (message, sizeof (message), error->fmt, args);
    va_end (args);

    static_cast<TurtleReading*> (handle)->noteDamage ("line " + juce::String (error->line) + ", column " + juce::String (error->col)
                                                      + ": " + juce::String::fromUTF8 (message).trim());
    return SERD_SUCCESS;
}

SerdStatus notePrefix (void* handle, const SerdNode* name, const SerdNode* uri)
{
    return serd_env_set_prefix (static_cast<TurtleReading*> (handle)->env, name, uri);
}

juce::String textOf (const uint8_t* bytes, size_t size)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size);
}

/** The node's URI, its prefix expanded (empty for a node that is no URI); false for a prefix the
    document never declared, which ends lilv's reading there. */
bool expandNode (const SerdEnv* env, const SerdNode* node, juce::String& uri)
{
    uri = {};

    if (node == nullptr || (node->type != SERD_URI && node->type != SERD_CURIE))
        return true;

    if (node->type == SERD_URI)
    {
        uri = textOf (node->buf, node->n_bytes);
        return true;
    }

    SerdChunk prefix {}, suffix {};

    if (serd_env_expand (env, node, &prefix, &suffix) != SERD_SUCCESS)
        return false;

    uri = textOf (prefix.buf, prefix.len) + textOf (suffix.buf, suffix.len);
    return true;
}

SerdStatus noteStatement (void* handle, SerdStatementFlags, const SerdNode*, const SerdNode* subject, const SerdNode* predicate,
                          const SerdNode* object, const SerdNode* datatype, const SerdNode*)
{
    auto& reading = *static_cast<TurtleReading*> (handle);
    const SerdNode* nodes[] = { subject, predicate, object, datatype };
    juce::String uris[4];

    for (size_t i = 0; i < 4; ++i)
    {
        if (! expandNode (reading.env, nodes[i], uris[i]))
        {
            reading.noteDamage ("the prefix of " + textOf (nodes[i]->buf, nodes[i]->n_bytes) + " is not declared");
            return SERD_ERR_BAD_CURIE;
        }
    }

    const auto& predicateUri = uris[1];

    if (predicateUri == rdfType && uris[2] == LV2_PRESETS__Preset)
        reading.found.namesAPreset = true;

    if (object->type == SERD_LITERAL && predicateUri.endsWith ("StateString"))
    {
        reading.found.hasStateString = true;
        reading.found.stateString = textOf (object->buf, object->n_bytes);
    }

    return SERD_SUCCESS;
}

/** Reads an LV2 state document as lilv reads it: serd's strict Turtle reader with lilv's prefixes
    declared first, every error heard instead of printed. lilv takes the subject of the type
    pset:Preset as the state and reads none without one; that subject is looked for here, as the
    lilv JUCE 7.0.5 bundles crashes on a document that holds other statements but no preset. */
LV2Document readLV2Document (const char* text)
{
    SerdNode base = SERD_NODE_NULL;
    TurtleReading reading;
    reading.env = serd_env_new (&base);

    const std::pair<const char*, const char*> lilvPrefixes[] = {
        { "atom", LV2_ATOM_PREFIX }, { "lv2", LV2_CORE_PREFIX }, { "pset", LV2_PRESETS_PREFIX }, { "rdf", rdfNamespace },
        { "rdfs", "http://www.w3.org/2000/01/rdf-schema#" }, { "state", LV2_STATE_PREFIX }, { "xsd", "http://www.w3.org/2001/XMLSchema#" }
    };

    for (const auto& [name, uri] : lilvPrefixes)
        serd_env_set_prefix_from_strings (reading.env, reinterpret_cast<const uint8_t*> (name), reinterpret_cast<const uint8_t*> (uri));

    auto* reader = serd_reader_new (SERD_TURTLE, &reading, nullptr, nullptr, notePrefix, noteStatement, nullptr);
    serd_reader_set_error_sink (reader, noteTurtleError, &reading);
    const auto status = serd_reader_read_string (reader, reinterpret_cast<const uint8_t*> (text));
    serd_reader_free (reader);
    serd_env_free (reading.env);

    if (status > SERD_FAILURE)
        reading.noteDamage ("it does not read as Turtle");

    return reading.found;
}

/** Decodes a VST3 component's state as JUCE's hosting does (MemoryBlock::fromBase64Encoding),
    but refuses a negative byte count first: JUCE would take it for the largest block there is,
    and the allocation throws. */
bool decodeComponentText (const juce::String& text, juce::MemoryBlock& stream)
{
    if (text.upToFirstOccurrenceOf (".", false, false).getIntValue() < 0)
        return false;

    return stream.fromBase64Encoding (text);
}

/** What JUCE's hosting hands the plug-in of a state: for VST3 the component's stream, for LV2
    what lilv reads of the document. */
struct HandedOn
{
    juce::String whyDropped; // empty when all of it is handed on
    juce::MemoryBlock componentStream; // VST3
    LV2Document document; // LV2
};

HandedOn readAsHostingDoes (const juce::MemoryBlock& state, bool isVST3)
{
    HandedOn handedOn;

    if (state.isEmpty())
    {
        handedOn.whyDropped = "it is empty";
        return handedOn;
    }

    if (isVST3)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;

        if (xml == nullptr)
            handedOn.whyDropped = "not a VST3 plug-in state";
        else if (component == nullptr)
            handedOn.whyDropped = "its VST3 state holds no component state";
        else if (! decodeComponentText (component->getAllSubText(), handedOn.componentStream))
            handedOn.whyDropped = "its VST3 component state is not readable text";

        return handedOn;
    }

    // JUCE's LV2 hosting hands lilv the text up to its first zero byte.
    juce::MemoryBlock text (state);
    text.append ("", 1);
    const auto* characters = static_cast<const char*> (text.getData());
    handedOn.document = readLV2Document (characters);

    if (handedOn.document.damage.isNotEmpty())
        handedOn.whyDropped = "not a whole LV2 state: " + handedOn.document.damage;
    else if (! handedOn.document.namesAPreset)
        handedOn.whyDropped = "not an LV2 state: it names no preset";

    return handedOn;
}

/** Why our plug-in would keep its state when handed this, empty when it would take it: the
    wrapper's intake first, then our processor's own restore. */
juce::String whyOursRefuses (const HandedOn& handedOn, bool isVST3)
{
    juce::MemoryBlock chunk;
    juce::String reason;

    if (isVST3)
    {
        const auto& stream = handedOn.componentStream;
        ZELWrapperStateIntake::ComponentState parts;

        if (! ZELWrapperStateIntake::splitComponentState (stream.getData(), stream.getSize(), parts, reason))
            return reason;

        if (parts.chunkSize == 0)
            return "its component state is empty";

        chunk.replaceAll (stream.getData(), parts.chunkSize);
    }
    else
    {
        const auto& document = handedOn.document;

        if (! document.hasStateString)
            return "it holds no state string";

        if (! ZELWrapperStateIntake::decodeText (document.stateString.toRawUTF8(), document.stateString.getNumBytesAsUTF8(), chunk, reason))
            return reason;
    }

    OrvelFilterAudioProcessor judge;
    judge.setStateInformation (chunk.getData(), (int) chunk.getSize());
    return judge.getLastRestoreRefusal();
}
} // namespace

juce::String SavedStateCheck::whyHostingDrops (const juce::MemoryBlock& state, bool isVST3)
{
    return readAsHostingDoes (state, isVST3).whyDropped;
}

void SavedStateCheck::requireTaken (HostedPlugin& plugin, const juce::MemoryBlock& state, const juce::File& file)
{
    const auto handedOn = readAsHostingDoes (state, plugin.isVST3());
    auto why = handedOn.whyDropped;

    if (why.isEmpty() && plugin.isOrvelFilter())
        if (const auto refusal = whyOursRefuses (handedOn, plugin.isVST3()); refusal.isNotEmpty())
            why = plugin.getDescription().name + " does not take it: " + refusal;

    if (why.isNotEmpty())
        throw HostError ("state file refused (" + why.toStdString() + "): " + file.getFullPathName().toStdString());
}
} // namespace orvelhost
