#pragma once

#include "dspfunctions/ZDSPExport.h"

namespace zdsp
{
/** A complex value of two floats, laid out exactly like one value of a complex block. */
struct cpx
{
    float re;
    float im;
};

/** Stateless routines over caller-owned blocks of samples. Never instantiated.

    Conventions (every function):
    - A block is a pointer plus a signed 32-bit count; the first block receives the result,
      later blocks are read only unless a function names them as work space.
    - Complex blocks interleave (re, im); functions named cpx... count complex values.
    - Nothing is allocated except where a function says so (the allocators, the file functions,
      `fir`, `hwt`, `ihwt` and the matrix temporaries); an allocation failure throws
      std::bad_alloc.

    Sizes and bad input (the caller's errors; each still has a defined result and no function
    reads or writes outside the blocks its counts describe):
    - A count or order of zero or less, or below a function's stated minimum, reads and writes
      nothing; reductions then return 0. Exceptions, where the result of such a count is
      defined: `lu` and `minvmulm` with n = 0 return 1; `save` and `load` with n <= 0 still open
      the file; `ccorr`, `uacorr`, `bacorr`, `mmulv`, `mtmulv` and `mmulm` write zeros where the
      summed length is zero; `iir` treats an order of zero or less as 1; `delay` with len <= 0
      copies.
    - A null block with a positive count acts as a count of zero, except where null has a
      meaning (`realtocpx`'s re and im, `select`'s outputs, `lu`'s piv). A null or empty file
      name gives -1.
    - Transforms return untouched for a size that is not a power of two, below the minimum
      (`fft`/`ifft`: 0 does nothing, 1 is the identity; all others 2) or above 2^29
      (`fft`/`ifft`) or 2^30.

    Aliasing: elementwise operations on two blocks accept d == r and behave element by element
    for any overlap; `copy` and `cpxcopy` are memory moves; `conv`, `ccorr` and the FFT-based
    functions work in place on their first block; other blocks must be distinct where a
    function says so.

    Threads: every function may run on any thread. The dither seeds of `iir1`, `viir1` and
    `biquad` are shared by all calls of each function and advanced atomically; one thread sees
    the documented sequence.
*/
class BlkDsp
{
public:
    BlkDsp() = delete;

    //==========================================================================================
    // Foundations

    /** Smallest power of two >= n (1 for n <= 1); 0 when n > 2^30 (no int answer). */
    ZDSP_EXPORT static int nexthipow2 (int n);
    /** k with n = 2^k for a power of two (2^31 as INT_MIN gives 31); any other n gives
        whatever table entry it indexes. */
    ZDSP_EXPORT static int twopownton (int n);

    /** Uninitialised 16-byte-aligned blocks from the general heap; null for a negative count
        or when the heap is exhausted. Release with ssefree (null is ignored). */
    ZDSP_EXPORT static float* sseallocf (int n);
    ZDSP_EXPORT static double* sseallocd (int n);
    ZDSP_EXPORT static int* ssealloci (int n);
    ZDSP_EXPORT static void ssefree (void* p);

    /** Headerless little-endian float files. save: truncates (or appends), writes max(n, 0)
        elements, returns the count written or -1 (null or empty name, open failure). A null
        d writes nothing. load: reads up to n elements from element offset, returns the count
        read or -1 (name, open, negative offset). getsize: elements in the file or -1 (also for
        files of 2 GiB or more). */
    ZDSP_EXPORT static int save (float* d, int n, char* name, bool append);
    ZDSP_EXPORT static int load (float* d, int n, char* name, int offset);
    ZDSP_EXPORT static int getsize (char* name);

    //==========================================================================================
    // Transforms (in place; forward: negative exponent, unscaled; inverse: fully scaled)

