#pragma once

#include "core/ZELProcessorInterface.h"
#include "ui/toolkit/ZELNewShadows.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Paints the shadow of a target component from behind it: a sibling of the target, directly
    behind it in z-order, its bounds the target's grown by the margin on every side. It follows
    the target's bounds, visibility, enablement and parent, and paints the target's rectangle (or
    the owner's custom path) with a ZELNewShadows renderer. It never takes mouse clicks. Nothing
    is painted until the owner enables it. Message thread only. */
class ZELComponentShadow : public juce::Component,
                           public juce::ComponentListener,
                           public ZELProcessorAccess
{
public:
    explicit ZELComponentShadow (ZELProcessorInterface* processorInterface);
    ~ZELComponentShadow() override;

    /** Makes the component the shadow's target and places the shadow at once; the present
        target does nothing. */
    void attachToComponent (juce::Component* target);
    juce::Component* getTarget() const noexcept { return mTarget; }

    // Each setter repaints only when the value changes.
    void setShadowEnabled (bool shouldBeEnabled);
    void setHideWhenDisabled (bool shouldHide);
    void setShadowMode (ZELNewShadows::ZELNewShadowsMode mode);
    /** Also re-places the shadow and drops the rendered cache: the painted area changes. */
    void setMargin (int margin);
    /** Shadows this path (in the target's coordinates) instead of the target's rectangle; a path
        equal to the stored one keeps the rendered cache. */
    void setCustomPath (const juce::Path& path);

    bool isShadowEnabled() const noexcept { return mShadowEnabled; }
    bool getHideWhenDisabled() const noexcept { return mHideWhenDisabled; }
    ZELNewShadows::ZELNewShadowsMode getShadowMode() const noexcept { return mShadowMode; }
    int getMargin() const noexcept { return mMargin; }
    ZELNewShadows& getRenderer() noexcept { return *mRenderer; }

    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentVisibilityChanged (juce::Component&) override;
    void componentEnablementChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    void paint (juce::Graphics& g) override;

private:
    void placeAroundTarget();

    juce::Component* mTarget = nullptr;
    std::unique_ptr<ZELNewShadows> mRenderer;
    juce::Path mCustomPath;
    bool mUseCustomPath = false;
    bool mShadowEnabled = false;
    bool mHideWhenDisabled = false;
    int mMargin = 20;
    ZELNewShadows::ZELNewShadowsMode mShadowMode = 10;

    JUCE_DECLARE_NON_COPYABLE (ZELComponentShadow)
};
