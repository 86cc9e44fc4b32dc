/*
 * Shows the processor's CPU load as a bar with a percentage while the profiling dev feature is on,
 * and opens a menu of sample rate, block size and latency on click. applyFeatureState runs at
 * construction and on each profiling-changed message, and switches profiling, the vblank poll and
 * mouse repaints together. onVBlankCallback polls the load and repaints only on a visible change,
 * and paint draws the result.
 */
#include "ui/toolkit/ZELCPUMeter.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELProcessorProfilingStatics.h"
#include "core/ZELGlobalInfo.h"
#include "ui/toolkit/ZELMenuPresenter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
// The meter repaints only when the load moves by more than a percentage point.
constexpr float repaintThreshold = 0.01f;
// Above this load, the bar starts turning red.
constexpr float warningLoad = 0.75f;
} // namespace

ZELCPUMeter::ZELCPUMeter (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    applyFeatureState();
    listenToMessage (PROCESSOR_PROFILING_CHANGED);
}

ZELCPUMeter::~ZELCPUMeter()
{
    // Profiling is switched off whatever the feature's state, so it doesn't keep running for a
    // meter that no longer exists.
    mProcessorInterface->setCPUProfilingActive (false);
}

void ZELCPUMeter::messageReceived (const ZELMessage*)
{
    applyFeatureState();
}

void ZELCPUMeter::applyFeatureState()
{
    const auto active = mProcessorInterface->getGlobalInfo()->getDevFeatureValue (ZELProcessorProfilingStatics::PROCESSOR_PROFILING_ID);

    // The readings reset when the state changes, so turning profiling back on never shows a load
    // from before.
    if (active != mIsActive)
    {
        mIsActive = active;
        mUsage = 0.0f;
        mPreviousUsage = 0.0f;
    }

    mProcessorInterface->setCPUProfilingActive (active);
    setCallVBlankCallback (active);
    setRepaintsOnMouseActivity (active);
    repaint();
}

void ZELCPUMeter::onVBlankCallback()
{
    const auto usage = mProcessorInterface->getCurrentCPUUsage();

    // mUsage moves only past the threshold, so slow drift builds up: after 0.40, a reading of
    // 0.405 repaints nothing, but 0.415 does.
    if (std::abs (usage - mUsage) > repaintThreshold)
    {
        mUsage = usage;
        repaint();
    }
}

juce::Colour ZELCPUMeter::getBarColour (float load)
{
    if (load >= 1.0f)
        return Colors::RED_100;

    if (load < warningLoad)
        return Colors::PURPS_200;

    // Eases from purple at 0.75 to red at 1. The sine's argument runs over 0..π/2, so a load of
    // 0.875 gives sin(π/4) ≈ 0.71 of the way to red.
    const auto proportion = juce::dsp::FastMathApproximations::sin ((load - warningLoad) * 4.0f * juce::MathConstants<float>::halfPi);
    return Colors::PURPS_200.interpolatedWith (Colors::RED_100, proportion);
}

juce::String ZELCPUMeter::getLoadText (float load)
{
    // The tiny offset pushes an exact half upward: 0.125 gives 12.5 + 1.5e-8, which reads 13%.
    return juce::String (juce::roundToInt ((double) load * 100.0 + 1.5e-8)) + "%";
}

void ZELCPUMeter::paint (juce::Graphics& g)
{
    if (! mIsActive)
        return;

    const auto bounds = getLocalBounds().toFloat();
    const juce::Graphics::ScopedSaveState state (g);

    juce::Path shape;
    shape.addRoundedRectangle (bounds, 4.0f);
    g.reduceClipRegion (shape);

    g.fillAll (Colors::MONO_800);

    // A fall shows one repaint late: the larger of this and the previous value is drawn.
    const auto load = juce::jmax (mUsage, mPreviousUsage);
    // paint itself advances the history, so each repaint shifts it along by one.
    mPreviousUsage = mUsage;

    g.setColour (getBarColour (load));
    // A load above 1 would overrun the bounds; the clip to the rounded shape keeps the bar inside.
    g.fillRect (bounds.withWidth (bounds.getWidth() * load));

    if (isMouseOver (false))
        g.fillAll (Colors::MONO_100.withAlpha ((juce::uint8) 0x1A));

    g.setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    g.setColour (Colors::MONO_100);
    g.drawText (getLoadText (load), getLocalBounds(), juce::Justification::centred, true);
}

juce::PopupMenu ZELCPUMeter::createReadoutMenu() const
{
    const auto* processor = mProcessorInterface->getProcessor();
    // With no processor, every figure reads 0.
    const auto sampleRate = processor != nullptr ? processor->getSampleRate() : 0.0;
    const auto blockSize = processor != nullptr ? processor->getBlockSize() : 0;
    const auto latency = processor != nullptr ? processor->getLatencySamples() : 0;

    // Before the host prepares the processor its rate is 0: the latency then reads 0.0 ms.
    const auto latencyMs = sampleRate > 0.0 ? (double) latency / sampleRate * 1000.0 : 0.0;

    juce::PopupMenu menu;
    // The items are disabled because they are readouts only.
    menu.addItem (1, "Sample rate: " + juce::String (juce::roundToInt (sampleRate)) + " Hz", false, false);
    menu.addItem (2, "Block size: " + juce::String (blockSize) + " samples", false, false);
    menu.addItem (3, "Latency: " + juce::String (latency) + " samples (" + juce::String (latencyMs, 1) + " ms)", false, false);
    return menu;
}

void ZELCPUMeter::mouseDown (const juce::MouseEvent&)
{
    if (! mIsActive)
        return;

    // Read-only rows: nothing to do with a choice.
    ZELMenuPresenter::show (createReadoutMenu(), *this, {});
}
