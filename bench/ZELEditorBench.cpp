// What the editor's shell costs on the message thread: one step of a corner drag and of a host's
// resize (the constrainer, the relayout of the scaled main view and, in a drag, the scale factor
// kept in memory), the end of a drag, the settings save alone, the whole editor painted at scale 1 and 2, and an
// opening and closing. Runs under xvfb-run (the editor asks JUCE for the display list).

#include "bench/BenchRoot.h"
#include "constants/ZELGlobalInfoDefines.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELGlobalInfo.h"

#include <benchmark/benchmark.h>

namespace
{
/** A processor in a temporary folder root, so that the settings file is written there. */
struct EditorBenchRig
{
    EditorBenchRig()
    {
        processor->getGlobalInfo()->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    orvelbench::ScopedBenchRoot root { "orvel-editor-bench" };
    std::unique_ptr<OrvelFilterAudioProcessor> processor = std::make_unique<OrvelFilterAudioProcessor>();
};

/** Resize steps of a pixel each, through the editor's constrainer as JUCE's corner resizer and
    the hosts use it: the constrainer fits the asked bounds and the editor rescales the main view.
    Within a corner drag (between the constrainer's resize start and end) the editor keeps its
    new factor in memory; a host's resize stores nothing (outside a drag and with no button held,
    it is not the user's). */
void resizeSteps (benchmark::State& state, bool asCornerDrag)
{
    EditorBenchRig rig;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditorIfNeeded());
    auto* constrainer = editor->getConstrainer();
    const auto start = editor->getBounds();
    int step = 0;

    if (asCornerDrag)
        constrainer->resizeStart();

    for (auto _ : state)
    {
        const auto asked = start.withSize (start.getWidth() + 1 + step % 40, start.getHeight() + 1 + step % 40);
        constrainer->setBoundsForComponent (editor.get(), asked, false, false, true, true);
        ++step;
    }

    if (asCornerDrag)
        constrainer->resizeEnd();

    state.counters["width"] = editor->getWidth();
}

void EditorCornerDragStep (benchmark::State& state)
{
    resizeSteps (state, true);
}

void EditorHostResizeStep (benchmark::State& state)
{
    resizeSteps (state, false);
}

/** The end of a corner drag: the one write of the settings file. */
void EditorCornerDragEnd (benchmark::State& state)
{
    EditorBenchRig rig;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditorIfNeeded());
    auto* constrainer = editor->getConstrainer();
    const auto start = editor->getBounds();
    int step = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        constrainer->resizeStart();
        constrainer->setBoundsForComponent (editor.get(), start.withSize (start.getWidth() + 1 + ++step % 40, start.getHeight()),
                                            false, false, true, true);
        state.ResumeTiming();
        constrainer->resizeEnd();
    }
}

/** The settings save of one resize step alone: a changed factor stored. */
void GlobalSettingsFactorSave (benchmark::State& state)
{
    EditorBenchRig rig;
    auto* global = rig.processor->getGlobalInfo();
    int step = 0;

    for (auto _ : state)
        global->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0 + (++step % 40) / 746.0);
}

/** The whole editor painted into an image at a scale, as a full repaint draws it (software
    renderer). */
void EditorFullPaint (benchmark::State& state)
{
    EditorBenchRig rig;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditorIfNeeded());
    const auto scale = (float) state.range (0);

    for (auto _ : state)
    {
        auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
        benchmark::DoNotOptimize (image);
    }
}

/** Opening and closing the editor (no window). */
void EditorOpenClose (benchmark::State& state)
{
    EditorBenchRig rig;

    for (auto _ : state)
    {
        const std::unique_ptr<juce::AudioProcessorEditor> editor (rig.processor->createEditorIfNeeded());
        benchmark::DoNotOptimize (editor.get());
    }
}
} // namespace

BENCHMARK (EditorCornerDragStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorCornerDragEnd)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorHostResizeStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (GlobalSettingsFactorSave)->Unit (benchmark::kMicrosecond);
BENCHMARK (EditorFullPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorOpenClose)->Unit (benchmark::kMillisecond);
