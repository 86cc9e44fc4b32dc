// Whole-state changes on the message thread against blocks on a host's audio thread, with no
// lock between them: the wait for the fade-out, the suspension it leaves and the fade-in.
#include "tests/processor/ProcessorTestRig.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace ZELFadeHandOverTests
{
using orveltest::ProcessorRig;
using namespace std::chrono_literals;

/** The host's position, noting whether the processor asked for it while the test said a state
    change was in progress: the processor asks once in every block it runs and never in a
    suspended one. */
class WatchingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        asked.fetch_add (1);

        if (changing.load())
            askedWhileChanging.store (true);

        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        return info;
    }

    mutable std::atomic<int> asked { 0 };
    mutable std::atomic<bool> askedWhileChanging { false };
    std::atomic<bool> changing { false };
};

/** A host's audio thread running blocks of 64 samples of noise back to back, calling the
    processor as the wrappers do. It has run its first block when the constructor returns. */
class RunningAudio
{
public:
    explicit RunningAudio (juce::AudioProcessor& processor)
        : mThread ([this, &processor]
                   {
                       juce::AudioBuffer<float> buffer (2, 64);
                       juce::MidiBuffer midi;
                       juce::Random random (7);

                       while (! mStop.load())
                       {
                           for (int channel = 0; channel < 2; ++channel)
                               for (int i = 0; i < 64; ++i)
                                   buffer.setSample (channel, i, random.nextFloat() - 0.5f);

                           processor.processBlock (buffer, midi);
                           mBlocks.fetch_add (1);
                       }
                   })
    {
        while (mBlocks.load() == 0)
            std::this_thread::yield();
    }

    ~RunningAudio()
    {
        mStop.store (true);
        mThread.join();
    }

    int blocks() const noexcept { return mBlocks.load(); }

private:
    std::atomic<bool> mStop { false };
    std::atomic<int> mBlocks { 0 };
    std::thread mThread;
};

juce::int64 stillClock() noexcept { return 1000; }   // the host always counts as playing

struct HandOverRig : ProcessorRig
{
    HandOverRig()
    {
        processor.setPlayHead (&head);
        processor.getCallbackRecency().setClock (&stillClock);
        prepare (48000.0, 64);
    }

    /** Waits (up to 5 s) until the fade-in has run to full level. */
    bool waitUntilOpen()
    {
        for (int i = 0; i < 5000 && ! processor.getFade().isOpen(); ++i)
            std::this_thread::sleep_for (1ms);

        return processor.getFade().isOpen();
    }

    WatchingPlayHead head;
};

// What the callback lock of JUCE's wrappers guaranteed, without it: once the wait for the
// fade-out returns, no block runs the processor until the fade-in is asked for, however many
// blocks the host calls meanwhile; then blocks run again.
TEST (FadeHandOver, NoBlockRunsBetweenTheEndOfTheWaitAndTheFadeIn)
{
    HandOverRig rig;
    int blocksWhileChanging = 0;

    {
        const RunningAudio audio (rig.processor);

        for (int round = 0; round < 20; ++round)
        {
            rig.processor.waitForFadeout();
            ASSERT_EQ (rig.processor.getLastFadeWaitEnd(), ZELCallbackRecency::WaitEnd::signalled) << round;

            rig.head.changing.store (true);
            const int before = audio.blocks();
            std::this_thread::sleep_for (2ms);
            blocksWhileChanging += audio.blocks() - before;
            rig.head.changing.store (false);

            rig.processor.fadeIn();
            ASSERT_TRUE (rig.waitUntilOpen()) << round;
        }
    }

    ASSERT_GT (blocksWhileChanging, 0) << "the host called no block while a change was in progress";
    EXPECT_FALSE (rig.head.askedWhileChanging.load());
}

// A fade-out asked for while another one is about to end: the request may meet the very block
// that closes the ramp. The wait must end with the ramp closed, by the fade's end, never by
// the time limit (which would mean a lost request or a lost signal).
TEST (FadeHandOver, AWaitThatMeetsTheEndOfAnotherFadeOutEndsWithTheRampClosed)
{
    HandOverRig rig;
    const RunningAudio audio (rig.processor);
    std::mt19937 random (11);
    std::uniform_int_distribution<int> delayUs (0, 400);

    for (int round = 0; round < 100; ++round)
    {
        // Off the message thread a fade-out is only asked for, never waited for.
        std::thread ([&] { rig.processor.waitForFadeout(); }).join();
        std::this_thread::sleep_for (std::chrono::microseconds (delayUs (random)));

        rig.processor.waitForFadeout();
        ASSERT_NE (rig.processor.getLastFadeWaitEnd(), ZELCallbackRecency::WaitEnd::limit) << round;
        ASSERT_TRUE (rig.processor.isSuspended()) << round;

        rig.processor.fadeIn();
        ASSERT_TRUE (rig.waitUntilOpen()) << round;
    }
}
} // namespace ZELFadeHandOverTests
