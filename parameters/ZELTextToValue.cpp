/*
 * Turns parameter values into display text, and text the user types back into values, with one
 * class per unit: decibels, per cent, hertz, seconds and MIDI note names. Each class offers three
 * call forms on the same object: value to text with or without the unit, value to unit name, and
 * text to value. Parsing starts with readLeadingNumber, which takes only the number at the front
 * of the text, and ends with clampToRange, which holds the result to the range the object was
 * built with.
 */
#include "parameters/ZELTextToValue.h"
#include "constants/ZELNoteVocabulary.h"
#include "constants/ZELSpecialCharacters.h"

#include <cmath>
#include <limits>

namespace
{
// Whole numbers are rounded half away from zero first, then written as JUCE writes a double
// without decimals ("160", a negative zero as "-0").
juce::String wholeNumber (float value)
{
    return juce::String ((double) std::round (value));
}

juce::String decimals (float value, int places)
{
    return juce::String ((double) value, places);
}
} // namespace

//==============================================================================
float ZELTextToValueBase::readLeadingNumber (const juce::String& text)
{
    // JUCE reads "nan" and "inf" as non-finite numbers, which a clamp would let through (NaN)
    // or turn into a range end; to the user they are letters, so they read as 0.
    auto start = text.getCharPointer().findEndOfWhitespace();

    // The sign is skipped only to test what follows it; getDoubleValue below still reads the sign.
    if (*start == '-' || *start == '+')
        ++start;

    const bool startsWithDigits = start.isDigit() || (*start == '.' && juce::CharacterFunctions::isDigit (start[1]));

    if (! startsWithDigits)
        return 0.0f;

    // This reads only the leading number, so "12 dB" gives 12.
    const auto number = text.getDoubleValue();

    if (std::isnan (number))
        return 0.0f;

    // Beyond the float range a narrowing conversion is undefined; such a number is simply huge.
    if (std::abs (number) > (double) std::numeric_limits<float>::max())
        return number > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

    return (float) number;
}

float ZELTextToValueBase::clampToRange (float value) const
{
    const auto start = (float) range.start;
    const auto end = (float) range.end;

    // The test is negated so that NaN, which fails every comparison, also becomes the start;
    // -infinity becomes the start too, and +infinity becomes the end.
    if (! (value >= start))
        return start;

    return value > end ? end : value;
}

//==============================================================================
ZELTextToValue_Decibel::ZELTextToValue_Decibel (const juce::NormalisableRange<double>& valueRange)
    : ZELTextToValueBase (valueRange)
{
    // Only a range that reaches -24 dB or below gets a minus-infinity display; for -60 to 12 the
    // threshold is -60, so the minimum shows as minus infinity.
    if (range.start <= -24.0)
        minusInfinityThreshold = (float) std::trunc (range.start);
}

juce::String ZELTextToValue_Decibel::operator() (float value, bool withUnit) const
{
    if (value <= minusInfinityThreshold)
        return "-" + ZELSpecialCharacters::InfinitySymbol + (withUnit ? " dB" : "");

    auto text = decimals (value, 1);

    // A small negative value such as -0.04 rounds to "-0.0", which is shown without its sign.
    if (text == "-0.0")
        text = "0.0";

    return withUnit ? text + " dB" : text;
}

juce::String ZELTextToValue_Decibel::operator() (float) const
{
    return "Decibels";
}

