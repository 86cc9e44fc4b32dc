#pragma once

#include "host/Renderer.h"

#include <atomic>
#include <thread>

namespace orvelhost
{
/** Plays audio through a prepared plug-in on an audio thread of its own, block by block in real
    time, as a playing host does while its user looks at the editor: the input looped, or
    silence when there is none.

    Threads: the constructor and the destructor on the thread that owns the plug-in (the message
    thread); the blocks on the audio thread. The destructor stops and joins the audio thread. */
class RealTimePlayer
{
public:
    /** Starts playing at once. An empty input plays silence. */
    RealTimePlayer (juce::AudioPluginInstance& instance, juce::AudioBuffer<float> input, double sampleRate, int blockSize);
    ~RealTimePlayer();

private:
    void play();

    Renderer mRenderer;
    juce::AudioBuffer<float> mInput;
    double mSampleRate;
    int mBlockSize;
    std::atomic<bool> mStop { false };
    std::thread mThread;

    JUCE_DECLARE_NON_COPYABLE (RealTimePlayer)
};
} // namespace orvelhost
