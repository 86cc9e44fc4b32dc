#include "host/OrvelHostCommandLine.h"
#include "host/EditorScreenshot.h"
#include "host/Gallery.h"
#include "host/HostError.h"
#include "host/HostFiles.h"
#include "host/HostOptions.h"
#include "host/OurStateSettings.h"
#include "host/ParameterBinding.h"
#include "host/Renderer.h"
#include "host/SavedStateCheck.h"
#include "host/StopSignals.h"
#include "host/ThreadCpuTimes.h"
#include "host/WavFile.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include <pthread.h>

namespace orvelhost
{
namespace
{
void printInfo (HostedPlugin& plugin, const ParameterBinding& binding)
{
    auto& instance = plugin.getInstance();
    std::cout << "name: " << plugin.getDescription().name << "\n"
              << "format: " << plugin.getDescription().pluginFormatName << "\n"
              << "latency: " << instance.getLatencySamples() << " samples\n"
              << "parameters: " << binding.getParameters().size() << "\n";

    int index = 0;
    for (const auto& parameter : binding.getParameters())
    {
        std::cout << index++ << "\t" << parameter.hostID << "\t" << parameter.name << "\t" << parameter.defaultText;

        if (parameter.addedByWrapper)
            std::cout << "\t(added by the plug-in wrapper)";

        std::cout << "\n";
    }
}

/** A state file, read and checked before it is restored: one the plug-in would not take (JUCE's
    hosting or the plug-in drops it without a word) stops the tool. */
juce::MemoryBlock readStateToRestore (HostedPlugin& plugin, const juce::File& file)
{
    auto state = HostFiles::readStateFile (file);
    SavedStateCheck::requireTaken (plugin, state, file);
    return state;
}

/** What goes through saved state: applied before preparation, which keeps it (JUCE's LV2
    hosting makes a new instance when it prepares and hands it the old one's state). */
void applyStateSettings (HostedPlugin& plugin, const ParameterBinding& binding, const HostOptions& options)
{
    StopSignals::throwIfStopRequested();   // loading a plug-in takes a while

    if (options.stateIn != juce::File())
    {
        const auto state = readStateToRestore (plugin, options.stateIn);
        plugin.getInstance().setStateInformation (state.getData(), (int) state.getSize());
    }

    // A mode change can switch mappings, so it comes before any parameter text is read.
    applyOurStateSettings (plugin, binding, options.filterMode, options.oversampling, options.properties);

    // So can the mode of a restored state: the texts are read in the mappings it brought.
    if (options.stateIn != juce::File())
        followHostedState (plugin, binding);
}

/** The --param settings, after preparation: a value set before it would be lost with the
    instance JUCE's LV2 hosting replaces (the port values it saves are those of the last
    processed block). Each is read back and shown as the plug-in shows it. */
void applyParameters (const ParameterBinding& binding, const HostOptions& options)
{
    std::vector<AppliedSetting> applied;

    for (const auto& setting : options.parameters)
        applied.push_back (binding.apply (setting));

    for (const auto& setting : applied)
    {
        const auto shown = ParameterBinding::readBack (setting);
        std::cout << "parameter " << setting.parameter->name << ": " << shown << "\n";
    }
}

void automate (Renderer& renderer, const ParameterBinding& binding, const HostOptions& options)
{
    if (options.automations.isEmpty())
        return;

    std::vector<std::pair<juce::AudioProcessorParameter*, std::vector<float>>> lanes;

    for (const auto& automation : options.automations)
        lanes.push_back (binding.parseAutomation (automation));

    renderer.beforeBlock = [lanes] (juce::int64 blockIndex)
    {
        for (const auto& lane : lanes)
            lane.first->setValueNotifyingHost (lane.second[(size_t) (blockIndex % (juce::int64) lane.second.size())]);
    };
}

/** Renders as a playing host does while the user loads a state: the audio on a thread of its
    own, handing blocks on in real time, and the state restored from this (the message) thread
    once the render has passed the given time. */
juce::AudioBuffer<float> renderWhileRestoring (Renderer& renderer, juce::AudioPluginInstance& instance,
                                               const juce::AudioBuffer<float>& input, double sampleRate,
                                               const juce::MemoryBlock& state, double restoreAtSeconds)
{
    const auto restoreAt = (juce::int64) std::llround (restoreAtSeconds * sampleRate);
    const auto start = std::chrono::steady_clock::now();
    std::atomic<juce::int64> rendered { 0 };
    std::atomic<bool> finished { false };

    renderer.afterBlock = [&] (juce::int64 samplesRendered)
    {
        rendered = samplesRendered;
        std::this_thread::sleep_until (start + std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                                                   std::chrono::duration<double> ((double) samplesRendered / sampleRate)));
    };

