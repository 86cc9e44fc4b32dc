/*
 * Converts text and juce::var values from outside to int. Digits are read into a 64-bit
 * accumulator and wider numbers are clamped, so no result leaves the int range.
 */
#include "platform/ZELSafeNumbers.h"

#include <climits>
#include <cmath>

namespace ZELSafeNumbers
{
int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    juce::int64 value = 0;

    while (! p.isEmpty() && juce::CharacterFunctions::isDigit (*p))
    {
        // Capping at INT_MAX + 1 stops long digit runs from overflowing and still lets
        // "-2147483648" negate to exactly INT_MIN. A positive 2147483648 is then clamped to
        // INT_MAX.
        value = juce::jmin ((juce::int64) INT_MAX + 1, value * 10 + (juce::int64) (*p - '0'));
        ++p;
    }

    if (negative)
        value = -value;

    return (int) juce::jlimit ((juce::int64) INT_MIN, (juce::int64) INT_MAX, value);
}

int toInt (const juce::var& value, int fallback)
{
    if (value.isString())
        return leadingInteger (value.toString());

    if (value.isInt() || value.isBool())
        return (int) value;

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) INT_MIN, (juce::int64) INT_MAX, (juce::int64) value);

    if (value.isDouble())
    {
        const double number = value;

        if (! std::isfinite (number))
            return fallback;

        // std::trunc rounds toward zero before the clamp, so -2.7 gives -2 and 1e12 gives INT_MAX.
        return (int) juce::jlimit ((double) INT_MIN, (double) INT_MAX, std::trunc (number));
    }

    return fallback;
}
} // namespace ZELSafeNumbers
