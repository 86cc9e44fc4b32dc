#pragma once

#include "dspfunctions/ZDSPExport.h"

/* Split-radix FFT kernels without work tables, in place on the caller's array, for double and
   float data (the float set is single precision throughout, twiddles included). n counts array
   elements (reals): a complex transform of N points gets n = 2N.

   Entry points (sign >= 0: positive exponent):
     cdft (n, sign, a)  complex DFT of n/2 interleaved points
     rdft (n, sign, a)  real DFT; forward packs R[0], R[n/2], then (R[k], I[k]) with the sine sums
     ddct (n, sign, a)  sign < 0: DCT-II, sign >= 0: DCT-III
     ddst (n, sign, a)  sign < 0: DST-II (S[n] in a[0]), sign >= 0: DST-III
     dfct (n, a)        DCT-I of n + 1 values
     dfst (n, a)        DST-I of n values (a[0] set to 0)
   Every routine checks its arguments and returns untouched for a null array or a size that is
   not a power of two within its range: the entry points accept 2 .. 2^30; the steps of the
   decomposition accept only the sizes they are built for (cftmdl1, cftmdl2, cftb1st: >= 16;
   rftfsub, rftbsub: >= 8; dctsub, dstsub: >= 4; dctsub4, dstsub4: 2 or 4; cftrec4: >= 256;
   cftleaf: 256 or 512 (kind 1 first, 0 second); cftfx41: 64 or 128; cfttree: n >= 256 with
   k >= 1 and every block it touches inside a[0 .. j-1], else it returns -1; bitrv1: >= 1;
   bitrv2, bitrv2conj: >= 2). The fixed-size kernels take arrays of 32 (cftf161, cftf162,
   bitrv216...), 16 (cftf081, cftf082, bitrv208...), 8 (cftf040, cftb040) or 4 (cftx020) values.
*/
namespace zdsp
{

ZDSP_EXPORT void cdft (int n, int sign, double* a);
ZDSP_EXPORT void rdft (int n, int sign, double* a);
ZDSP_EXPORT void ddct (int n, int sign, double* a);
ZDSP_EXPORT void ddst (int n, int sign, double* a);
ZDSP_EXPORT void dfct (int n, double* a);
ZDSP_EXPORT void dfst (int n, double* a);
ZDSP_EXPORT void cftfsub (int n, double* a);
ZDSP_EXPORT void cftbsub (int n, double* a);
ZDSP_EXPORT void rftfsub (int n, double* a);
ZDSP_EXPORT void rftbsub (int n, double* a);
ZDSP_EXPORT void dctsub (int n, double* a);
ZDSP_EXPORT void dctsub4 (int n, double* a);
ZDSP_EXPORT void dstsub (int n, double* a);
ZDSP_EXPORT void dstsub4 (int n, double* a);
ZDSP_EXPORT void bitrv1 (int n, double* a);
ZDSP_EXPORT void bitrv2 (int n, double* a);
ZDSP_EXPORT void bitrv2conj (int n, double* a);
ZDSP_EXPORT void bitrv216 (double* a);
ZDSP_EXPORT void bitrv216neg (double* a);
ZDSP_EXPORT void bitrv208 (double* a);
ZDSP_EXPORT void bitrv208neg (double* a);
ZDSP_EXPORT void cftmdl1 (int n, double* a);
ZDSP_EXPORT void cftmdl2 (int n, double* a);
ZDSP_EXPORT void cftb1st (int n, double* a);
ZDSP_EXPORT void cftrec4 (int n, double* a);
ZDSP_EXPORT int cfttree (int n, int j, int k, double* a);
ZDSP_EXPORT void cftleaf (int n, int kind, double* a);
ZDSP_EXPORT void cftfx41 (int n, double* a);
ZDSP_EXPORT void cftf161 (double* a);
ZDSP_EXPORT void cftf162 (double* a);
ZDSP_EXPORT void cftf081 (double* a);
ZDSP_EXPORT void cftf082 (double* a);
ZDSP_EXPORT void cftf040 (double* a);
ZDSP_EXPORT void cftb040 (double* a);
ZDSP_EXPORT void cftx020 (double* a);

ZDSP_EXPORT void cdft (int n, int sign, float* a);
ZDSP_EXPORT void rdft (int n, int sign, float* a);
ZDSP_EXPORT void ddct (int n, int sign, float* a);
ZDSP_EXPORT void ddst (int n, int sign, float* a);
ZDSP_EXPORT void dfct (int n, float* a);
ZDSP_EXPORT void dfst (int n, float* a);
ZDSP_EXPORT void cftfsub (int n, float* a);
ZDSP_EXPORT void cftbsub (int n, float* a);
ZDSP_EXPORT void rftfsub (int n, float* a);
ZDSP_EXPORT void rftbsub (int n, float* a);
ZDSP_EXPORT void dctsub (int n, float* a);
ZDSP_EXPORT void dctsub4 (int n, float* a);
ZDSP_EXPORT void dstsub (int n, float* a);
ZDSP_EXPORT void dstsub4 (int n, float* a);
ZDSP_EXPORT void bitrv1 (int n, float* a);
ZDSP_EXPORT void bitrv2 (int n, float* a);
ZDSP_EXPORT void bitrv2conj (int n, float* a);
ZDSP_EXPORT void bitrv216 (float* a);
ZDSP_EXPORT void bitrv216neg (float* a);
ZDSP_EXPORT void bitrv208 (float* a);
ZDSP_EXPORT void bitrv208neg (float* a);
ZDSP_EXPORT void cftmdl1 (int n, float* a);
ZDSP_EXPORT void cftmdl2 (int n, float* a);
ZDSP_EXPORT void cftb1st (int n, float* a);
ZDSP_EXPORT void cftrec4 (int n, float* a);
ZDSP_EXPORT int cfttree (int n, int j, int k, float* a);
ZDSP_EXPORT void cftleaf (int n, int kind, float* a);
ZDSP_EXPORT void cftfx41 (int n, float* a);
ZDSP_EXPORT void cftf161 (float* a);
ZDSP_EXPORT void cftf162 (float* a);
ZDSP_EXPORT void cftf081 (float* a);
ZDSP_EXPORT void cftf082 (float* a);
ZDSP_EXPORT void cftf040 (float* a);
ZDSP_EXPORT void cftb040 (float* a);
ZDSP_EXPORT void cftx020 (float* a);
} // namespace zdsp
