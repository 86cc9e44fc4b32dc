// What a rotary knob costs per frame: a bound container (knob and label) repainted whole into an
// ARGB image per style at scale 1 and 2 (shadows warm, the value moving), the modulation rings
// alone, and an idle frame.

#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELRotaryKnobLayerGroups.h"
#include "ui/controls/ZELRotaryModulationRings.h"

#include <benchmark/benchmark.h>

namespace
{
/** A container of a style bound to the dry/wet parameter (0..1), painted once so that its
    shadows are cached. */
struct KnobRig
{
    explicit KnobRig (int style)
    {
        container.setKnobStyle ((ZELParameterKnobStyle) style);
        container.connectToParameter (2);
        container.setBufferedToImage (false);   // as the per-frame refresh has it while the value moves
        knob.setValue (0.3, juce::dontSendNotification);
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELKnobContainer container { &processor };
    ZELParameterKnob& knob = container.mKnob;
};

/** Paints the component into a cleared ARGB image at the scale, as a repaint does, each time
    after moving the knob's value. */
void paintMoving (benchmark::State& state, KnobRig& rig, juce::Component& component, float scale)
{
    juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                        juce::roundToInt ((float) component.getHeight() * scale), true);
    double value = 0.3;

    const auto paint = [&]
    {
        target.clear (target.getBounds());
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
    };

    paint();   // warms the shadow caches

    for (auto _ : state)
    {
        value = value >= 0.95 ? 0.05 : value + 0.011;
        rig.knob.setValue (value, juce::dontSendNotification);
        paint();
        benchmark::ClobberMemory();
    }
}

void KnobFullRepaint (benchmark::State& state)
{
    KnobRig rig ((int) state.range (0));
    paintMoving (state, rig, rig.container, (float) state.range (1));
}

void KnobRingsRepaint (benchmark::State& state)
{
    KnobRig rig ((int) state.range (0));
    auto& rings = dynamic_cast<ZELRotaryKnobLayerGroup&> (*rig.knob.getLayerGroup()).getModulationRings();
    paintMoving (state, rig, rings, (float) state.range (1));
}

void KnobIdleFrame (benchmark::State& state)
{
    KnobRig rig (Gear);
    rig.knob.repaintAnimatedComponents();

    for (auto _ : state)
        rig.knob.repaintAnimatedComponents();
}
} // namespace

BENCHMARK (KnobFullRepaint)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (KnobRingsRepaint)->ArgsProduct ({ { 0, 1, 3, 5 }, { 1, 2 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (KnobIdleFrame)->Unit (benchmark::kNanosecond);
