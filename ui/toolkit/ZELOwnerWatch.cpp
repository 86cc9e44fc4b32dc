/*
 * Reports the loss of the watched component through the movement watcher's callbacks, sending
 * deletion and any stop in showing into fire, which runs onGone at most once.
 */
#include "ui/toolkit/ZELOwnerWatch.h"

ZELOwnerWatch::ZELOwnerWatch (juce::Component& owner, std::function<void()> onGone)
    : juce::ComponentMovementWatcher (&owner),
      mOnGone (std::move (onGone))
{
}

ZELOwnerWatch::~ZELOwnerWatch() = default;

void ZELOwnerWatch::componentBeingDeleted (juce::Component& component)
{
    // Taken before the base call, so the check does not depend on what the base does to the
    // watched component.
    const auto isOwner = &component == getComponent();
    juce::ComponentMovementWatcher::componentBeingDeleted (component);

    if (isOwner)
        fire();
}

void ZELOwnerWatch::fireUnlessShowing()
{
    if (auto* owner = getComponent(); owner != nullptr && ! owner->isShowing())
        fire();
}

void ZELOwnerWatch::fire()
{
    if (mFired)
        return;

    mFired = true;

    if (mOnGone)
        mOnGone();
}
