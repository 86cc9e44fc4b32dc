#pragma once

#include "dsp/core/ZELDSPBase.h"

#include <algorithm>
#include <atomic>

/** The fade ramp of whole-state changes: a 40 ms fade-out to silence, after which the processor
    suspends itself, and a fade-in that starts only after the reported latency, so audio still in
    the pipeline from before the change stays silent. Applied to the output's first two channels
    at the end of every audio block.

    Threads: the start calls run under the processor's callback lock (on the message thread or
    the host's), the ramp itself runs on the audio thread under the same lock, and only these
    two change it. The state queries (isOpen and the others) may be asked on any thread at any
    time: the ramp's state is one atomic, so a reader sees either the state before a change or
    the one after it, never a mixture. */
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

    /** True once after the sample that completed a fade-out; lowers the mark. Audio thread. */
    bool consumeFadeOutCompleted() noexcept;

    void setLatencyOffset (int samples) noexcept { mLatencyOffset = samples; }
    int getLatencyOffset() const noexcept { return mLatencyOffset; }

    /** Samples in one ramp at the present rate (at least one, whatever the rate). */
    int getRampLength() const noexcept { return std::max (1, (int) (mFadeTime * mSampleRate)); }

    bool isOpen() const noexcept { return mState.load() == open; }
    bool isClosed() const noexcept { return mState.load() == (muted | fadingOut); }
    bool isMuted() const noexcept { return (mState.load() & muted) != 0; }
    bool isFadingOut() const noexcept { return (mState.load() & fadingOut) != 0; }

private:
    // The state's two bits: open is neither; a fade-out in progress is fadingOut alone, a closed
    // ramp both; a fade-in in progress is muted alone.
    static constexpr int open = 0;
    static constexpr int muted = 1;
    static constexpr int fadingOut = 2;

    std::atomic<int> mState { open };
    bool mFadeOutCompleted = false;
    int mSampleCounter = 0;
    float mFadeTime = 0.04f;
    int mLatencyOffset = 0;
};
