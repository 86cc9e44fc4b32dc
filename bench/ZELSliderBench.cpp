// What the sliders and the other parameter controls of the bottom row and the response display
// cost per frame: a bound container of each slider style repainted whole into an ARGB image at
// scale 1 and 2 (shadows warm, the value moving), a meter's frame step with its repaint, the XY
// pad with its tab while dragged, a readout and a three-state button.

#include "constants/ZELNodeDefines.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELTextToValue.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELSliderKnobLayerGroups.h"
#include "ui/controls/ZELSliderLayers.h"
#include "ui/controls/ZELThreeStateButton.h"
#include "ui/controls/ZELValueReadoutSlider.h"
#include "ui/controls/ZELXYPad.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

namespace
{
// The GUI initialiser is declared before the processor, so JUCE's GUI is started before the
// processor is built and shut down only after it is destroyed.
struct Rig
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
};

// The image is sized as the component's bounds times the scale, rounded, and starts cleared; a 110
// × 16 readout at scale 2 gives 220 × 32.
juce::Image makeTarget (juce::Component& component, float scale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                        juce::roundToInt ((float) component.getHeight() * scale), true);
}

// Clearing first means each frame is drawn onto a transparent image instead of blending over the
// last frame; the scale transform maps component coordinates onto the larger image.
void paintInto (juce::Image& target, juce::Component& component, float scale)
{
    target.clear (target.getBounds());
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
}

void SliderFullRepaint (benchmark::State& state)
{
    Rig rig;
    // Both arguments come from the ArgsProduct registration at the end: range 0 is the style, cast
    // at the next use, and range 1 is the scale.
    const auto style = (int) state.range (0);
    const auto scale = (float) state.range (1);
    ZELKnobContainer container (&rig.processor);
    container.setKnobStyle ((ZELParameterKnobStyle) style);
    // The two large meter styles bind to parameter 1, and every other style binds to parameter 2.
    container.connectToParameter (style == SliderHorizontalMeterLarge || style == SliderVerticalMeterLarge ? 1 : 2);
    container.setBufferedToImage (false);   // as the per-frame refresh has it while the value moves
    auto& knob = container.mKnob;
    auto target = makeTarget (container, scale);
    double p = 0.3;
    paintInto (target, container, scale);   // warms the shadow caches

    for (auto _ : state)
    {
        // Starting from 0.3 and rising by 0.011 per frame, p reaches 0.96 after 60 frames and then
        // drops to 0.05, so every frame paints a new value.
        p = p >= 0.95 ? 0.05 : p + 0.011;
        // With dontSendNotification no listener runs, so the loop times the repaint only.
        knob.setValue (knob.proportionOfLengthToValue (p), juce::dontSendNotification);
        paintInto (target, container, scale);
        // ClobberMemory keeps the writes into the image from being optimised away.
        benchmark::ClobberMemory();
    }
}

void MeterFrameStep (benchmark::State& state)
{
    Rig rig;
    const auto scale = (float) state.range (0);
    ZELParameterKnob knob (&rig.processor);
    knob.setKnobStyle (SliderHorizontalMeterLarge);
    knob.connectToParameter (1);
    // Both casts are on references, so they throw std::bad_cast if the style does not produce a
    // ZELSliderKnobLayerGroup with a ZELSliderMeterTrack.
    auto& meter = dynamic_cast<ZELSliderMeterTrack&> (dynamic_cast<ZELSliderKnobLayerGroup&> (*knob.getLayerGroup()).getTrack()).mMeter;
    auto* node = rig.processor.getAudioGraphManagerInterface()->getNodeProcessor (ZELNodeDefines::OrvelFilterNodeID);
    meter.mBallistics.setNodeCache (node, "OUTPUT_AMP_LEFT", "OUTPUT_AMP_RIGHT");
    meter.mBallistics.mFloor = -72.0f;
    auto target = makeTarget (meter, scale);
    float peak = 0.2f;

    for (auto _ : state)
    {
        // A moving level: the ballistics step and the meter repaints.
        peak = peak > 0.9f ? 0.1f : peak + 0.037f;
        node->setMeterValue ("OUTPUT_AMP_LEFT", peak);
        node->setMeterValue ("OUTPUT_AMP_RIGHT", 1.0f - peak);
        meter.mBallistics.updateLevels();
        paintInto (target, meter, scale);
        benchmark::ClobberMemory();
    }
}

void PadPaint (benchmark::State& state)
{
    Rig rig;
    const auto scale = (float) state.range (0);
    ZELXYPad pad (&rig.processor);
    // The size has to be set before makeTarget reads the bounds; at scale 2 the image is 748 ×
    // 342.
    pad.setSize (374, 171);
    pad.mHandleStyle = 2;
    pad.mIsDragging = true;   // handle halo and the value tab
    auto* manager = rig.processor.getParameterManagerInterface();
    pad.setParameters (manager->getParameterForID (3), manager->getParameterForID (4), manager->getParameterForID (6));
    auto target = makeTarget (pad, scale);

    for (auto _ : state)
    {
        paintInto (target, pad, scale);
        benchmark::ClobberMemory();
    }
}

void ReadoutPaint (benchmark::State& state)
{
    Rig rig;
    const auto scale = (float) state.range (0);
    ZELValueReadoutSlider readout (&rig.processor);
    readout.setSize (110, 16);
    // The arguments are start 0.001, end 1.0, no interval and skew 0.25, which gives the lower
    // values more of the slider's length.
    const juce::NormalisableRange<double> range (0.001, 1.0, 0.0, 0.25);
    const ZELTextToValue_Time texts (range);
    readout.mSlider.setNormalisableRange (range);
    // Each lambda holds its own copy of texts, so both mappings are still valid after this
    // function's locals are gone.
    readout.setMappingType ([texts] (float v, bool unit) { return texts (v, unit); }, [texts] (const juce::String& t) { return texts (t); });
    readout.mLookAndFeel.mLabelText = "Release";
    readout.setNodePropertyID (3, ZELOrvelFilterNodeInfo::FollowReleasePropertyIdentifier);
    readout.setBufferedToImage (false);
    auto target = makeTarget (readout, scale);
    double value = 0.01;

    for (auto _ : state)
    {
        // The value grows by 10% per frame, 0.01, 0.011, 0.0121 and so on, passes 0.9 after 48
        // frames and then restarts at 0.01, staying inside the range of 0.001 to 1.0.
        value = value > 0.9 ? 0.01 : value * 1.1;
        readout.mSlider.setValue (value, juce::dontSendNotification);
        paintInto (target, readout, scale);
        benchmark::ClobberMemory();
    }
}

void ThreeStateButtonPaint (benchmark::State& state)
{
    Rig rig;
    const auto scale = (float) state.range (0);
    ZELThreeStateButton button (&rig.processor);
    button.mIcon.setData (BinaryData::Output_Clip_Small_svg, BinaryData::Output_Clip_Small_svgSize);
    button.setBufferedToImage (false);
    auto target = makeTarget (button, scale);

    for (auto _ : state)
    {
        // The state cycles 0, 1, 2, 0, so all three states are painted in turn.
        button.mLocalState = (button.mLocalState + 1) % 3;
        paintInto (target, button, scale);
        benchmark::ClobberMemory();
    }
}
} // namespace

// Styles 6 to 13 times scales 1 and 2 give 16 runs.
BENCHMARK (SliderFullRepaint)->ArgsProduct ({ { 6, 7, 8, 9, 10, 11, 12, 13 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (MeterFrameStep)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (PadPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (ReadoutPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (ThreeStateButtonPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
