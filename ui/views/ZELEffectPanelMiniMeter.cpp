#include "ui/views/ZELEffectPanelMiniMeter.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELProcessorNodeBaseStatics.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"

namespace Colors = ZELInterfaceDefines::Colors;

ZELEffectPanelMiniMeter::ZELEffectPanelMiniMeter (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      mBallistics (processorInterface, this)
{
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

    resized();
}

void ZELEffectPanelMiniMeter::resetLevels()
{
    for (int channel = 0; channel < 2; ++channel)
    {
        mBallistics.mFastLevel[channel] = mBallistics.mFloor;
        mBallistics.mSlowLevel[channel] = mBallistics.mFloor;
        mBallistics.mClipAge[channel] = 1.0f;
        mBallistics.mSmoothedPeak[channel] = 0.0f;
        mBallistics.mClipAlpha[channel] = 0.0f;
    }

    mBallistics.mChanged = true;
}

void ZELEffectPanelMiniMeter::onVBlankCallback()
{
    if (! isShowing())
    {
        resetLevels();
        return;
    }

    mBallistics.updateLevels();

    if (mBallistics.mChanged)
    {
        mBallistics.mChanged = false;
        repaint();
    }
}

juce::Colour ZELEffectPanelMiniMeter::getLitColour (float clipAmount)
{
    return Colors::PURPS_200.interpolatedWith (Colors::RED_100, std::min (1.0f, 2.0f * clipAmount * clipAmount));
}

void ZELEffectPanelMiniMeter::paintBar (juce::Graphics& g, const juce::Path& bar, float level, float clipAmount) const
{
    const auto h = (float) getHeight();
    const auto range = mBallistics.mCeiling - mBallistics.mFloor;
    const auto y = h - h * (level - mBallistics.mFloor) / range;
    const auto filled = std::min ((int) h, (int) h - juce::roundToInt (y));

    if (filled <= 0)
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, getHeight() - filled, getWidth(), filled);
    g.setColour (getLitColour (clipAmount));
    g.fillPath (bar);
}

void ZELEffectPanelMiniMeter::paint (juce::Graphics& g)
{
    g.setColour (Colors::MONO_400);
    g.fillPath (mLeftPath);
    g.fillPath (mRightPath);

    paintBar (g, mLeftPath, mBallistics.mFastLevel[0], mBallistics.mClipAlpha[0]);
    paintBar (g, mRightPath, mBallistics.mFastLevel[1], mBallistics.mClipAlpha[1]);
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
    return path.createPathWithRoundedCorners (1.0f);
}
} // namespace

void ZELEffectPanelMiniMeter::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    if (mTarget == ZELMiniMeterTarget::Input)
    {
        mLeftPath = makeBar ({ { 0.0f, h }, { w - 8.0f, 0.0f }, { w - 5.0f, 0.0f }, { 3.0f, h } });
        mRightPath = makeBar ({ { 5.0f, h }, { w - 3.0f, 0.0f }, { w, 0.0f }, { 8.0f, h } });
    }
    else
    {
        mLeftPath = makeBar ({ { w - 5.0f, h }, { 3.0f, 0.0f }, { 0.0f, 0.0f }, { w - 8.0f, h } });
        mRightPath = makeBar ({ { w, h }, { 8.0f, 0.0f }, { 5.0f, 0.0f }, { w - 3.0f, h } });
    }
}
