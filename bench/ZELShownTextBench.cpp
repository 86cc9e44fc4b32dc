// What text from outside costs the message thread where it is shown: the first paint of the
// release notes in an update card (read, headings, long words broken, laid out) for notes far
// beyond what the update check stores, and an issue card whose message is 4 MiB. Every case
// must stay well below 50 ms. Runs under xvfb-run like the editor's benchmarks.

#include "bench/BenchRoot.h"
#include "core/ZELFolderManager.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "services/ZELIssues.h"
#include "ui/views/ZELActionableIssueView.h"
#include "ui/views/ZELChangelogViewport.h"

#include <benchmark/benchmark.h>

namespace
{
/** A processor in a temporary folder root, which the notes are written into. */
struct ShownTextBenchRig
{
    const juce::ScopedJuceInitialiser_GUI juce;
    orvelbench::ScopedBenchRoot root { "orvel-text-bench" };
    std::unique_ptr<OrvelFilterAudioProcessor> processor = std::make_unique<OrvelFilterAudioProcessor>();
};

enum class Notes
{
    oneWordOf1MiB,
    textOf4MiB,
    shortLines100000
};

juce::String makeNotes (Notes kind)
{
    switch (kind)
    {
        case Notes::oneWordOf1MiB:    return "1.5.0\n" + juce::String::repeatedString ("W", 1024 * 1024);
        case Notes::textOf4MiB:       return "1.5.0\n" + juce::String::repeatedString ("Filters got faster. ", 200 * 1024);
        case Notes::shortLines100000: return "1.5.0\n" + juce::String::repeatedString ("- fix\n", 100000);
    }

    return {};
}

/** The notes' first paint in a card: a new viewport each time, as a new card makes one. */
void ChangelogFirstPaint (benchmark::State& state, Notes kind)
{
    ShownTextBenchRig rig;
    const auto file = ZELFolderManager::getUpdateChangelog ("1.5.0");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (makeNotes (kind), false, false, "\n");

    juce::Image image (juce::Image::ARGB, 404, 214, true);
    int lines = 0;

    for (auto _ : state)
    {
        ZELChangelogViewport viewport (rig.processor.get(), "1.5.0");
        viewport.setSize (404, 214);
        juce::Graphics g (image);
        viewport.paint (g);
        viewport.mContent.paint (g);
        lines = viewport.mContent.mLayout.getNumLines();
        benchmark::DoNotOptimize (lines);
    }

    state.counters["lines"] = lines;
}

/** A card painted whose issue's message is 4 MiB of words. */
void IssueCardWithHugeMessage (benchmark::State& state)
{
    ShownTextBenchRig rig;
    const auto huge = juce::String::repeatedString ("word ", 800 * 1024);
    auto issue = std::make_shared<ZELIssues::DismissibleNotice> (rig.processor.get(), huge, huge);
    ZELActionableIssueView::Panel card (rig.processor.get(), issue);
    card.setSize (332, 340);
    juce::Image image (juce::Image::ARGB, 332, 340, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        card.paint (g);
    }
}
} // namespace

BENCHMARK_CAPTURE (ChangelogFirstPaint, one_word_of_1_MiB, Notes::oneWordOf1MiB)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (ChangelogFirstPaint, text_of_4_MiB, Notes::textOf4MiB)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (ChangelogFirstPaint, short_lines_100000, Notes::shortLines100000)->Unit (benchmark::kMillisecond);
BENCHMARK (IssueCardWithHugeMessage)->Unit (benchmark::kMillisecond);
