#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Tells when something shown for a component (a menu, a dialog) has lost its owner: the component
    is being deleted, or it stops showing (it or a parent hidden, or taken out of its window, as
    the editor's content is while a host hides the plug-in window instead of closing it). onGone
    runs once, at once; it may close what it was given for, but must not delete this watch.

    Message thread only: made, run and destroyed there. */
class ZELOwnerWatch : private juce::ComponentMovementWatcher
{
public:
    ZELOwnerWatch (juce::Component& owner, std::function<void()> onGone);
    ~ZELOwnerWatch() override;

    /** Whether onGone has run. */
    bool hasFired() const noexcept { return mFired; }

private:
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override { fireUnlessShowing(); }
    void componentVisibilityChanged() override { fireUnlessShowing(); }
    void componentBeingDeleted (juce::Component&) override;

    void fireUnlessShowing();
    void fire();

    std::function<void()> mOnGone;
    bool mFired = false;

    JUCE_DECLARE_NON_COPYABLE (ZELOwnerWatch)
};
