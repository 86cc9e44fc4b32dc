#include "host/LV2StateReading.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <serd/serd.h>
#include <sord/sord.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace orvelhost
{
namespace
{
// serd recurses a few frames for each level of "[" or "(", sratom once for each object or list
// cell of a value it follows; a saved state nests two or three levels.
constexpr int deepestTurtleNesting = 64;
constexpr int deepestValueNesting = 1024;
constexpr int mostValueVisits = 100000;

const char* const lv2RdfPrefix = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const char* const lv2XsdPrefix = "http://www.w3.org/2001/XMLSchema#";

// The keys Orvel Filter's LV2 wrapper retrieves, in its order.
const std::string lv2ProgramKey = std::string (ORVEL_LV2_URI) + ":Program";
const std::string lv2StateStringKey = std::string (ORVEL_LV2_URI) + ":StateString";

const juce::String unsafe = "not an LV2 state lilv reads safely: ";

/** Numbers for URIs, as a host's URID map gives them. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        if (uri == nullptr)
            return 0;

        return mIds.emplace (uri, (LV2_URID) mIds.size() + 1).first->second;
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri)
                           { return static_cast<UridMap*> (handle)->map (uri); } };

private:
    std::map<std::string, LV2_URID> mIds;
};

/** The first error of a reading, from serd's reader or sord's inserter, kept instead of printed. */
SerdStatus noteReadingError (void* handle, const SerdError* error)
{
    auto& first = *static_cast<juce::String*> (handle);

    if (first.isNotEmpty())
        return SERD_SUCCESS;

    char message[256] = {};
    va_list args;
    va_copy (args, *error->args);
    std::vsnprintf (message, sizeof (message), error->fmt, args);
    va_end (args);

    // The message quotes the document and may end inside a UTF-8 sequence it cut, or hold bytes
    // that are none: JUCE's reading of those runs past them, so they are shown as '?'.
    const auto length = (int) std::strlen (message);

    if (! juce::CharPointer_UTF8::isValidString (message, length))
        for (int i = 0; i < length; ++i)
            message[i] = (message[i] & 0x80) != 0 ? '?' : message[i];

    const auto text = juce::String::fromUTF8 (message, length).trim();
    first = error->line > 0 ? "line " + juce::String (error->line) + ", column " + juce::String (error->col) + ": " + text : text;
    return SERD_SUCCESS;
}

/** A node sord hands out (a copy), freed with its world. */
struct OwnedNode
{
    OwnedNode (SordWorld* w, SordNode* n) : world (w),
                                            node (n) {}
    ~OwnedNode()
    {
        if (node != nullptr)
            sord_node_free (world, node);
    }

    OwnedNode (const OwnedNode&) = delete;
    OwnedNode& operator= (const OwnedNode&) = delete;

    SordWorld* world;
    SordNode* node;
};

juce::String stringOf (const SordNode* node)
{
    return node != nullptr ? juce::String::fromUTF8 (reinterpret_cast<const char*> (sord_node_get_string (node))) : juce::String();
}

/** The document as lilv_state_new_from_string reads it: the same reader, indices and prefixes,
    the errors heard. */
class SordDocument
{
public:
    explicit SordDocument (const char* text)
    {
        sord_world_set_error_sink (mWorld, noteReadingError, &mDamage);
        auto* reader = sord_new_reader (mModel, mEnv, SERD_TURTLE, nullptr);
        serd_reader_set_error_sink (reader, noteReadingError, &mDamage);

        const std::pair<const char*, const char*> lilvPrefixes[] = {
            { "atom", LV2_ATOM_PREFIX }, { "lv2", LV2_CORE_PREFIX }, { "pset", LV2_PRESETS_PREFIX }, { "rdf", lv2RdfPrefix },
            { "rdfs", "http://www.w3.org/2000/01/rdf-schema#" }, { "state", LV2_STATE_PREFIX }, { "xsd", lv2XsdPrefix }
        };

        for (const auto& [name, uri] : lilvPrefixes)
            serd_env_set_prefix_from_strings (mEnv, reinterpret_cast<const uint8_t*> (name), reinterpret_cast<const uint8_t*> (uri));

        const auto status = serd_reader_read_string (reader, reinterpret_cast<const uint8_t*> (text));
        serd_reader_free (reader);

        if (status > SERD_FAILURE && mDamage.isEmpty())
            mDamage = "it does not read as Turtle";
    }

    ~SordDocument()
    {
        sord_free (mModel);
        serd_env_free (mEnv);
        sord_world_free (mWorld);
    }

    SordDocument (const SordDocument&) = delete;
    SordDocument& operator= (const SordDocument&) = delete;

    const juce::String& getDamage() const { return mDamage; }
    SordWorld* world() const { return mWorld; }

    /** sord_get: the first object (or, with subject null, subject) in the index's order. */
    OwnedNode get (const SordNode* subject, const char* predicate, const char* object = nullptr) const
    {
        const OwnedNode p (mWorld, sord_new_uri (mWorld, reinterpret_cast<const uint8_t*> (predicate)));
        const OwnedNode o (mWorld, object != nullptr ? sord_new_uri (mWorld, reinterpret_cast<const uint8_t*> (object)) : nullptr);
        return { mWorld, sord_get (mModel, subject, p.node, o.node, nullptr) };
    }

    /** Calls visit (predicate, object) for each statement about subject, in the index's order,
        until it answers false. */
    template <typename Visit>
    bool forEachStatement (const SordNode* subject, const char* predicate, Visit&& visit) const
    {
        const OwnedNode p (mWorld, predicate != nullptr ? sord_new_uri (mWorld, reinterpret_cast<const uint8_t*> (predicate)) : nullptr);
        auto* iterator = sord_search (mModel, subject, p.node, nullptr, nullptr);
        bool going = true;

        for (; going && iterator != nullptr && ! sord_iter_end (iterator); sord_iter_next (iterator))
            going = visit (sord_iter_get_node (iterator, SORD_PREDICATE), sord_iter_get_node (iterator, SORD_OBJECT));

        sord_iter_free (iterator);
        return going;
    }

private:
    SordWorld* mWorld = sord_world_new();
    SerdNode mBase = SERD_NODE_NULL;
    SerdEnv* mEnv = serd_env_new (&mBase);
    SordModel* mModel = sord_new (mWorld, SORD_SPO | SORD_OPS, false);
    juce::String mDamage;
};

/** Follows every value lilv hands sratom (the preset's port values, its first state node's
    properties) as sratom_read follows it, without reading it, and tells what sratom would crash
    or hang on: a node it dereferences that is not there (a list without a value, a sequence
    event without one, a vector without a child type), a vector of a child type of no fixed size
    (nothing is written, and lilv reads an atom that is not there), and values that nest deeper
    than its recursion can go or are reached more often than a reading should take (a value that
    refers to itself, or to another twice on each of many levels). */
class SratomPath
{
public:
    explicit SratomPath (const SordDocument& document) : mDocument (document) {}

    bool valuesOf (const SordNode* preset)
    {
        // A port's value, or its default without one, when it has a symbol.
        auto portValue = [this] (const SordNode*, const SordNode* port)
        {
            const auto symbol = mDocument.get (port, LV2_CORE__symbol);
            const auto value = mDocument.get (port, LV2_PRESETS__value);
            const auto byDefault = mDocument.get (port, LV2_CORE__default);
            const auto* read = value.node != nullptr ? value.node : byDefault.node;

            return symbol.node == nullptr || read == nullptr || node (read, 0, false);
        };

        auto propertyValue = [this] (const SordNode*, const SordNode* object)
        { return node (object, 0, false); };

        if (! mDocument.forEachStatement (preset, LV2_CORE__port, portValue))
            return false;

        const auto state = mDocument.get (preset, LV2_STATE__state);
        return state.node == nullptr || mDocument.forEachStatement (state.node, nullptr, propertyValue);
    }

    const juce::String& getProblem() const { return mProblem; }

private:
    bool fail (const juce::String& problem)
    {
        if (mProblem.isEmpty())
            mProblem = problem;

        return false;
    }

    bool withinBounds (int depth)
    {
        if (depth > deepestValueNesting || ++mVisits > mostValueVisits)
            return fail ("its values nest deeper than " + juce::String (deepestValueNesting) + " levels or refer to themselves");

        return true;
    }

    /** read_node: a literal or a URI is read as it is (lilv's sratom reads no URI as an object). */
    bool node (const SordNode* value, int depth, bool inSequence)
    {
        if (value == nullptr)
            return fail ("a value it refers to is missing");

        if (! withinBounds (depth))
            return false;

        return sord_node_get_type (value) != SORD_BLANK || object (value, depth, inSequence);
    }

    /** read_object: an event of a sequence, a tuple, a sequence, a vector, a base64 body, or
        an object whose properties are read in turn. */
    bool object (const SordNode* value, int depth, bool inSequence)
    {
        const auto type = stringOf (mDocument.get (value, (juce::String (lv2RdfPrefix) + "type").toRawUTF8()).node);
        const auto body = mDocument.get (value, (juce::String (lv2RdfPrefix) + "value").toRawUTF8());

        if (inSequence)
            return node (body.node, depth + 1, false);

        if (type == LV2_ATOM__Tuple)
            return list (body.node, depth + 1, false);

        if (type == LV2_ATOM__Sequence)
            return list (body.node, depth + 1, true);

        if (type == LV2_ATOM__Vector)
        {
            const auto child = stringOf (mDocument.get (value, LV2_ATOM__childType).node);
            const char* const fixedSizes[] = { LV2_ATOM__Int, LV2_ATOM__Bool, LV2_ATOM__Long, LV2_ATOM__Float, LV2_ATOM__Double, LV2_ATOM__URID };
            bool hasFixedSize = false;

            for (const auto* fixed : fixedSizes)
                hasFixedSize = hasFixedSize || child == fixed;

            if (! hasFixedSize)
                return fail ("an atom:Vector has no child type of a fixed size");

            return list (body.node, depth + 1, false);
        }

        if (body.node != nullptr && stringOf (sord_node_get_datatype (body.node)) == juce::String (lv2XsdPrefix) + "base64Binary")
            return true;

        auto property = [this, depth] (const SordNode*, const SordNode* object)
        { return node (object, depth + 1, false); };
        return mDocument.forEachStatement (value, nullptr, property);
    }

    /** read_list_value: one cell after another, each a level deeper; a cell without a first or
        a rest ends the list. */
    bool list (const SordNode* cell, int depth, bool inSequence)
    {
        if (cell == nullptr)
            return fail ("an atom list refers to a value that is missing"); // sord would take it for any node

        if (! withinBounds (depth))
            return false;

        const auto first = mDocument.get (cell, (juce::String (lv2RdfPrefix) + "first").toRawUTF8());
        const auto rest = mDocument.get (cell, (juce::String (lv2RdfPrefix) + "rest").toRawUTF8());

        return first.node == nullptr || rest.node == nullptr
               || (node (first.node, depth + 1, inSequence) && list (rest.node, depth + 1, inSequence));
    }

    const SordDocument& mDocument;
    juce::String mProblem;
    int mVisits = 0;
};

/** What the stand-in plug-in was given, and the numbers it knows the types by. */
struct StandIn
{
    UridMap& urids;
    LV2StateReading::Reading& reading;
    LV2_URID programKey = urids.map (lv2ProgramKey.c_str());
    LV2_URID stateStringKey = urids.map (lv2StateStringKey.c_str());
    LV2_URID atomString = urids.map (LV2_ATOM__String);
    LV2_URID atomInt = urids.map (LV2_ATOM__Int);
    LV2_URID atomLong = urids.map (LV2_ATOM__Long);
    LV2_URID atomFloat = urids.map (LV2_ATOM__Float);
    LV2_URID atomDouble = urids.map (LV2_ATOM__Double);
};

LV2StateReading::Retrieved retrieveFor (const StandIn& standIn, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, LV2_URID key)
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* data = retrieve (handle, key, &size, &type, &flags);
    LV2StateReading::Retrieved retrieved;

    if (data == nullptr)
        return retrieved;

    retrieved.present = true;
    retrieved.isString = type == standIn.atomString;
    retrieved.isInt = type == standIn.atomInt;
    retrieved.value.append (data, size);
    return retrieved;
}

LV2_State_Status restoreStandIn (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                                 const LV2_Feature* const*)
{
    auto& standIn = *static_cast<StandIn*> (instance);
    standIn.reading.program = retrieveFor (standIn, retrieve, handle, standIn.programKey);
    standIn.reading.stateString = retrieveFor (standIn, retrieve, handle, standIn.stateStringKey);
    return LV2_STATE_SUCCESS;
}

/** JUCE's hosting sets a control port from a port value by reading the number its type names,
    whatever the value's size. */
void checkPortValue (const char* symbol, void* userData, const void*, uint32_t size, uint32_t type)
{
    auto& standIn = *static_cast<StandIn*> (userData);
    const uint32_t read = type == standIn.atomFloat || type == standIn.atomInt ? 4 : (type == standIn.atomDouble || type == standIn.atomLong ? 8 : 0);

    if (size < read && standIn.reading.whyNotRead.isEmpty())
        standIn.reading.whyNotRead = unsafe + "its value of the port " + juce::String::fromUTF8 (symbol).quoted() + " holds " + juce::String (size)
                                     + " bytes of a " + juce::String (read) + "-byte number";
}

const void* standInExtensionData (const char* uri)
{
    static const LV2_State_Interface stateInterface { nullptr, restoreStandIn };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &stateInterface : nullptr;
}

const LV2_Descriptor standInDescriptor { "urn:orvel-host:state-stand-in", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, standInExtensionData };
} // namespace

