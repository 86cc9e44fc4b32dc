#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

/** The published Stack Blur on single-channel (8-bit) images: a horizontal pass over every row,
    then a vertical pass over every column, in place, each pixel the triangle-weighted mean of
    its neighbours within the radius. The cost per pixel does not depend on the radius. */
namespace ZELStackBlur
{
/** The standard tables: for radius r, (sum * stackblur_mul[r]) >> stackblur_shr[r] divides a
    weighted sum by (r + 1)^2. */
extern const std::array<std::uint16_t, 255> stackblur_mul;
extern const std::array<std::uint8_t, 255> stackblur_shr;

/** Blurs a single-channel image in place. The radius is held within 2..254 (0 and 1 blur like
    2); an empty image, or one that is not single-channel, is left as it is. Allocates nothing. */
void applyStackBlurBW (juce::Image& image, unsigned int radius);
} // namespace ZELStackBlur