float ZELTextToValue_Decibel::operator() (const juce::String& text) const
{
    // The minimum shows as minus infinity, so that text reads back as the minimum.
    if (text.trimStart().startsWith ("-" + ZELSpecialCharacters::InfinitySymbol))
        return (float) range.start;

    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String ZELTextToValue_Percent::operator() (float value, bool withUnit) const
{
    // Values are fractions, so 0.25 shows as "25%" and -1 shows as "-100%".
    const auto text = wholeNumber (value * 100.0f);
    return withUnit ? text + "%" : text;
}

juce::String ZELTextToValue_Percent::operator() (float) const
{
    return "Percent";
}

float ZELTextToValue_Percent::operator() (const juce::String& text) const
{
    // Typed numbers are per cent, so "25" reads as 0.25 before clamping.
    return clampToRange (readLeadingNumber (text) / 100.0f);
}

//==============================================================================
juce::String ZELTextToValue_Hz::operator() (float value, bool withUnit) const
{
    // Denormals and a zero of either sign become plain 0, so the display never shows a signed
    // zero.
    if (std::abs (value) <= std::numeric_limits<float>::min())
        value = 0.0f;

    const auto magnitude = std::abs (value);
    juce::String number;
    const char* unit = " Hz";

    // Below 1000 Hz the display keeps three significant figures: 5 shows as "5.00 Hz", 50 as "50.0
    // Hz" and 160 as "160 Hz".
    if (magnitude < 10.0f)
        number = decimals (value, 2);
    else if (magnitude < 100.0f)
        number = decimals (value, 1);
    else if (magnitude < 1000.0f)
        number = wholeNumber (value);
    else
    {
        // For example, 2500 shows as "2.50 kHz" and 20000 as "20.0 kHz".
        number = decimals (value / 1000.0f, magnitude < 10000.0f ? 2 : 1);
        unit = " kHz";
    }

    return withUnit ? number + unit : number;
}

juce::String ZELTextToValue_Hz::operator() (float value) const
{
    return value < 1000.0f ? "Hertz" : "KiloHertz";
}

float ZELTextToValue_Hz::operator() (const juce::String& text) const
{
    // A k or K anywhere in the text means kilohertz, so "2.5 kHz" reads as 2500.
    if (text.containsAnyOf ("kK"))
        return clampToRange (readLeadingNumber (text.removeCharacters ("kK")) * 1000.0f);

    return clampToRange (readLeadingNumber (text));
}

//==============================================================================
juce::String ZELTextToValue_Time::operator() (float value, bool withUnit) const
{
    const auto magnitude = std::abs (value);

    // Values are in seconds: 0.005 shows as "5.00 ms", 0.05 as "50.0 ms" and 0.25 as "250 ms".
    if (magnitude < 0.01f)
        return decimals (value * 1000.0f, 2) + (withUnit ? " ms" : "");

    if (magnitude < 0.1f)
        return decimals (value * 1000.0f, 1) + (withUnit ? " ms" : "");

    if (magnitude < 1.0f)
        return wholeNumber (value * 1000.0f) + (withUnit ? " ms" : "");

    // From one second up, text without a unit is always seconds with two decimals, whatever the
    // magnitude.
    if (! withUnit)
        return decimals (value, 2);

    if (magnitude < 10.0f)
        return decimals (value, 2) + " sec";

    if (magnitude < 100.0f)
        return decimals (value, 1) + " sec";

    return wholeNumber (value) + " sec";
}

float ZELTextToValue_Time::operator() (const juce::String& text) const
{
    // Typed numbers are taken as milliseconds, so "250" reads as 0.25 seconds.
    return clampToRange (readLeadingNumber (text) / 1000.0f);
}

//==============================================================================
juce::String ZELTextToValue_NoteNameToMidiNote::operator() (float value, bool) const
{
    // The test is negated so that NaN and infinities, which lround cannot represent, give empty
    // text before they reach it.
    if (! (std::abs (value) < 1.0e6f))
        return {};

    const auto note = (int) std::lround (value);

    if (note < 0 || note > 127)
        return {};

    // With middle C in octave 3, note 60 shows as C3, which matches parseNoteName.
    return juce::MidiMessage::getMidiNoteName (note, true, true, 3)
        .replace ("#", ZELSpecialCharacters::SharpSymbol)
        .replace ("b", ZELSpecialCharacters::FlatSymbol);
}

juce::String ZELTextToValue_NoteNameToMidiNote::operator() (float) const
{
    return "Midi To Hz";
}

std::optional<int> ZELTextToValue_NoteNameToMidiNote::parseNoteName (const juce::String& text)
{
    const auto upper = text.trim().toUpperCase().toStdString();
    std::smatch groups;

    if (! std::regex_search (upper, groups, ZELNoteHelpers::ZELNoteRegexPatternUppercase))
        return std::nullopt;

    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 };   // A to G
    // The first character of the letter group indexes semitones counted from A, so D gives 2.
    int note = semitones[groups[1].str()[0] - 'A'];

    if (groups[2].matched)
        note += groups[2].str() == "#" ? 1 : -1;

    // The +24 puts octave 3's C at 60, as the display writes it: "C3" gives 0 + 36 + 24 = 60, and
    // "A#3" gives 9 + 1 + 36 + 24 = 70.
    return note + 12 * std::stoi (groups[3].str()) + 24;
}

float ZELTextToValue_NoteNameToMidiNote::operator() (const juce::String& text) const
{
    // The range ends are widened to whole notes, so a fractional range still admits its outer
    // notes.
    const auto lowest = (int) std::floor (range.start);
    const auto highest = (int) std::ceil (range.end);
    const auto note = parseNoteName (text);

    // A name outside the range is not clamped to the nearest end but falls back to the start.
    if (! note.has_value() || *note < lowest || *note > highest)
        return (float) range.start;

    return clampToRange ((float) *note);
}