    /** n complex points (2n values), 0 <= n <= 2^29. */
    ZDSP_EXPORT static void fft (float* x, int n);
    ZDSP_EXPORT static void fft (double* x, int n);
    ZDSP_EXPORT static void ifft (float* x, int n);
    ZDSP_EXPORT static void ifft (double* x, int n);
    /** n real samples; packed half spectrum: x[0] DC, x[1] Nyquist, then (re, im) of bins
        1 .. n/2 - 1. */
    ZDSP_EXPORT static void realfft (float* x, int n);
    ZDSP_EXPORT static void realfft (double* x, int n);
    ZDSP_EXPORT static void realifft (float* x, int n);
    ZDSP_EXPORT static void realifft (double* x, int n);
    /** n + 1 values: half of a real even sequence of length 2n; n + 1 real bins. */
    ZDSP_EXPORT static void realsymfft (float* x, int n);
    ZDSP_EXPORT static void realsymfft (double* x, int n);
    ZDSP_EXPORT static void realsymifft (float* x, int n);
    ZDSP_EXPORT static void realsymifft (double* x, int n);
    /** DCT-II and its inverse. */
    ZDSP_EXPORT static void dct (float* x, int n);
    ZDSP_EXPORT static void dct (double* x, int n);
    ZDSP_EXPORT static void idct (float* x, int n);
    ZDSP_EXPORT static void idct (double* x, int n);
    /** DST-II (S[1..n] in x[0..n-1]) and its inverse. */
    ZDSP_EXPORT static void dst (float* x, int n);
    ZDSP_EXPORT static void dst (double* x, int n);
    ZDSP_EXPORT static void idst (float* x, int n);
    ZDSP_EXPORT static void idst (double* x, int n);
    /** No tables exist: both do nothing. */
    ZDSP_EXPORT static void PrepareTransforms();
    ZDSP_EXPORT static void UnPrepareTransforms();
    ZDSP_EXPORT static void mul (float* x, float c, int n);
    ZDSP_EXPORT static void cpxconj (float* x, int n);

    //==========================================================================================
    // Elementwise and reductions over one block

    ZDSP_EXPORT static void abs (float* d, int n);
    ZDSP_EXPORT static void sgn (float* d, int n);
    ZDSP_EXPORT static void finv (float* d, int n);
    ZDSP_EXPORT static void fsqrt (float* d, int n);
    ZDSP_EXPORT static void fsin (float* d, int n);
    ZDSP_EXPORT static void fcos (float* d, int n);
    ZDSP_EXPORT static void fexp (float* d, int n);
    ZDSP_EXPORT static void logabs (float* d, int n);
    ZDSP_EXPORT static void reverse (float* d, int n);
    ZDSP_EXPORT static void cumsum (float* d, int n);
    /** n >= 1. */
    ZDSP_EXPORT static void diff (float* d, int n);
    /** n >= 1. */
    ZDSP_EXPORT static void integrate (float* d, int n, bool hq, float pre, float post);
    ZDSP_EXPORT static void set (float* d, float c, int n);
    /** NaN elements stay. */
    ZDSP_EXPORT static void prune (float* d, float lim, float val, int n);
    /** NaN elements become max(hi, lo). */
    ZDSP_EXPORT static void limit (float* d, int n, float hi, float lo);
    ZDSP_EXPORT static void normalize (float* d, int n);
    /** Sums of squares: blocks of 8 squares summed in float, totalled in double. */
    ZDSP_EXPORT static float norm (float* d, int n);
    /** Blocks of 16 summed in float, totalled in double. */
    ZDSP_EXPORT static float sum (float* d, int n);
    ZDSP_EXPORT static float energy (float* d, int n);
    /** n >= 1. */
    ZDSP_EXPORT static float power (float* d, int n);
    ZDSP_EXPORT static float rms (float* d, int n);
    /** n >= 1; the first index wins ties; NaN never replaces the best. */
    ZDSP_EXPORT static int maxi (float* d, int n);
    ZDSP_EXPORT static int mini (float* d, int n);
    /** n < 2 returns 0. */
    ZDSP_EXPORT static int farthesti (float* d, float x, int n);
    ZDSP_EXPORT static int nearesti (float* d, float x, int n);

    //==========================================================================================
    // Binary operations, convolution and correlation

