/*
 * Draws the spinner's eight dots and steps their colours over time. resized places the dots on a
 * circle, getDotColour works out each dot's colour from mAnimationTime, and paint fills them.
 * onVBlankCallback moves mAnimationTime forward by the global frame interval and wraps it into one
 * 1000 ms cycle, so paint and getDotColour read only that shared time.
 */
#include "ui/controls/ZELLoadingAnimation.h"

#include "constants/ZELInterfaceColors.h"
#include "core/ZELGlobalInfo.h"

#include <cmath>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
constexpr int numDots = 8;
constexpr float cycleMs = 1000.0f;

// sin and cos of i x 45 degrees as exact fractions, so opposite dots mirror each other.
constexpr float diagonal = 0.70710678f;
constexpr std::array<float, numDots> sines { 0.0f, diagonal, 1.0f, diagonal, 0.0f, -diagonal, -1.0f, -diagonal };
constexpr std::array<float, numDots> cosines { 1.0f, diagonal, 0.0f, -diagonal, -1.0f, -diagonal, 0.0f, diagonal };
} // namespace

ZELLoadingAnimation::ZELLoadingAnimation (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    setInterceptsMouseClicks (false, false);
}

ZELLoadingAnimation::~ZELLoadingAnimation() = default;

void ZELLoadingAnimation::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The dot size is taken off before halving, so the outer edges of the dots stay inside the
    // component.
    const auto radius = (juce::jmin (w, h) - mDotSize) * 0.5f;

    for (int i = 0; i < numDots; ++i)
    {
        // Index 0 sits at the top because y uses minus cosine; index 2 is at the right because
        // sine of 90 degrees is 1, so the indices run clockwise. For a 16 by 16 box with dot size
        // 3, radius is (16 - 3) / 2 = 6.5, so dot 0 is centred at (8, 1.5) and its top edge
        // touches 0.
        const juce::Point<float> centre (w * 0.5f + radius * sines[(size_t) i], h * 0.5f - radius * cosines[(size_t) i]);
        mDotBounds[(size_t) i] = juce::Rectangle<float> (mDotSize, mDotSize).withCentre (centre);
    }
}

juce::Colour ZELLoadingAnimation::getDotColour (int index) const
{
    // Position counts dot steps through the cycle, 8 per 1000 ms. At t = 300 the position is 2.4,
    // so the head is dot 2 and fraction is 1 - 0.4 = 0.6.
    const auto position = mAnimationTime / cycleMs * (float) numDots;
    const auto head = ((int) position) % numDots;

    if (index == head)
        return Colors::MONO_100;

    const auto fraction = juce::jlimit (0.0f, 1.0f, 1.0f - (position - (float) (int) position));
    // Tracing t = 300 with head 2: dot 1 gives ((1 - 2) % 8 + 8) % 8 = 7, and dot 3 gives 1. The
    // double modulo keeps negative differences in the range 0..7.
    const auto behind = ((index - head) % numDots + numDots) % numDots;   // 1 ahead of the head ... 7 just behind it
    // Dot 1 gets q = (7 + 0.6) / 8 = 0.95, and 0.95 cubed is about 0.86, close to MONO_100. Dot 3
    // gets 0.2 cubed = 0.008, close to MONO_400. As the fraction falls during a step, the whole
    // tail dims a little.
    const auto q = ((float) behind + fraction) / (float) numDots;

    return Colors::MONO_400.interpolatedWith (Colors::MONO_100, q * q * q);
}

void ZELLoadingAnimation::paint (juce::Graphics& g)
{
    for (int i = 0; i < numDots; ++i)
    {
        g.setColour (getDotColour (i));
        g.fillEllipse (mDotBounds[(size_t) i]);
    }
}

void ZELLoadingAnimation::onVBlankCallback()
{
    // Hidden spinners neither repaint nor advance, so their animation stays on the frame they last
    // showed.
    if (! isShowingInWindow (*this))
        return;

    repaint();

    mAnimationTime += (float) mProcessorInterface->getGlobalInfo()->getFrameRateIntervalMilliseconds();

    // A loop is used instead of a single subtraction, so the time is back in 0 <= t < 1000 even
    // when one frame interval is longer than a whole cycle.
    while (mAnimationTime >= cycleMs)
        mAnimationTime -= cycleMs;
}
