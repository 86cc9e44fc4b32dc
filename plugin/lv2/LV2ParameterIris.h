// Included by the build's copy of JUCE's LV2 client.
//
// JUCE's LV2 client names every parameter by an IRI made from its id (escaped for a URL, then
// for Turtle), twice for every instance (the parameters' storage and their ports): about a
// fifth of the instructions an instance cost to make. The parameters are the same for every
// instance of the process: each IRI is made once, and so is the URI that every instance asks
// the host to map for each parameter.
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <string>
#include <unordered_map>

/** The IRIs of the parameters' ids and the URIs hosts map them by, made once in the process.

    Threads: any thread but the audio thread (it takes a lock; instances are made and their
    manifests written off it). */
class LV2ParameterIris
{
public:
    /** The IRI of a parameter id: made by make the first time the id is asked for. */
    template <typename Make>
    static juce::String get (const juce::String& parameterId, Make&& make)
    {
        return memo<juce::String>().get (parameterId, make);
    }

    /** The URI of a parameter id that hosts map (the plug-in's URI, a colon and the IRI): made by
        make the first time the id is asked for, and kept for the life of the process. */
    template <typename Make>
    static const char* getUri (const juce::String& parameterId, Make&& make)
    {
        return memo<std::string>().get (parameterId, [&make] { return make().toStdString(); }).c_str();
    }

private:
    template <typename Value>
    struct Memo
    {
        /** A reference that stays valid: entries are never removed, and the map's nodes do not
            move when it grows. */
        template <typename Make>
        const Value& get (const juce::String& parameterId, Make&& make)
        {
            // By the id's bytes: the ids share a long prefix, which juce::String's comparison
            // walks character by character.
            const std::string key (parameterId.toRawUTF8(), parameterId.getNumBytesAsUTF8());
            const std::lock_guard<std::mutex> guard (lock);

            if (const auto found = values.find (key); found != values.end())
                return found->second;

            return values.emplace (key, make()).first->second;
        }

        std::mutex lock;
        std::unordered_map<std::string, Value> values;
    };

    /** One memo a kind of value for the whole process, whichever call site asks. */
    template <typename Value>
    static Memo<Value>& memo()
    {
        static Memo<Value> values;
        return values;
    }
};