int LV2StateReading::deepestNesting (const char* text)
{
    const auto length = std::strlen (text);
    int depth = 0, deepest = 0;

    auto skipTo = [&] (size_t from, char end)
    {
        const auto* found = static_cast<const char*> (std::memchr (text + from, end, length - from));
        return found != nullptr ? (size_t) (found - text) + 1 : length;
    };

    for (size_t i = 0; i < length;)
    {
        const char c = text[i];

        if (c == '#')
        {
            while (i < length && text[i] != '\n' && text[i] != '\r')
                ++i;
        }
        else if (c == '<')
        {
            i = skipTo (i + 1, '>');
        }
        else if (c == '"' || c == '\'')
        {
            const bool isLong = i + 2 < length && text[i + 1] == c && text[i + 2] == c;
            i += isLong ? 3 : 1;

            while (i < length)
            {
                if (text[i] == '\\')
                    i += 2;
                else if (text[i] == c && (! isLong || (i + 2 < length && text[i + 1] == c && text[i + 2] == c)))
                {
                    i += isLong ? 3 : 1;
                    break;
                }
                else
                    ++i;
            }
        }
        else
        {
            if (c == '\\') // an escape in a prefixed name
                ++i;
            else if (c == '[' || c == '(')
                deepest = juce::jmax (deepest, ++depth);
            else if (c == ']' || c == ')')
                depth = juce::jmax (0, depth - 1);

            ++i;
        }
    }

    return deepest;
}

