#pragma once

#include "dspfunctions/ZDSPExport.h"

#include <stdint.h>

/*  A plate reverb with a figure-of-eight tank: one mono sample in per PlateVerb_process, a left
    and a right output read from taps inside the tank. All arithmetic in double; every line has a
    power-of-two slot count, so wrapping is one AND with its 16-bit mask, and the 16-bit counter
    wraps seamlessly (every slot count divides 65536).

    Plain functions with C linkage over two records. PlateVerb_*, DelayBuffer_*,
    AllPassFilter_process and LowPassFilter_process are exported by the bundle; the generic
    names clamp and initialize keep C linkage but are hidden, so the bundle never puts a bare
    clamp or initialize into a host's global symbol scope.

    Lengths and taps are counts at 29761 Hz; at a rate R each becomes ceil((N / 29761.0) R).
    The rate is capped at 384000 Hz: above about 438 kHz the longest lines need more than 65536
    slots, which the 16-bit mask, taps and counter cannot address.

    Bad input: PlateVerb_create returns null for a rate that is NaN or not positive, and when the
    handle or any line cannot be allocated (freeing what it took). initialize given such a rate
    leaves every line without storage. A handle with a line without storage processes nothing
    and outputs 0. The DelayBuffer functions do nothing (reads give 0) on a line without storage
    or a tap index outside the four. NaN input propagates through the tank (it is never used as
    an index).

    No locking: one thread uses a handle at a time; handles share nothing. */

#ifdef __cplusplus
extern "C" {
#endif

/** One delay line. A tap offset for a delay of d samples is (mask + 1 - d) modulo 65536: tap k
    at time t reads slot (t + taps[k]) AND mask; a write at time t goes to slot t AND mask. */
typedef struct DelayBuffer
{
    double* buffer;    /* slots, malloc'ed and zero-filled, or null */
    uint16_t mask;     /* slot count - 1 */
    uint16_t taps[4];  /* tap 0: the line's own delay; taps 1 to 3: output taps */
} DelayBuffer;

/** The handle: twelve lines, the two damping states, the parameters, the rate and the counter.
    Defaults after initialize: input diffusion 0.75 and 0.625, decay diffusion 0.7, damping 0.95
    (the weight of the new input in the tank low-pass; 1 means no damping), decay 0.75, decay
    diffusion 2 = 0.5. */
typedef struct PlateVerb
{
    /* the input diffusers, then the two halves of the tank, first and second */
    DelayBuffer inputDiffuser1;  /* 142 */
    DelayBuffer inputDiffuser2;  /* 107 */
    DelayBuffer inputDiffuser3;  /* 379 */
    DelayBuffer inputDiffuser4;  /* 277 */
    DelayBuffer tank1AllPass1;   /* 672 */
    DelayBuffer tank2AllPass1;   /* 908 */
    DelayBuffer tank1Delay1;     /* 4453; taps 353, 3627, 1990 */
    DelayBuffer tank2Delay1;     /* 4217; taps 266, 2974, 2111 */
    double tank1Damping;
    double tank2Damping;
    DelayBuffer tank1AllPass2;   /* 1800; taps 187, 1228 */
    DelayBuffer tank2AllPass2;   /* 2656; taps 335, 1913 */
    DelayBuffer tank1Delay2;     /* 3720; taps 1066, 2673 */
    DelayBuffer tank2Delay2;     /* 3163; taps 121, 1996 */
    double inputDiffusion1;
    double inputDiffusion2;
    double decayDiffusion;
    double damping;
    double decay;
    double decayDiffusion2;      /* clamp (decay + 0.15, 0.25, 0.5) */
    double sampleRate;           /* the capped rate; 0 after an unusable one */
    uint16_t time;
} PlateVerb;

/** min if value < min, else max if max < value, else value (NaN comes back). Hidden. */
ZDSP_HIDDEN double clamp (double value, double min, double max);

/** Clears the record; slot count = the smallest power of two strictly greater than length (1 for
    0), zero-filled; tap 0 = the line's delay. Lengths outside 0 .. 65535, or a failed malloc,
    leave the line without storage (mask and taps 0). Whatever storage the record held before is
    not freed. */
ZDSP_EXPORT void DelayBuffer_init (DelayBuffer* line, int length);
/** Frees the storage; the pointer becomes null. */
ZDSP_EXPORT void DelayBuffer_delete (DelayBuffer* line);
ZDSP_EXPORT void DelayBuffer_setDelay (DelayBuffer* line, unsigned int tap, int delay);
ZDSP_EXPORT void DelayBuffer_write (DelayBuffer* line, int time, double value);
ZDSP_EXPORT double DelayBuffer_read (DelayBuffer* line, unsigned int tap, int time);
/** Writes input at time, then reads tap 0. */
ZDSP_EXPORT double DelayBuffer_process (DelayBuffer* line, int time, double input);
/** Reads m at tap 0, stores v = input - gain m, returns gain v + m. */
ZDSP_EXPORT double AllPassFilter_process (DelayBuffer* line, int time, double gain, double input);
/** y = state + coefficient (input - state), stored and returned. */
ZDSP_EXPORT double LowPassFilter_process (double* state, double coefficient, double input);

/** A new handle at the given rate (see initialize), or null (see Bad input above). Release with
    PlateVerb_delete. */
ZDSP_EXPORT PlateVerb* PlateVerb_create (double sampleRate);
/** Zeroes the handle, stores the capped rate, sizes and clears the twelve lines and sets the
    defaults. Lines the handle held before are not freed. Hidden. */
ZDSP_HIDDEN void initialize (PlateVerb* verb, double sampleRate);
/** Frees the lines and the handle; null is ignored. */
ZDSP_EXPORT void PlateVerb_delete (PlateVerb* verb);

/** The setters store their value unchanged; setDecay also sets decay diffusion 2. */
ZDSP_EXPORT void PlateVerb_setInputDiffusion1 (PlateVerb* verb, double value);
ZDSP_EXPORT void PlateVerb_setInputDiffusion2 (PlateVerb* verb, double value);
ZDSP_EXPORT void PlateVerb_setDecayDiffusion (PlateVerb* verb, double value);
ZDSP_EXPORT void PlateVerb_setDamping (PlateVerb* verb, double value);
ZDSP_EXPORT void PlateVerb_setDecay (PlateVerb* verb, double value);

/** One input sample through the network; advances the counter. Then read the outputs. */
ZDSP_EXPORT void PlateVerb_process (PlateVerb* verb, double input);
ZDSP_EXPORT double PlateVerb_getLeft (PlateVerb* verb);
ZDSP_EXPORT double PlateVerb_getRight (PlateVerb* verb);

#ifdef __cplusplus
}
#endif
