/*
 * Polls from the vertical-blank frames of a component's window, skipping frames until an interval
 * has passed since the last poll.
 */
#include "windowing/ZELFramePoll.h"

ZELFramePoll::ZELFramePoll (int intervalMs, std::function<void()> poll)
    : mIntervalMs (intervalMs),
      mPoll (std::move (poll))
{
}

void ZELFramePoll::start (juce::Component& component, First first)
{
    if (mFrames != nullptr)
        return;

    mLastPollMs = juce::Time::getMillisecondCounter();

    // Backdated one interval, the first frame already finds the interval elapsed.
    if (first == First::atNextFrame)
        mLastPollMs -= (juce::uint32) mIntervalMs;

    mFrames = std::make_unique<juce::VBlankAttachment> (&component, [this] { onFrame(); });
}

void ZELFramePoll::onFrame()
{
    const auto now = juce::Time::getMillisecondCounter();

    if (now - mLastPollMs < (juce::uint32) mIntervalMs)
        return;

    mLastPollMs = now;
    mPoll();
}
