#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <mutex>
#include <utility>
#include <vector>

/** The text of a channel layout (juce::AudioChannelSet::getSpeakerArrangementAsString), made once
    in the process for each layout. JUCE's AudioProcessor keeps its main buses' texts, made again
    whenever a processor is built or its buses change (a JUCE patch calls this instead): every
    instance builds several processors (its own and the graph's), all of the same few layouts.
    Any thread may call it; the processors call it where they are built and prepared. */
namespace ZELSpeakerArrangementTexts
{
inline juce::String of (const juce::AudioChannelSet& layout)
{
    // Freed with the library's other statics, so nothing outlives its unloading.
    static std::mutex lock;
    static std::vector<std::pair<juce::AudioChannelSet, juce::String>> known;

    const std::lock_guard<std::mutex> guard (lock);

    for (const auto& [set, text] : known)
        if (set == layout)
            return text;

    known.emplace_back (layout, layout.getSpeakerArrangementAsString());
    return known.back().second;
}
} // namespace ZELSpeakerArrangementTexts
