/*
 * Provides dense row-major float matrix routines: LU decomposition with scaled partial pivoting,
 * determinant, trace, transpose, identity, scalar and element-wise arithmetic, matrix-vector and
 * matrix-matrix products, and a solver for A X = B. decompose factors a square matrix in place,
 * column by column, storing the unit-lower L below the diagonal and U on and above it. lu exposes
 * it directly, while mdet and minvmulm run it on a copy, so A is left unchanged. elementCount
 * treats non-positive dimensions and element counts beyond an int as empty shapes.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace zdsp
{
using blkdetail::smallestNormal;
using blkdetail::sumOfSquares;

namespace
{
/** rows x cols as a block count, or 0 when either is not positive or the product exceeds an int. */
long long elementCount (int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return 0;
    const long long count = (long long) rows * cols;
    return count <= INT_MAX ? count : 0;
}

float decompose (float* a, int n, int* piv)
{
    auto at = [a, n] (int r, int c) -> float& { return a[(long long) r * n + c]; };

    // Rows scaled by their squared norms.
    std::unique_ptr<float[]> scale (new float[(std::size_t) n]);
    for (int i = 0; i < n; ++i)
        scale[i] = sumOfSquares (&at (i, 0), n);

    float det = 1.0f;
    for (int j = 0; j < n; ++j)
    {
        // This step completes U above the diagonal in column j from the columns already final. Row
        // 0 needs no correction, so k starts at 1.
        for (int k = 1; k < j; ++k)
        {
            float s = at (k, j);
            for (int l = 0; l < k; ++l)
                s -= at (k, l) * at (l, j);
            at (k, j) = s;
        }

        float bestD = 0.0f, bestE = 0.0f;
        int best = j;
        // The diagonal and the entries below it are reduced by the same sums. Starting from zeros,
        // the first candidate is always accepted, and then any row with a larger or equal relative
        // size replaces it.
        for (int k = j; k < n; ++k)
        {
            float f = at (k, j);
            for (int l = 0; l < j; ++l)
                f -= at (k, l) * at (l, j);
            at (k, j) = f;
            // Ties go to the later row.
            if (bestD * (f * f) >= bestE * scale[k])
            {
                bestD = scale[k];
                bestE = f * f;
                best = k;
            }
        }

        if (piv != nullptr)
            piv[j] = best;
        if (best != j)
        {
            // Only the pivot row's scale has to move, because scale[j] is never read again.
            scale[best] = scale[j];
            // Whole rows are swapped, including the finished L part, and piv records each swap so
            // a solver can replay it.
            for (int c = 0; c < n; ++c)
            {
                const float x = at (j, c);
                at (j, c) = at (best, c);
                at (best, c) = x;
            }
            det = -det;
        }

        // det is the product of U's diagonal with one sign flip per swap. Once it falls below the
        // smallest normal float, the factorization stops and 0 is returned, which callers read as
        // singular.
        det *= at (j, j);
        if (std::fabs (det) < smallestNormal)
            return 0.0f;

        if (j < n - 1)
        {
            // The entries below the pivot become L's multipliers.
            const float r = 1.0f / at (j, j);
            for (int k = j + 1; k < n; ++k)
                at (k, j) *= r;
        }
    }
    return det;
}

std::unique_ptr<float[]> copyOf (const float* a, long long count)
{
    std::unique_ptr<float[]> copy (new float[(std::size_t) count]);
    std::memcpy (copy.get(), a, (std::size_t) count * sizeof (float));
    return copy;
}
} // namespace

float BlkDsp::lu (float* a, int n, int* piv)
{
    if (n < 0)
        return 0.0f;
    if (n == 0 || a == nullptr || elementCount (n, n) == 0)
        return n == 0 || a == nullptr ? 1.0f : 0.0f;
    return decompose (a, n, piv);
}

float BlkDsp::mdet (float* a, int n)
{
    if (n < 0)
        return 0.0f;
    const long long count = elementCount (n, n);
    if (count == 0 || a == nullptr)
        return lu (a, n, nullptr);
    auto copy = copyOf (a, count);
    return decompose (copy.get(), n, nullptr);
}

float BlkDsp::mtrace (float* a, int n)
{
    if (a == nullptr || elementCount (n, n) == 0)
        return 0.0f;
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
        s += a[(long long) i * n + i];
    return s;
}

void BlkDsp::mxpose (float* a, int rows, int cols)
{
    const long long count = elementCount (rows, cols);
    if (a == nullptr || count == 0)
        return;
    // A square matrix is transposed in place by swapping across the diagonal. A rectangular one
    // goes through scratch and comes back laid out as cols x rows.
    if (rows == cols)
    {
        for (int r = 0; r < rows; ++r)
            for (int c = r + 1; c < cols; ++c)
            {
                const float x = a[(long long) r * cols + c];
                a[(long long) r * cols + c] = a[(long long) c * cols + r];
                a[(long long) c * cols + r] = x;
            }
        return;
    }
    std::unique_ptr<float[]> t (new float[(std::size_t) count]);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            t[(long long) c * rows + r] = a[(long long) r * cols + c];
    std::memcpy (a, t.get(), (std::size_t) count * sizeof (float));
}

