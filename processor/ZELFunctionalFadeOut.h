#pragma once

#include "dsp/core/ZELDSPBase.h"

#include <algorithm>

/** The fade ramp of whole-state changes: a 40 ms fade-out to silence, after which the processor
    suspends itself, and a fade-in that starts only after the reported latency, so audio still in
    the pipeline from before the change stays silent. Applied to the output's first two channels
    at the end of every audio block.

    The start calls run under the processor's callback lock; the ramp itself runs on the audio
    thread. */
class ZELFunctionalFadeOut : public ZELDSPBase<0>
{
public:
    /** From full level down, also when a fade-in was running; a closed ramp stays closed.
        Returns true when a fade-out really started (false: already closed). */
    bool startFadeOut() noexcept;

    /** From silence up, after the latency offset; an open ramp stays open. */
    void startFadeIn() noexcept;

    /** Multiplies the two channels by the ramp's gain, sample by sample. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** True once after the sample that completed a fade-out; lowers the mark. */
    bool consumeFadeOutCompleted() noexcept;

    void setLatencyOffset (int samples) noexcept { mLatencyOffset = samples; }
    int getLatencyOffset() const noexcept { return mLatencyOffset; }

    /** Samples in one ramp at the present rate (at least one, whatever the rate). */
    int getRampLength() const noexcept { return std::max (1, (int) (mFadeTime * mSampleRate)); }

    bool isOpen() const noexcept { return ! mMuted && ! mFadingOut; }
    bool isClosed() const noexcept { return mMuted && mFadingOut; }
    bool isMuted() const noexcept { return mMuted; }
    bool isFadingOut() const noexcept { return mFadingOut; }

private:
    bool mMuted = false;
    bool mFadingOut = false;
    bool mFadeOutCompleted = false;
    int mSampleCounter = 0;
    float mFadeTime = 0.04f;
    int mLatencyOffset = 0;
};
