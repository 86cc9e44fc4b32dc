// The component that paints a target's shadow from behind it.
#include "tests/support/PixelProbes.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/toolkit/ZELComponentShadow.h"

#include <gtest/gtest.h>

namespace
{
class ComponentShadowTest : public ::testing::Test
{
protected:
    ComponentShadowTest()
    {
        // otherParent starts empty and serves only the reparenting test.
        parent.setBounds (0, 0, 300, 200);
        parent.addAndMakeVisible (target);
        target.setBounds (30, 40, 80, 24);
        shadow.attachToComponent (&target);
    }

    juce::Image paintShadow() { return shadow.createComponentSnapshot (shadow.getLocalBounds(), true, 1.0f); }

    orveltest::UiTestProcessor pi;
    juce::Component parent, otherParent, target;
    // Members are destroyed in reverse order, so the shadow goes before the target and the
    // components, and pi outlives all of them.
    ZELComponentShadow shadow { &pi };
};

TEST_F (ComponentShadowTest, SitsDirectlyBehindItsTargetGrownByTheMargin)
{
    // The default margin of 20 grows the target on every side: (30 - 20, 40 - 20, 80 + 40, 24 +
    // 40).
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (10, 20, 120, 64));
    EXPECT_EQ (shadow.getParentComponent(), &parent);
    // The shadow's child index is exactly one below the target's, so it paints directly behind it.
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) + 1, parent.getIndexOfChildComponent (&target));
    EXPECT_TRUE (shadow.isVisible());

    bool selfClicks = true, childClicks = true;
    // Both flags are false, so clicks on the shadow fall through to whatever lies beneath.
    shadow.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);
}

TEST_F (ComponentShadowTest, FollowsTheTargetsBoundsVisibilityAndParent)
{
    target.setBounds (50, 60, 10, 4);
    // The same margin rule applied to the new bounds gives (50 - 20, 60 - 20, 10 + 40, 4 + 40).
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (30, 40, 50, 44));

    target.setVisible (false);
    EXPECT_FALSE (shadow.isVisible());
    target.setVisible (true);
    EXPECT_TRUE (shadow.isVisible());

    otherParent.addAndMakeVisible (target);
    EXPECT_EQ (shadow.getParentComponent(), &otherParent);
    EXPECT_EQ (otherParent.getIndexOfChildComponent (&shadow) + 1, otherParent.getIndexOfChildComponent (&target));

    otherParent.removeChildComponent (&target);
    // Taking the target out of its parent takes the shadow out too.
    EXPECT_EQ (shadow.getParentComponent(), nullptr);
}

TEST_F (ComponentShadowTest, PaintsOnlyWhenSwitchedOnAndHidesWhileAnAncestorIsDisabledIfAsked)
{
    shadow.setShadowMode (31);
    // A mode alone paints nothing while the shadow is switched off.
    EXPECT_TRUE (orveltest::paintedBounds (paintShadow()).isEmpty());

    shadow.setShadowEnabled (true);
    const auto painted = orveltest::paintedBounds (paintShadow());
    EXPECT_EQ (painted, juce::Rectangle<int> (18, 19, 84, 28));   // 80 x 24 one down, blurred by 2

    parent.setEnabled (false);
    // A disabled ancestor hides nothing until hide-when-disabled is asked for below.
    EXPECT_FALSE (orveltest::paintedBounds (paintShadow()).isEmpty());

    shadow.setHideWhenDisabled (true);
    EXPECT_TRUE (orveltest::paintedBounds (paintShadow()).isEmpty());

    parent.setEnabled (true);
    EXPECT_FALSE (orveltest::paintedBounds (paintShadow()).isEmpty());
}

TEST_F (ComponentShadowTest, ACustomPathReplacesTheRectangleAndAnEqualOneKeepsTheCache)
{
    shadow.setShadowMode (31);
    shadow.setShadowEnabled (true);

    juce::Path pill;
    pill.addRoundedRectangle (0.0f, 0.0f, 80.0f, 24.0f, 12.0f);
    shadow.setCustomPath (pill);

    const auto image = paintShadow();
    // The path is in target coordinates, offset by the margin of 20: shadow pixel (20, 21) is
    // target (0, 1), outside the 12-pixel corner, and (60, 32) is near the target's centre.
    EXPECT_EQ (orveltest::pixel (image, 20, 21).getAlpha(), 0);   // the rounded corner casts nothing
    EXPECT_GT (orveltest::pixel (image, 60, 32).getAlpha(), 150);
    // Painting leaves the renderer's cache valid; an equal path keeps it valid and a different one
    // invalidates it.
    EXPECT_TRUE (shadow.getRenderer().mCacheValid);

    juce::Path same;
    same.addRoundedRectangle (0.0f, 0.0f, 80.0f, 24.0f, 12.0f);
    shadow.setCustomPath (same);
    EXPECT_TRUE (shadow.getRenderer().mCacheValid);

    juce::Path other;
    other.addEllipse (0.0f, 0.0f, 80.0f, 24.0f);
    shadow.setCustomPath (other);
    EXPECT_FALSE (shadow.getRenderer().mCacheValid);
}

TEST_F (ComponentShadowTest, StartsOffInModeTenWithAMarginOfTwenty)
{
    ZELComponentShadow fresh (&pi);
    EXPECT_FALSE (fresh.isShadowEnabled());
    EXPECT_FALSE (fresh.getHideWhenDisabled());
    EXPECT_EQ (fresh.getShadowMode(), 10);
    EXPECT_EQ (fresh.getMargin(), 20);
    EXPECT_EQ (fresh.getTarget(), nullptr);
}

TEST_F (ComponentShadowTest, AChangedMarginPlacesTheShadowAgain)
{
    shadow.setMargin (5);
    // With a margin of 5: (30 - 5, 40 - 5, 80 + 10, 24 + 10).
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (25, 35, 90, 34));
}

TEST_F (ComponentShadowTest, LeavesTheParentWhenDestroyedAndSurvivesItsTarget)
{
    {
        ZELComponentShadow second (&pi);
        second.attachToComponent (&target);
        EXPECT_EQ (second.getParentComponent(), &parent);
    }

    // The inner shadow left the parent when destroyed, so only two children remain.
    EXPECT_EQ (parent.getNumChildComponents(), 2);   // the target and the fixture's shadow

    auto doomed = std::make_unique<juce::Component>();
    parent.addAndMakeVisible (*doomed);
    ZELComponentShadow orphan (&pi);
    orphan.attachToComponent (doomed.get());
    doomed.reset();
    // Deleting the target clears the shadow's target instead of leaving a dangling pointer.
    EXPECT_EQ (orphan.getTarget(), nullptr);
}
} // namespace
