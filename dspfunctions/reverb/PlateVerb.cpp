/*
 * Implements the C-linkage plate reverb. Each line holds a power-of-two slot count sized from its
 * length at 29761 Hz. The exported wrappers and the network share unchecked all-pass, delay and
 * one-pole steps, and two output sums read taps inside the tank. PlateVerb_create allocates the
 * handle and initialize sizes the twelve lines from lineLayout. PlateVerb_process then pushes one
 * sample through four input diffusers and two cross-fed tank halves, all at one 16-bit counter,
 * which it advances last. The output getters read at the advanced counter, so they follow process.
 * Process and the getters check every line for storage first.
 */
#include "dspfunctions/reverb/PlateVerb.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double designRate = 29761.0;
// Above about 438 kHz the longest lines would need more than 65536 slots.
constexpr double maximumRate = 384000.0;
constexpr unsigned int tapCount = 4;

/** A count of samples at 29761 Hz at the given rate. */
int scaledLength (int samplesAtDesignRate, double rate)
{
    // For example, 4453 at 48000 Hz gives 4453 / 29761 · 48000 ≈ 7182.02, which ceil raises to
    // 7183.
    return (int) std::ceil (((double) samplesAtDesignRate / designRate) * rate);
}

uint16_t tapOffset (const DelayBuffer& line, int delay)
{
    // Adding mask + 1 - d to the write position lands d slots behind it, modulo the slot count.
    // With 8192 slots and d = 7183 the offset is 1009, so at t = 7183 the read is slot 8192 & 8191
    // = 0, which was written at t = 0.
    return (uint16_t) ((unsigned int) line.mask + 1u - (unsigned int) delay);
}

bool hasStorage (const DelayBuffer* line)
{
    return line != nullptr && line->buffer != nullptr;
}

// The unchecked steps of the network; PlateVerb_process checks every line once per call.
inline double& slot (const DelayBuffer& line, uint32_t t)
{
    // t plus a tap offset can pass 16 bits; the AND brings the index below the slot count.
    return line.buffer[t & line.mask];
}

inline double readTap (const DelayBuffer& line, unsigned int tap, uint32_t t)
{
    return slot (line, t + line.taps[tap]);
}

inline double allPass (DelayBuffer& line, uint32_t t, double gain, double x)
{
    // The read happens before slot t is overwritten, so m is the value stored one line length
    // earlier.
    const double m = readTap (line, 0, t);
    const double v = x - gain * m;
    slot (line, t) = v;
    return gain * v + m;
}

inline double delayLine (DelayBuffer& line, uint32_t t, double x)
{
    // The write comes before the read, so a line of length 0 (one slot, offset 1, mask 0) returns
    // its own input.
    slot (line, t) = x;
    return readTap (line, 0, t);
}

inline double lowPass (double& state, double coefficient, double x)
{
    // A coefficient of 1 passes x and 0 holds the state. With 0.95, a step from 0 to 1 gives 0.95,
    // then 0.9975.
    state = state + coefficient * (x - state);
    return state;
}

/** The twelve lines, in the order initialize sizes them, with their lengths and output taps at
    29761 Hz (0: no tap). */
struct LineLayout
{
    DelayBuffer PlateVerb::*line;
    int length;
    int taps[3];
};

// Member pointers let one loop size, check and free every line. Entry k of taps becomes line tap k
// + 1, because tap 0 is the line's own length.
constexpr LineLayout lineLayout[] = {
    { &PlateVerb::inputDiffuser1, 142, { 0, 0, 0 } },
    { &PlateVerb::inputDiffuser2, 107, { 0, 0, 0 } },
    { &PlateVerb::inputDiffuser3, 379, { 0, 0, 0 } },
    { &PlateVerb::inputDiffuser4, 277, { 0, 0, 0 } },
    { &PlateVerb::tank1AllPass1, 672, { 0, 0, 0 } },
    { &PlateVerb::tank1Delay1, 4453, { 353, 3627, 1990 } },
    { &PlateVerb::tank1AllPass2, 1800, { 187, 1228, 0 } },
    { &PlateVerb::tank1Delay2, 3720, { 1066, 2673, 0 } },
    { &PlateVerb::tank2AllPass1, 908, { 0, 0, 0 } },
    { &PlateVerb::tank2Delay1, 4217, { 266, 2974, 2111 } },
    { &PlateVerb::tank2AllPass2, 2656, { 335, 1913, 0 } },
    { &PlateVerb::tank2Delay2, 3163, { 121, 1996, 0 } },
};

bool allLinesReady (const PlateVerb* verb)
{
    for (const auto& layout : lineLayout)
        if (! hasStorage (&(verb->*layout.line)))
            return false;
    return true;
}

void deleteLines (PlateVerb* verb)
{
    // free on a null pointer does nothing, so a handle whose sizing stopped partway is released by
    // the same loop.
    for (const auto& layout : lineLayout)
        DelayBuffer_delete (&(verb->*layout.line));
}
/** One term of an output: a line's tap read at the counter, added or subtracted. Reads from
    the all-pass lines give their stored internal value, not the all-pass output. */
