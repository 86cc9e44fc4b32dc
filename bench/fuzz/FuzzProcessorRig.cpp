/*
 * Sets up a host-like setting for the fuzz targets. prepareEnvironment clears the service
 * variables and points VARNOCK_ROOT at a new temporary folder. The rig's constructor makes the
 * processor on the message thread and prepares it. It then starts an audio thread that processes
 * noise blocks and aborts on any output sample that is not finite, and it snapshots the state once
 * eight blocks have run. restoreAndSettle applies a chunk and waits for the processor to be
 * unsuspended with its fade open. returnToFirstState compares LoadCounter's count of finished-load
 * messages to skip a restore when nothing was applied.
 */
#include "bench/fuzz/FuzzProcessorRig.h"

#include "platform/ZELServiceVariables.h"

#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "services/ZELActionableIssueManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvelfuzz
{
juce::File prepareEnvironment()
{
    // Each name listed in ZELServiceVariables::All is removed from the environment before anything
    // reads it.
    for (const char* name : ZELServiceVariables::All)
        unsetenv (name);

    // A root the caller has already set is kept as it is, and an empty File is returned to say
    // that no folder was made.
    if (std::getenv ("VARNOCK_ROOT") != nullptr)
        return {};

    // mkdtemp replaces the trailing six X characters in place, so the pattern has to stay in a
    // mutable std::string and keep that suffix.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("orvel-fuzz-root-XXXXXX").getFullPathName().toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::fprintf (stderr, "cannot make a temporary folder root\n");
        std::abort();
    }

    // The final argument 1 overwrites any value, though the check above means there was none.
    setenv ("VARNOCK_ROOT", pattern.c_str(), 1);
    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}

struct FuzzProcessorRig::LoadCounter : public ZELMessageListener
{
    explicit LoadCounter (ZELProcessorInterface* processor) : ZELMessageListener (processor)
    {
        // Each message of either kind adds one, so count equals the number of whole states plus
        // sub-presets applied.
        mCallback = [this] (const ZELMessage*) { ++count; };
        listenToMessage ("PRESET_LOAD_FINISHED");
        listenToMessage ("SUB_PRESET_LOAD_FINISHED");
    }

    int count = 0;
};

FuzzProcessorRig::FuzzProcessorRig (double sampleRate, int blockSize)
    : mBlockSize (blockSize)
{
    // This must run before the processor is built, so the thread that builds the rig is the one
    // JUCE treats as the message thread.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    mProcessor = std::make_unique<OrvelFilterAudioProcessor>();
    mLoadCounter = std::make_unique<LoadCounter> (mProcessor.get());
    mProcessor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    mProcessor->prepareToPlay (sampleRate, blockSize);
    // The thread starts only after prepareToPlay, so processBlock never sees an unprepared
    // processor.
    mAudioThread = std::thread ([this] { runAudio(); });

    // The first blocks have run before any state is loaded, as in a host.
    while (mBlocks.load() < 8)
        std::this_thread::yield();

    // The snapshot is taken after the wait above, so mFirstState is the state as it stands after
    // eight blocks of noise.
    mProcessor->getStateInformation (mFirstState);
}

FuzzProcessorRig::~FuzzProcessorRig()
{
    // First the audio thread is stopped and joined, then the listener is dropped, and only then is
    // the processor released, so no block or callback can touch a destroyed processor.
    mRunning = false;
    mAudioThread.join();
    mLoadCounter.reset();
    mProcessor->releaseResources();
    mProcessor.reset();
}

int FuzzProcessorRig::getStatesApplied() const noexcept
{
    return mLoadCounter->count;
}

void FuzzProcessorRig::runAudio()
{
    juce::AudioBuffer<float> buffer (2, mBlockSize);
    juce::MidiBuffer midi;
    // With a fixed seed of 1, every rig feeds the same noise sequence.
    juce::Random random (1);

    while (mRunning.load())
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < mBlockSize; ++i)
                buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);

        // As the wrappers call it: no lock, the processor is silent while suspended.
        mProcessor->processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < mBlockSize; ++i)
            {
                if (! std::isfinite (buffer.getSample (channel, i)))
                {
                    std::fprintf (stderr, "output sample %d of channel %d is not finite\n", i, channel);
                    std::abort();
                }
            }
        }

        // The count goes up only after the block's output has passed the finiteness check, and the
        // constructor's wait reads this value.
        ++mBlocks;
        std::this_thread::yield();
    }
}

void FuzzProcessorRig::waitUntilRunningAgain()
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

    // The fade-out is over in 40 ms of audio and the fade-in as long after the latency: blocks
    // run far faster than real time here, so anything near the deadline means a stuck instance.
    while (mProcessor->isSuspended() || ! mProcessor->getFade().isOpen())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            std::fprintf (stderr, "the instance is still silent 10 s after a restore (suspended %d, fade open %d)\n",
                          (int) mProcessor->isSuspended(), (int) mProcessor->getFade().isOpen());
            std::abort();
        }

        std::this_thread::yield();
    }
}

void FuzzProcessorRig::restoreAndSettle (const void* data, size_t size)
{
    // The size is clamped because setStateInformation takes an int, so an input past INT_MAX is
    // cut off to that many bytes.
    mProcessor->setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));
    waitUntilRunningAgain();
}

void FuzzProcessorRig::returnToFirstState()
{
    // If the count is equal, no state was applied since the last reset, so the expensive restore
    // is skipped.
    if (getStatesApplied() == mAppliedAtFirstState)
        return;

    restoreAndSettle (mFirstState.getData(), mFirstState.getSize());
    // The count is read after the restore, so the restore's own load message is not later taken
    // for an input's change.
    mAppliedAtFirstState = getStatesApplied();
}

void FuzzProcessorRig::housekeeping()
{
    // The pre-increment makes the body run only on calls 64, 128, 192 and so on.
    if (++mCalls % 64 != 0)
        return;

    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    mProcessor->getActionableIssueManager()->popIssuesOfKind<ZELIssues::IssueBase>();

    const auto log = ZELLogger::getLogFile();

    // The threshold is 64 MiB, which is 67108864 bytes.
    if (log.getSize() > 64 * 1024 * 1024)
        log.deleteFile();
}
} // namespace orvelfuzz
