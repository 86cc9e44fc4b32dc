#pragma once

#include "dspfunctions/ZDSPExport.h"

#include <cstdint>

namespace zdsp
{
namespace synthdetail
{
/** The pending phase reset of SetPhase: the last requested phase, loaded once by the next
    Update. */
struct PhaseReset
{
    uint32_t phase = 0, count = 0, seen = 0;

    void request (float p);
    /** Loads the reset phase into target when one is pending; true if it did. */
    bool take (uint32_t& target);
};
} // namespace synthdetail

/*  Unit generators: small synthesis classes that process one block per `Update`.

    Shared conventions:
    - Plain classes (no bases, no virtual functions); each instance owns what its constructor
      allocates.
    - Controls are normalised and clamped, [0, 1] unless a class says otherwise; a NaN control
      counts as its range's lower limit.
    - Smoothing: an `Update` taking c moves each smoothed control towards its target by
      (target - present) * c per sample. c is limited to [0, 1/n] per block (NaN: 0), so a
      control never passes its target inside a block; c = 1/n arrives at the block's end and
      c = 0 freezes it. Integer quantities take integer steps.
    - Phase: 32 bits are one cycle, all phase arithmetic wraps. A phase-modulation input pm is
      n offsets in that unit; a null pm counts as zeros.
    - n <= 0 (or a null signal block) writes no samples. What an update still does then is
      stated with it: WaveOsc loads a pending phase reset, Envelope handles pending events,
      RingMod, VarDelay, Amp, Hilbert, Lowpass1 and Highpass1 advance their denormal guard
      pair, Amp converts a pending taper, MoogFilter stores its control steps.
    - SetPhase (p): the reset phase round(p 2^30) * 4 with p limited to at most 1 (negative and
      NaN: 0), loaded at the start of the next Update; several calls between two updates act
      once, with the last value.

    Threads: constructors and destructors may run on any thread. SampleOsc, ChambFilter,
    MoogFilter, FMOsc and VAOsc share a class table, built by the first instance and freed by
    the last under the class's mutex (the pink-noise tables take unoise's mutex inside it); a
    table built again later differs where it holds noise, because unoise has moved on. One
    instance is used by one thread at a time: Update and the setters take no lock.
*/

/** Single-cycle waveforms from a table of nwaves waveforms in several band-limited versions,
    interpolated along the cycle and between neighbouring waveforms. Frequencies from
    2.3e-5 fs to 0.4999 fs. */
class WaveOsc
{
public:
    /** size: samples per cycle, rounded up to a power of two (at least 4); nwaves limited to
        [2, 65536]. A table that cannot be allocated leaves a silent oscillator. */
    ZDSP_EXPORT WaveOsc (int size, int nwaves, float fa, float fb, float fs);
    ZDSP_EXPORT ~WaveOsc();
    WaveOsc (const WaveOsc&) = delete;
    WaveOsc& operator= (const WaveOsc&) = delete;

    /** Fills waveform k (0 <= k < nwaves, else nothing) in every band from harmonics 1 ..
        size/2 - 1 as (re, im) pairs: reads size - 2 floats of spectrum, with size the rounded
        up one. Allocates scratch space; not for the audio thread. */
    ZDSP_EXPORT void LoadTable (float* spectrum, int k);
    ZDSP_EXPORT void SetPhase (float p);
    /** freq picks the band and, plus fmod, the frequency; wave moves across the waveforms. */
    ZDSP_EXPORT void Update (float* out, int n, float c, float freq, float fmod, float wave, int* pm);

private:
    float* table;
    int size, nwaves, nbands;
    float rho, bandScale, h0, offsetE;
    uint32_t phase;
    int phaseShift;
    uint32_t phaseMask;
    float phaseScale;
    double k0;
    float range;
    int32_t increment, position;
    int waveShift;
    int32_t waveMask;
    float waveScale;
    double maxPosition;
    float bandIndexScale;
    synthdetail::PhaseReset reset;
};

/** A sampled sound played at a variable rate through a 10-tap windowed-sinc interpolator. */
class SampleOsc
{
public:
    ZDSP_EXPORT SampleOsc();
    ZDSP_EXPORT ~SampleOsc();
    SampleOsc (const SampleOsc&) = delete;
    SampleOsc& operator= (const SampleOsc&) = delete;

    /** Prepares data (room for len + 16 floats) in place: the loop continued for 16 samples,
        then an emphasis filter that the interpolator's droop undoes. Allocates; not for the
        audio thread. */
    ZDSP_EXPORT static void PreComp (float* data, int len, int looplen, float fs);
    /** Plays data prepared by PreComp with the same len (at most 2^30). start >= 0 jumps there
        (start > len counts as len), negative continues; looplen is the loop ending at len (0:
        none). Returns 0, 1 at the end of the sample without a loop, -1 before its start. */
    ZDSP_EXPORT int Update (float* out, float* data, int n, float c, float rate, int len, int start, float looplen);

