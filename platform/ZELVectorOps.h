#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The few vector operations the audio code takes from the platform's vector library (clear,
    add, multiply, scale), as thin inline calls over JUCE's vector routines. Counts are in
    elements; in-place use (destination equal to a source) is allowed. */
namespace ZELVectorOps
{
/** dest[i] = 0 */
inline void clear (float* dest, int count) noexcept
{
    juce::FloatVectorOperations::clear (dest, count);
}

/** dest[i] = a[i] + b[i] */
inline void add (const float* a, const float* b, float* dest, int count) noexcept
{
    juce::FloatVectorOperations::add (dest, a, b, count);
}

/** dest[i] = a[i] * b[i] */
inline void multiply (const float* a, const float* b, float* dest, int count) noexcept
{
    juce::FloatVectorOperations::multiply (dest, a, b, count);
}

/** dest[i] = source[i] * scalar */
inline void scale (const float* source, float scalar, float* dest, int count) noexcept
{
    juce::FloatVectorOperations::multiply (dest, source, scalar, count);
}
} // namespace ZELVectorOps
