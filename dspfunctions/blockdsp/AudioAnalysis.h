#pragma once

#include "dspfunctions/ZDSPExport.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

namespace zdsp
{
/** Analysis routines over caller-owned blocks, in the conventions of BlkDsp: frame spectra with
    reassigned frequencies and times, the real cepstrum and MFCC, linear prediction, pitch and
    partial tracking, adaptive filters and matching pursuit, and envelope, zero-crossing and
    spectral features. Never instantiated.

    Frequencies are in cycles per sample, phases in radians. Spectra from spec use the packed
    layout of realfft with the Nyquist value cleared (n/2 complex bins); magnitude spectra for
    the cepstrum and MFCC have n + 1 values (bins 0 to n, up to half the rate); the feature
    spectra have n values (bin k at k / (2n)).

    Bad input (the caller's errors; none reads or writes outside the blocks its counts
    describe): a count or order below a function's minimum, or a null block it needs, writes
    nothing and returns 0 (false, or the value a function names). NaN input propagates through
    the arithmetic (or is limited where a function limits values) and never becomes an index.

    Allocation: functions that say so take temporaries with new[]; a failure throws
    std::bad_alloc. Threads: re-entrant on distinct data, except costas, whose dither seed is
    shared by all calls and advanced atomically (one thread sees the documented sequence). */
class AudioAnalysis
{
public:
    AudioAnalysis() = delete;

    //==========================================================================================
    // Frame spectra, cepstrum and MFCC

    /** Prepares a window w of n + 1 values (n >= 16, a power of two) for spec: scales it so that
        its first n values sum to 1, writes its derivative dw and time-weighted form tw (n + 1
        values each) and the 4 coefficients corr of the amplitude correction, an even power
        series in the offset from the bin centre fitted from a 1024-point transform of the
        window. Other n writes nothing. The Chebyshev fit allocates its temporaries. */
    ZDSP_EXPORT static void prespec (float* w, float* dw, float* tw, float* corr, int n);
    /** x: n samples (n >= 4, a power of two), replaced by its spectrum (x[1] = 0). fdev and tdev
        (n floats, or null) receive per bin the reassigned frequency k/n + Im (X_dw / X_w) and
        time Re (X_tw / X_w) in frame lengths from the centre (bins h .. n-1 of fdev keep k/n);
        amp (n/2 floats, or null) the amplitudes of the peaks (0 elsewhere, amp[0] the DC value).
        w, dw, tw, corr from prespec; tmp: n floats of scratch when fdev or tdev is given.
        Other n, or a null x, w, or a block an output needs, writes nothing. */
    ZDSP_EXPORT static void spec (float* x, float* fdev, float* amp, float* tdev, int n, float* w, float* dw, float* tw, float* tmp, float* corr);
    /** x: a magnitude spectrum of n + 1 values (n >= 2, a power of two), limited to
        [1e-10 M, M] (M its maximum; NaN values become M), replaced by the real cepstrum. Other
        n writes nothing. */
    ZDSP_EXPORT static void magspectorceps (float* x, int n);
    /** The inverse: x, a real cepstrum of n + 1 values, replaced by the magnitude spectrum. */
    ZDSP_EXPORT static void rcepstomagspec (float* x, int n);
    /** ncoef coefficients of the unnormalised DCT-II of the log energies of nfilt triangular
        filters spaced evenly on mel = ln (1 + f/700) from flo to fhi Hz, over a spectrum s of
        n + 1 values at rate fs. Band edges that are not finite or fall outside the spectrum are
        held at bin 0 or n. n, nfilt or ncoef below 1 writes nothing. Allocates nfilt + 2 ints
        and nfilt floats. */
    ZDSP_EXPORT static void spectomfcc (float* s, float* c, int n, int nfilt, int ncoef, float fs, float fhi, float flo);

    //==========================================================================================
    // Linear prediction (a: p + 1 doubles with a[0] = 1; k: p reflection coefficients)

