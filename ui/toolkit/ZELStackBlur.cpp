/*
 * Implements the single-channel Stack Blur: blurLines runs one separable pass over lines described
 * by a base pointer, strides and a count, and applyStackBlurBW clamps the radius and calls it
 * twice on the image's pixel data, first along rows, then along columns. Each line keeps a
 * circular stack of 2r + 1 values with three running totals: sum (the triangle-weighted total),
 * sumIn (the incoming right half) and sumOut (the outgoing left half with the centre). Sliding the
 * window one pixel along therefore costs a fixed number of additions.
 */
#include "ui/toolkit/ZELStackBlur.h"

#include <algorithm>

namespace ZELStackBlur
{
const std::array<std::uint16_t, 255> stackblur_mul {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
    454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
    482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
    437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
    497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
    446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
    329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
    505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
    399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
    268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
    451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
    385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
    332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259
};

const std::array<std::uint8_t, 255> stackblur_shr {
     9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
    17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24
};

namespace
{
// 254 is the last index of the 255-entry tables, and the stack array below is sized for it.
constexpr unsigned int minRadius = 2, maxRadius = 254;

/** One pass over count lines of length pixels each: pixel i of line j is at
    base + j * lineStep + i * step. The edge pixels repeat beyond both ends. */
void blurLines (std::uint8_t* base, int length, int count, int step, int lineStep, unsigned int radius)
{
    // Sized for the largest radius, so nothing is allocated; only the first 2 * radius + 1 slots
    // are used.
    std::array<std::uint8_t, 2 * maxRadius + 1> stack;

    const auto div = 2 * radius + 1;
    const auto last = (unsigned int) (length - 1);
    const std::uint64_t mul = stackblur_mul[radius];
    const auto shr = stackblur_shr[radius];

    for (int line = 0; line < count; ++line)
    {
        auto* const first = base + (std::ptrdiff_t) line * lineStep;
        std::uint64_t sum = 0, sumIn = 0, sumOut = 0;

        // The left half of the stack and its centre hold the first pixel repeated (weights 1 to
        // radius + 1); the right half the next radius pixels, the last one repeated past the end
        // (weights radius down to 1).
        const auto firstValue = first[0];
        std::fill (stack.begin(), stack.begin() + radius + 1, firstValue);
        // The left-half weights 1 to r + 1 add up to (r + 1)(r + 2) / 2; for r = 2 and a first
        // pixel of 10, sum starts at 10 * 6 = 60 and sumOut at 30.
        sum = (std::uint64_t) firstValue * (radius + 1) * (radius + 2) / 2;
        sumOut = (std::uint64_t) firstValue * (radius + 1);

        // A line shorter than radius + 1 pixels has fewer distinct neighbours: for length 3 and
        // radius 5, last is 2, so two pixels are read and the last of them fills the remaining
        // three slots.
        const auto distinct = std::min (radius, last);
        const auto* source = first;

        for (unsigned int i = 1; i <= distinct; ++i)
        {
            source += step;
            stack[i + radius] = *source;
            sum += (std::uint64_t) *source * (radius + 1 - i);
            sumIn += *source;
        }

        if (distinct < radius)
        {
            // Weights radius - distinct down to 1 for the repeated last pixel.
            const auto repeats = radius - distinct;
            const auto lastValue = *source;
            std::fill (stack.begin() + radius + distinct + 1, stack.begin() + 2 * radius + 1, lastValue);
            sum += (std::uint64_t) lastValue * repeats * (repeats + 1) / 2;
            sumIn += (std::uint64_t) lastValue * repeats;
        }

        // sp is the stack slot of the window's centre; xp is the index of the last pixel read into
        // the stack.
        unsigned int sp = radius;
        unsigned int xp = std::min (radius, last);
        source = first + (std::ptrdiff_t) xp * step;
        auto* destination = first;

        // Each step writes the scaled sum, then slides the window: the left half's total leaves
        // sum, the oldest slot takes the next pixel, and the new centre moves from the incoming
        // half to the outgoing one.
        for (int x = 0; x < length; ++x)
        {
            *destination = (std::uint8_t) ((sum * mul) >> shr);
            destination += step;

            sum -= sumOut;

            // The slot radius places before the centre, taken modulo div, holds the pixel leaving
            // the window; it is reused for the pixel entering.
            auto stackStart = sp + div - radius;

            if (stackStart >= div)
                stackStart -= div;

            sumOut -= stack[stackStart];

            // Past the line's end xp stays on the last pixel, so that pixel repeats as the edge
            // value.
            if (xp < last)
            {
                source += step;
                ++xp;
            }

            stack[stackStart] = *source;
            sumIn += *source;
            sum += sumIn;

            if (++sp >= div)
                sp = 0;

            sumOut += stack[sp];
            sumIn -= stack[sp];
        }
    }
}
} // namespace

void applyStackBlurBW (juce::Image& image, unsigned int radius)
{
    if (! image.isValid() || image.getFormat() != juce::Image::SingleChannel)
        return;

    // 0 and 1 become 2, and anything above 254 becomes 254, which keeps the radius a valid table
    // index.
    radius = juce::jlimit (minRadius, maxRadius, radius);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    // Rows first: pixels pixelStride apart, lines lineStride apart; the second call swaps the
    // strides to walk columns over the row-blurred values.
    blurLines (data.data, data.width, data.height, data.pixelStride, data.lineStride, radius);
    blurLines (data.data, data.height, data.width, data.lineStride, data.pixelStride, radius);
}
} // namespace ZELStackBlur
