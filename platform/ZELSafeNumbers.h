#pragma once

#include <juce_core/juce_core.h>

/** Whole numbers read from text or values that come from outside (saved trees, preset files),
    without the undefined behaviour of out-of-range conversions. */
namespace ZELSafeNumbers
{
/** The leading decimal integer of a text as C's atoi reads it: optional leading blanks and sign,
    then digits; 0 when there are none. Clamped to the int range instead of overflowing. */
int leadingInteger (const juce::String& text);

/** A value as an int the way juce::var converts it (texts by their leading integer, doubles
    truncated, bools 0 or 1), but clamped to the int range; fallback for a void value, a
    non-finite double or any other kind of value. */
int toInt (const juce::var& value, int fallback);
} // namespace ZELSafeNumbers
