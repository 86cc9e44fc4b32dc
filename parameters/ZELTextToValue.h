#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The common part of the value-text records: the range that parsed values are clamped to.
    Each record is a small value type, copied into a mapping's text functions; its call
    operators show a value with or without its unit, name the unit, and read typed text.
    Reading never fails: text without a leading number reads as 0, and every result lies in
    the range. */
class ZELTextToValueBase
{
public:
    explicit ZELTextToValueBase (const juce::NormalisableRange<double>& valueRange) : range (valueRange) {}

    juce::NormalisableRange<double> range;

    /** The leading number of text as JUCE reads numbers (white space, sign, digits, point,
        exponent; the rest ignored), in single precision. Text that starts with no digits,
        "nan" and "inf" among them, reads as 0; a number too large for a float reads as
        the signed infinity, which the clamp turns into a range end. */
    static float readLeadingNumber (const juce::String& text);

protected:
    /** value limited to [range start, range end]; NaN gives the start. */
    float clampToRange (float value) const;
};

/** Decibels with one decimal; at or below the threshold the value shows as minus infinity. */
class ZELTextToValue_Decibel : public ZELTextToValueBase
{
public:
    explicit ZELTextToValue_Decibel (const juce::NormalisableRange<double>& valueRange);

    juce::String operator() (float value, bool withUnit) const;
    juce::String operator() (float value) const;
    float operator() (const juce::String& text) const;

    float minusInfinityThreshold = -60.0f;
};

/** Proportions shown as whole percent. */
class ZELTextToValue_Percent : public ZELTextToValueBase
{
public:
    using ZELTextToValueBase::ZELTextToValueBase;

    juce::String operator() (float value, bool withUnit) const;
    juce::String operator() (float value) const;
    float operator() (const juce::String& text) const;
};

/** Hertz, switching to kilohertz from 1000; "k" anywhere in typed text means kilohertz. */
class ZELTextToValue_Hz : public ZELTextToValueBase
{
public:
    using ZELTextToValueBase::ZELTextToValueBase;

    juce::String operator() (float value, bool withUnit) const;
    juce::String operator() (float value) const;
    float operator() (const juce::String& text) const;
};

/** Seconds, shown as milliseconds below one second; typed numbers are milliseconds. */
class ZELTextToValue_Time : public ZELTextToValueBase
{
public:
    using ZELTextToValueBase::ZELTextToValueBase;

    juce::String operator() (float value, bool withUnit) const;
    float operator() (const juce::String& text) const;
};

/** MIDI note numbers shown as note names with middle C (60) as "C3". */
class ZELTextToValue_NoteNameToMidiNote : public ZELTextToValueBase
{
public:
    using ZELTextToValueBase::ZELTextToValueBase;

    juce::String operator() (float value, bool withUnit) const;
    juce::String operator() (float value) const;
    float operator() (const juce::String& text) const;

    /** The note a typed name stands for ("C#3", "db-1"), or nothing when the trimmed,
        upper-cased text is no note name. The note may lie outside 0..127. */
    static std::optional<int> parseNoteName (const juce::String& text);
};
