// Included by the build's copy of JUCE's LV2 client.
//
// JUCE's LV2 client names every parameter by an IRI made from its id (escaped for a URL, then
// for Turtle), twice for every instance (the parameters' storage and their ports): about a
// fifth of the instructions an instance cost to make. The parameters are the same for every
// instance of the process: each IRI is made once.
#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <string>
#include <unordered_map>

/** The IRIs of the parameters' ids, made once in the process.

    Threads: any thread but the audio thread (it takes a lock; instances are made and their
    manifests written off it). */
class LV2ParameterIris
{
public:
    /** The IRI of a parameter id: made by make the first time the id is asked for. */
    template <typename Make>
    static juce::String get (const juce::String& parameterId, Make&& make)
    {
        // By the id's bytes: the ids share a long prefix, which juce::String's comparison walks
        // character by character.
        static std::mutex lock;
        static std::unordered_map<std::string, juce::String> iris;

        const std::string key (parameterId.toRawUTF8(), parameterId.getNumBytesAsUTF8());
        const std::lock_guard<std::mutex> guard (lock);

        if (const auto found = iris.find (key); found != iris.end())
            return found->second;

        return iris.emplace (key, make()).first->second;
    }
};