    juce::AudioBuffer<float> output;
    std::thread audioThread ([&]
    {
        pthread_setname_np (pthread_self(), "orvel-audio");
        output = renderer.render (input);
        finished = true;
    });

    auto* messageManager = juce::MessageManager::getInstance();

    while (! finished.load() && rendered.load() < restoreAt)
        messageManager->runDispatchLoopUntil (1);

    if (! finished.load() && ! state.isEmpty())
        instance.setStateInformation (state.getData(), (int) state.getSize());

    while (! finished.load())
        messageManager->runDispatchLoopUntil (5);

    audioThread.join();
    renderer.afterBlock = nullptr;
    return output;
}

void printLevels (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    double sumOfSquares = 0.0;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* data = audio.getReadPointer (channel);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            peak = juce::jmax (peak, std::abs (data[i]));
            sumOfSquares += (double) data[i] * data[i];
        }
    }

    const auto count = (double) juce::jmax (1, audio.getNumChannels() * audio.getNumSamples());
    const auto rms = std::sqrt (sumOfSquares / count);

    std::cout << "peak: " << juce::Decibels::gainToDecibels (peak, -200.0f) << " dBFS\n"
              << "rms: " << juce::Decibels::gainToDecibels ((float) rms, -200.0f) << " dBFS\n";
}

/** A plug-in reports a latency change asynchronously (VST3, through the message thread) or at
    the end of a processed block (LV2): one silent block and a short message loop let either
    arrive. */
void processSilentBlock (juce::AudioPluginInstance& instance, int blockSize)
{
    const int channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> silence (juce::jmax (1, channels), blockSize);
    silence.clear();
    juce::MidiBuffer midi;
    instance.processBlock (silence, midi);
}