struct OutputTerm
{
    DelayBuffer PlateVerb::*line;
    unsigned int tap;
    bool subtract;
};

// The right output uses the same taps and signs with tank1 and tank2 swapped.
constexpr OutputTerm leftOutput[] = {
    { &PlateVerb::tank2Delay1, 1, false },
    { &PlateVerb::tank2Delay1, 2, false },
    { &PlateVerb::tank2AllPass2, 2, true },
    { &PlateVerb::tank2Delay2, 2, false },
    { &PlateVerb::tank1Delay1, 3, true },
    { &PlateVerb::tank1AllPass2, 1, true },
    { &PlateVerb::tank1Delay2, 1, false },
};

constexpr OutputTerm rightOutput[] = {
    { &PlateVerb::tank1Delay1, 1, false },
    { &PlateVerb::tank1Delay1, 2, false },
    { &PlateVerb::tank1AllPass2, 2, true },
    { &PlateVerb::tank1Delay2, 2, false },
    { &PlateVerb::tank2Delay1, 3, true },
    { &PlateVerb::tank2AllPass2, 1, true },
    { &PlateVerb::tank2Delay2, 1, false },
};

/** The terms summed in their order, from the first term (no output gain). */
template <std::size_t N>
double outputSum (const PlateVerb& h, const OutputTerm (&terms)[N])
{
    // The counter has already been advanced by process, so every tap is measured from the next
    // write position.
    const uint32_t t = h.time;
    double y = readTap (h.*terms[0].line, terms[0].tap, t);
    for (std::size_t k = 1; k < N; ++k)
    {
        const double v = readTap (h.*terms[k].line, terms[k].tap, t);
        y = terms[k].subtract ? y - v : y + v;
    }
    return y;
}
} // namespace