    ZDSP_EXPORT static void add (float* d, float c, int n);
    ZDSP_EXPORT static void sub (float* d, float c, int n);
    ZDSP_EXPORT static void add (float* d, float* r, int n);
    ZDSP_EXPORT static void sub (float* d, float* r, int n);
    ZDSP_EXPORT static void mul (float* d, float* r, int n);
    ZDSP_EXPORT static void mac (float* d, float* r, float c, int n);
    /** d[i] kept only when strictly greater (smaller); NaN or equal gives r[i]. */
    ZDSP_EXPORT static void max (float* d, float* r, int n);
    ZDSP_EXPORT static void min (float* d, float* r, int n);
    /** A memory move: any overlap. */
    ZDSP_EXPORT static void copy (float* d, float* r, int n);
    ZDSP_EXPORT static void swap (float* d, float* r, int n);
    /** Blocks of 16 products summed in float, totalled in double. */
    ZDSP_EXPORT static float dotp (float* d, float* r, int n);
    ZDSP_EXPORT static float sdist (float* d, float* r, int n);
    /** In place in d (dsize + rsize - 1 floats); dsize, rsize >= 1; r must not overlap d. */
    ZDSP_EXPORT static void conv (float* d, float* r, int dsize, int rsize);
    /** In place in d (max(dsize, lags) floats); lags <= 0 does nothing. */
    ZDSP_EXPORT static void ccorr (float* d, float* r, int dsize, int rsize, int lags);
    /** d and x must be distinct blocks. */
    ZDSP_EXPORT static void uacorr (float* d, float* x, int dsize, int xsize);
    ZDSP_EXPORT static void bacorr (float* d, float* x, int dsize, int xsize);
    /** Through the real FFT of N = nexthipow2 (xsize + ysize) points: both blocks hold N
        floats; nothing for xsize or ysize < 1 or N above 2^30. y is left holding its
        spectrum. */
    ZDSP_EXPORT static void fconv (float* x, float* y, int xsize, int ysize);
    ZDSP_EXPORT static void fccorr (float* x, float* y, int xsize, int ysize);
    /** x holds M = nexthipow2 (2n) floats; n >= 1, M <= 2^30. */
    ZDSP_EXPORT static void facorr (float* x, int n);

    //==========================================================================================
    // Complex blocks and conversions

