// What the response display costs per frame on the message thread: the frame update (handover
// read, change check, curves, crossover) and the paint of the display with both analysers' spectra
// into an ARGB image (the software renderer) at scale 1 and 2, with the curves changing (the
// cutoff moving in a comb mode, the densest grid) and standing still; and how long the display
// holds the handover's lock.

#include "nodes/ZELOrvelFilterNode.h"
#include "parameters/ZELParameter.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace
{
/** The processor with the node in a comb mode, the low band on, audio run through it, the display
    bound and both analysers running with outlines built. */
struct DisplayRig
{
    DisplayRig()
    {
        node->getPropertyTree().setProperty ("FilterMode", 44, nullptr);
        node->getPropertyTree().setProperty ("LowBandBypass", false, nullptr);
        processor.prepareToPlay (48000.0, 256);
        display.setBounds (0, 0, 374, 171);
        display.connectToNode (node);

        // The display is not on screen here: another requester keeps the analysers running.
        for (auto* analyzer : { &node->getAnalyzers().getInputAnalyzer(), &node->getAnalyzers().getOutputAnalyzer() })
            analyzer->setProcessActive (&keeper, display.getLocalBounds(), true);

        for (int i = 0; i < 400; ++i)
            block();

        // Wait for the analysers' first outlines (the analyser thread writes them under its lock).
        const auto hasOutline = [this]
        {
            auto& output = node->getAnalyzers().getOutputAnalyzer();
            const std::lock_guard<std::recursive_mutex> lock (output.getOutlineLock());
            return ! output.getOutlineLine().empty();
        };

        for (int i = 0; i < 200 && ! hasOutline(); ++i)
        {
            block();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        display.onVBlankCallback();
    }

    ~DisplayRig()
    {
        for (auto* analyzer : { &node->getAnalyzers().getInputAnalyzer(), &node->getAnalyzers().getOutputAnalyzer() })
            analyzer->removeRequester (&keeper);
    }

    void block()
    {
        for (int s = 0; s < 256; ++s, phase += 0.029f)
        {
            buffer.setSample (0, s, 0.3f * std::sin (phase) + 0.05f * std::sin (7.1f * phase));
            buffer.setSample (1, s, 0.3f * std::sin (1.01f * phase));
        }

        processor.processBlock (buffer, midi);
    }

    void setCutoff (float hz)
    {
        auto* cutoff = dynamic_cast<ZELParameter*> (processor.getParameters()[ZELOrvelFilterNode::CutoffSlot]);
        cutoff->setValueNotifyingHost (cutoff->normaliseValue (hz));
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELOrvelFilterNode* node = processor.getFilterNode();
    ZELOrvelFilterResponse display { &processor };
    juce::Component keeper;
    juce::AudioBuffer<float> buffer { 2, 256 };
    juce::MidiBuffer midi;
    float phase = 0.0f;
};

/** One frame: the update, then the paint into a cleared image at the scale, as a repaint does. The
    audio block that publishes the node's state runs outside the timing. */
void frames (benchmark::State& state, bool moving)
{
    DisplayRig rig;
    const float scale = (float) state.range (0);
    juce::Image target (juce::Image::ARGB, juce::roundToInt (374.0f * scale), juce::roundToInt (171.0f * scale), true);
    float cutoff = 200.0f;
    const int recomputesBefore = rig.display.getCurves().getRecomputeCount();

    for (auto _ : state)
    {
        state.PauseTiming();

        if (moving)
        {
            cutoff = cutoff > 8000.0f ? 200.0f : cutoff * 1.05f;
            rig.setCutoff (cutoff);
        }

        // Past the parameter's ramp, so that an unchanged frame sees a filter standing still.
        for (int i = 0; i < (moving ? 1 : 2); ++i)
            rig.block();

        state.ResumeTiming();

        rig.display.onVBlankCallback();
        target.clear (target.getBounds());
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        rig.display.paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    }

    state.counters["recomputes per frame"] = (double) (rig.display.getCurves().getRecomputeCount() - recomputesBefore)
                                           / (double) state.iterations();
}

void ResponseFrameChanged (benchmark::State& state) { frames (state, true); }
void ResponseFrameUnchanged (benchmark::State& state) { frames (state, false); }

/** The recompute alone: the comb grid's 1711 points, both channels, low band on. */
void ResponseRecomputeComb (benchmark::State& state)
{
    DisplayRig rig;
    ZELOrvelFilterDisplayHandover::Snapshot snapshot;
    rig.node->getDisplayHandover().read (snapshot);
    rig.block();
    rig.node->getDisplayHandover().read (snapshot);
    ZELOrvelFilterResponseCurves curves;
    float dryWet = 0.5f;

    for (auto _ : state)
    {
        dryWet = dryWet > 0.9f ? 0.5f : dryWet + 0.001f;   // a change each time
        snapshot.dryWet = dryWet;
        curves.update (snapshot, 374.0f, 171.0f);
    }
}

/** A comb filter that has run one block and a two-band crossover: what the node hands over. */
struct HandoverSource
{
    HandoverSource()
    {
        filter.prepareToPlay (48000.0f, 256.0f);
        float left[256] = {}, right[256] = {};
        filter.process (44, 800.0f, 0.5f, 0.2f, 0.3f, left, right, 256);
        bank.setMaxNumBands (2);
        bank.prepareToPlay (48000.0f, 256.0f);
    }

    ZELOrvelFilter filter;
    ZELMultiBandBank bank;
};

/** How long the message thread holds the handover's lock: one read (the copy), after the audio
    thread published. */
void ResponseHandoverHold (benchmark::State& state)
{
    ZELOrvelFilterDisplayHandover handover;
    ZELOrvelFilterDisplayHandover::Snapshot snapshot;
    HandoverSource source;
    auto& filter = source.filter;
    auto& bank = source.bank;
    handover.read (snapshot);   // the display's first ask

    for (auto _ : state)
    {
        state.PauseTiming();
        handover.publish (filter, &bank, 1.0f, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize (handover.read (snapshot));
    }
}

/** The audio thread's publish (the copy it makes when the display asked). */
void ResponseHandoverPublish (benchmark::State& state)
{
    ZELOrvelFilterDisplayHandover handover;
    ZELOrvelFilterDisplayHandover::Snapshot snapshot;
    HandoverSource source;
    auto& filter = source.filter;
    auto& bank = source.bank;
    handover.read (snapshot);   // the display's first ask

    for (auto _ : state)
    {
        handover.publish (filter, &bank, 1.0f, true);
        state.PauseTiming();
        handover.read (snapshot);
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (ResponseFrameChanged)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (ResponseFrameUnchanged)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (ResponseRecomputeComb)->Unit (benchmark::kMillisecond);
BENCHMARK (ResponseHandoverHold)->Unit (benchmark::kMicrosecond);
BENCHMARK (ResponseHandoverPublish)->Unit (benchmark::kMicrosecond);
