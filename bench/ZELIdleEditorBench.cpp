// What an open editor costs while nobody touches it: the editor in a window of the X display
// (DISPLAY, e.g. xvfb-run -s "-screen 0 1920x1200x24"), audio running in real time on a thread
// of its own (silence or pink noise), at scale 1 or 2, for a second per iteration, the pointer
// off the window. The figure is the CPU of every thread of the process but the audio thread
// per second of wall time: the message thread's painting and frame updates, JUCE's timer
// thread and the analyser threads. The X server's own drawing is not counted. The message
// thread sleeps until a message or an X event arrives, as the plug-in's own message thread and
// a host's event loop do: JUCE's runDispatchLoopUntil instead looks every millisecond, which
// alone costs more than an idle editor. A bare window of the same size shows what JUCE's
// window and the playing processor cost without the editor.

#include "BenchRoot.h"
#include "BenchXDisplay.h"
#include "constants/ZELGlobalInfoDefines.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELGlobalInfo.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace juce
{
// The message loop's one step (juce_events, Linux): with false it sleeps in the event loop's poll
// until something arrives, then dispatches it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1.0e-6 + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1.0e-6;
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + t.tv_nsec * 1.0e-9;
}

/** How often the process's threads but one were put on a CPU so far (the kernel's count in
    /proc: a sleeping thread runs again only when woken, so this counts wake-ups). */
long long timesScheduledExcept (pid_t skippedThread)
{
    long long total = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getFileName().getIntValue() == (int) skippedThread)
            continue;

        std::ifstream stats (task.getChildFile ("schedstat").getFullPathName().toStdString());
        long long runNs = 0, waitNs = 0, slices = 0;

        if (stats >> runNs >> waitNs >> slices)
            total += slices;
    }

    return total;
}