void BlkDsp::mident (float* a, int n)
{
    const long long count = elementCount (n, n);
    if (a == nullptr || count == 0)
        return;
    for (long long i = 0; i < count; ++i)
        a[i] = 0.0f;
    for (int i = 0; i < n; ++i)
        a[(long long) i * n + i] = 1.0f;
}

void BlkDsp::mmul (float* a, float c, int rows, int cols)
{
    const long long count = elementCount (rows, cols);
    if (a == nullptr)
        return;
    for (long long i = 0; i < count; ++i)
        a[i] = a[i] * c;
}

void BlkDsp::madd (float* a, float* b, int rows, int cols)
{
    const long long count = elementCount (rows, cols);
    if (a == nullptr || b == nullptr)
        return;
    for (long long i = 0; i < count; ++i)
        a[i] = b[i] + a[i];
}

void BlkDsp::msub (float* a, float* b, int rows, int cols)
{
    const long long count = elementCount (rows, cols);
    if (a == nullptr || b == nullptr)
        return;
    for (long long i = 0; i < count; ++i)
        a[i] = a[i] - b[i];
}

namespace
{
/** y[o] = sum over s of A[o outStride + s sumStride] x[s], each sum from 0 in increasing s; zeros
    when the summed length is zero (or A or x is null). */
void matrixTimesVector (float* y, const float* A, const float* x, int outputs, int summed, long long outStride,
                        long long sumStride, int rows, int cols)
{
    if (y == nullptr || outputs <= 0 || summed < 0)
        return;
    // Missing operands or an oversized shape still write every output, as 0.
    if (A == nullptr || x == nullptr || (summed > 0 && elementCount (rows, cols) == 0))
        summed = 0;
    for (int o = 0; o < outputs; ++o)
    {
        float s = 0.0f;
        for (int i = 0; i < summed; ++i)
            s += A[o * outStride + i * sumStride] * x[i];
        y[o] = s;
    }
}
} // namespace

void BlkDsp::mmulv (float* y, float* A, float* x, int rows, int cols)
{
    // This computes y = A x: rows outputs, each summing along a row with stride 1.
    matrixTimesVector (y, A, x, rows, cols, cols, 1, rows, cols);
}

void BlkDsp::mtmulv (float* y, float* A, float* x, int rows, int cols)
{
    // This computes y = A^T x: cols outputs, each summing down a column with stride cols.
    matrixTimesVector (y, A, x, cols, rows, 1, cols, rows, cols);
}

void BlkDsp::mmulm (float* C, float* A, float* B, int m, int k, int p)
{
    if (C == nullptr || elementCount (m, p) == 0 || k < 0)
        return;
    if (A == nullptr || B == nullptr)
        k = 0;
    // Row j of a p x m intermediate holds A times column j of B; the transpose gives A B.
    std::unique_ptr<float[]> column (new float[(std::size_t) k]);
    for (int j = 0; j < p; ++j)
    {
        for (int i = 0; i < k; ++i)
            column[i] = B[(long long) i * p + j];
        mmulv (C + (long long) j * m, A, column.get(), m, k);
    }
    mxpose (C, p, m);
}

float BlkDsp::minvmulm (float* X, float* A, int n, int p)
{
    if (n < 0)
        return 0.0f;
    const long long count = elementCount (n, n);
    if (n == 0 || A == nullptr)
        return 1.0f;
    if (count == 0)
        return 0.0f;

    std::unique_ptr<int[]> piv (new int[(std::size_t) n]);
    auto lu = copyOf (A, count);
    const float det = decompose (lu.get(), n, piv.get());
    if (det == 0.0f)
        return 0.0f;
    // Without X, or with an empty or oversized n x p shape, only the determinant is returned.
    if (X == nullptr || elementCount (n, p) == 0)
        return det;

    auto L = [&] (int r, int c) { return lu[(long long) r * n + c]; };
    auto x = [X, p] (int r, int c) -> float& { return X[(long long) r * p + c]; };
    // Forward substitution replays the pivot swaps in the order they were made. X holds B on entry
    // and the solution on return.
    for (int c = 0; c < p; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            float s = x (piv[i], c);
            x (piv[i], c) = x (i, c);
            for (int l = 0; l < i; ++l)
                s -= L (i, l) * x (l, c);
            x (i, c) = s;
        }
    }
    // Back substitution through U runs from the bottom row up. The diagonal entries are nonzero
    // here because the determinant was.
    for (int i = n - 1; i >= 0; --i)
    {
        const float q = 1.0f / L (i, i);
        for (int c = 0; c < p; ++c)
        {
            float t = x (i, c);
            for (int l = i + 1; l < n; ++l)
                t -= L (i, l) * x (l, c);
            x (i, c) = t * q;
        }
    }
    return det;
}
} // namespace zdsp
