/*
 * Keeps one shadow component tied to its target through JUCE's component-listener callbacks.
 * Attaching registers the listener and replays the move, parent and visibility callbacks once, so
 * the shadow starts in place; later changes to the target arrive through the same callbacks. The
 * setters only store state and repaint, and margin or path changes also mark the renderer's cache
 * invalid. paint() passes the current mode and margin to the renderer on every call.
 */
#include "ui/toolkit/ZELComponentShadow.h"

ZELComponentShadow::ZELComponentShadow (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mRenderer (std::make_unique<ZELNewShadows>())
{
    setInterceptsMouseClicks (false, false);
}

ZELComponentShadow::~ZELComponentShadow()
{
    // mTarget is already null here when the target was deleted first, so a deleted target is never
    // touched.
    if (mTarget != nullptr)
        mTarget->removeComponentListener (this);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void ZELComponentShadow::attachToComponent (juce::Component* target)
{
    if (target == mTarget)
        return;

    if (mTarget != nullptr)
        mTarget->removeComponentListener (this);

    mTarget = target;

    if (mTarget == nullptr)
        return;

    mTarget->addComponentListener (this);
    // The listener only hears later changes; without this replay the shadow would keep its default
    // bounds, no parent and its own visibility until the target next changed.
    componentMovedOrResized (*mTarget, true, true);
    componentParentHierarchyChanged (*mTarget);
    componentVisibilityChanged (*mTarget);
}

void ZELComponentShadow::setShadowEnabled (bool shouldBeEnabled)
{
    if (std::exchange (mShadowEnabled, shouldBeEnabled) != shouldBeEnabled)
        repaint();
}

void ZELComponentShadow::setHideWhenDisabled (bool shouldHide)
{
    if (std::exchange (mHideWhenDisabled, shouldHide) != shouldHide)
        repaint();
}

void ZELComponentShadow::setShadowMode (ZELNewShadows::ZELNewShadowsMode mode)
{
    if (std::exchange (mShadowMode, mode) != mode)
        repaint();
}

void ZELComponentShadow::setMargin (int margin)
{
    if (std::exchange (mMargin, margin) == margin)
        return;

    mRenderer->mCacheValid = false;
    placeAroundTarget();
    repaint();
}

void ZELComponentShadow::setCustomPath (const juce::Path& path)
{
    // The first call repaints even with an equal path, because the shadow switches from the
    // rectangle to the path; the cache is dropped only when the path itself differs.
    const auto wasUsingPath = std::exchange (mUseCustomPath, true);

    if (path == mCustomPath && wasUsingPath)
        return;

    if (path != mCustomPath)
    {
        mCustomPath = path;
        mRenderer->mCacheValid = false;
    }

    repaint();
}

void ZELComponentShadow::placeAroundTarget()
{
    if (mTarget == nullptr)
        return;

    const auto target = mTarget->getBounds();
    // Target at (100, 50), 80 x 40, margin 20: shadow at (80, 30), 120 x 80. jmax stops a negative
    // margin from making a negative size.
    setBounds (target.getX() - mMargin, target.getY() - mMargin,
               juce::jmax (0, target.getWidth() + 2 * mMargin),
               juce::jmax (0, target.getHeight() + 2 * mMargin));
}

void ZELComponentShadow::componentMovedOrResized (juce::Component&, bool, bool)
{
    placeAroundTarget();
}

void ZELComponentShadow::componentParentHierarchyChanged (juce::Component&)
{
    if (mTarget == nullptr)
        return;

    if (auto* parent = mTarget->getParentComponent())
    {
        if (getParentComponent() != parent)
            parent->addChildComponent (this);

        // A newly added child goes to the front, so this runs on every hierarchy change to put the
        // shadow directly behind the target.
        toBehind (mTarget);
    }
    else if (auto* oldParent = getParentComponent())
    {
        // A shadow left in the old parent would paint there without its target.
        oldParent->removeChildComponent (this);
    }
}

void ZELComponentShadow::componentVisibilityChanged (juce::Component&)
{
    if (mTarget != nullptr)
        setVisible (mTarget->isVisible());
}

void ZELComponentShadow::componentEnablementChanged (juce::Component&)
{
    // Enablement only affects paint (hide when disabled), so a repaint is enough.
    repaint();
}

void ZELComponentShadow::componentBeingDeleted (juce::Component& component)
{
    // Only forgets the target; the other callbacks and paint check for null and do nothing
    // afterwards.
    if (&component == mTarget)
        mTarget = nullptr;
}

void ZELComponentShadow::paint (juce::Graphics& g)
{
    if (mTarget == nullptr || ! mShadowEnabled)
        return;

    if (mHideWhenDisabled && ! mTarget->isEnabled())   // isEnabled asks the ancestors too
        return;

    const juce::Graphics::ScopedSaveState state (g);

    // The shadow is drawn under the same transform as its target.
    if (mTarget->isTransformed())
        g.addTransform (mTarget->getTransform());

    mRenderer->setShadowMode (mShadowMode);
    mRenderer->mMarginX = mMargin;
    mRenderer->mMarginY = mMargin;

    // The rectangle is rebuilt on each paint, so it follows the target's current size.
    const auto path = mUseCustomPath ? mCustomPath
                                     : [this]
                                       {
                                           juce::Path rectangle;
                                           rectangle.addRectangle (0.0f, 0.0f, (float) mTarget->getWidth(), (float) mTarget->getHeight());
                                           return rectangle;
                                       }();

    mRenderer->renderForPath (g, getLocalBounds(), path);
}
