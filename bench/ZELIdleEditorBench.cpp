// What an open editor costs while nobody touches it: the editor in a window of the X display
// (DISPLAY, e.g. xvfb-run -s "-screen 0 1920x1200x24"), audio running in real time on a thread
// of its own (silence or pink noise), at scale 1 or 2, for a second per iteration. The figure is
// the CPU of every thread of the process but the audio thread per second of wall time: the
// message thread's painting and frame updates, JUCE's timer thread and the analyser threads.
// The X server's own drawing is not counted.

#include "constants/ZELGlobalInfoDefines.h"
#include "platform/ZELJuceWindowAtoms.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELGlobalInfo.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <sys/resource.h>
#include <thread>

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
    }

    ~PacedAudio()
    {
        mRunning = false;
        mThread.join();
    }

    double cpuSeconds() const noexcept { return mCpuSeconds.load(); }

private:
    void run()
    {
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

            {
                const juce::ScopedLock lock (mProcessor.getCallbackLock());
                mProcessor.processBlock (buffer, midi);
            }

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
    std::thread mThread;
};

/** Arguments: the signal (0 silence, 1 pink noise) and the editor's scale factor. */
void EditorIdleCpu (benchmark::State& state)
{
    // JUCE only looks these up; without a window manager nothing has made them (kept open).
    static ::Display* const atoms = []
    {
        auto* display = XOpenDisplay (nullptr);

        if (display != nullptr)
            for (const auto* atom : ZELJuceWindowAtoms::names)
                XInternAtom (display, atom, False);

        return display;
    }();

    if (atoms == nullptr)
    {
        state.SkipWithError ("no X display");
        return;
    }

    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvel-idle-bench-XXXXXX").getFullPathName().toStdString();
    const juce::File root (::mkdtemp (pattern.data()) != nullptr ? juce::String::fromUTF8 (pattern.c_str()) : juce::String());
    setenv ("VARNOCK_ROOT", root.getFullPathName().toRawUTF8(), 1);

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
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        auto* messages = juce::MessageManager::getInstance();
        messages->runDispatchLoopUntil (1500); // mapped, first paints, analysers started

        for (auto _ : state)
        {
            const auto wallStart = std::chrono::steady_clock::now();
            const auto cpuStart = processCpuSeconds() - audio.cpuSeconds();
            messages->runDispatchLoopUntil (1000);
            const auto cpu = processCpuSeconds() - audio.cpuSeconds() - cpuStart;
            const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
            state.SetIterationTime (wall);
            state.counters["editor_cpu_pct"] = benchmark::Counter (100.0 * cpu / wall, benchmark::Counter::kAvgIterations);
        }

        state.counters["width"] = editor->getWidth();
        editor.reset();
        processor.releaseResources();
    }

    unsetenv ("VARNOCK_ROOT");
    root.deleteRecursively();
}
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
