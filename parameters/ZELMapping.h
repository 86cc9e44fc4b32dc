#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

/** One way of reading a parameter's normalised value in real units: a named range with its
    curve and default, and the functions that show and parse values in that range. A plain
    value: copies are independent (the functions are cloned with what they captured). */
struct Mapping
{
    juce::Identifier name;
    float start = 0.0f;
    float end = 1.0f;
    float interval = 0.0f;
    float skew = 1.0f;          // as the controls see it; the frequency mappings hold their curve constant
    float defaultValue = 0.0f;
    juce::NormalisableRange<double> range;
    std::function<juce::String (float value, bool withUnit)> valueToText;
    std::function<juce::String (float value)> unitName;
    std::function<float (const juce::String& text)> textToValue;

    /** How a host that shows plain numbers (an LV2 control port) shows the value: in the unit the
        editor shows it in. */
    struct HostUnit
    {
        const char* lv2Unit = nullptr; // a unit of the LV2 units extension ("db", "pc", "hz"), or none
        float scale = 1.0f; // from the mapped value to the shown one (a ratio shown in per cent: 100)
        bool logarithmic = false; // the mapping's curve is logarithmic
    };

    HostUnit hostUnit;
};