    /** 2048 rows of 10 interpolation coefficients, shared by all instances. */
    static float* c;
    static int instances;

private:
    int64_t position, increment;
};

/** A cosine operator with self-feedback: a carrier (float output) or a modulator (phase
    modulation output). Frequencies from 2.3e-5 fs to 0.4999 fs. */
class FMOsc
{
public:
    ZDSP_EXPORT FMOsc (float fa, float fb, float fs);
    ZDSP_EXPORT ~FMOsc();
    FMOsc (const FMOsc&) = delete;
    FMOsc& operator= (const FMOsc&) = delete;

    /** Also clears the feedback memory at the reset. */
    ZDSP_EXPORT void SetPhase (float p);
    ZDSP_EXPORT void UpdateCar (float* out, int n, float c, float freq, float amp, float fb, int* pm, bool add);
    ZDSP_EXPORT void UpdateMod (int* out, int n, float c, float freq, float amp, float fb, int* pm, bool add);

    /** Half a cosine period, 16385 values, shared by all instances. */
    static int16_t* tab;
    static int instances;

private:
    template <bool carrier, typename Out>
    void run (Out* out, int n, float c, float freq, float amp, float fb, int* pm, bool add);

    uint32_t phase;
    int32_t increment, modAmplitude, feedback, last;
    synthdetail::PhaseReset reset;
    float range;
    double k0;
    float carAmplitude;
};

/** A sawtooth (shape 0) or pulse (shape 1) with table-corrected steps and a fixed post-filter.
    Frequencies from 6.11e-5 fs to 0.333 fs. */
class VAOsc
{
public:
    ZDSP_EXPORT VAOsc (float fa, float fb, float fs);
    ZDSP_EXPORT ~VAOsc();
    VAOsc (const VAOsc&) = delete;
    VAOsc& operator= (const VAOsc&) = delete;

    ZDSP_EXPORT void SetShape (int shape);
    ZDSP_EXPORT void SetPhase (float p);
    /** width: the pulse's duty (shape 1), 0.5 a square. */
    ZDSP_EXPORT void Update (float* out, int n, float c, float freq, float width, int* pm);

    /** 4096 step-correction values, shared by all instances. */
    static float* tab;
    static int instances;

private:
    uint32_t phase;
    int32_t increment, reciprocal, pulseOffset;
    synthdetail::PhaseReset reset;
    float y;
    float range;
    double k0;
    int shape;
};

/** An uncorrected rising sawtooth in [-1, 1). When fmax <= 0.0038 fs it runs in a
    low-frequency mode with 8 more fractional bits of increment (down to 1e-7 fs). */
class RawSawOsc
{
public:
    ZDSP_EXPORT RawSawOsc (float fa, float fb, float fs);
    ZDSP_EXPORT void SetPhase (float p);
    ZDSP_EXPORT void Update (float* out, int n, float c, float freq, int* pm);

private:
    uint32_t phase;
    int64_t increment; // 64 bits: the low-frequency mode's targets exceed 2^31 - 1 above 0.00195 fs
    synthdetail::PhaseReset reset;
    bool lowFrequency;
    float range;
    double k0;
};

/** Audio to a phase-modulation stream: a one-pole lowpass at fc scaled so that a full-scale
    low-frequency input at depth 1 swings the phase by about 4 cycles. */
class AudioToPM
{
public:
    ZDSP_EXPORT AudioToPM (float fs, float fc);
    ZDSP_EXPORT void Update (float* in, int* out, int n, float c, float depth);

private:
    float depth, previous, depthScale, pole;
};

/** A Chamberlin state-variable filter run twice per sample. Types 0 lowpass, 1 bandpass,
    2 highpass, 3 peak, 4 notch; other types make updates do nothing. */
class ChambFilter
{
public:
    ZDSP_EXPORT ChambFilter (float fs, float fmin);
    ZDSP_EXPORT ~ChambFilter();
    ChambFilter (const ChambFilter&) = delete;
    ChambFilter& operator= (const ChambFilter&) = delete;

    ZDSP_EXPORT void SetType (int type);
    ZDSP_EXPORT void Update (float* d, int n, float c, float freq, float res);
    /** With an amplitude-dependent damping that lets the filter self-oscillate at res 1. */
    ZDSP_EXPORT void UpdateCmp (float* d, int n, float c, float freq, float res);

    /** 4096 values of pink noise at 3e-15, shared by all instances. */
    static float* tab;
    static int instances;

private:
    template <bool compressed>
    void run (float* d, int n, float c, float freq, float res);

    int idx;
    float band, low, e, q, F, F0, Rf;
    int type;
    bool lowAhead; // low already holds the next sample's low_a (after a type-0 call)
};

/** A four-stage ladder lowpass with saturating stages, run twice per sample. */
class MoogFilter
{
public:
    ZDSP_EXPORT MoogFilter (float fs, float fmin);
    ZDSP_EXPORT ~MoogFilter();
    MoogFilter (const MoogFilter&) = delete;
    MoogFilter& operator= (const MoogFilter&) = delete;

    ZDSP_EXPORT void Update (float* d, int n, float c, float freq, float res);

    /** 4096 values of pink noise at 3e-15, shared by all instances. */
    static float* tab;
    static int instances;

private:
    float ladder (float x, float p, float g, float K, float u);

