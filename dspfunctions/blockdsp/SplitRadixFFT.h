#pragma once

// The unchecked split-radix kernels, written once for both precisions and instantiated for
// float and double in FFTKernels.cpp. The exported functions of FFTKernels.h check their
// arguments and call these; the block transforms call them after their own checks. Each
// routine asserts its preconditions in debug builds.
namespace zdsp::fftdetail
{
template <typename T>
struct SplitRadix
{
    static void cdft (int n, int sign, T* a);
    static void rdft (int n, int sign, T* a);
    static void ddct (int n, int sign, T* a);
    static void ddst (int n, int sign, T* a);
    static void dfct (int n, T* a);
    static void dfst (int n, T* a);

    static void cftfsub (int n, T* a);
    static void cftbsub (int n, T* a);
    static void rftfsub (int n, T* a);
    static void rftbsub (int n, T* a);
    static void dctsub (int n, T* a);
    static void dctsub4 (int n, T* a);
    static void dstsub (int n, T* a);
    static void dstsub4 (int n, T* a);
    static void bitrv1 (int n, T* a);
    static void bitrv2 (int n, T* a);
    static void bitrv2conj (int n, T* a);
    static void bitrv216 (T* a);
    static void bitrv216neg (T* a);
    static void bitrv208 (T* a);
    static void bitrv208neg (T* a);
    static void cftmdl1 (int n, T* a);
    static void cftmdl2 (int n, T* a);
    static void cftb1st (int n, T* a);
    static void cftrec4 (int n, T* a);
    static int cfttree (int n, int j, int k, T* a);
    static void cftleaf (int n, int kind, T* a);
    static void cftfx41 (int n, T* a);
    static void cftf161 (T* a);
    static void cftf162 (T* a);
    static void cftf081 (T* a);
    static void cftf082 (T* a);
    static void cftf040 (T* a);
    static void cftb040 (T* a);
    static void cftx020 (T* a);
};

extern template struct SplitRadix<float>;
extern template struct SplitRadix<double>;

/** True for 2^k with lo <= 2^k <= hi. */
constexpr bool isPowerOfTwoIn (long long n, long long lo, long long hi) noexcept
{
    return n >= lo && n <= hi && n > 0 && (n & (n - 1)) == 0;
}
} // namespace zdsp::fftdetail