LV2StateReading::Reading LV2StateReading::read (const char* text)
{
    Reading reading;

    if (deepestNesting (text) > deepestTurtleNesting)
    {
        reading.whyNotRead = unsafe + "its Turtle nests deeper than " + juce::String (deepestTurtleNesting) + " levels";
        return reading;
    }

    {
        const SordDocument document (text);

        if (document.getDamage().isNotEmpty())
        {
            reading.whyNotRead = "not a whole LV2 state: " + document.getDamage();
            return reading;
        }

        // lilv takes this subject as the state and dereferences it unchecked.
        const auto preset = document.get (nullptr, (juce::String (lv2RdfPrefix) + "type").toRawUTF8(), LV2_PRESETS__Preset);

        if (preset.node == nullptr)
        {
            reading.whyNotRead = "not an LV2 state: it names no preset";
            return reading;
        }

        SratomPath values (document);

        if (! values.valuesOf (preset.node))
        {
            reading.whyNotRead = unsafe + values.getProblem();
            return reading;
        }
    }

    UridMap urids;
    std::unique_ptr<LilvWorld, decltype (&lilv_world_free)> world (lilv_world_new(), lilv_world_free);
    std::unique_ptr<LilvState, decltype (&lilv_state_free)> state (lilv_state_new_from_string (world.get(), &urids.feature, text),
                                                                   lilv_state_free);

    if (state == nullptr)
    {
        reading.whyNotRead = "not an LV2 state: lilv reads none from it";
        return reading;
    }

    StandIn standIn { urids, reading };
    LilvInstance instance { &standInDescriptor, &standIn, nullptr };
    lilv_state_restore (state.get(), &instance, checkPortValue, &standIn, 0, nullptr);
    return reading;
}
} // namespace orvelhost
