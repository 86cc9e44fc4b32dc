#pragma once

// The blocked summation that several reductions fix as part of their results: the first
// n mod B terms are added in single precision, in index order, to 0, giving the initial value of
// a double total; every later block of B terms is summed in single precision from 0, in index
// order, and added to the total, which is rounded to single precision at the end.
namespace zdsp::blkdetail
{
template <int B, typename Term>
inline float blockedSum (int n, Term term)
{
    const int head = n % B;
    float first = 0.0f;
    for (int i = 0; i < head; ++i)
        first += term (i);

    double total = first;
    for (int i = head; i < n; i += B)
    {
        float block = 0.0f;
        for (int j = 0; j < B; ++j)
            block += term (i + j);
        total += block;
    }
    return (float) total;
}

/** The same scheme over pairs of terms (real and imaginary parts) summed side by side. */
template <int B, typename Term>
inline void blockedPairSum (int n, Term term, float& re, float& im)
{
    const int head = n % B;
    float firstRe = 0.0f, firstIm = 0.0f;
    for (int i = 0; i < head; ++i)
    {
        float r, m;
        term (i, r, m);
        firstRe += r;
        firstIm += m;
    }

    double totalRe = firstRe, totalIm = firstIm;
    for (int i = head; i < n; i += B)
    {
        float blockRe = 0.0f, blockIm = 0.0f;
        for (int j = 0; j < B; ++j)
        {
            float r, m;
            term (i + j, r, m);
            blockRe += r;
            blockIm += m;
        }
        totalRe += blockRe;
        totalIm += blockIm;
    }
    re = (float) totalRe;
    im = (float) totalIm;
}

/** The sum of squares of energy, norm, power, rms and normalize (and their complex twins). */
inline float sumOfSquares (const float* d, int n)
{
    return blockedSum<8> (n, [d] (int i) { return d[i] * d[i]; });
}

/** The smallest normal float, 2^-126. */
constexpr float smallestNormal = 1.17549435e-38f;

/** Valid block: a positive count over a non-null pointer. */
inline bool usable (const void* p, int n) noexcept
{
    return p != nullptr && n > 0;
}
} // namespace zdsp::blkdetail
