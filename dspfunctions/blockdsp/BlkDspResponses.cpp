#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/SpecMath.h"

#include <cmath>
#include <vector>

namespace zdsp
{
namespace
{
constexpr float twoPiF = 6.2831855f;

/** A complex work block of n values. */
using Work = std::vector<float>;

/** e^{-jw} at w = 2 pi f[k] (single precision). */
void digitalPoints (float* z, const float* f, int n)
{
    for (int k = 0; k < n; ++k)
    {
        const float w = f[k] * twoPiF;
        float s, c;
        ::sincosf (w, &s, &c);
        z[2 * k] = c;
        z[2 * k + 1] = -s;
    }
}

/** f scaled in place to w = 2 pi f; the points (0, w). */
void analogPoints (float* z, float* f, int n)
{
    for (int k = 0; k < n; ++k)
    {
        f[k] *= twoPiF;
        z[2 * k] = 0.0f;
        z[2 * k + 1] = f[k];
    }
}

/** Magnitude and unwrapped phase of B / A at the points that fill writes into a work block. */
template <typename C, typename Points>
void magnitudeAndPhase (float* mag, float* ph, int n, C* a, int na, C* b, int nb, Points fill)
{
    Work w1 ((std::size_t) n * 2);
    fill (w1.data());
    Work w2 = w1;
    BlkDsp::cpxpolyval (w1.data(), n, a, na < 0 ? 0 : na);
    BlkDsp::cpxpolyval (w2.data(), n, b, nb < 0 ? 0 : nb);
    BlkDsp::cpxinv (w1.data(), n, false);
    BlkDsp::cpxmul (w1.data(), w2.data(), n);
    BlkDsp::cpxmag (mag, w1.data(), n);
    BlkDsp::cpxarg (ph, w1.data(), n);
    BlkDsp::unwrap (ph, n);
}

/** W1 = D1 / A and W2 = D2 / B at the points already in the four blocks. */
template <typename C>
void ratios (std::vector<Work>& w, int n, C* a, int na, C* b, int nb, C* da, C* db)
{
    const int oa = na < 0 ? 0 : na, ob = nb < 0 ? 0 : nb;
    BlkDsp::cpxpolyval (w[0].data(), n, a, oa);
    BlkDsp::cpxpolyval (w[1].data(), n, b, ob);
    BlkDsp::cpxpolyval (w[2].data(), n, da, oa);
    BlkDsp::cpxpolyval (w[3].data(), n, db, ob);
    BlkDsp::cpxinv (w[0].data(), n, false);
    BlkDsp::cpxinv (w[1].data(), n, false);
    BlkDsp::cpxmul (w[0].data(), w[2].data(), n);
    BlkDsp::cpxmul (w[1].data(), w[3].data(), n);
}

bool usableResponse (const void* out, const void* f, int n, const void* a, const void* b)
{
    return out != nullptr && f != nullptr && a != nullptr && b != nullptr && n > 0;
}
} // namespace

void BlkDsp::freqz (float* mag, float* ph, float* f, int n, double* a, int na, double* b, int nb)
{
    if (! usableResponse (mag, f, n, a, b) || ph == nullptr)
        return;
    magnitudeAndPhase (mag, ph, n, a, na, b, nb, [f, n] (float* z) { digitalPoints (z, f, n); });
}

void BlkDsp::freqs (float* mag, float* ph, float* f, int n, float* a, int na, float* b, int nb)
{
    if (! usableResponse (mag, f, n, a, b) || ph == nullptr)
        return;
    magnitudeAndPhase (mag, ph, n, a, na, b, nb, [f, n] (float* z) { analogPoints (z, f, n); });
}

void BlkDsp::gdelz (float* gd, float* f, int n, double* a, int na, double* b, int nb)
{
    if (! usableResponse (gd, f, n, a, b))
        return;
    std::vector<Work> w (4, Work ((std::size_t) n * 2));
    digitalPoints (w[0].data(), f, n);
    w[1] = w[2] = w[3] = w[0];
    // i a[i] and i b[i]: the derivative in z^-1 times z^-1, whose ratio gives the delay.
    std::vector<double> qa ((std::size_t) (na < 0 ? 1 : na + 1), 0.0), qb ((std::size_t) (nb < 0 ? 1 : nb + 1), 0.0);
    for (int i = 0; i <= na; ++i)
        qa[(std::size_t) i] = i * a[i];
    for (int i = 0; i <= nb; ++i)
        qb[(std::size_t) i] = i * b[i];
    ratios (w, n, a, na, b, nb, qa.data(), qb.data());
    for (int k = 0; k < n; ++k)
        gd[k] = w[1][(std::size_t) (2 * k)] - w[0][(std::size_t) (2 * k)];
}

void BlkDsp::gdels (float* gd, float* f, int n, float* a, int na, float* b, int nb)
{
    if (! usableResponse (gd, f, n, a, b))
        return;
    std::vector<Work> w (4, Work ((std::size_t) n * 2));
    analogPoints (w[0].data(), f, n);
    w[1] = w[2] = w[3] = w[0];
    const int oa = na < 0 ? 0 : na, ob = nb < 0 ? 0 : nb;
    std::vector<float> da (a, a + oa + 1), db (b, b + ob + 1);
    SpecMath::diffpoly (da.data(), oa);
    SpecMath::diffpoly (db.data(), ob);
    ratios (w, n, a, na, b, nb, da.data(), db.data());
    for (int k = 0; k < n; ++k)
        gd[k] = w[0][(std::size_t) (2 * k)] - w[1][(std::size_t) (2 * k)];
}
} // namespace zdsp
