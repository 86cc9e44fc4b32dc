// Stalls and spikes: what a host sees of the processor under the host-stress pattern, and what a
// whole-state restore costs the caller.
//
// HostStress: 60 s of audio at 48 kHz in blocks of 512, handed over in real time by an audio
// thread of its own (as a playing host does), three parameters moved before every block, and
// meanwhile on the message thread a filter mode change every 250 ms, node settings every
// 500 ms and a whole saved state restored every 2 s. Every block's processing time is kept;
// the figures are the median, the 99.9th percentile and the maximum in microseconds, over the
// blocks that did not re-prepare (a restore that changes the oversampling or the internal
// block size re-prepares in the next block, by design) and over all blocks.
//
// RestoreAudioStopped / RestoreWhilePlaying: the time setStateInformation takes on the
// message thread once audio has run, with the host stopped (it applies at once) and while an
// audio thread plays in real time (it waits for the 40 ms fade-out).
#include "dsp/filter/ZELOrvelFilterNode.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double rate = 48000.0;
constexpr int block = 512;

/** A timeline that plays on. */
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeInSamples (position.load());
        return info;
    }

    std::atomic<juce::int64> position { 0 };
};

/** Plays blocks of noise through the processor as a host's audio thread does: under the
    callback lock, skipped while suspended, one block every block period. */
class RealTimeAudio
{
public:
    using BlockHook = std::function<void (double microseconds, bool mayHaveRePrepared)>;

    RealTimeAudio (OrvelFilterAudioProcessor& p, PlayingHead& head, BlockHook hook, bool moveParameters)
        : processor (p), playHead (head), onBlock (std::move (hook)), moveParameters (moveParameters)
    {
        thread = std::thread ([this] { run(); });
    }

    ~RealTimeAudio()
    {
        stop.store (true);
        thread.join();
    }

    juce::int64 getBlocks() const { return blocks.load(); }

private:
    bool mayReprepare()
    {
        auto* settings = processor.getProcessorSettings();
        auto* graph = processor.getGraphManager();
        return settings->mOversamplingChanged.load() || settings->mBlockSizeChanged.load()
            || graph->wasSequenceRebuilt() || graph->hasNodeLatencyChanged();
    }

    void run()
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        std::mt19937 random (11);
        std::uniform_real_distribution<float> sample (-0.25f, 0.25f);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<int> parameterIndex (0, ZELOrvelFilterNode::NumSlots - 1);
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (block / rate));
        auto due = Clock::now();

        while (! stop.load())
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block; ++i)
                    buffer.setSample (c, i, sample (random));

            // Automation arrives on the audio thread before the block, as VST3 hosts deliver it.
            if (moveParameters)
                for (int i = 0; i < 3; ++i)
                    processor.getParameters()[parameterIndex (random)]->setValueNotifyingHost (unit (random));

            const bool reprepare = mayReprepare();
            const auto start = Clock::now();
            {
                const juce::ScopedLock sl (processor.getCallbackLock());

                if (processor.isSuspended())
                    buffer.clear();
                else
                    processor.processBlock (buffer, midi);
            }
            const auto end = Clock::now();

            if (onBlock)
                onBlock (std::chrono::duration<double, std::micro> (end - start).count(), reprepare);

            playHead.position.store (playHead.position.load() + block);
            ++blocks;
            due += period;
            std::this_thread::sleep_until (due);
        }
    }

    OrvelFilterAudioProcessor& processor;
    PlayingHead& playHead;
    BlockHook onBlock;
    const bool moveParameters;
    std::atomic<bool> stop { false };
    std::atomic<juce::int64> blocks { 0 };
    std::thread thread;
};

double percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto index = (size_t) std::min ((double) values.size() - 1.0, std::ceil (fraction * (double) values.size()) - 1.0);
    return values[index];
}

void HostStress (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    PlayingHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, block);
    auto* node = dynamic_cast<ZELOrvelFilterNode*> (processor.getGraphManager()->getNodeProcessor (3));

    const double seconds = (double) state.range (0);
    std::vector<double> steady, all;
    steady.reserve ((size_t) (seconds * rate / block) + 100);
    all.reserve (steady.capacity());
    long reprepared = 0;

    for (auto _ : state)
    {
        RealTimeAudio audio (processor, playHead, [&] (double us, bool reprepare)
        {
            all.push_back (us);

            if (reprepare)
                ++reprepared;
            else
                steady.push_back (us);
        }, true);

        std::mt19937 random (5);
        std::uniform_int_distribution<int> modes (0, ZELFilterModes::lastMode);
        std::uniform_int_distribution<int> choice (0, 9);
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds));
        int step = 0;

        while (Clock::now() < end)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (250);
            node->selectFilterMode (modes (random));

            if (step % 2 == 1)
            {
                auto& tree = node->getPropertyTree();
                tree.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, choice (random) < 5, nullptr);
                tree.setProperty (ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier, choice (random) % 3, nullptr);
            }

            if (step % 8 == 7)
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

                // Every other restore changes the oversampling (the next block re-prepares).
                if (auto* global = xml != nullptr ? xml->getChildByName ("App_State")->getChildByName ("Global_Properties") : nullptr)
                    if (step % 16 == 15)
                        global->setAttribute ("OversamplingFactor", choice (random) % 3);

                if (xml != nullptr)
                    juce::AudioProcessor::copyXmlToBinary (*xml, saved);

                processor.setStateInformation (saved.getData(), (int) saved.getSize());
            }

            ++step;
        }
    }

    const double median = percentile (steady, 0.5);
    state.counters["blocks"] = (double) all.size();
    state.counters["reprepared"] = (double) reprepared;
    state.counters["median_us"] = median;
    state.counters["p99.9_us"] = percentile (steady, 0.999);
    state.counters["max_us"] = percentile (steady, 1.0);
    state.counters["max/median"] = median > 0.0 ? percentile (steady, 1.0) / median : 0.0;
    state.counters["max_all_us"] = percentile (all, 1.0);
}

/** A restore's time on the message thread once audio has run: with the host stopped (range 0)
    or playing in real time (range 1). */
void Restore (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    PlayingHead playHead;
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (rate, block);

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    std::unique_ptr<RealTimeAudio> audio;

    {
        // Audio has run; then the host either stops or plays on.
        RealTimeAudio warmUp (processor, playHead, {}, false);
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
    }

    if (state.range (0) == 1)
        audio = std::make_unique<RealTimeAudio> (processor, playHead, RealTimeAudio::BlockHook(), false);

    std::this_thread::sleep_for (std::chrono::milliseconds (100));

    for (auto _ : state)
    {
        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);   // the fade-in runs on
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (HostStress)->Arg (60)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
BENCHMARK (Restore)->ArgName ("playing")->Arg (0)->Arg (1)->Iterations (20)->Unit (benchmark::kMillisecond)->UseRealTime();
