#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvelhost
{
/** Whether one of our own parameters can read the typed text: a parameter in its note mapping
    needs a note name inside its range ("C#3", "Db-1"), every other one a leading number.
    Checked before the text reaches the parameter, which would read anything else as a
    fallback value. */
bool ourParameterAcceptsText (juce::AudioProcessorParameter& parameter, const juce::String& text);
} // namespace orvelhost
