// Stalls and spikes: what a host sees of the processor under the host-stress pattern, and what a
// whole-state restore costs the caller.
//
// HostStress: 60 s of audio at 48 kHz in blocks of 512, handed over in real time by an audio
// thread of its own (as a playing host does; offline:1 as fast as it can, as an export does),
// three parameters moved before every block, and meanwhile on the message thread a filter mode
// change every 250 ms of audio, node settings every 500 ms and a whole saved state restored
// every 2 s, every other one with another oversampling. Every block's wall time and the audio
// thread's CPU time are kept; the figures are the median, the 99.9th percentile and the maximum
// in microseconds over the blocks that did not re-prepare (a restore that changes the
// oversampling or the internal block size re-prepares in the next block, by design), the
// maximum over all blocks, the largest ratio of a block to the median of the blocks with the
// same filter mode and oversampling (modes differ in cost several times over), and how many
// blocks gave up the processor (voluntary context
// switches: a wait for a lock, a sleep or I/O). On a shared machine the wall-time maximum also
// holds the time the thread was preempted; the CPU time does not.
//
// Restore: the time setStateInformation takes on the message thread once audio has run, with
// the host stopped (playing:0, it applies at once), while an audio thread plays in real time
// (playing:1, it waits for the 40 ms fade-out) and with the host's last callback run right before
// the restore and none after it (playing:2: it waits only until no callback is due).
#include "nodes/ZELOrvelFilterNode.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <time.h>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double rate = 48000.0;
constexpr int block = 512;

