/*
 * Two delay lines. Delay runs each block through a whole-sample line at its active length. When
 * SetType asks for another length, it fades to the dry signal times dry, holds, then fades back;
 * each stretch may span several blocks. VarDelay keeps a power-of-two ring buffer and a
 * fixed-point read position whose low shift bits are the fraction. It moves that position by one
 * integer step per sample towards the target and reads through a first-order allpass.
 */
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/AudioSynthShared.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace zdsp
{
using namespace synthdetail;

//==============================================================================================
// Delay

namespace
{
enum DelayState
{
    idle = 0,
    fadingOut = 1,
    holding = 2,
    fadingIn = 3
};
} // namespace

Delay::Delay (int requestedSize, float fs, float dryGain)
    : writePosition (0), active (0), requested (0), target (0), state (idle), remaining (0), gain (1.0f), dry (dryGain)
{
    size = std::max (requestedSize, 1);
    buffer = new (std::nothrow) float[(std::size_t) size]();
    if (buffer == nullptr)
        size = 0; // every request then limits to 0: a pass-through
    // Example: fs 48000 gives 960 samples per fade, so fadeStep is 1/960 and gain goes from 1 to
    // about 0 over one fade.
    fadeLength = (int) std::max<int64_t> (1, saturate ((double) fs * 0.02, 0, INT32_MAX)); // 20 ms
    fadeStep = 1.0f / (float) fadeLength;
}

Delay::~Delay()
{
    delete[] buffer;
}

void Delay::SetType (int delay)
{
    requested = std::max (0, std::min (delay, size));
}

void Delay::Update (float* in, float* out, int n)
{
    assert (in != out || n <= 0);
    if (n <= 0 || in == nullptr || out == nullptr)
        return;
    // The whole block goes through the line at the old active length first; the stretches below
    // only mix dry input into what out already holds.
    BlkDsp::delay (out, in, n, buffer, writePosition, active);
    if (requested == active && state == idle)
        return;

    // Fade to the dry signal, hold it until the line of the new length holds valid samples,
    // fade back; each stretch may end inside this block or in a later one.
    auto crossfade = [this] (float* o, const float* x, int count, float step)
    {
        for (int i = 0; i < count; ++i)
        {
            gain += step;
            o[i] = gain * o[i] + (1.0f - gain) * dry * x[i];
        }
    };
    int left = n;
    for (;;)
    {
        if (state == idle)
        {
            // target is latched only here, so a request made during a change waits until the
            // fade-in ends and a later Update finds requested != active.
            target = requested;
            remaining = fadeLength;
            gain = 1.0f;
            state = fadingOut;
        }
        const int count = std::min (remaining, left);
        const bool endsHere = remaining <= left;
        if (state == fadingOut)
            crossfade (out, in, count, -fadeStep);
        else if (state == holding)
            for (int i = 0; i < count; ++i)
                out[i] = dry * in[i];
        else
            crossfade (out, in, count, fadeStep);
        out += count;
        in += count;
        left -= count;
        if (! endsHere)
        {
            remaining -= count;
            return;
        }
        if (state == fadingOut)
        {
            active = target;
            // The rest of this block already went through the line at the old length, so the hold
            // covers those left samples plus target samples at the new one.
            remaining = target + left;
            state = holding;
        }
        else if (state == holding)
        {
            remaining = fadeLength;
            state = fadingIn;
        }
        else
        {
            state = idle; // the rest of the block keeps the delayed signal
            return;
        }
    }
}

//==============================================================================================
// VarDelay

VarDelay::VarDelay (float maxdelay)
    : writeIndex (0), y (0.0f), guardIndex (0)
{
    maxDelay = maxdelay >= 1.0f ? maxdelay : 1.0f;
    // Delays beyond 2^30 samples count as an allocation failure.
    const double samples = std::ceil ((double) maxDelay);
    int64_t size = 1;
    shift = 31;
    // Finds the smallest power of two above ceil(maxDelay) and leaves shift = 31 - log2(size)
    // fraction bits, so any position below size samples fits in 31 bits; maxdelay 100 gives size
    // 128 and shift 24.
    while ((double) size <= samples && size <= (int64_t (1) << 30))
    {
        size *= 2;
        --shift;
    }
    buffer = size <= (int64_t (1) << 30) ? new (std::nothrow) float[(std::size_t) size]() : nullptr;
    if (buffer == nullptr)
    {
        // With two samples and maxDelay 0, wanted is always -0.3, so every request becomes the
        // interpolator's own 0.3 samples.
        size = 2;
        shift = 30;
        buffer = new float[2]();
        maxDelay = 0.0f;
    }
    mask = (int32_t) (size - 1);
    fractionMask = (int32_t) ((int64_t (1) << shift) - 1);
    fractionScale = std::ldexp (1.0f, -shift);
    positionScale = std::ldexp (1.0f, shift);
    position = 0;
    makeGuardTable (guard);
}

VarDelay::~VarDelay()
{
    delete[] buffer;
}

void VarDelay::Update (float* in, float* out, int n, float c, float delay)
{
    const float* pair = takeGuardPair (guard, guardIndex);
    if (n <= 0 || in == nullptr || out == nullptr)
        return;
    // The interpolator adds 0.3 samples of its own.
    const float wanted = clampTo (delay, 0.0f, maxDelay) - 0.3f;
    const int64_t targetPosition = (int64_t) ((double) std::max (wanted, 0.0f) * (double) positionScale);
    const int32_t step = (int32_t) integerStep (targetPosition, position, smoothing (c, n), n);

    for (int k = 0; k < n; ++k)
    {
        // The input is stored before the read, so an integer delay of 0 reads the sample just
        // written, and in[k] is read before out[k] is written.
        buffer[writeIndex] = in[k];
        position += step;
        const int32_t i = (writeIndex - (position >> shift)) & mask;
        const float f = (float) (position & fractionMask) * fractionScale;
        // At f = 0, a = 0.539, close to (1 - 0.3)/(1 + 0.3); at f = 1, a = -0.129, close to (1 -
        // 1.3)/(1 + 1.3).
        const float a = (0.369f * f - 1.037f) * f + 0.539f; // allpass for a delay of 0.3 + f
        // y[n] = a (x[n] - y[n-1]) + x[n-1], with x the sample at the read index.
        y = (buffer[i] - y) * a + buffer[(i - 1) & mask] + pair[k & 1];
        out[k] = y;
        writeIndex = (writeIndex + 1) & mask;
    }
}
} // namespace zdsp
