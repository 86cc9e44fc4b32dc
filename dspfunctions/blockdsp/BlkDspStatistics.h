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

/** Copies d into out, the numbers first and the NaN values at the end; returns how many values
    are not NaN. */
int copyNumbersFirst (const float* d, int n, float* out);

/** With the NaN values at the end of d (numbers of them not NaN): rearranges d[0 .. numbers - 1]
    so that d[k] is the k-th smallest and returns it; NaN for k >= numbers. */
float selectAt (float* d, int numbers, int k);

/** The largest and the smallest of n >= 1 values without NaN. */
float largestOf (const float* d, int n);
float smallestOf (const float* d, int n);

/** The median of d[0 .. n - 1] (n >= 1) through a temporary copy. */
float medianOfCopy (const float* d, int n);
} // namespace zdsp::blkdetail
