/*
 * Checks and converts typed texts for the parameters of other vendors' LV2 plug-ins before JUCE's
 * hosting reads them. otherLV2ParameterValueForText tries three rules in turn: the parameter's
 * value labels, then the toggle words, then a plain number checked against a range that
 * numericRangeOf reads from the texts at the normalised ends. describeOtherLV2ParameterTexts
 * follows the same order to say which texts are taken. isPlainNumber is the common gate, both for
 * the range ends and for the typed number.
 */
#include "host/OtherParameterTexts.h"

#include <cmath>

namespace orvelhost
{
namespace
{
/** The port's range as JUCE's LV2 hosting shows it: the texts of the normalised ends. */
std::optional<juce::Range<float>> numericRangeOf (const juce::AudioProcessorParameter& parameter)
{
    // The ends are the display texts at normalised 0 and 1, so a port showing "20" and "20000"
    // gives the range 20..20000.
    const auto low = parameter.getText (0.0f, 64).trim();
    const auto high = parameter.getText (1.0f, 64).trim();

    // An end that shows a word or a unit, such as "20 Hz", fails here, so no range is known and no
    // range check is made.
    if (! isPlainNumber (low) || ! isPlainNumber (high))
        return std::nullopt;

    // min and max order the ends, so a port whose text falls as its normalised value rises still
    // gives start <= end.
    return juce::Range<float> (juce::jmin (low.getFloatValue(), high.getFloatValue()),
                               juce::jmax (low.getFloatValue(), high.getFloatValue()));
}
} // namespace

bool isPlainNumber (const juce::String& text)
{
    const auto t = text.trim();
    int i = 0;
    const int length = t.length();
    // Moves the shared index past a run of digits and returns how many digits it passed.
    auto digitsFrom = [&] { const int start = i; while (i < length && juce::CharacterFunctions::isDigit (t[i])) ++i; return i - start; };

    if (i < length && (t[i] == '-' || t[i] == '+'))
        ++i;

    int digits = digitsFrom();

    if (i < length && t[i] == '.')
    {
        ++i;
        digits += digitsFrom();
    }

    // Digits are counted on both sides of the point, so "5.", ".5" and "-1.5" pass, while "." or
    // "-" alone fails.
    if (digits == 0)
        return false;

    if (i < length && (t[i] == 'e' || t[i] == 'E'))
    {
        ++i;

        if (i < length && (t[i] == '-' || t[i] == '+'))
            ++i;

        // An exponent marker needs at least one digit: "2e" and "2e+" are refused, and "2e-3" is
        // taken.
        if (digitsFrom() == 0)
            return false;
    }

    // Any text left over fails, and so does a well-formed value that overflows, such as "1e999",
    // which reads as infinite.
    return i == length && std::isfinite (t.getDoubleValue());
}

std::optional<float> otherLV2ParameterValueForText (const juce::AudioProcessorParameter& parameter,
                                                    const juce::String& text)
{
    const auto t = text.trim();
    const auto labels = parameter.getAllValueStrings();

    if (! labels.isEmpty())
    {
        // Every label is tried exactly before any is tried ignoring case. The matched label, not
        // the typed text, is what the parameter reads, so "LOW" against a "Low" label converts as
        // "Low".
        for (const auto& exact : { true, false })
            for (const auto& label : labels)
                if (exact ? label == t : label.equalsIgnoreCase (t))
                    return parameter.getValueForText (label);

        // An enumerated port with no matching label fails here and never falls through to the
        // number rules.
        return std::nullopt;
    }

    if (parameter.isBoolean())
    {
        if (t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true") || t == "1")
            return 1.0f;

        if (t.equalsIgnoreCase ("off") || t.equalsIgnoreCase ("false") || t == "0")
            return 0.0f;

        return std::nullopt;
    }

    if (! isPlainNumber (t))
        return std::nullopt;

    // With no known range, any plain number passes this step and only the clamp below bounds the
    // result.
    if (const auto range = numericRangeOf (parameter))
    {
        const auto value = t.getFloatValue();

        if (value < range->getStart() || value > range->getEnd())
            return std::nullopt;
    }

    return juce::jlimit (0.0f, 1.0f, parameter.getValueForText (t));
}

juce::String describeOtherLV2ParameterTexts (const juce::AudioProcessorParameter& parameter)
{
    const auto labels = parameter.getAllValueStrings();

    if (! labels.isEmpty())
        return "one of: " + labels.joinIntoString (", ");

    if (parameter.isBoolean())
        return "On or Off";

    // The message repeats the end texts unchanged, in normalised order rather than numeric order.
    if (const auto range = numericRangeOf (parameter))
        return "a number from " + parameter.getText (0.0f, 64).trim() + " to " + parameter.getText (1.0f, 64).trim();

    return "a number";
}
} // namespace orvelhost
