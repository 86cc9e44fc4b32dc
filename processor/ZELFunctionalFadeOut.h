#pragma once

#include "dsp/core/ZELSmoothedDSPBase.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

/** The fade ramp of whole-state changes: a 40 ms fade-out to silence, after which the ramp is
    closed (the processor is suspended: its callback leaves the buffer silent and runs nothing),
    and a fade-in that starts only after the reported latency, so audio still in the pipeline
    from before the change stays silent. Applied to the output's first two channels at the end
    of every audio block.

    Threads: startFadeOut and startFadeIn on any thread, without a lock: they leave a request
    that the audio thread takes at the start of its next block (beginBlock), as if they had
    waited for the block in progress to end. beginBlock, process and consumeFadeOutCompleted on
    the audio thread, which alone moves the ramp. The state queries (isOpen and the others) on
    any thread: they answer with the requests made so far applied, from one atomic word, so a
    reader sees the state before a change or the one after it, never a mixture. */
class ZELFunctionalFadeOut : public ZELSmoothedDSPBase<0>
{
public:
    /** From full level down, also when a fade-in was running; a closed ramp stays closed.
        Returns true when a fade-out was asked for (false: already closed). */
    bool startFadeOut() noexcept;

    /** From silence up, after the latency offset; an open ramp stays open. */
    void startFadeIn() noexcept;

    /** Audio thread, once at the start of every host block: takes the requests made since the
        last block. Returns true while the ramp is closed: the block must stay silent. A
        fade-out asked of a ramp that is closed by then counts as completed at once. */
    bool beginBlock() noexcept;

    /** Multiplies the two channels by the ramp's gain, sample by sample. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** True once after the sample that completed a fade-out; lowers the mark. Audio thread. */
    bool consumeFadeOutCompleted() noexcept;

    void setLatencyOffset (int samples) noexcept { mLatencyOffset = samples; }
    int getLatencyOffset() const noexcept { return mLatencyOffset; }

    /** Samples in one ramp at the present rate (at least one, whatever the rate). */
    int getRampLength() const noexcept { return std::max (1, (int) (mFadeTime * mSampleRate)); }

    bool isOpen() const noexcept { return currentRamp() == open; }
    bool isClosed() const noexcept { return currentRamp() == closed; }
    bool isMuted() const noexcept { return (currentRamp() & muted) != 0; }
    bool isFadingOut() const noexcept { return (currentRamp() & fadingOut) != 0; }

private:
    // The ramp's two bits: open is neither; a fade-out in progress is fadingOut alone, a closed
    // ramp both; a fade-in in progress is muted alone.
    static constexpr std::uint32_t open = 0;
    static constexpr std::uint32_t muted = 1;
    static constexpr std::uint32_t fadingOut = 2;
    static constexpr std::uint32_t closed = muted | fadingOut;
    static constexpr std::uint32_t rampBits = 3;

    // The request waiting for the next block, above the ramp's bits: the last one asked for
    // and whether an earlier one of the other kind came before it since the last block. Then
    // its outcome no longer depends on the ramp (a fade-in after a fade-out always starts from
    // silence, a fade-out after a fade-in always from full level).
    static constexpr std::uint32_t requestFadeOut = 1u << 2;
    static constexpr std::uint32_t requestFadeIn = 2u << 2;
    static constexpr std::uint32_t requestBits = 3u << 2;
    static constexpr std::uint32_t requestForced = 1u << 4;

    struct Applied
    {
        std::uint32_t ramp;
        bool restarts; // the ramp starts anew: its sample count goes back to 0
        bool foundClosed; // a fade-out asked of a closed ramp
    };

    /** The ramp once the word's request is taken. */
    static Applied apply (std::uint32_t word) noexcept;

    /** The word with one more request. */
    static std::uint32_t withRequest (std::uint32_t word, std::uint32_t request) noexcept;

    std::uint32_t currentRamp() const noexcept { return apply (mWord.load()).ramp; }

    std::atomic<std::uint32_t> mWord { open };
    bool mFadeOutCompleted = false;
    int mSampleCounter = 0;
    float mFadeTime = 0.04f;
    int mLatencyOffset = 0;
};
