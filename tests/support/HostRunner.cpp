/*
 * Runs the host binary as a child whose standard output and error share one pipe. It reads that
 * pipe until end of file or a deadline, then reaps the child and reports its exit code and output.
 * The other helpers write and read WAV files and make seeded noise as test audio.
 */
#include "tests/support/HostRunner.h"
#include "tests/support/CStringArray.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orveltest
{
HostRun runHost (const juce::String& hostBinary, const juce::StringArray& arguments, int timeoutMs,
                 const std::function<void (pid_t)>& whileRunning)
{
    // Our own spawn and pipe: the output is read to its end before the child is reaped, so no
    // output is ever lost however fast the child exits.
    HostRun run;

    juce::StringArray words (hostBinary);
    words.addArray (arguments);
    CStringArray argv (words);

    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
    {
        run.output = "could not make a pipe";
        return run;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);

    pid_t child = 0;
    // posix_spawn does not search PATH, so hostBinary has to be a path to the program.
    const int spawned = posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    // The parent's copy of the write end is closed so that read sees end of file once the child,
    // and anything it started that inherited the pipe, has closed it.
    close (pipeEnds[1]);

    if (spawned != 0)
    {
        close (pipeEnds[0]);
        run.output = "could not start " + hostBinary;
        return run;
    }

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    juce::MemoryOutputStream output;
    bool timedOut = false;

    for (;;)
    {
        pollfd descriptor { pipeEnds[0], POLLIN, 0 };
        const auto remaining = (int) (deadline - juce::Time::getMillisecondCounterHiRes());

        if (remaining <= 0)
        {
            timedOut = true;
            break;
        }

        if (whileRunning)
            whileRunning (child);

        // With a callback, poll waits at most 10 ms so whileRunning is called again soon; without
        // one, it waits out the remaining time. A poll that times out or fails goes round again,
        // and the deadline check then ends the loop.
        if (poll (&descriptor, 1, whileRunning ? juce::jmin (remaining, 10) : remaining) <= 0)
            continue;

        char buffer[4096];
        const auto count = read (pipeEnds[0], buffer, sizeof (buffer));

        // An interrupted read tries again; end of file or any other error ends the reading.
        if (count > 0)
            output.write (buffer, (size_t) count);
        else if (count == 0 || errno != EINTR)
            break;
    }

    close (pipeEnds[0]);

    // Killed before waiting, since otherwise the blocking waitpid below would wait on a child that
    // is still running.
    if (timedOut)
        kill (child, SIGKILL);

    int status = 0;
    // Tries again only when a signal interrupted the wait.
    while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}

    run.output = output.toString();

    // exitCode stays -1 on a time-out or a signal; only a normal exit sets it.
    if (timedOut)
        run.output << "\n(timed out)";
    else if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    else
        run.output << "\n(ended by signal " << WTERMSIG (status) << ")";

    return run;
}

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Removed first because a JUCE output stream on an existing file writes after its old bytes.
    file.deleteFile();
    auto stream = file.createOutputStream();
    // ASSERT macros return from this function on failure, so later steps never see a null stream
    // or writer.
    ASSERT_NE (stream, nullptr);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.release(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate)
{
    juce::WavAudioFormat wav;
    auto stream = file.createInputStream();
    std::unique_ptr<juce::AudioFormatReader> reader (stream != nullptr ? wav.createReaderFor (stream.release(), true) : nullptr);

    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return {};
    }

    // Sized from the reader, so the buffer holds every channel and sample of the file in one
    // piece.
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true);

    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;

    return audio;
}

juce::AudioBuffer<float> makeNoise (int channels, int samples, float peak, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> audio (channels, samples);

    // nextFloat's range [0, 1) is mapped to [-1, 1) and then scaled by peak, and the same seed
    // gives the same buffer.
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            audio.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * peak);

    return audio;
}
} // namespace orveltest