/** Runs the message loop for the given time, sleeping between messages and X events. */
void runMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    juce::Timer::callAfterDelay (milliseconds, [] {}); // wakes the loop at the end

    while (juce::Time::getMillisecondCounter() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** Pink noise (Paul Kellett's filter over white noise) at about -12 dB FS, seeded. */
juce::AudioBuffer<float> pinkNoise (int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    std::mt19937 generator (7);
    std::uniform_real_distribution<float> white (-1.0f, 1.0f);

    for (int channel = 0; channel < 2; ++channel)
    {
        float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

        for (int i = 0; i < samples; ++i)
        {
            const auto w = white (generator);
            b0 = 0.99886f * b0 + w * 0.0555179f;
            b1 = 0.99332f * b1 + w * 0.0750759f;
            b2 = 0.96900f * b2 + w * 0.1538520f;
            b3 = 0.86650f * b3 + w * 0.3104856f;
            b4 = 0.55000f * b4 + w * 0.5329522f;
            b5 = -0.7616f * b5 - w * 0.0168980f;
            buffer.setSample (channel, i, 0.05f * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f));
            b6 = w * 0.115926f;
        }
    }

    return buffer;
}

/** The processor's audio at its own pace: one block per block's duration, looping the input. */
class PacedAudio
{
public:
    PacedAudio (OrvelFilterAudioProcessor& processor, juce::AudioBuffer<float> input, int block, double rate)
        : mProcessor (processor),
          mInput (std::move (input)),
          mBlock (block),
          mRate (rate)
    {
        mThread = std::thread ([this]
                               { run(); });

        while (mThreadId.load() == 0)
            std::this_thread::yield();
    }

    ~PacedAudio()
    {
        mRunning = false;
        mThread.join();
    }

    double cpuSeconds() const noexcept { return mCpuSeconds.load(); }
    pid_t threadId() const noexcept { return mThreadId.load(); }

private:
    void run()
    {
        mThreadId = ::gettid();
        juce::AudioBuffer<float> buffer (2, mBlock);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> (mBlock / mRate);
        auto next = std::chrono::steady_clock::now();
        int position = 0;

        while (mRunning)
        {
            for (int channel = 0; channel < 2; ++channel)
                buffer.copyFrom (channel, 0, mInput, channel, position, mBlock);

            position = (position + mBlock) % (mInput.getNumSamples() - mBlock);

            mProcessor.processBlock (buffer, midi);

            mCpuSeconds = threadCpuSeconds();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    OrvelFilterAudioProcessor& mProcessor;
    const juce::AudioBuffer<float> mInput;
    const int mBlock;
    const double mRate;
    std::atomic<bool> mRunning { true };
    std::atomic<double> mCpuSeconds { 0.0 };
    std::atomic<pid_t> mThreadId { 0 };
    std::thread mThread;
};

/** A plain opaque window of the editor's size: what JUCE's own window costs with nothing in it. */
struct BareWindow : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
};

/** Arguments: the signal (0 silence, 1 pink noise) and the editor's scale factor. The window
    shows the processor's editor, or a bare window of the same size when `bare` is set. */
void measureIdleWindow (benchmark::State& state, bool bare)
{
    if (! orvelbench::prepareDisplayForWindows())
    {
        state.SkipWithError ("no X display");
        return;
    }

    const orvelbench::ScopedBenchRoot root ("orvel-idle-bench");

    {
        const juce::ScopedJuceInitialiser_GUI juce;
        constexpr double rate = 48000.0;
        constexpr int block = 512;

        OrvelFilterAudioProcessor processor;
        processor.getGlobalInfo()->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, (double) state.range (1));
        processor.prepareToPlay (rate, block);

        auto input = pinkNoise ((int) rate * 4);

        if (state.range (0) == 0)
            input.clear();

        PacedAudio audio (processor, std::move (input), block, rate);
        std::unique_ptr<juce::Component> window;

        if (bare)
        {
            window = std::make_unique<BareWindow>();
            window->setSize (juce::roundToInt (746 * (double) state.range (1)), juce::roundToInt (431 * (double) state.range (1)));
            window->setOpaque (true);
        }
        else
        {
            window.reset (processor.createEditorIfNeeded());
        }

        window->setTopLeftPosition (0, 0);
        window->addToDesktop (0);
        window->setVisible (true);

        // Nobody near it: the pointer rests in the screen's far corner, off the window even at
        // scale 2 on a 1920 x 1200 screen. (A pointer resting over the editor adds the tooltip
        // window's look at the pointer, eight a second.)
        const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
        juce::Desktop::setMousePosition (screen.getBottomRight() - juce::Point<int> (1, 1));

        runMessagesFor (1500); // mapped, first paints, analysers started

        double cpuTotal = 0.0, wallTotal = 0.0;
        long long wakeUps = 0;

        for (auto _ : state)
        {
            // The counts from /proc are read outside the CPU measured.
            const auto wakeUpsStart = timesScheduledExcept (audio.threadId());
            const auto wallStart = std::chrono::steady_clock::now();
            const auto cpuStart = processCpuSeconds() - audio.cpuSeconds();
            runMessagesFor (1000);
            const auto cpu = processCpuSeconds() - audio.cpuSeconds() - cpuStart;
            const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
            wakeUps += timesScheduledExcept (audio.threadId()) - wakeUpsStart;
            state.SetIterationTime (wall);
            cpuTotal += cpu;
            wallTotal += wall;
        }

        // Over all iterations together (a counter set in every iteration keeps only the last).
        state.counters["editor_cpu_pct"] = wallTotal > 0.0 ? 100.0 * cpuTotal / wallTotal : 0.0;
        state.counters["wakeups_per_s"] = wallTotal > 0.0 ? (double) wakeUps / wallTotal : 0.0;
        state.counters["width"] = window->getWidth();
        window.reset();
        processor.releaseResources();
    }
}

void EditorIdleCpu (benchmark::State& state) { measureIdleWindow (state, false); }
void BareWindowIdleCpu (benchmark::State& state) { measureIdleWindow (state, true); }
} // namespace

BENCHMARK (EditorIdleCpu)
    ->ArgNames ({ "noise", "scale" })
    ->Args ({ 0, 1 })
    ->Args ({ 1, 1 })
    ->Args ({ 0, 2 })
    ->Args ({ 1, 2 })
    ->UseManualTime()
    ->Iterations (5)
    ->Unit (benchmark::kMillisecond);

BENCHMARK (BareWindowIdleCpu)
    ->ArgNames ({ "noise", "scale" })
    ->Args ({ 0, 1 })
    ->Args ({ 0, 2 })
    ->UseManualTime()
    ->Iterations (5)
    ->Unit (benchmark::kMillisecond);
