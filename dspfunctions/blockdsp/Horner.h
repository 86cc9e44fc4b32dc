#pragma once

// Horner's rule over the fixed coefficient rows of the piecewise approximations.
namespace zdsp::blkdetail
{
/** row[0] v^(N-1) + ... + row[N-1], the row ordered from the highest power down. */
template <int N>
inline double horner (const double (&row)[N], double v)
{
    double p = row[0];
    for (int i = 1; i < N; ++i)
        p = p * v + row[i];
    return p;
}
} // namespace zdsp::blkdetail
