// Matrix operations against numpy.linalg, with the decomposition's own pivoting rules.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using zdsp::BlkDsp;
using Floats = std::vector<float>;
using Ints = std::vector<int>;

// Copies A (n×n) and X (n×p) row-major from the case. The reference c is declared first, so it is
// initialised before the two vectors built from it.
class MatrixReference : public ::testing::TestWithParam<zdspref::MatrixCase>
{
protected:
    const zdspref::MatrixCase& c = GetParam();
    Floats A { c.A, c.A + c.n * c.n };
    Floats X { c.X, c.X + c.n * c.p };
};

TEST_P (MatrixReference, DeterminantAndSolution)
{
    // mdet and minvmulm must both leave A exactly as it was, which the two comparisons with
    // original check.
    const Floats original (A);
    EXPECT_NEAR (BlkDsp::mdet (A.data(), c.n), c.det[0], 1e-5 * std::fabs (c.det[0]));
    EXPECT_EQ (A, original);

    Floats solution (X);
    // Solves A·S = X in place in solution, returning the determinant.
    const float det = BlkDsp::minvmulm (solution.data(), A.data(), c.n, c.p);
    EXPECT_NEAR (det, c.det[0], 1e-5 * std::fabs (c.det[0]));
    EXPECT_LE (zdsptest::relativeL2 (solution.data(), c.solution, solution.size()), 1e-5);
    EXPECT_EQ (A, original);
}

TEST_P (MatrixReference, DecompositionReproducesTheRowPermutedMatrix)
{
    Floats lu (A);
    // piv is prefilled with −1 so an unwritten pivot index would show in the permutation below.
    Ints piv ((std::size_t) c.n, -1);
    const float det = BlkDsp::lu (lu.data(), c.n, piv.data());
    EXPECT_NEAR (det, c.det[0], 1e-5 * std::fabs (c.det[0]));

    // P A = L U with the exchanges applied in column order.
    std::vector<double> permuted (A.begin(), A.end());
    // Applies the recorded exchanges, row j with row piv[j], for j = 0 to n − 1 in order. This
    // rebuilds P·A from the untouched A.
    for (int j = 0; j < c.n; ++j)
        for (int col = 0; col < c.n; ++col)
            std::swap (permuted[(std::size_t) (j * c.n + col)], permuted[(std::size_t) (piv[(std::size_t) j] * c.n + col)]);
    std::vector<double> product ((std::size_t) (c.n * c.n), 0.0);
    // Multiplies the packed factors. L has an implicit unit diagonal and its entries below the
    // diagonal come from lu, while U is lu's upper part on and above the diagonal. This is why the
    // sum runs only to min(r, col).
    for (int r = 0; r < c.n; ++r)
        for (int col = 0; col < c.n; ++col)
            for (int l = 0; l <= std::min (r, col); ++l)
                product[(std::size_t) (r * c.n + col)] += (l == r ? 1.0 : (double) lu[(std::size_t) (r * c.n + l)])
                                                           * lu[(std::size_t) (l * c.n + col)];
    EXPECT_LE (zdsptest::relativeL2 (product.data(), permuted.data(), product.size()), 1e-5);
}

TEST_P (MatrixReference, Products)
{
    // Prefilled with −3, so mmulm must overwrite C, not add into it.
    Floats C ((std::size_t) (c.n * c.p), -3.0f);
    BlkDsp::mmulm (C.data(), A.data(), X.data(), c.n, c.n, c.p);
    EXPECT_LE (zdsptest::relativeL2 (C.data(), c.product, C.size()), 1e-5);

    Floats column ((std::size_t) c.n), y ((std::size_t) c.n);
    for (int r = 0; r < c.n; ++r)
        column[(std::size_t) r] = X[(std::size_t) (r * c.p)];
    // mtmulv gives Aᵀ times the first column of X. It is then checked against mmulv on an
    // explicitly transposed copy.
    BlkDsp::mtmulv (y.data(), A.data(), column.data(), c.n, c.n);
    EXPECT_LE (zdsptest::relativeL2 (y.data(), c.transposedProduct, y.size()), 1e-5);

    // mmulv of the transpose gives the same.
    Floats At (A);
    BlkDsp::mxpose (At.data(), c.n, c.n);
    BlkDsp::mmulv (y.data(), At.data(), column.data(), c.n, c.n);
    EXPECT_LE (zdsptest::relativeL2 (y.data(), c.transposedProduct, y.size()), 1e-5);
}

// Names each instance by its sizes, such as 3x2.
INSTANTIATE_TEST_SUITE_P (Numpy, MatrixReference, ::testing::ValuesIn (zdspref::matrixCases),
                          [] (const auto& info) { return std::to_string (info.param.n) + "x" + std::to_string (info.param.p); });

//==============================================================================================
struct PivotCase
{
    const char* name;
    Floats a;
    float det;
    Ints piv;
    Floats decomposed; // empty: not checked
};

class Pivoting : public ::testing::TestWithParam<PivotCase>
{
};

// The size n comes from the square root of the element count. Only the pivots listed in the case
// are checked, and decomposed entries only when given.
TEST_P (Pivoting, TiesGoToTheLaterRowAndTinyDeterminantsAreSingular)
{
    auto a = GetParam().a;
    const int n = (int) std::lround (std::sqrt ((double) a.size()));
    Ints piv ((std::size_t) n, -1);
    EXPECT_FLOAT_EQ (BlkDsp::lu (a.data(), n, piv.data()), GetParam().det);
    for (std::size_t j = 0; j < GetParam().piv.size(); ++j)
        EXPECT_EQ (piv[j], GetParam().piv[j]) << j;
    if (! GetParam().decomposed.empty())
    {
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_FLOAT_EQ (a[i], GetParam().decomposed[i]) << i;
    }
}