    /** Levinson-Durbin in double from float r[0..p]: (largest |k| accepted, final error / r[0]).
        r[0] below the smallest normal float gives (0, 1), an unstable stage (|k| >= 1) gives
        (1, 1); both leave a = (1, 0, ...), k = 0. p < 1 sets a[0] = 1 and returns (0, 1); a NaN
        r propagates into a, k and the result. */
    ZDSP_EXPORT static cpx lpdurbin (double* a, double* k, float* r, int p);
    /** x replaced by the prediction error through A(z) (a rounded to float); state: p floats.
        p < 0 writes nothing; allocates p + 1 floats (and fir's state copy). */
    ZDSP_EXPORT static void lpanalyze (float* x, float* state, double* a, int n, int p);
    /** x replaced by the output of 1 / A(z); state: p doubles (iir's layout). p < 1 leaves x. */
    ZDSP_EXPORT static void lpdsynth (float* x, double* state, double* a, int n, int p);
    /** All-pole lattice with reflection coefficients k; state: p doubles. p < 1 leaves x. */
    ZDSP_EXPORT static void lplsynth (float* x, double* state, double* k, int n, int p);
    /** The lattice whose coefficients go from k1 (first sample) to k2 (last) across the block
        (n = 1: their mean). p < 1 leaves x. Allocates p or 2p doubles. */
    ZDSP_EXPORT static void lplsynth (float* x, double* state, double* k1, double* k2, int n, int p);
    /** Line spectral frequencies of a[0..p] (p values in cycles per sample, alternately roots of
        the symmetric and the antisymmetric polynomial) by a sign search on a grid of at least
        res frequencies refined by parabolas. True when p strictly increasing frequencies were
        found (always for p <= 0); otherwise lsf holds what was found. An odd p leaves a[p]
        unused. Allocates two grids of floats. */
    ZDSP_EXPORT static bool lpctolsf (float* lsf, double* a, int p, int res);
    /** Synthesis from p line spectral frequencies (p even; an odd p leaves x); state: 2p + 1
        doubles. p <= 0 passes x through its output stage. Allocates p doubles. */
    ZDSP_EXPORT static void lpssynth (float* x, float* lsf, double* state, int n, int p);
    /** The same with frequencies gliding from lsf1 (first sample) to lsf2 (last); n <= 1 uses
        their mean. Allocates 4p doubles. */
    ZDSP_EXPORT static void lpssynth (float* x, float* lsf1, float* lsf2, double* state, int n, int p);

    //==========================================================================================
    // Pitch and partial tracking

    /** Fundamental frequency (re, 1 / period in cycles per sample) and reliability (im, 0 to 1)
        of n samples: types 0 to 2 from the normalised autocorrelation (type 2 takes the first
        clear peak), type 3 and any other type from the cumulative mean normalised difference.
        A frame without a usable period (silence, DC: no refinement possible at the last lags)
        gives reliability 0; n < 4 gives (0, 0). Allocates nexthipow2 (2n) + n floats. */
    ZDSP_EXPORT static cpx fundamental (float* x, int n, int type);
    /** Octave check of a fundamental f (n f / 2 is its bin) against the first twelve harmonics
        of a magnitude spectrum of at least n/2 values: the bin of the fundamental it settles
        on. n < 2 returns 0. */
    ZDSP_EXPORT static int fundverify (float* s, int n, float f);
    /** Bins of nh harmonics near k f0 (1 + B (k^2 - 1)) in idx, and the inharmonicity B from
        the per-bin frequencies fr (0 when no harmonic has weight). n < 2 or nh < 1 writes
        nothing and returns 0. */
    ZDSP_EXPORT static float harmonics (int* idx, int nh, float* s, float* fr, int n, float f0);
    /** McAulay-Quatieri tracking: the peaks of a new frame (fr, amp: n/2 per-bin frequencies
        and amplitudes, amp 0 except at peaks) continue the count tracks of the last frame or
        start new ones. idx receives the bins in increasing order, trk the number of the
        continued track (0, 1, ...) or -1 for a new one; count becomes their number. state:
        2 (n/2) + 1 floats kept between frames (start with count 0). The last previous track is
        compared with no successor. n < 2 writes nothing and sets count to 0; allocates n/2
        ints. A count above n/2 counts as n/2. */
    ZDSP_EXPORT static void mqtracks (int* idx, int* trk, int& count, float* fr, float* amp, float* state, int n);
    /** Adds one partial with cubic phase from (f0, p0) to (f1, p1) and amplitude a0 to a1 to
        y[0 .. n-1]. */
    ZDSP_EXPORT static void mqsyn (float* y, int n, float f0, float f1, float a0, float a1, float p0, float p1);
    /** Adds one partial whose frequency glides linearly from f0 to f1; returns the phase at
        sample n in [-pi, pi), the p0 of the next frame (n < 1 adds nothing and returns p0
        wrapped). */
    ZDSP_EXPORT static float mqsyn (float* y, int n, float f0, float f1, float a0, float a1, float p0);

