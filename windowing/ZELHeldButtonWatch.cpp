/*
 * Tracks whether mouse presses belong to the user: windowShown marks a press held at showing as
 * the opening one, the timer clears that mark once the button goes up, and isUserPressing reports
 * later presses plus a grace period after release.
 */
#include "windowing/ZELHeldButtonWatch.h"

#include "windowing/ZELDisplayConnection.h"

#include <utility>

ZELHeldButtonWatch::ZELHeldButtonWatch (juce::Component& component, Clock clock)
    : mComponent (component),
      mClock (clock ? std::move (clock) : Clock (&juce::Time::getMillisecondCounter))
{
}

void ZELHeldButtonWatch::windowShown()
{
    mOpeningPressHeld = isAnyButtonHeld();
    mSawUserPress = false;

    if (mOpeningPressHeld)
        startTimer (releasePollMs);
    else
        stopTimer();
}

bool ZELHeldButtonWatch::isUserPressing()
{
    const auto now = mClock();

    if (! isAnyButtonHeld())
    {
        mOpeningPressHeld = false;
        stopTimer();
        // A release counts only after a user press was seen; the unsigned subtraction stays right
        // across the counter's wraparound.
        return mSawUserPress && now - mLastUserPressMs < releaseGraceMs;
    }

    if (mOpeningPressHeld)
        return false;

    mSawUserPress = true;
    mLastUserPressMs = now;
    return true;
}

bool ZELHeldButtonWatch::isAnyButtonHeld() const
{
    // Asking the server needs a window on it.
    return mComponent.getPeer() != nullptr && ZELDisplayConnection::isOpen()
           && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

void ZELHeldButtonWatch::timerCallback()
{
    if (! isAnyButtonHeld())
    {
        mOpeningPressHeld = false;
        stopTimer();
    }
}