    ZDSP_EXPORT static void cpxset (float* d, cpx c, int n);
    ZDSP_EXPORT static void cpxcopy (float* d, float* r, int n);
    ZDSP_EXPORT static void cpxswap (float* d, float* r, int n);
    ZDSP_EXPORT static void cpxadd (float* d, cpx c, int n);
    ZDSP_EXPORT static void cpxsub (float* d, cpx c, int n);
    ZDSP_EXPORT static void cpxadd (float* d, float* r, int n);
    ZDSP_EXPORT static void cpxsub (float* d, float* r, int n);
    ZDSP_EXPORT static void cpxmul (float* d, cpx c, int n);
    ZDSP_EXPORT static void cpxmul (float* d, float* r, int n);
    ZDSP_EXPORT static void cpxmac (float* d, float* r, cpx c, int n);
    /** 0 gives a NaN pair; flag has no effect. */
    ZDSP_EXPORT static void cpxinv (float* d, int n, bool flag);
    ZDSP_EXPORT static void cpxprune (float* d, float lim, float val, int n);
    ZDSP_EXPORT static void cpxnormalize (float* d, int n);
    ZDSP_EXPORT static void cpxcombine (float* d, float* m, int n);
    /** Blocks of 8 values (cpxsum) or 4 terms (cpxdotp) in float, totalled in double. */
    ZDSP_EXPORT static cpx cpxsum (float* d, int n);
    ZDSP_EXPORT static cpx cpxdotp (float* a, float* b, int n);
    /** Equal to energy (d, 2n) bit for bit. */
    ZDSP_EXPORT static float cpxenergy (float* d, int n);
    ZDSP_EXPORT static float cpxnorm (float* d, int n);
    /** n >= 1. */
    ZDSP_EXPORT static float cpxpower (float* d, int n);
    ZDSP_EXPORT static float cpxrms (float* d, int n);
    /** d and z distinct. */
    ZDSP_EXPORT static void cpxmag (float* d, float* z, int n);
    ZDSP_EXPORT static void cpxpow (float* d, float* z, int n);
    ZDSP_EXPORT static void cpxarg (float* d, float* z, int n);
    ZDSP_EXPORT static void cpxre (float* d, float* z, int n);
    ZDSP_EXPORT static void cpxim (float* d, float* z, int n);
    /** A null re or im stands for zeros (both null: nothing); d may be re but must not
        overlap im. */
    ZDSP_EXPORT static void realtocpx (float* d, float* re, float* im, int n);
    /** d must not overlap mag or ph. */
    ZDSP_EXPORT static void cpxptc (float* d, float* mag, float* ph, int n);
    /** d[i] = r[offset + i stride]; nothing when an index would be negative or above INT_MAX. */
    ZDSP_EXPORT static void deinterleave (float* d, float* r, int n, int stride, int offset);
    ZDSP_EXPORT static void interleave (float* d, float* r, int n, int stride, int offset);
    ZDSP_EXPORT static void ftod (double* d, float* r, int n);
    ZDSP_EXPORT static void dtof (float* d, double* r, int n);
    /** Half away from zero, saturating; NaN gives INT_MIN. */
    ZDSP_EXPORT static void ftoi (int* d, float* r, int n);
    ZDSP_EXPORT static void itof (float* d, int* r, int n);
    ZDSP_EXPORT static void maplin (float* d, int n, float out1, float out2, float in1, float in2);
    ZDSP_EXPORT static void xfade (float* d, float* r, int n);
    ZDSP_EXPORT static void xfade (float* d, float* r, float* w, int n);
    ZDSP_EXPORT static void pxfade (float* d, float* r, int n);

    //==========================================================================================
    // Polynomials, lookup, peaks and sorting (coefficients lowest power first, order + 1 of them;
    // a negative order does nothing)

    ZDSP_EXPORT static void polyval (float* d, int n, float* c, int order);
    ZDSP_EXPORT static void polyval (float* d, int n, double* c, int order);
    ZDSP_EXPORT static void cpxpolyval (float* z, int n, float* c, int order);
    ZDSP_EXPORT static void cpxpolyval (float* z, int n, double* c, int order);
    ZDSP_EXPORT static void chebyval (float* d, int n, float* c, int order);
    ZDSP_EXPORT static void chebyval (float* d, int n, double* c, int order);
    /** A difference of exactly pi is not unwrapped; NaN propagates. */
    ZDSP_EXPORT static void unwrap (float* d, int n);
    /** idx holds (n - 1) / 2 ints; n < 3 returns 0. */
    ZDSP_EXPORT static int findpeaks (float* d, int* idx, int n);
    ZDSP_EXPORT static int finddips (float* d, int* idx, int n);
    /** Splits by mask[i] > 0; null outputs are skipped; returns the selected count. */
    ZDSP_EXPORT static int select (float* d, float* mask, float* sel, float* rej, int* isel, int* irej, int n);
    ZDSP_EXPORT static int mtabinv (float* t, float x, int n);
    /** t holds 2^bits + 1 floats; bits outside 1 .. 31 writes nothing and returns start. */
    ZDSP_EXPORT static float linlookup (float* d, int n, float* t, int bits, float start, float step);
    /** Descending, with the permutation in idx. */
    ZDSP_EXPORT static void isort (float* d, int* idx, int n);
    /** Sorts d[lo..hi] descending; nothing for lo < 0 or fewer than two elements. */
    ZDSP_EXPORT static void qs (float* d, int* idx, int hi, int lo);

    //==========================================================================================
    // Matrices (row-major; temporaries from the heap)