void settleLatency (juce::AudioPluginInstance& instance, int blockSize)
{
    processSilentBlock (instance, blockSize);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

int runInfo (const HostOptions& options)
{
    HostedPlugin plugin (options.plugin, 2, options.sampleRate, options.blockSize);
    ParameterBinding binding (plugin);
    applyStateSettings (plugin, binding, options);

    plugin.getInstance().prepareToPlay (options.sampleRate, options.blockSize);
    applyParameters (binding, options);
    settleLatency (plugin.getInstance(), options.blockSize);
    StopSignals::throwIfStopRequested();
    printInfo (plugin, binding);
    return 0;
}

/** Restores every file of a folder, in name order, into one prepared instance, as a host
    reopening one session after another would, and processes a block after each. Each file is
    checked first, as --state-in is, and one the plug-in would not take is refused on its line
    and skipped (with --check hosting, only one the format's hosting drops or cannot read
    safely). Each file's line is printed before its check, so a check or restore that ends the
    process names its state; it then tells whether the instance's whole state changed with it. */
int runRestore (const HostOptions& options)
{
    HostedPlugin plugin (options.plugin, 2, options.sampleRate, options.blockSize);
    auto& instance = plugin.getInstance();
    instance.prepareToPlay (options.sampleRate, options.blockSize);

    auto files = options.stateFolder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    bool refusedAny = false;

    for (const auto& file : files)
    {
        StopSignals::throwIfStopRequested();
        std::cout << file.getFileName() << ": " << std::flush;

        juce::MemoryBlock state;
        juce::String why;

        if (HostFiles::readStateFile (file, state, why))
            why = options.checkHostingOnly ? SavedStateCheck::whyHostingDrops (state, plugin.isVST3())
                                           : SavedStateCheck::whyNotTaken (plugin, state);

        if (why.isNotEmpty())
        {
            std::cout << "refused (" << why << ")" << std::endl;
            refusedAny = true;
            continue;
        }

        juce::MemoryBlock before, after;
        instance.getStateInformation (before);
        instance.setStateInformation (state.getData(), (int) state.getSize());
        processSilentBlock (instance, options.blockSize);
        instance.getStateInformation (after);

        std::cout << (before == after ? "unchanged" : "changed") << std::endl;
    }

    instance.releaseResources();
    return refusedAny ? 1 : 0;
}

int runRender (const HostOptions& options)
{
    HostFiles::writableTarget (options.output);

    if (options.stateOut != juce::File())
        HostFiles::writableTarget (options.stateOut);

    const auto input = readWavFile (options.input);

    HostedPlugin plugin (options.plugin, input.audio.getNumChannels(), input.sampleRate, options.blockSize);
    ParameterBinding binding (plugin);
    applyStateSettings (plugin, binding, options);

    // Read and checked before the render starts: a state the plug-in would not take costs no
    // real-time render.
    const auto stateDuringRender = options.stateDuringRender != juce::File() ? readStateToRestore (plugin, options.stateDuringRender)
                                                                             : juce::MemoryBlock();

    auto& instance = plugin.getInstance();
    // A render that restores a state on the way plays in real time, as a host plays.
    instance.setNonRealtime (options.stateDuringRender == juce::File());
    instance.prepareToPlay (input.sampleRate, options.blockSize);
    applyParameters (binding, options);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    Renderer renderer (instance, input.sampleRate, options.blockSize, options.positionUpdates);
    automate (renderer, binding, options);

    const auto output = options.stateDuringRender != juce::File()
                            ? renderWhileRestoring (renderer, instance, input.audio, input.sampleRate,
                                                    stateDuringRender, options.stateDuringRenderAt)
                            : renderer.render (input.audio);

    // A render that was stopped is cut short: nothing of it is written.
    StopSignals::throwIfStopRequested();

    juce::MemoryBlock state;
    if (options.stateOut != juce::File())
        instance.getStateInformation (state);

    instance.releaseResources();

    writeWavFile (options.output, output, input.sampleRate);

    if (options.stateOut != juce::File())
        HostFiles::writeFileAtomically (options.stateOut, state);

    std::cout << "rendered " << output.getNumSamples() << " frames at " << input.sampleRate
              << " Hz through " << plugin.getDescription().name << " ("
              << plugin.getDescription().pluginFormatName << ")\n"
              << "latency: " << instance.getLatencySamples() << " samples\n";
    printLevels (output);
    return 0;
}

/** Sets the plug-in up as a playing host does: the state settings, the preparation for
    real-time playing, then the parameters. */
void prepareForPlaying (HostedPlugin& plugin, const ParameterBinding& binding, const HostOptions& options)
{
    applyStateSettings (plugin, binding, options);

    auto& instance = plugin.getInstance();
    instance.setNonRealtime (false);
    instance.prepareToPlay (options.sampleRate, options.blockSize);
    applyParameters (binding, options);
}

/** The tool's noise: uniform at ±0.25 (-16.8 dBFS rms), the same sequence for every plug-in. */
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);
}

/** Plays noise through the plug-in in real time, as a playing host with no editor open, and
    tells how much of a core each thread of the process used meanwhile: the plug-in's message
    thread should sleep nearly all the time. */
int runPlay (const HostOptions& options)
{
    const auto beforeLoading = ThreadCpuTimes::now();
    HostedPlugin plugin (options.plugin, 2, options.sampleRate, options.blockSize);
    ParameterBinding binding (plugin);
    prepareForPlaying (plugin, binding, options);

    auto& instance = plugin.getInstance();
    Renderer renderer (instance, options.sampleRate, options.blockSize, options.positionUpdates);
    juce::AudioBuffer<float> input (2, (int) std::ceil (options.seconds * options.sampleRate));
    juce::Random random (1234);
    fillWithNoise (input, random);

    const auto before = ThreadCpuTimes::now();
    const auto start = std::chrono::steady_clock::now();
    renderWhileRestoring (renderer, instance, input, options.sampleRate, {}, 0.0);
    const auto after = ThreadCpuTimes::now();
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    instance.releaseResources();

    // A play that was stopped is cut short: its figures would mislead.
    StopSignals::throwIfStopRequested();

    std::cout << "plugin: " << plugin.getDescription().name << " (" << plugin.getDescription().pluginFormatName << ")\n"
              << "played " << juce::String (seconds, 1) << " s in real time; CPU per thread:\n"
              << describeThreadLoad (before, after, seconds, beforeLoading).joinIntoString ("\n") << "\n";
    return 0;
}