/** The calling thread's CPU time. */
double threadCpuMicroseconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec * 1.0e6 + (double) time.tv_nsec * 1.0e-3;
}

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
    /** One processed block: its wall time and the audio thread's CPU time in microseconds, the
        times the thread gave up the processor while in it (waiting for a lock, a sleep or I/O:
        a block should never do so), and whether it may have re-prepared. */
    struct Block
    {
        double wallMicroseconds, cpuMicroseconds;
        long voluntarySwitches;
        long minorFaults;   // pages the block touched for the first time (the kernel's work is CPU time)
        bool mayHaveRePrepared;
        bool processed;   // false while the processor was suspended (a restore's fade-out ended)
    };

    using BlockHook = std::function<void (const Block&)>;

    RealTimeAudio (OrvelFilterAudioProcessor& p, PlayingHead& head, BlockHook hook, bool moveParameters, bool paced = true)
        : processor (p), playHead (head), onBlock (std::move (hook)), moveParameters (moveParameters), paced (paced)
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

    static long voluntarySwitches()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    static long minorFaults()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_minflt;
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
            bool suspended = false;
            const auto cpuStart = threadCpuMicroseconds();
            const auto switchesStart = voluntarySwitches();
            const auto faultsStart = minorFaults();
            const auto start = Clock::now();
            suspended = processor.isSuspended();
            processor.processBlock (buffer, midi); // silent while suspended, as the wrappers call it
            const auto end = Clock::now();
            const bool processed = ! suspended;
            const Block measured { std::chrono::duration<double, std::micro> (end - start).count(),
                                   threadCpuMicroseconds() - cpuStart, voluntarySwitches() - switchesStart,
                                   minorFaults() - faultsStart, reprepare, processed };

            if (onBlock)
                onBlock (measured);

            playHead.position.store (playHead.position.load() + block);
            ++blocks;
            due += period;

            if (paced)
                std::this_thread::sleep_until (due);
        }
    }

    OrvelFilterAudioProcessor& processor;
    PlayingHead& playHead;
    BlockHook onBlock;
    const bool moveParameters;
    const bool paced;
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
    const bool offline = state.range (1) != 0;
    processor.setNonRealtime (offline);
    processor.prepareToPlay (rate, block);
    auto* node = processor.getFilterNode();

    const auto totalBlocks = (juce::int64) ((double) state.range (0) * rate / block);
    const juce::int64 blocksPerStep = (juce::int64) std::lround (0.25 * rate / block);   // 250 ms of audio
    // The settings in force (mode and oversampling), from the block at which each took effect.
    struct Segment
    {
        juce::int64 fromBlock;
        int settings;
    };

    // A new processor starts in the default mode without oversampling.
    std::vector<Segment> segments { { 0, ZELOrvelFilterNode::defaultFilterMode * 3 } };
    std::vector<int> steadyIndex;   // the block number of each steady block
    steadyIndex.reserve ((size_t) totalBlocks + 100);
    int stages = 0, mode = 0;
    std::vector<double> steadyWall, steadyCpu, allWall;
    std::vector<long> steadyFaults;
    steadyWall.reserve ((size_t) totalBlocks + 100);
    steadyCpu.reserve (steadyWall.capacity());
    allWall.reserve (steadyWall.capacity());
    long reprepared = 0, blockedBlocks = 0;
    double firstBlockCpu = 0.0;

    for (auto _ : state)
    {
        RealTimeAudio audio (processor, playHead, [&] (const RealTimeAudio::Block& block)
        {
            if ((juce::int64) allWall.size() >= totalBlocks)
                return;

            allWall.push_back (block.wallMicroseconds);

            if (! block.processed)
                return;

            if (block.mayHaveRePrepared)
            {
                ++reprepared;
                return;
            }

            // The first call after the preparation runs code and stack pages for the first
            // time (page faults); it is reported apart, as the re-preparing blocks are.
            if (allWall.size() == 1)
            {
                firstBlockCpu = block.cpuMicroseconds;
                return;
            }

            steadyIndex.push_back ((int) allWall.size() - 1);
            steadyWall.push_back (block.wallMicroseconds);
            steadyCpu.push_back (block.cpuMicroseconds);
            steadyFaults.push_back (block.minorFaults);
            blockedBlocks += block.voluntarySwitches > 0 ? 1 : 0;
        }, true, ! offline);

        std::mt19937 random (5);
        std::uniform_int_distribution<int> modes (0, ZELFilterModes::lastMode);
        std::uniform_int_distribution<int> choice (0, 9);

        for (int step = 0; audio.getBlocks() < totalBlocks; ++step)
        {
            // The message thread acts every 250 ms of audio, however fast the audio runs.
            while (audio.getBlocks() < (step + 1) * blocksPerStep && audio.getBlocks() < totalBlocks)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (offline ? 0 : 2);

            mode = modes (random);
            node->selectFilterMode (mode);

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
                        global->setAttribute ("OversamplingFactor", stages = choice (random) % 3);

                if (xml != nullptr)
                    juce::AudioProcessor::copyXmlToBinary (*xml, saved);

                processor.setStateInformation (saved.getData(), (int) saved.getSize());
            }

            segments.push_back ({ audio.getBlocks(), mode * 3 + stages });
        }
    }

    // Each steady block against the median of the settings in force (at a change, of both
    // settings around it: the change lands at a block boundary the message thread cannot see).
    auto settingsAt = [&] (juce::int64 index)
    {
        int found = segments.front().settings;
        for (const auto& segment : segments)
            if (segment.fromBlock <= index)
                found = segment.settings;
        return found;
    };

    std::map<int, std::vector<double>> cpuBySettings, wallBySettings;

    for (size_t i = 0; i < steadyCpu.size(); ++i)
    {
        cpuBySettings[settingsAt (steadyIndex[i])].push_back (steadyCpu[i]);
        wallBySettings[settingsAt (steadyIndex[i])].push_back (steadyWall[i]);
    }

    std::map<int, double> cpuMedians, wallMedians;
    for (auto& [settings, values] : cpuBySettings)
        cpuMedians[settings] = percentile (values, 0.5);
    for (auto& [settings, values] : wallBySettings)
        wallMedians[settings] = percentile (values, 0.5);

    double worstCpuRatio = 0.0, worstWallRatio = 0.0;
    int worstCpuSettings = 0;
    juce::int64 worstCpuBlock = 0, worstCpuSinceChange = 0;
    long worstCpuFaults = 0, faultingBlocks = 0;

    for (size_t i = 0; i < steadyCpu.size(); ++i)
    {
        const auto index = steadyIndex[i];
        const auto here = settingsAt (index), before = settingsAt (index - 1), after = settingsAt (index + 1);
        const double cpuReference = juce::jmax (cpuMedians[here], cpuMedians[before], cpuMedians[after]);
        const double wallReference = juce::jmax (wallMedians[here], wallMedians[before], wallMedians[after]);
        worstWallRatio = juce::jmax (worstWallRatio, steadyWall[i] / wallReference);

        if (steadyCpu[i] / cpuReference > worstCpuRatio)
        {
            worstCpuRatio = steadyCpu[i] / cpuReference;
            worstCpuSettings = here;
            worstCpuBlock = index;
            worstCpuFaults = steadyFaults[i];
            worstCpuSinceChange = index;

            for (const auto& segment : segments)
                if (segment.fromBlock <= index)
                    worstCpuSinceChange = index - segment.fromBlock;
        }
    }

    state.counters["cpu_max/settings_median"] = worstCpuRatio;
    state.counters["max/settings_median"] = worstWallRatio;

    // Where the worst block (in CPU time against its settings' median) fell: its filter mode,
    // its number of 2x stages and how many blocks after the last settings change.
    state.counters["worst_mode"] = worstCpuSettings / 3;
    state.counters["worst_stages"] = worstCpuSettings % 3;
    state.counters["worst_block"] = (double) worstCpuBlock;
    state.counters["worst_after_change"] = (double) worstCpuSinceChange;
    state.counters["worst_page_faults"] = (double) worstCpuFaults;

    for (auto faults : steadyFaults)
        faultingBlocks += faults > 0 ? 1 : 0;

    state.counters["faulting_blocks"] = (double) faultingBlocks;

    const double median = percentile (steadyWall, 0.5);
    const double cpuMedian = percentile (steadyCpu, 0.5);
    state.counters["blocks"] = (double) allWall.size();
    state.counters["reprepared"] = (double) reprepared;
    state.counters["cpu_first_block_us"] = firstBlockCpu;
    state.counters["median_us"] = median;
    state.counters["p99.9_us"] = percentile (steadyWall, 0.999);
    state.counters["max_us"] = percentile (steadyWall, 1.0);
    state.counters["max/median"] = median > 0.0 ? percentile (steadyWall, 1.0) / median : 0.0;
    state.counters["cpu_median_us"] = cpuMedian;
    state.counters["cpu_p99.9_us"] = percentile (steadyCpu, 0.999);
    state.counters["cpu_max_us"] = percentile (steadyCpu, 1.0);
    state.counters["cpu_max/median"] = cpuMedian > 0.0 ? percentile (steadyCpu, 1.0) / cpuMedian : 0.0;
    state.counters["blocked"] = (double) blockedBlocks;
    state.counters["max_all_us"] = percentile (allWall, 1.0);
}

