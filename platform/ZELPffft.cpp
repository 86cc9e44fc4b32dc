#include "platform/ZELPffft.h"

#include <fftw3.h>

#include <cstdlib>
#include <mutex>
#include <vector>

struct PFFFT_Setup
{
    int size = 0;
    fftwf_plan forward = nullptr;
    fftwf_plan backward = nullptr;
};

namespace
{
// FFTW's planner is not thread-safe; executing a plan on new arrays is.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr int stackLimit = 16384;

/** Halfcomplex (r0, r1 .. r(N/2), i(N/2-1) .. i1) to pffft's ordered layout. */
void halfcomplexToOrdered (const float* hc, float* out, int n)
{
    const int half = n / 2;
    out[0] = hc[0];
    out[1] = hc[half];

    for (int k = 1; k < half; ++k)
    {
        out[2 * k] = hc[k];
        out[2 * k + 1] = hc[n - k];
    }
}

void orderedToHalfcomplex (const float* in, float* hc, int n)
{
    const int half = n / 2;
    hc[0] = in[0];
    hc[half] = in[1];

    for (int k = 1; k < half; ++k)
    {
        hc[k] = in[2 * k];
        hc[n - k] = in[2 * k + 1];
    }
}
} // namespace

extern "C"
{
PFFFT_Setup* pffft_new_setup (int N, pffft_transform_t transform)
{
    if (transform != PFFFT_REAL || N < 2 || (N % 2) != 0)
        return nullptr;

    auto* in = static_cast<float*> (fftwf_malloc (sizeof (float) * (size_t) N));
    auto* out = static_cast<float*> (fftwf_malloc (sizeof (float) * (size_t) N));

    if (in == nullptr || out == nullptr)
    {
        fftwf_free (in);
        fftwf_free (out);
        return nullptr;
    }

    auto* setup = new PFFFT_Setup();
    setup->size = N;

    {
        std::lock_guard<std::mutex> lock (plannerMutex());
        const unsigned flags = FFTW_ESTIMATE | FFTW_UNALIGNED;
        setup->forward = fftwf_plan_r2r_1d (N, in, out, FFTW_R2HC, flags);
        setup->backward = fftwf_plan_r2r_1d (N, in, out, FFTW_HC2R, flags);
    }

    fftwf_free (in);
    fftwf_free (out);

    if (setup->forward == nullptr || setup->backward == nullptr)
    {
        pffft_destroy_setup (setup);
        return nullptr;
    }

    return setup;
}

void pffft_destroy_setup (PFFFT_Setup* setup)
{
    if (setup == nullptr)
        return;

    {
        std::lock_guard<std::mutex> lock (plannerMutex());

        if (setup->forward != nullptr)
            fftwf_destroy_plan (setup->forward);

        if (setup->backward != nullptr)
            fftwf_destroy_plan (setup->backward);
    }

    delete setup;
}

void pffft_transform_ordered (PFFFT_Setup* setup, const float* input, float* output, float* work,
                              pffft_direction_t direction)
{
    if (setup == nullptr || input == nullptr || output == nullptr)
        return;

    const int n = setup->size;
    std::vector<float> heapWork;
    float* scratch = work;
    alignas (64) float localStack[stackLimit];

    if (scratch == nullptr)
    {
        if (n <= stackLimit)
        {
            scratch = localStack;
        }
        else
        {
            heapWork.resize ((size_t) n);
            scratch = heapWork.data();
        }
    }

    if (direction == PFFFT_FORWARD)
    {
        // The plan may overwrite its input only for the backward (HC2R) kind; the forward
        // transform reads input and writes the scratch, so in-place use is safe.
        fftwf_execute_r2r (setup->forward, const_cast<float*> (input), scratch);
        halfcomplexToOrdered (scratch, output, n);
    }
    else
    {
        orderedToHalfcomplex (input, scratch, n);
        fftwf_execute_r2r (setup->backward, scratch, output);
    }
}

void* pffft_aligned_malloc (size_t numBytes)
{
    return fftwf_malloc (numBytes);
}

void pffft_aligned_free (void* pointer)
{
    fftwf_free (pointer);
}
}