    //==========================================================================================
    // Adaptive filters and matching pursuit

    /** Normalised LMS with a-posteriori update: w (p + 1 floats, w[p] on the newest sample)
        adapts so that it predicts d from x; e receives the errors; h holds the last p inputs
        between blocks. The step divides by the window's power, never by less than 1e-30, and
        that power never goes below 0. n < 1 or p < 0 writes nothing. */
    ZDSP_EXPORT static void nlms (float* e, float* x, float* d, float* w, float* h, int n, int p, float mu);
    /** Costas loop: locks an oscillator (freq in cycles per sample, phase in radians, both
        updated) onto the carrier of x and writes the low-passed (I, Q) per sample into out
        (2n floats); s: 2 floats of low-pass state. Returns the final frequency. The dither seed
        advances once per call, also for n < 1 (which processes nothing). */
    ZDSP_EXPORT static float costas (float* x, float* out, int n, float bw, float lpf, float& freq, float& phase, float* s);
    /** k steps of greedy matching pursuit of r (L samples, replaced by the residual) over m
        atoms of L samples stored one after another (assumed of unit norm): idx and c receive
        each step's atom and weight. k, m or L below 1 writes nothing. Allocates m floats. */
    ZDSP_EXPORT static void matchingpursuit (float* c, int* idx, int k, float* dict, int m, float* r, int L);

    //==========================================================================================
    // Envelope, zero crossings and spectral features

    /** One-pole follower of |x| (mode 0), x^2 (mode 1) or the root of x^2 (others) with
        attack and release times in samples (at least 1); s holds the state. */
    ZDSP_EXPORT static void envelope (float* x, float* y, float& s, int n, float att, float rel, int mode);
    /** Zero crossings per sample, interpolated, from the first crossing to the last (0 with
        fewer than two); last holds the previous block's last sample. */
    ZDSP_EXPORT static float zerocross (float* x, float& last, int n);
    /** Geometric over arithmetic mean of the band f1 .. f2 (either order) of a spectrum of n
        values, bins 1 .. n - 1; 1 when the band's mean is below the smallest normal float and
        for n < 2 (no band above DC). */
    ZDSP_EXPORT static float spectralflatness (float* s, int n, float f1, float f2);
    /** The frequency below which frac of the spectrum's sum (bins 1 .. n-1) lies: 0 for an
        empty spectrum. */
    ZDSP_EXPORT static float ufc (float* s, int n, float frac);
    /** The frequency above which frac of the sum lies: 0.5 for an empty spectrum. */
    ZDSP_EXPORT static float lfc (float* s, int n, float frac);
    /** sqrt |1 - cos| between s and the spectrum of the previous call (st: n floats, zero at
        the start; the first call gives 0). */
    ZDSP_EXPORT static float spectralflux (float* s, float* st, int n);
    /** Transient detector from a fast envelope against a slow one held for hold samples after
        each detection; st: 3 floats (fast, slow, hold counter). */
    ZDSP_EXPORT static void transamp (float* x, float* y, float* st, int n, float att, float rel, float hold, float off);
    /** Spectral transient: the log ratio of the spectral difference to its running mean;
        st: n floats. */
    ZDSP_EXPORT static float transspec (float* s, float* st, int n);
};
} // namespace zdsp
