#pragma once

#include <cmath>

// Pieces of the descriptive statistics that the regression and the tests share.
namespace zdsp::blkdetail
{
/** Ascending order with NaN above everything: a strict weak order, so that selection and
    sorting stay inside their blocks whatever the data. */
inline bool ascendingNaNLast (float a, float b)
{
    return a < b || (! std::isnan (a) && std::isnan (b));
}

/** The blocks-of-16 total divided by n in single precision; n >= 1. */
float s16Mean (const float* d, int n);

/** Rearranges d so that d[k] is the k-th smallest (NaN last) and returns it. */
float selectAt (float* d, int n, int k);

/** The median of d[0 .. n - 1] (n >= 1) through a temporary copy. */
float medianOfCopy (const float* d, int n);
} // namespace zdsp::blkdetail
