#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
#endif

/** Flush-to-zero and denormals-are-zero for a scope, as juce::ScopedNoDenormals, but the
    status register is written only when the bits are not set already: hosts that set them on
    their audio threads leave nothing to do, and each write of the register costs about as much
    as a short block's gain stage. The thread that creates it must destroy it. */
class ZELScopedFlushToZero
{
public:
   #if JUCE_USE_SSE_INTRINSICS
    ZELScopedFlushToZero() noexcept : mSaved (_mm_getcsr())
    {
        if ((mSaved & flushBits) != flushBits)
        {
            _mm_setcsr (mSaved | flushBits);
            mRestore = true;
        }
    }

    ~ZELScopedFlushToZero() noexcept
    {
        if (mRestore)
            _mm_setcsr (mSaved);
    }
   #else
    ZELScopedFlushToZero() noexcept = default;
   #endif

private:
   #if JUCE_USE_SSE_INTRINSICS
    static constexpr unsigned int flushBits = 0x8040; // FTZ and DAZ
    const unsigned int mSaved;
    bool mRestore = false;
   #else
    const juce::ScopedNoDenormals mGuard;
   #endif

    JUCE_DECLARE_NON_COPYABLE (ZELScopedFlushToZero)
};
