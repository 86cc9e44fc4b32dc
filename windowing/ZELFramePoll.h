#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Calls a function at the frames of a component's window (a vertical-blank listener), no more
    often than once per interval (0: at every frame): a poll that rides on the frames that wake the message thread
    anyway, where a timer of its own would wake it (and JUCE's timer thread) again.

    Message thread only: made, run and destroyed there. */
class ZELFramePoll
{
public:
    ZELFramePoll (int intervalMs, std::function<void()> poll);

    /** Polls at the frames of the component's window from now on: first at the next frame, or an
        interval from now. Nothing changes while it runs. */
    enum class First { atNextFrame, afterAnInterval };
    void start (juce::Component& component, First first);

    void stop() { mFrames.reset(); }

    bool isRunning() const noexcept { return mFrames != nullptr; }

private:
    void onFrame();

    const int mIntervalMs;
    std::function<void()> mPoll;
    std::unique_ptr<juce::VBlankAttachment> mFrames;
    juce::uint32 mLastPollMs = 0;

    JUCE_DECLARE_NON_COPYABLE (ZELFramePoll)
};