extern "C"
{
double clamp (double value, double min, double max)
{
    if (value < min)
        return min;
    if (max < value)
        return max;
    return value;
}

void DelayBuffer_init (DelayBuffer* line, int length)
{
    if (line == nullptr)
        return;
    // The record is cleared first, so a rejected length or a failed malloc leaves null storage,
    // mask 0 and taps 0, which hasStorage reports.
    std::memset (line, 0, sizeof (DelayBuffer));
    if (length < 0 || length > 65535)
        return;

    // The loop finds the smallest power of two above the length: 7183 gives 8192, and 65535 gives
    // 65536, whose mask 65535 still fits 16 bits.
    unsigned int count = 1;
    while (count <= (unsigned int) length)
        count <<= 1;
    auto* storage = static_cast<double*> (std::malloc (count * sizeof (double)));
    if (storage == nullptr)
        return;
    std::memset (storage, 0, count * sizeof (double));
    line->buffer = storage;
    line->mask = (uint16_t) (count - 1);
    // tapOffset reads the mask, so tap 0 is set only after the mask.
    line->taps[0] = tapOffset (*line, length);
}

void DelayBuffer_delete (DelayBuffer* line)
{
    if (line == nullptr)
        return;
    std::free (line->buffer);
    line->buffer = nullptr;
}

void DelayBuffer_setDelay (DelayBuffer* line, unsigned int tap, int delay)
{
    if (line != nullptr && tap < tapCount)
        line->taps[tap] = tapOffset (*line, delay);
}

void DelayBuffer_write (DelayBuffer* line, int time, double value)
{
    if (hasStorage (line))
        slot (*line, (uint32_t) time) = value;
}

double DelayBuffer_read (DelayBuffer* line, unsigned int tap, int time)
{
    if (! hasStorage (line) || tap >= tapCount)
        return 0.0;
    return readTap (*line, tap, (uint32_t) time);
}

double DelayBuffer_process (DelayBuffer* line, int time, double input)
{
    return hasStorage (line) ? delayLine (*line, (uint32_t) time, input) : 0.0;
}

double AllPassFilter_process (DelayBuffer* line, int time, double gain, double input)
{
    return hasStorage (line) ? allPass (*line, (uint32_t) time, gain, input) : 0.0;
}

double LowPassFilter_process (double* state, double coefficient, double input)
{
    if (state == nullptr)
        return 0.0;
    return lowPass (*state, coefficient, input);
}

void initialize (PlateVerb* verb, double sampleRate)
{
    if (verb == nullptr)
        return;
    // Zeroing starts the counter and both damping states at 0 before the lines are sized.
    std::memset (verb, 0, sizeof (PlateVerb));

    verb->inputDiffusion1 = 0.75;
    verb->inputDiffusion2 = 0.625;
    verb->decayDiffusion = 0.7;
    verb->damping = 0.95;
    verb->decay = 0.75;
    verb->decayDiffusion2 = 0.5;

    // A NaN or non-positive rate would reach ceil and an int conversion: no line gets storage.
    if (! (sampleRate > 0.0))
        return;
    // The cap keeps the longest line within 16 bits: 4453 at 384000 Hz needs ceil(57456.2) = 57457
    // samples, which is still 65536 slots.
    const double rate = sampleRate < maximumRate ? sampleRate : maximumRate;
    verb->sampleRate = rate;

    for (const auto& layout : lineLayout)
    {
        DelayBuffer& line = verb->*layout.line;
        DelayBuffer_init (&line, scaledLength (layout.length, rate));
        // The output taps are set after DelayBuffer_init, which supplies the mask they depend on.
        for (unsigned int k = 0; k < 3; ++k)
            if (layout.taps[k] > 0)
                line.taps[k + 1] = tapOffset (line, scaledLength (layout.taps[k], rate));
    }
}

PlateVerb* PlateVerb_create (double sampleRate)
{
    if (! (sampleRate > 0.0))
        return nullptr;
    auto* verb = static_cast<PlateVerb*> (std::malloc (sizeof (PlateVerb)));
    if (verb == nullptr)
        return nullptr;
    initialize (verb, sampleRate);
    // A failed line malloc leaves that line without storage. Deleting the partly built handle
    // frees the lines that did get storage.
    if (! allLinesReady (verb))
    {
        PlateVerb_delete (verb);
        return nullptr;
    }
    return verb;
}

void PlateVerb_delete (PlateVerb* verb)
{
    if (verb == nullptr)
        return;
    deleteLines (verb);
    std::free (verb);
}

void PlateVerb_setInputDiffusion1 (PlateVerb* verb, double value)
{
    if (verb != nullptr)
        verb->inputDiffusion1 = value;
}

void PlateVerb_setInputDiffusion2 (PlateVerb* verb, double value)
{
    if (verb != nullptr)
        verb->inputDiffusion2 = value;
}

void PlateVerb_setDecayDiffusion (PlateVerb* verb, double value)
{
    if (verb != nullptr)
        verb->decayDiffusion = value;
}

void PlateVerb_setDamping (PlateVerb* verb, double value)
{
    if (verb != nullptr)
        verb->damping = value;
}

void PlateVerb_setDecay (PlateVerb* verb, double value)
{
    if (verb == nullptr)
        return;
    verb->decay = value;
    // For example, decay 0.3 gives 0.45, decay 0.75 gives 0.9 clamped to 0.5, and decay 0 gives
    // 0.25.
    verb->decayDiffusion2 = clamp (value + 0.15, 0.25, 0.5);
}

void PlateVerb_process (PlateVerb* verb, double input)
{
    if (verb == nullptr || ! allLinesReady (verb))
        return;
    PlateVerb& h = *verb;
    // Every line uses this one counter value for the sample, and each tap 0 reads its line's
    // length behind it.
    const uint32_t t = h.time;

    double x = allPass (h.inputDiffuser1, t, h.inputDiffusion1, input);
    x = allPass (h.inputDiffuser2, t, h.inputDiffusion1, x);
    x = allPass (h.inputDiffuser3, t, h.inputDiffusion2, x);
    const double d = allPass (h.inputDiffuser4, t, h.inputDiffusion2, x);

    // First half of the tank; the second half's last line is read before it is written below.
    double a = h.decay * readTap (h.tank2Delay2, 0, t) + d;
    // The first all-pass of each half uses the negated decay diffusion; the second uses
    // decayDiffusion2.
    a = allPass (h.tank1AllPass1, t, -h.decayDiffusion, a);
    a = delayLine (h.tank1Delay1, t, a);
    a = lowPass (h.tank1Damping, h.damping, a);
    a = h.decay * a;
    a = allPass (h.tank1AllPass2, t, h.decayDiffusion2, a);
    // c, the delayed end of the first half, feeds the second half with no further delay.
    const double c = delayLine (h.tank1Delay2, t, a);

    // Second half, fed by the end of the first in the same sample.
    double b = h.decay * c + d;
    b = allPass (h.tank2AllPass1, t, -h.decayDiffusion, b);
    b = delayLine (h.tank2Delay1, t, b);
    b = lowPass (h.tank2Damping, h.damping, b);
    b = h.decay * b;
    b = allPass (h.tank2AllPass2, t, h.decayDiffusion2, b);
    // This line is only written here; its output was taken at the top of the call, which closes
    // the loop through its full delay.
    slot (h.tank2Delay2, t) = b;

    // The advanced counter is the next write position, and the getters read relative to it.
    h.time = (uint16_t) (t + 1u);
}

double PlateVerb_getLeft (PlateVerb* verb)
{
    // The check runs on every call, so a handle initialized with an unusable rate outputs 0.
    return verb != nullptr && allLinesReady (verb) ? outputSum (*verb, leftOutput) : 0.0;
}

double PlateVerb_getRight (PlateVerb* verb)
{
    return verb != nullptr && allLinesReady (verb) ? outputSum (*verb, rightOutput) : 0.0;
}
}
