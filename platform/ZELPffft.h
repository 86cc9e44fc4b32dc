#pragma once

#include <cstddef>

/** The largest N whose transforms need no work buffer from the caller (they use stack space). */
inline constexpr int pffftLargestSizeWithoutWork = 16384;

/** The small part of the pffft interface the analysers use, implemented over FFTW3 (single
    precision). Real transforms only. The forward transform writes pffft's ordered layout:
    [r0, r(N/2), r1, i1, r2, i2, ..., r(N/2-1), i(N/2-1)], unnormalised; the backward transform
    takes that layout and returns N real values scaled by N. A set-up may be shared by threads:
    each transform uses its own stack space up to pffftLargestSizeWithoutWork, above that the caller's work buffer
    (N + 2 floats, aligned as pffft_aligned_malloc aligns) or a buffer of its own. */
extern "C"
{
typedef struct PFFFT_Setup PFFFT_Setup;

typedef enum
{
    PFFFT_FORWARD,
    PFFFT_BACKWARD
} pffft_direction_t;

typedef enum
{
    PFFFT_REAL,
    PFFFT_COMPLEX
} pffft_transform_t;

/** A set-up for an even size N >= 2 of a real transform; null for anything else. */
PFFFT_Setup* pffft_new_setup (int N, pffft_transform_t transform);

void pffft_destroy_setup (PFFFT_Setup* setup);

/** input and output may be the same buffer; work may be null. Buffers from
    pffft_aligned_malloc run the fastest: an unaligned input is copied first. */
void pffft_transform_ordered (PFFFT_Setup* setup, const float* input, float* output, float* work,
                              pffft_direction_t direction);

/** 16-byte aligned (in fact 64-byte) allocation for the transform buffers. */
void* pffft_aligned_malloc (size_t numBytes);
void pffft_aligned_free (void* pointer);
}
