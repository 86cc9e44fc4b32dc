#pragma once

#include "ui/toolkit/ZELComponent.h"

#include <array>

/** A spinner: eight dots on a circle, a bright head running clockwise once a second and a tail
    fading behind it. It advances on the frame hook by the global frame interval, so a cycle
    takes one second of nominal frame time at 15, 30 or 60 frames per second; with the hook off it
    keeps its last frame. Clicks pass through it. Message thread only. */
class ZELLoadingAnimation : public ZELComponent
{
public:
    explicit ZELLoadingAnimation (ZELProcessorInterface* processorInterface);
    ~ZELLoadingAnimation() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void onVBlankCallback() override;

    /** The colour of dot i at the present animation time. */
    juce::Colour getDotColour (int index) const;

    std::array<juce::Rectangle<float>, 8> mDotBounds;   // 0 at the top, clockwise
    float mDotSize = 12.0f;                               // diameter
    float mAnimationTime = 0.0f;                          // ms within the cycle, 0 <= t < 1000

private:
    JUCE_DECLARE_NON_COPYABLE (ZELLoadingAnimation)
};