    int idx;
    float s1, s2, s3, s4, lp, w, y, pA, pB, xp;
    float F, stepF, R, stepR, F0, Rf;
};

/** A one-pole lowpass with an exponential cutoff control from fmin to 0.495 fs. */
class Lowpass1
{
public:
    ZDSP_EXPORT Lowpass1 (float fs, float fmin);
    ZDSP_EXPORT void Update (float* d, int n, float c, float freq);

private:
    float s, k, F0, Rf;
    float guard[16];
    int guardIndex;
};

/** The input minus the matching Lowpass1. */
class Highpass1
{
public:
    ZDSP_EXPORT Highpass1 (float fs, float fmin);
    ZDSP_EXPORT void Update (float* d, int n, float c, float freq);

private:
    float s, k, F0, Rf;
    float guard[16];
    int guardIndex;
};

/** Two outputs 90 degrees apart (out2 leading) from 0.001 fs to 0.49 fs. */
class Hilbert
{
public:
    ZDSP_EXPORT Hilbert();
    ZDSP_EXPORT void Update (float* in, float* out1, float* out2, int n);

private:
    float state[33];
    float guard[16];
    int guardIndex;
};

/** The product of two signals, lightly smoothed, with DC removed by a 5 Hz one-pole. */
class RingMod
{
public:
    ZDSP_EXPORT RingMod (float fs);
    ZDSP_EXPORT void Update (float* a, float* b, float* out, int n);

private:
    float a1, b1, p, m, k;
    float guard[16];
    int guardIndex;
};

/** White (type 0, equal to unoise) or pink (type 1) noise. */
class Noise
{
public:
    ZDSP_EXPORT Noise();
    ZDSP_EXPORT void SetType (int type);
    ZDSP_EXPORT void Update (float* out, int n);

private:
    int type;
    float w1, w2, w3;
};

/** A whole-sample delay that changes its delay without clicks: a fade to the dry signal times
    dry, a hold until the line holds the new delay, a fade back. */
class Delay
{
public:
    ZDSP_EXPORT Delay (int size, float fs, float dry);
    ZDSP_EXPORT ~Delay();
    Delay (const Delay&) = delete;
    Delay& operator= (const Delay&) = delete;

    /** The requested delay, limited to [0, size]. */
    ZDSP_EXPORT void SetType (int delay);
    /** in and out must be distinct blocks (asserted in debug builds). */
    ZDSP_EXPORT void Update (float* in, float* out, int n);

private:
    float* buffer;
    int size, writePosition, active, requested, target, state, remaining, fadeLength;
    float gain, fadeStep, dry;
};

/** A smoothly modulated fractional delay through a first-order allpass interpolator; from
    0.3 samples to maxdelay. */
class VarDelay
{
public:
    ZDSP_EXPORT VarDelay (float maxdelay);
    ZDSP_EXPORT ~VarDelay();
    VarDelay (const VarDelay&) = delete;
    VarDelay& operator= (const VarDelay&) = delete;

    /** delay in samples; in and out may be the same block. */
    ZDSP_EXPORT void Update (float* in, float* out, int n, float c, float delay);

private:
    float* buffer;
    int32_t mask, position;
    int shift;
    int32_t fractionMask;
    float fractionScale, positionScale, maxDelay;
    int writeIndex;
    float y;
    float guard[16];
    int guardIndex;
};

/** A multi-segment envelope driven by start (0), release (1) and stop (2) events; times in
    samples between tmin and tmax (each limited to [1, 500000]). */
class Envelope
{
public:
    ZDSP_EXPORT Envelope (float tmax, float tmin, int count);
    ZDSP_EXPORT ~Envelope();
    Envelope (const Envelope&) = delete;
    Envelope& operator= (const Envelope&) = delete;

    ZDSP_EXPORT void Event (int type);
    /** what: 0 time, 1 time modulation depth, 2 level, 3 velocity sensitivity, 4 shape,
        5 successor (posts a stop), 6 release segment (posts a stop); segments outside
        [0, nseg) and other parameters change nothing. */
    ZDSP_EXPORT void SetParam (int what, float value, int segment);
    ZDSP_EXPORT void Preset (int preset);
    /** Enters segment (0 .. nseg; others are ignored) from the value from. */
    ZDSP_EXPORT void SetSegment (int segment, float from, float tmod, float velocity);
    ZDSP_EXPORT void Update (float* out, int n, float tmod, float velocity);

private:
    int nseg;
    int* shape;
    int* next;
    float* level;
    float* time;
    float* timeMod;
    int release;
    float velocitySensitivity;
    int eventType;
    uint32_t eventCount, eventSeen;
    int active, remaining;
    float last;
    float a, b, cc, x, dx;
    float rootTmin, halfLogRatio;
};

/** A gain with a linear (0), quadratic (1) or fourth-power (2) taper. */
class Amp
{
public:
    ZDSP_EXPORT Amp();
    ZDSP_EXPORT void SetType (int taper);
    ZDSP_EXPORT void Update (float* d, int n, float c, float gain);

private:
    int taper, requested;
    float s;
    float guard[16];
    int guardIndex;
};
} // namespace zdsp