int runScreenshot (HostOptions options)
{
    HostFiles::writableTarget (options.output);
    AudioFileContents input;

    if (options.input != juce::File())
    {
        input = readWavFile (options.input);
        options.sampleRate = input.sampleRate;
    }

    HostedPlugin plugin (options.plugin, 2, options.sampleRate, options.blockSize);
    ParameterBinding binding (plugin);
    prepareForPlaying (plugin, binding, options);
    return takeEditorScreenshot (plugin, binding, options, std::move (input.audio), options.sampleRate);
}

int runBench (const HostOptions& options)
{
    HostedPlugin plugin (options.plugin, 2, options.sampleRate, options.blockSize);
    ParameterBinding binding (plugin);
    prepareForPlaying (plugin, binding, options);

    auto& instance = plugin.getInstance();
    Renderer renderer (instance, options.sampleRate, options.blockSize, options.positionUpdates);
    automate (renderer, binding, options);
    juce::AudioBuffer<float> block (2, options.blockSize);
    juce::Random random (1234);

    // Warm up for half a second of audio so caches, smoothers and lazy set-ups settle.
    const auto warmUpBlocks = (juce::int64) std::ceil (0.5 * options.sampleRate / options.blockSize);
    for (juce::int64 i = 0; i < warmUpBlocks; ++i)
    {
        StopSignals::throwIfStopRequested();
        fillWithNoise (block, random);
        renderer.processBlock (block);
    }

    const auto blocks = (juce::int64) std::ceil (options.seconds * options.sampleRate / options.blockSize);
    std::chrono::nanoseconds elapsed { 0 };
    double sumOfSquares = 0.0;

    for (juce::int64 i = 0; i < blocks; ++i)
    {
        StopSignals::throwIfStopRequested();
        fillWithNoise (block, random);   // outside the timed part
        const auto start = std::chrono::steady_clock::now();
        renderer.processBlock (block);
        elapsed += std::chrono::steady_clock::now() - start;

        // The output level tells whether the plug-in runs the configuration asked for.
        for (int channel = 0; channel < 2; ++channel)
            for (int s = 0; s < options.blockSize; ++s)
                sumOfSquares += (double) block.getSample (channel, s) * block.getSample (channel, s);
    }

    instance.releaseResources();

    const double frames = (double) blocks * options.blockSize;
    const double nsPerFrame = (double) elapsed.count() / frames;
    const double realTimeFactor = (frames / options.sampleRate) / (1.0e-9 * (double) elapsed.count());

    std::cout << "plugin: " << plugin.getDescription().name << " (" << plugin.getDescription().pluginFormatName << ")\n"
              << "rate: " << options.sampleRate << " Hz, block: " << options.blockSize << "\n"
              << "ns per stereo frame: " << juce::String (nsPerFrame, 2) << "\n"
              << "real-time factor: " << juce::String (realTimeFactor, 1) << "\n"
              << "output rms: " << juce::String (juce::Decibels::gainToDecibels ((float) std::sqrt (sumOfSquares / (2.0 * frames)), -200.0f), 2)
              << " dBFS\n";
    return 0;
}
} // namespace

int runCommandLine (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.isEmpty() || arguments[0] == "--help" || arguments[0] == "-h")
    {
        std::cout << getUsageText();
        return arguments.isEmpty() ? 2 : 0;
    }

    try
    {
        const auto options = parseHostOptions (arguments);
        const StopSignals stopSignals;   // before JUCE or a plug-in starts a thread
        const juce::ScopedJuceInitialiser_GUI juce;

        if (options.command == "info")
            return runInfo (options);
        if (options.command == "render")
            return runRender (options);
        if (options.command == "play")
            return runPlay (options);
        if (options.command == "gallery")
            return runGallery (options.output);
        if (options.command == "screenshot")
            return runScreenshot (options);
        if (options.command == "restore")
            return runRestore (options);
        return runBench (options);
    }
    catch (const HostInterrupted& interrupted)
    {
        std::cerr << "orvel-host: " << interrupted.what() << "\n";
        return 128 + interrupted.signal;
    }
    catch (const HostError& error)
    {
        std::cerr << "orvel-host: " << error.what() << "\n";
        return 1;
    }
    catch (const std::exception& error)
    {
        std::cerr << "orvel-host: unexpected failure: " << error.what() << "\n";
        return 1;
    }
}
} // namespace orvelhost
