#include "platform/ZELPffft.h"

#include <fftw3.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

struct PFFFT_Setup
{
    int size = 0;
    fftwf_plan forward = nullptr; // real to complex, for aligned buffers
    fftwf_plan backward = nullptr; // halfcomplex to real
};

namespace
{
// FFTW's planner is not thread-safe; executing a plan on new arrays is.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr int stackLimit = pffftLargestSizeWithoutWork;

/** Floats from FFTW's allocator (aligned for its vector code), freed with their owner. */
class AlignedFloats
{
public:
    AlignedFloats() = default;
    ~AlignedFloats() { fftwf_free (mData); }

    float* allocate (int count)
    {
        fftwf_free (mData);
        mData = static_cast<float*> (fftwf_malloc (sizeof (float) * (size_t) count));
        return mData;
    }

private:
    float* mData = nullptr;

    AlignedFloats (const AlignedFloats&) = delete;
    AlignedFloats& operator= (const AlignedFloats&) = delete;
};

/** FFTW's complex bins (r0, 0, r1, i1 .. r(N/2), 0) to pffft's ordered layout. */
void binsToOrdered (const float* bins, float* out, int n)
{
    const float nyquist = bins[n];
    out[0] = bins[0];
    std::copy (bins + 2, bins + n, out + 2);
    out[1] = nyquist;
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
    auto* out = static_cast<float*> (fftwf_malloc (sizeof (float) * (size_t) (N + 2)));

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
        // The forward plan is made for aligned buffers, so FFTW may use its vector code: four
        // to five times fewer instructions than the halfcomplex plan, which has none. The
        // analysers run it twice per window, some 35 windows a second each.
        setup->forward = fftwf_plan_dft_r2c_1d (N, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE);
        setup->backward = fftwf_plan_r2r_1d (N, in, out, FFTW_HC2R, FFTW_ESTIMATE | FFTW_UNALIGNED);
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
    AlignedFloats heapWork, alignedInput;
    alignas (64) float localStack[stackLimit + 2];

    // Room for n + 2 floats (the forward transform's complex bins), aligned as FFTW's own.
    float* scratch = n <= stackLimit ? localStack : work;

    if (scratch == nullptr || fftwf_alignment_of (scratch) != 0)
        scratch = heapWork.allocate (n + 2);

    if (scratch == nullptr)
    {
        std::fill (output, output + n, 0.0f); // out of memory: nothing to show rather than a crash
        return;
    }

    if (direction == PFFFT_FORWARD)
    {
        // The plan runs on buffers aligned as the ones it was made for; an unaligned input is
        // copied, so that every call computes the same values whatever buffer it is given.
        const float* source = input;

        if (fftwf_alignment_of (const_cast<float*> (input)) != 0)
        {
            auto* copy = alignedInput.allocate (n);

            if (copy == nullptr)
            {
                std::fill (output, output + n, 0.0f);
                return;
            }

            source = std::copy (input, input + n, copy) - n;
        }

        fftwf_execute_dft_r2c (setup->forward, const_cast<float*> (source), reinterpret_cast<fftwf_complex*> (scratch));
        binsToOrdered (scratch, output, n);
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