    ZDSP_EXPORT static float mdet (float* a, int n);
    /** Crout with squared-norm scaling; 0 when |det| < 2^-126; n = 0 returns 1. */
    ZDSP_EXPORT static float lu (float* a, int n, int* piv);
    ZDSP_EXPORT static float mtrace (float* a, int n);
    ZDSP_EXPORT static void mxpose (float* a, int rows, int cols);
    ZDSP_EXPORT static void mident (float* a, int n);
    ZDSP_EXPORT static void mmul (float* a, float c, int rows, int cols);
    ZDSP_EXPORT static void madd (float* a, float* b, int rows, int cols);
    ZDSP_EXPORT static void msub (float* a, float* b, int rows, int cols);
    /** y must not overlap A or x. */
    ZDSP_EXPORT static void mmulv (float* y, float* A, float* x, int rows, int cols);
    ZDSP_EXPORT static void mtmulv (float* y, float* A, float* x, int rows, int cols);
    /** C must not overlap A or B. */
    ZDSP_EXPORT static void mmulm (float* C, float* A, float* B, int m, int k, int p);
    /** X = A^-1 X; returns det A, or 0 with X unchanged. */
    ZDSP_EXPORT static float minvmulm (float* X, float* A, int n, int p);

    //==========================================================================================
    // Block filters (state blocks owned by the caller, zero at rest)

    /** out, in and buf must not overlap. */
    ZDSP_EXPORT static void delay (float* out, float* in, int n, float* buf, int& pos, int len);
    /** Allocates a state copy of m floats per call. */
    ZDSP_EXPORT static void fir (float* d, int n, float* c, int m, float* buf);
    ZDSP_EXPORT static void fir (float* d, int n, double* c, int m, float* buf);
    ZDSP_EXPORT static void iir (float* d, int n, double* a, int m, double* state);
    ZDSP_EXPORT static void iir1 (float* d, int n, float* a, float* b, float* state);
    ZDSP_EXPORT static void viir1 (float* d, int n, float* as, float* ae, float* bs, float* be, float* state);
    /** n >= 1 (n = 0 only advances the dither seed). */
    ZDSP_EXPORT static void biquad (float* d, int n, double* a, double* b, double* state);
    /** n >= 1. */
    ZDSP_EXPORT static void med3 (float* d, int n, float* state);
    ZDSP_EXPORT static void med5 (float* d, int n, float* state);

    //==========================================================================================
    // Frequency and group-delay responses (denominator a before numerator b; orders of zero or
    // less mean the constant a[0] or b[0]). Work blocks come from the heap. Digital frequencies
    // are in cycles per sample, analog ones in cycles per unit of time; the analog functions
    // leave f multiplied by 6.2831855. A zero of the denominator gives NaN results.

    ZDSP_EXPORT static void freqz (float* mag, float* ph, float* f, int n, double* a, int na, double* b, int nb);
    ZDSP_EXPORT static void freqs (float* mag, float* ph, float* f, int n, float* a, int na, float* b, int nb);
    ZDSP_EXPORT static void gdelz (float* gd, float* f, int n, double* a, int na, double* b, int nb);
    ZDSP_EXPORT static void gdels (float* gd, float* f, int n, float* a, int na, float* b, int nb);

    //==========================================================================================
    // Descriptive statistics (weights p before values x). Sums follow fixed schemes: blocks of
    // 16 (as sum), blocks of 4, or a running double total. A count of zero or less (or a null
    // block) gives NaN where a division by n is implied (mean, aad, gmean, hmean, cov, and
    // median, mad and quantile, which then read nothing); other results for small n are stated
    // per function. NaN values sort above +inf in median, mad, quantile and qqpairs.

