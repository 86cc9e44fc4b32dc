#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace orvelhost
{
/** How the tool reads a text for a parameter of another vendor's LV2 plug-in. JUCE's LV2 hosting
    reads any text as a number (a word becomes 0) and an unknown label of an enumerated port as
    the port's default, so these rules decide first, and a text they refuse is an error:
    - an enumerated port takes one of its labels (exactly, or ignoring case);
    - a toggle takes On, Off, true, false, 1 or 0;
    - any other port takes a plain number (an optional sign, digits, a decimal point and an
      exponent, nothing after it) within the port's range. */
std::optional<float> otherLV2ParameterValueForText (const juce::AudioProcessorParameter& parameter,
                                                    const juce::String& text);

/** What otherLV2ParameterValueForText takes for the parameter, for the error message. */
juce::String describeOtherLV2ParameterTexts (const juce::AudioProcessorParameter& parameter);

/** True when the whole text (trimmed) is one finite number in plain or exponent notation. */
bool isPlainNumber (const juce::String& text);
} // namespace orvelhost
