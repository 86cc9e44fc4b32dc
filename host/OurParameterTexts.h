#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvelhost
{
/** Whether one of our own parameters can read the typed text: a note parameter needs a note
    name, every other one a leading number. Checked before the text reaches the parameter. */
bool ourParameterAcceptsText (juce::AudioProcessorParameter& parameter, const juce::String& text);
} // namespace orvelhost
