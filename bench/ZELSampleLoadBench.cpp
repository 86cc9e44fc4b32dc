// What reading a sample file whole costs through the intake (ZELInMemorySample, as the
// stand-alone loads its test audio), beside JUCE's own reader of the same file reading it whole
// into a buffer of the length it reports, as samples were read before the intake.
#include "samples/ZELGlobalFormatManager.h"
#include "samples/ZELInMemorySample.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace zel_sample_load_bench
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 60;

/** A temporary folder, deleted when the process ends. */
struct BenchFolder
{
    juce::File folder = juce::File::createTempFile ("orvel-sample-load-bench");
    ~BenchFolder() { folder.deleteRecursively(); }
};

/** The files measured, written once into a temporary folder: a minute of a stereo chord. */
const juce::File& benchFile (const juce::String& name)
{
    static const BenchFolder holder;
    const auto& folder = holder.folder;
    static std::map<juce::String, juce::File> files;

    if (files.count (name) == 0)
    {
        folder.createDirectory();
        const int frames = (int) sampleRate * seconds;
        juce::AudioBuffer<float> audio (2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample (c, i, 0.3f * (float) (std::sin (0.05 * i * (c + 1)) + std::sin (0.0173 * i)));

        std::unique_ptr<juce::AudioFormat> format;
        if (name.endsWith (".wav"))
            format = std::make_unique<juce::WavAudioFormat>();
        else if (name.endsWith (".flac"))
            format = std::make_unique<juce::FlacAudioFormat>();
        else
            format = std::make_unique<juce::OggVorbisAudioFormat>();

        const auto file = folder.getChildFile (name);
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, frames);
        }
        files[name] = file;
    }

    return files[name];
}

void LoadThroughTheIntake (benchmark::State& state, const char* name)
{
    const auto& file = benchFile (name);
    ZELGlobalFormatManager formats;

    for (auto _ : state)
    {
        ZELInMemorySample sample (&formats);
        sample.loadFile (file);
        benchmark::DoNotOptimize (sample.getLeft());
    }

    state.counters["frames"] = (double) sampleRate * seconds;
}

void LoadWithJucesReader (benchmark::State& state, const char* name)
{
    const auto& file = benchFile (name);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto _ : state)
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    state.counters["frames"] = (double) sampleRate * seconds;
}
} // namespace zel_sample_load_bench

using zel_sample_load_bench::LoadThroughTheIntake;
using zel_sample_load_bench::LoadWithJucesReader;

BENCHMARK_CAPTURE (LoadThroughTheIntake, Wav24, "minute.wav")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadWithJucesReader, Wav24, "minute.wav")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadThroughTheIntake, Flac24, "minute.flac")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadWithJucesReader, Flac24, "minute.flac")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadThroughTheIntake, Ogg, "minute.ogg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (LoadWithJucesReader, Ogg, "minute.ogg")->Unit (benchmark::kMillisecond);