// In equalRatios, |1| and |−1| tie, so the later row 1 becomes the pivot: l = 1/−1 = −1, u = 2 −
// (−1)·2 = 4, and one exchange gives det = 4. In larger, row 1 pivots: l = 4/6, u = 3 − (4/6)·3 =
// 1, det = −6. A diagonal product of 1e-40 is reported as 0, while 1e-30 is returned as is.
INSTANTIATE_TEST_SUITE_P (
    Cases, Pivoting,
    ::testing::Values (PivotCase { "equalRatios", { 1, 2, -1, 2 }, 4, { 1, 1 }, { -1, 2, -1, 4 } },
                       PivotCase { "larger", { 4, 3, 6, 3 }, -6, { 1, 1 }, { 6, 3, 0.6666667f, 1 } },
                       PivotCase { "singular", { 1, 1, 1, 1 }, 0, { 1 }, {} },
                       PivotCase { "tinyDiagonal4", { 1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f, 0, 0, 0, 0, 1e-10f }, 0, {}, {} },
                       PivotCase { "tinyDiagonal3", { 1e-10f, 0, 0, 0, 1e-10f, 0, 0, 0, 1e-10f }, 1e-30f, {}, {} }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (MatrixOperations, SmallCases)
{
    Floats identity (9, 5.0f);
    // mident overwrites all nine prefilled 5s. mtrace over an empty matrix gives 0.
    BlkDsp::mident (identity.data(), 3);
    EXPECT_EQ (identity, (Floats { 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    EXPECT_EQ (BlkDsp::mdet (identity.data(), 3), 1.0f);
    EXPECT_EQ (BlkDsp::mtrace (identity.data(), 3), 3.0f);
    Floats m { 1, 2, 3, 4 };
    EXPECT_EQ (BlkDsp::mtrace (m.data(), 2), 5.0f);
    EXPECT_EQ (BlkDsp::mtrace (m.data(), 0), 0.0f);

    Floats wide { 1, 2, 3, 4, 5, 6 };
    // A 2×3 matrix transposed in place into 3×2.
    BlkDsp::mxpose (wide.data(), 2, 3);
    EXPECT_EQ (wide, (Floats { 1, 4, 2, 5, 3, 6 }));

    Floats A { 1, 2, 3, 4, 5, 6 }, B { 1, 0, 0, 1, 1, 1 }, C (4);
    // (2×3)·(3×2). The first row (1, 2, 3) against the columns (1, 0, 1) and (0, 1, 1) gives 4 and
    // 5.
    BlkDsp::mmulm (C.data(), A.data(), B.data(), 2, 3, 2);
    EXPECT_EQ (C, (Floats { 4, 5, 10, 11 }));

    Floats sq { 1, 2, 3, 4 }, x { 1, 1 }, y (2);
    // mtmulv multiplies by the transpose: (1 + 3, 2 + 4) = (4, 6). mmulv gives (1 + 2, 3 + 4) =
    // (3, 7).
    BlkDsp::mtmulv (y.data(), sq.data(), x.data(), 2, 2);
    EXPECT_EQ (y, (Floats { 4, 6 }));
    BlkDsp::mmulv (y.data(), sq.data(), x.data(), 2, 2);
    EXPECT_EQ (y, (Floats { 3, 7 }));
    // With a count of 0, y is overwritten with zeros, not left at (3, 7).
    BlkDsp::mmulv (y.data(), sq.data(), x.data(), 2, 0);
    EXPECT_EQ (y, (Floats { 0, 0 }));

    // Traced: (1, 2, 3, 4) doubles to (2, 4, 6, 8), adding m gives (3, 6, 9, 12), and subtracting
    // x over a 1×2 block changes only the first row, to (2, 5).
    BlkDsp::mmul (sq.data(), 2, 2, 2);
    BlkDsp::madd (sq.data(), m.data(), 2, 2);
    BlkDsp::msub (sq.data(), x.data(), 1, 2);
    EXPECT_EQ (sq, (Floats { 2, 5, 9, 12 }));

    Floats diag { 2, 0, 0, 4 }, rhs { 2, 8 };
    // A diagonal system: det 2·4 = 8 and the solution (2/2, 8/4).
    EXPECT_EQ (BlkDsp::minvmulm (rhs.data(), diag.data(), 2, 1), 8.0f);
    EXPECT_EQ (rhs, (Floats { 1, 2 }));
    Floats singular { 1, 1, 1, 1 }, keep { 3, 4 };
    // A singular system returns 0 and leaves the right-hand side as it was.
    EXPECT_EQ (BlkDsp::minvmulm (keep.data(), singular.data(), 2, 1), 0.0f);
    EXPECT_EQ (keep, (Floats { 3, 4 }));
    // An empty system has determinant 1, and lu with n = 0 accepts a null pivot array.
    EXPECT_EQ (BlkDsp::minvmulm (keep.data(), singular.data(), 0, 1), 1.0f);
    EXPECT_EQ (BlkDsp::lu (singular.data(), 0, nullptr), 1.0f);
}
} // namespace