    ZDSP_EXPORT static float mean (float* d, int n);
    /** mean (x, n) when the weight sum is below 2^-126. */
    ZDSP_EXPORT static float pdmean (float* p, float* x, int n);
    /** Divisor n - 1; 0 for n < 2. */
    ZDSP_EXPORT static float var (float* d, int n);
    /** Reliability weights; var (x, n) where undefined. */
    ZDSP_EXPORT static float pdvar (float* p, float* x, int n);
    ZDSP_EXPORT static float aad (float* d, int n, float c);
    /** Partial selection on a temporary copy. */
    ZDSP_EXPORT static float median (float* d, int n);
    /** Unscaled median absolute deviation. */
    ZDSP_EXPORT static float mad (float* d, int n);
    /** Piecewise linear through ((i + 0.5) / n, x_(i)), constant beyond. */
    ZDSP_EXPORT static float quantile (float* d, float q, int n);
    /** 0 when a value is zero or negative. */
    ZDSP_EXPORT static float gmean (float* d, int n);
    /** 0 when a value is below 2^-126. */
    ZDSP_EXPORT static float hmean (float* d, int n);
    /** Divisor n. */
    ZDSP_EXPORT static float cov (float* x, float* y, int n);
    /** 0 when a variance vanishes. */
    ZDSP_EXPORT static float cpears (float* x, float* y, int n);
    /** Ranks without averaging of ties; 0 for n < 2. */
    ZDSP_EXPORT static float cspear (float* x, float* y, int n);
    /** Tau-a; a zero product counts by its sign bit; 0 for n < 2. */
    ZDSP_EXPORT static float ckend (float* x, float* y, int n);
    /** Adds to bins[0 .. nb - 1] (hi falls into the last bin); returns the count outside
        [lo, hi], NaN included. nb <= 0 counts every value as outside and touches no bin. */
    ZDSP_EXPORT static int histogram (float* d, int* bins, int n, int nb, float lo, float hi);
    /** Sorts b ascending; a sorted too, or (normal) the normal quantiles at (i + 0.625) / (n + 0.25). */
    ZDSP_EXPORT static void qqpairs (float* a, float* b, int n, bool normal);

    //==========================================================================================
    // Regression through the normal equations (residuals replace y). m >= 0, n >= 1.

    /** y on m regressors stored one after another in x; returns (R^2, -ln A - 2 (m + 1) / n);
        stat (p, F), err and cache are optional. A singular normal matrix gives zero
        coefficients (and errors). */
    ZDSP_EXPORT static cpx linreg (float* coef, float* x, float* y, int n, int m, float* stat, float* err, float* cache);
    /** Weighted polynomial of order m; w may be null. All x zero (m >= 1) gives NaN. */
    ZDSP_EXPORT static void polyfit (float* c, int m, int n, float* x, float* y, float* w);

    //==========================================================================================
    // Statistical tests and the normal distribution (single precision; p-values from
    // SpecMath::rbeta and rgamma, whose -1 passes through the formulas)

    /** out[i] > 0 marks values farther than 5.18 k median absolute deviations from the median
        (out may be d); all -1 when the spread vanishes. */
    ZDSP_EXPORT static int outliers (float* out, float* d, int n, float k);
    /** Bonferroni bound 2n P(T > t) for the most extreme value (may exceed 1); 0 for n < 3;
        0 when that value is infinitely far (a zero denominator), 1 when the spread vanishes. */
    ZDSP_EXPORT static float grubbs (float* d, int n, int* idx, float* mv);
    /** (p, effect size); ny <= 0 is the one-sample test. */
    ZDSP_EXPORT static cpx ttest (float delta, int nx, float mx, float vx, bool onesided, int ny, float my, float vy, float* t);
    /** ny <= 0 tests vx against the variance vy (chi-square). */
    ZDSP_EXPORT static float ftest (float vx, int nx, float vy, int ny, bool onesided);
    ZDSP_EXPORT static cpx levtest (float* x, int nx, float* y, int ny, bool onesided, bool usemedian);
    /** (p, chi-square); ex is rescaled to the observed total in place. */
    ZDSP_EXPORT static cpx chi2test (float* obs, float* ex, int n, int k, bool yates);
    ZDSP_EXPORT static float binomtest (float p, int k, int n, bool onesided);
    ZDSP_EXPORT static float cdfn (float x, float mu, float sigma);
    ZDSP_EXPORT static float cdfcn (float x, float mu, float sigma);
    ZDSP_EXPORT static cpx civn (float mu, float sigma, float conf);

