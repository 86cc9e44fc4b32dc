/*
 * Draws a two-channel level meter for the meter slider styles, fed from the audio graph node
 * behind the knob's parameter. On each vertical blank it binds to that node if it has not done so
 * yet, lets the ballistics update their levels, and repaints only when they report a change.
 * resetTo sets the dB scale and drops every level back to the floor. Paint maps each level between
 * floor and ceiling onto the two bar rectangles that the owning layer assigns.
 */
#include "ui/controls/ZELSliderMeter.h"

#include "constants/ZELInterfaceColors.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "parameters/ZELParameter.h"
#include "ui/controls/ZELKnobLayerBase.h"
#include "ui/controls/ZELParameterKnob.h"

namespace Colors = ZELInterfaceDefines::Colors;

// These are the keys of the node's two output amplitudes, passed to the ballistics as the left and
// right channels.
const juce::String ZELSliderMeter::leftKey ("OUTPUT_AMP_LEFT");
const juce::String ZELSliderMeter::rightKey ("OUTPUT_AMP_RIGHT");

namespace
{
constexpr float defaultFloor = -60.0f;
}

ZELSliderMeter::ZELSliderMeter (ZELKnobLayerBase* ownerLayer)
    : ZELComponent (ownerLayer->mParameterKnob->mProcessorInterface),
      mBallistics (ownerLayer->mParameterKnob->mProcessorInterface, this),
      mOwnerLayer (ownerLayer)
{
    // Mouse clicks pass through the meter to the knob underneath.
    setInterceptsMouseClicks (false, false);
    resetTo (defaultFloor);
    setCallVBlankCallback (true);
}

ZELSliderMeter::~ZELSliderMeter()
{
    // Detaches the ballistics from the node.
    mBallistics.setNodeCache (nullptr, {}, {});
}

void ZELSliderMeter::resized()
{
    // A 156 by 30 area counts as horizontal, and a 30 by 156 area as vertical.
    mHorizontal = getWidth() > getHeight();
}

void ZELSliderMeter::resetTo (float floor)
{
    auto& b = mBallistics;
    b.mFloor = floor;
    b.mCeiling = 0.0f;
    b.mClipThreshold = 1.0f;

    for (int channel = 0; channel < 2; ++channel)
    {
        b.mFastLevel[channel] = floor;
        b.mSlowLevel[channel] = floor;
        b.mClipAge[channel] = 1.0f;
        b.mSmoothedPeak[channel] = 0.0f;
        b.mClipAlpha[channel] = 0.0f;
    }

    b.mChanged = true;
}

void ZELSliderMeter::bindToNode()
{
    auto* knob = mOwnerLayer->mParameterKnob;
    auto* pi = knob->mProcessorInterface;
    auto* graph = pi != nullptr ? pi->getAudioGraphManagerInterface() : nullptr;

    if (knob->mParameter == nullptr || graph == nullptr)
        return;

    auto* node = graph->getNodeProcessor (knob->mParameter->getParamInfo().nodeId);

    // Without a node the meter stays at the floor and tries again on the next frame.
    if (node == nullptr)
        return;

    mBallistics.setNodeCache (node, leftKey, rightKey);
    mIsBound = true;

    // The scale is as wide as the parameter's range and ends at 0 dB; a range that does not
    // run upwards keeps the default floor.
    const auto& range = knob->mParameter->getCurrentMapping().range;
    // A range from -48 to 0 gives a span, and so a floor, of -48 dB, while a range from 0 to 1
    // gives -1 dB.
    const auto span = (float) range.start - (float) range.end;
    const auto floor = span < 0.0f ? span : defaultFloor;

    // Only a change of scale resets the levels, so when the scale already matches, binding leaves
    // the levels as they are.
    if (floor != mBallistics.mFloor || mBallistics.mCeiling != 0.0f)
        resetTo (floor);
}

void ZELSliderMeter::onVBlankCallback()
{
    if (! isShowingInWindow (*this))
    {
        // A hidden meter keeps its floor but drops its levels to it, so it starts empty when it is
        // shown again.
        resetTo (mBallistics.mFloor);
        return;
    }

    if (! mIsBound)
        bindToNode();

    mBallistics.updateLevels();

    if (mBallistics.mChanged)
    {
        repaint();
        mBallistics.mChanged = false;
    }
}

float ZELSliderMeter::proportionOf (float levelDb) const noexcept
{
    const auto& b = mBallistics;
    // With a floor of -60 and a ceiling of 0, a level of -15 dB maps to 0.75.
    return (levelDb - b.mFloor) / (b.mCeiling - b.mFloor);
}

void ZELSliderMeter::fillLevel (juce::Graphics& g, juce::Rectangle<float> bar, float levelDb) const
{
    const auto q = proportionOf (levelDb);

    // Levels at or below the floor draw nothing.
    if (q <= 0.0f)
        return;

    if (mHorizontal)
        g.fillRect (juce::Rectangle<float> (bar.getX(), bar.getY(), q * bar.getWidth(), bar.getHeight()));
    else
        g.fillRect (juce::Rectangle<float> (bar.getX(), bar.getBottom() - q * bar.getHeight(), bar.getWidth(), q * bar.getHeight()));
}

void ZELSliderMeter::paint (juce::Graphics& g)
{
    const auto& b = mBallistics;

    // The translucent slow level is drawn only when it lies above the fast level in some channel,
    // so it shows as a trail behind the opaque fast fill painted next.
    if (b.mSlowLevel[0] > b.mFastLevel[0] || b.mSlowLevel[1] > b.mFastLevel[1])
    {
        g.setColour (Colors::PURPS_200.withAlpha ((juce::uint8) 0x99));
        fillLevel (g, mBarA, b.mSlowLevel[0]);
        fillLevel (g, mBarB, b.mSlowLevel[1]);
    }

    g.setColour (Colors::PURPS_200);
    fillLevel (g, mBarA, b.mFastLevel[0]);
    fillLevel (g, mBarB, b.mFastLevel[1]);

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto c = b.mClipAlpha[channel];

        if (c <= 0.0f)
            continue;

        const auto& bar = channel == 0 ? mBarA : mBarB;
        // The clip marker's alpha follows mClipAlpha: 0.4 gives 102, and 1 or more gives 255.
        g.setColour (Colors::RED_100.withAlpha ((juce::uint8) (c >= 1.0f ? 255 : juce::roundToInt (c * 255.0f))));
        // The marker is a 2 px strip at the 0 dB end of the bar: the right edge when horizontal,
        // the top when vertical.
        g.fillRect (mHorizontal ? juce::Rectangle<float> (bar.getRight() - 2.0f, bar.getY(), 2.0f, bar.getHeight())
                                : juce::Rectangle<float> (bar.getX(), bar.getY(), bar.getWidth(), 2.0f));
    }
}