/** The machine's own spread, for HostStress: a thread does the same fixed work (a stereo chain
    of double biquads over a block of 512 samples, about as long as a typical stress block)
    paced as HostStress paces its blocks (offline:1 back to back), for the same number of
    blocks, and its CPU time per block is kept. Nothing else varies, so its largest block against
    its median is what this machine does to a block of constant work: time the thread was
    charged while its processor was taken from it (a virtual machine's host can do that
    unseen), cache and memory contention from other processes. */
void HostStressControl (benchmark::State& state)
{
    const auto totalBlocks = (int) ((double) state.range (0) * rate / block);
    const bool offline = state.range (1) != 0;
    std::vector<double> cpu;
    cpu.reserve ((size_t) totalBlocks);

    for (auto _ : state)
    {
        std::thread worker ([&]
        {
            std::vector<double> samples (2 * block), states (64, 0.0);
            std::mt19937 random (3);
            std::uniform_real_distribution<double> noise (-0.25, 0.25);
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (block / rate));
            auto due = Clock::now();

            for (int b = 0; b < totalBlocks; ++b)
            {
                for (auto& x : samples)
                    x = noise (random);

                const double start = threadCpuMicroseconds();

                for (int pass = 0; pass < 6; ++pass)
                    for (int stage = 0; stage < 8; ++stage)
                        for (int c = 0; c < 2; ++c)
                        {
                            double& z1 = states[(size_t) (stage * 4 + c * 2)];
                            double& z2 = states[(size_t) (stage * 4 + c * 2 + 1)];

                            for (int i = c; i < 2 * block; i += 2)
                            {
                                const double x = samples[(size_t) i];
                                const double y = 0.2 * x + z1;
                                z1 = 0.4 * x - 0.5 * y + z2;
                                z2 = 0.2 * x - 0.3 * y;
                                samples[(size_t) i] = y;
                            }
                        }

                cpu.push_back (threadCpuMicroseconds() - start);
                benchmark::DoNotOptimize (samples.data());
                due += period;

                if (! offline)
                    std::this_thread::sleep_until (due);
            }
        });
        worker.join();
    }

    const double median = percentile (cpu, 0.5);
    state.counters["cpu_median_us"] = median;
    state.counters["cpu_p99.9_us"] = percentile (cpu, 0.999);
    state.counters["cpu_max_us"] = percentile (cpu, 1.0);
    state.counters["cpu_max/median"] = median > 0.0 ? percentile (cpu, 1.0) / median : 0.0;
    state.counters["blocks_over_5x"] = (double) std::count_if (cpu.begin(), cpu.end(), [&] (double t) { return t > 5.0 * median; });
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

    juce::AudioBuffer<float> lastBlock (2, block);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        if (state.range (0) == 2)
        {
            // On a thread of its own, as a host's audio thread runs it.
            state.PauseTiming();
            std::thread ([&]
            {
                lastBlock.clear();
                processor.processBlock (lastBlock, midi);
            }).join();
            state.ResumeTiming();
        }

        processor.setStateInformation (saved.getData(), (int) saved.getSize());

        state.PauseTiming();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);   // the fade-in runs on
        state.ResumeTiming();
    }
}

/** One whole preparation of the processor with the given number of 2x stages, as a host's
    prepareToPlay (or a settings change in the audio callback) runs it. */
void Prepare (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY,
                                                                 (int) state.range (0), nullptr);
    processor.prepareToPlay (rate, block);

    // Alternate rates: a preparation for the settings in force changes nothing in the graph.
    bool other = false;

    for (auto _ : state)
    {
        other = ! other;
        processor.prepareToPlay (other ? 44100.0 : rate, block);
    }
}
} // namespace

BENCHMARK (Prepare)->ArgName ("stages")->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (HostStress)->ArgNames ({ "seconds", "offline" })->Args ({ 60, 0 })->Args ({ 60, 1 })->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
BENCHMARK (HostStressControl)->ArgNames ({ "seconds", "offline" })->Args ({ 60, 0 })->Args ({ 60, 1 })->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
BENCHMARK (Restore)->ArgName ("playing")->Arg (0)->Arg (1)->Arg (2)->Iterations (20)->Unit (benchmark::kMillisecond)->UseRealTime();