    //==========================================================================================
    // Signal generators and noise (d receives n values; n <= 0 or a null d writes nothing).
    // A periods argument counts periods over the n - 1 intervals of the block; a returned float
    // is the phase after the block in [0, 1), to pass back as the next start phase.

    ZDSP_EXPORT static void linear (float* d, int n, float start, float end);
    /** tau <= 0 gives start, then end; a tau long against the block gives `linear`. */
    ZDSP_EXPORT static void exponential (float* d, int n, float start, float end, float tau);
    /** End points of opposite sign or a zero end point give zeros. */
    ZDSP_EXPORT static void logspace (float* d, int n, float start, float end);
    ZDSP_EXPORT static float sine (float* d, int n, float periods, float phase, bool center);
    /** 2n floats, (cos, sin) pairs. */
    ZDSP_EXPORT static float cpxphasor (float* d, int n, float periods, float phase, bool center);
    ZDSP_EXPORT static float chirp (float* d, int n, float start, float end, float phase);
    /** Non-positive or NaN start and end count as the smallest normal float. */
    ZDSP_EXPORT static float expchirp (float* d, int n, float start, float end, float phase);
    /** width limited to [2^-23, 0.99999988] (NaN: the lower limit). */
    ZDSP_EXPORT static float saw (float* d, int n, float periods, float width, float phase, bool center);
    /** The process-wide generators: each has its own 32-bit state, 1 when the library is loaded
        and never reseeded, behind its own mutex held for the whole block, so callers on
        different threads receive disjoint stretches of one sequence. */
    ZDSP_EXPORT static void unoise (float* d, int n);
    /** q limited to [1, 255]. */
    ZDSP_EXPORT static void gnoise (float* d, int n, int q);
    ZDSP_EXPORT static void enoise (float* d, int n);
    ZDSP_EXPORT static void cnoise (float* d, int n);
    /** f zero crossings on each side; f = 0 gives all ones. */
    ZDSP_EXPORT static void sinc (float* d, int n, double f);

    //==========================================================================================
    // Symmetric windows over n - 1 intervals (n <= 0 or a null d writes nothing; n = 1 gives 1,
    // trigwin2 and trigwin4 the sum of their coefficients)

    ZDSP_EXPORT static void trigwin2 (float* d, int n, double a0, double a1);
    ZDSP_EXPORT static void trigwin4 (float* d, int n, double a0, double a1, double a2, double a3);
    ZDSP_EXPORT static void hann (float* d, int n);
    ZDSP_EXPORT static void hamming (float* d, int n);
    ZDSP_EXPORT static void blackman (float* d, int n);
    ZDSP_EXPORT static void bhw3 (float* d, int n);
    ZDSP_EXPORT static void bhw4 (float* d, int n);
    ZDSP_EXPORT static void flattop (float* d, int n);
    ZDSP_EXPORT static void triangle (float* d, int n);
    /** Standard deviation n sigma / 2 samples. */
    ZDSP_EXPORT static void gauss (float* d, int n, double sigma);
    ZDSP_EXPORT static void kaiser (float* d, int n, double alpha);
    /** I0(x); NaN gives NaN, an infinite or too large |x| (above about 709.78) infinity. */
    ZDSP_EXPORT static double bessi0 (double x);

    //==========================================================================================
    // Goertzel and Haar

    /** Bin k of the DFT of d (k and k + n alike); n <= 0 gives 0. */
    ZDSP_EXPORT static cpx goertzel (float* d, int n, int k);
    /** Orthonormal Haar transform in place: d[0] the approximation, then the details from the
        coarsest to the finest. n < 2 or not a power of two leaves the block. Allocates a copy
        of the block per call. */
    ZDSP_EXPORT static void hwt (float* d, int n);
    ZDSP_EXPORT static void ihwt (float* d, int n);
};
} // namespace zdsp
