/*
 * Drives a two-bar meter from frame callbacks. Each vblank either resets a hidden meter or
 * advances the ballistics. takeDrawnChange then compares what would be drawn with what was last
 * repainted, and repaints only on a difference. getDrawnLevels is shared by that check and by
 * paint, so both agree on rows and colours. resized rebuilds the slanted bar paths, which depend
 * on the size and on mTarget.
 */
#include "ui/views/ZELEffectPanelMiniMeter.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELProcessorNodeBaseStatics.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"

#include <algorithm>
#include <utility>

namespace Colors = ZELInterfaceDefines::Colors;

ZELEffectPanelMiniMeter::ZELEffectPanelMiniMeter (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      mBallistics (processorInterface, this)
{
    // The meter sits in the backplate's bottom row, flat MONO_800 (scripts/draw-backplate.py):
    // it paints that colour itself and is opaque, so its repaints (with audio, most frames)
    // no longer draw the backplate's image under it.
    setOpaque (true);
    // Without this, onVBlankCallback never runs and the levels never move.
    setCallVBlankCallback (true);
}

ZELEffectPanelMiniMeter::~ZELEffectPanelMiniMeter() = default;

void ZELEffectPanelMiniMeter::setNodeAndIO (int nodeId, ZELMiniMeterTarget target)
{
    mNodeId = nodeId;
    mTarget = target;

    ZELProcessorNodeBase* node = nullptr;

    if (auto* graph = mProcessorInterface->getAudioGraphManagerInterface())
        node = graph->getNodeProcessor (nodeId);

    using Keys = ZELProcessorNodeBaseStatics;

    if (target == ZELMiniMeterTarget::Input)
        mBallistics.setNodeCache (node, Keys::INPUT_AMP_LEFT, Keys::INPUT_AMP_RIGHT);
    else
        mBallistics.setNodeCache (node, Keys::OUTPUT_AMP_LEFT, Keys::OUTPUT_AMP_RIGHT);

    // The target decides which way the bars slant, so the paths are rebuilt for it.
    resized();
}

void ZELEffectPanelMiniMeter::resetLevels()
{
    for (int channel = 0; channel < 2; ++channel)
    {
        mBallistics.mFastLevel[channel] = mBallistics.mFloor;
        mBallistics.mSlowLevel[channel] = mBallistics.mFloor;
        // A clip age of 1 and a clip alpha of 0 set the clip colour fully back to purple.
        mBallistics.mClipAge[channel] = 1.0f;
        mBallistics.mSmoothedPeak[channel] = 0.0f;
        mBallistics.mClipAlpha[channel] = 0.0f;
    }

    // Marks a change, so the next visible frame checks whether the now-empty bars need a repaint.
    mBallistics.mChanged = true;
}

void ZELEffectPanelMiniMeter::onVBlankCallback()
{
    // A hidden meter decays nothing. It restarts from the floor when it shows again.
    if (! isShowingInWindow (*this))
    {
        resetLevels();
        return;
    }

    mBallistics.updateLevels();

    if (takeDrawnChange())
        repaint();
}

bool ZELEffectPanelMiniMeter::takeDrawnChange()
{
    // The exchange clears the flag even when the drawn result turns out unchanged.
    if (! std::exchange (mBallistics.mChanged, false))
        return false;

    const auto drawn = getDrawnLevels();

    if (drawn == mRepaintedLevels)
        return false;

    mRepaintedLevels = drawn;
    return true;
}

int ZELEffectPanelMiniMeter::getLitRows (float level) const
{
    const auto h = (float) getHeight();
    const auto range = mBallistics.mCeiling - mBallistics.mFloor;
    // With a floor of -60, a ceiling of 0 and a height of 20, a level of -30 gives y equal to 10,
    // so 10 rows are lit.
    const auto y = h - h * (level - mBallistics.mFloor) / range;
    // A level below the floor gives a negative count and a level above the ceiling gives more than
    // h. The clamp makes these 0 and h.
    return std::max (0, std::min ((int) h, (int) h - juce::roundToInt (y)));
}

ZELEffectPanelMiniMeter::DrawnLevels ZELEffectPanelMiniMeter::getDrawnLevels() const
{
    DrawnLevels drawn;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        drawn.rows[channel] = getLitRows (mBallistics.mFastLevel[channel]);

        // An unlit bar has no colour to show.
        if (drawn.rows[channel] > 0)
            drawn.colours[channel] = getLitColour (mBallistics.mClipAlpha[channel]);
    }

    return drawn;
}

juce::Colour ZELEffectPanelMiniMeter::getLitColour (float clipAmount)
{
    // A clip amount of 0.5 gives 0.5, halfway to red. Any amount from about 0.71 up is full red.
    return Colors::PURPS_200.interpolatedWith (Colors::RED_100, std::min (1.0f, 2.0f * clipAmount * clipAmount));
}

void ZELEffectPanelMiniMeter::paintBar (juce::Graphics& g, const juce::Path& bar, int rows, juce::Colour colour) const
{
    if (rows <= 0)
        return;

    juce::Graphics::ScopedSaveState state (g);
    // Only the bottom rows are kept, so the slanted path fills from the bottom up to the lit
    // height.
    g.reduceClipRegion (0, getHeight() - rows, getWidth(), rows);
    g.setColour (colour);
    g.fillPath (bar);
}

void ZELEffectPanelMiniMeter::paint (juce::Graphics& g)
{
    // The meter is opaque, so it must fill its whole area itself.
    g.fillAll (Colors::MONO_800);
    g.setColour (Colors::MONO_400);
    // The grey paths are the unlit bars. The lit part is painted over them.
    g.fillPath (mLeftPath);
    g.fillPath (mRightPath);

    const auto drawn = getDrawnLevels();
    paintBar (g, mLeftPath, drawn.rows[0], drawn.colours[0]);
    paintBar (g, mRightPath, drawn.rows[1], drawn.colours[1]);
}

namespace
{
juce::Path makeBar (std::initializer_list<juce::Point<float>> corners)
{
    juce::Path path;
    auto first = true;

    for (auto corner : corners)
    {
        if (first)
            path.startNewSubPath (corner);
        else
            path.lineTo (corner);

        first = false;
    }

    path.closeSubPath();
    // The corners are rounded by 1 pixel after the polygon is closed.
    return path.createPathWithRoundedCorners (1.0f);
}
} // namespace

void ZELEffectPanelMiniMeter::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (mTarget == ZELMiniMeterTarget::Input)
    {
        // With a width of 29, the left bar runs from x 0 to 3 at the bottom and from 21 to 24 at
        // the top. It leans right, and the right bar is the same shape shifted 5 pixels.
        mLeftPath = makeBar ({ { 0.0f, h }, { w - 8.0f, 0.0f }, { w - 5.0f, 0.0f }, { 3.0f, h } });
        mRightPath = makeBar ({ { 5.0f, h }, { w - 3.0f, 0.0f }, { w, 0.0f }, { 8.0f, h } });
    }
    else
    {
        // The output bars mirror the input shape, with bottoms near the right edge and tops near
        // the left.
        mLeftPath = makeBar ({ { w - 5.0f, h }, { 3.0f, 0.0f }, { 0.0f, 0.0f }, { w - 8.0f, h } });
        mRightPath = makeBar ({ { w, h }, { 8.0f, 0.0f }, { 5.0f, 0.0f }, { w - 3.0f, h } });
    }
}
