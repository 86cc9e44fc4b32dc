/*
 * Loads the stand-alone build's test sample, converts it to the device rate and loops it into the
 * working buffer on the audio thread. Preparation loads or converts the sample in place under
 * mSampleLock. A settings change builds a new sample outside the lock and publishes it through
 * mPlayedSample. The audio thread reads only that pointer, inside mSampleUse, so a replaced sample
 * is freed only after waitForRenderInProgress returns. The play position is a static, so every
 * instance of the process continues one shared loop.
 */
#include "samples/ZELProcessorTestAudio.h"

#include "core/ZELGlobalInfo.h"
#include "samples/ZELGlobalFormatManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <unistd.h>

std::atomic<int> ZELProcessorTestAudio::sPlayPosition { 0 };

namespace
{
// False when either pointer is null, so a missing processor counts as not stand-alone.
bool runsStandalone (ZELProcessorInterface* processorInterface)
{
    auto* processor = processorInterface != nullptr ? processorInterface->getProcessor() : nullptr;
    return processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

juce::ValueTree getSettingsTree (ZELProcessorInterface* processorInterface)
{
    if (auto* globalInfo = processorInterface->getGlobalInfo())
        return globalInfo->getGlobalValueTree();
    return {};
}

bool readPlaySwitch (ZELProcessorInterface* processorInterface)
{
    if (auto* globalInfo = processorInterface->getGlobalInfo())
        return globalInfo->getDevFeatureValue (ZELProcessorTestAudioStatics::PLAY_STANDALONE_TEST_SAMPLE_ID);
    return false;
}

juce::String readSamplePath (ZELProcessorInterface* processorInterface)
{
    if (auto* globalInfo = processorInterface->getGlobalInfo())
        return globalInfo->getSetting (ZELProcessorTestAudioStatics::STANDALONE_TEST_SAMPLE_PATH_ID, juce::String()).toString();
    return {};
}
} // namespace

ZELProcessorTestAudio::ZELProcessorTestAudio (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mIsStandalone (runsStandalone (processorInterface))
{
    if (! mIsStandalone)
        return;

    mSample = std::make_unique<ZELInMemorySample> (getFormatManager());
    // Published at once, so the audio thread finds this empty sample rather than null; playLoop
    // skips it until it is loaded.
    mPlayedSample.store (mSample.get());
    mSettingsTree = getSettingsTree (processorInterface);

    if (mSettingsTree.isValid())
        mSettingsTree.addListener (this);
}

ZELProcessorTestAudio::~ZELProcessorTestAudio()
{
    if (mSettingsTree.isValid())
        mSettingsTree.removeListener (this);
}

juce::AudioFormatManager* ZELProcessorTestAudio::getFormatManager() const
{
    return mProcessorInterface->getGlobalFormatManager();
}

bool ZELProcessorTestAudio::isUsableSamplePath (const juce::String& path)
{
    // Only an absolute path to something that exists and is not a folder.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path) || ::access (path.toRawUTF8(), F_OK) != 0)
        return false;

    return ! juce::File (path).isDirectory();
}

void ZELProcessorTestAudio::prepareToPlay (double sampleRate)
{
    if (! mIsStandalone)
        return;

    const juce::ScopedLock lock (mSampleLock);
    mSampleRate = sampleRate;
    mPlaying = readPlaySwitch (mProcessorInterface);

    // A sample that is already loaded is only converted to the new rate. The settings path is read
    // only while no sample is loaded, as on the first preparation.
    if (mSample->isLoaded() && mSample->getLength() > 0)
    {
        mSample->resampleInternal ((float) sampleRate);
        return;
    }

    const auto path = readSamplePath (mProcessorInterface);

    if (isUsableSamplePath (path) && mSample->loadFile (juce::File (path)) == ZELSampleBase::Success)
        mSample->resampleInternal ((float) sampleRate);
}

void ZELProcessorTestAudio::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (property == PLAY_STANDALONE_TEST_SAMPLE_ID)
    {
        // The switch is followed under any wrapper; outside the stand-alone, mIsStandalone still
        // keeps _generateSimpleSample from playing.
        mPlaying.exchange ((bool) tree.getProperty (property, false));
        return;
    }

    if (property != STANDALONE_TEST_SAMPLE_PATH_ID)
        return;

    const auto path = tree.getProperty (property, juce::String()).toString();

    // A path that is relative, missing or a folder leaves the current sample in place.
    if (! mIsStandalone || ! isUsableSamplePath (path))
        return;

    // Loaded and converted outside the lock; only the exchange holds it. The audio thread never
    // waits: it plays whichever sample is published when its block starts, and the previous
    // one is freed only once no block still plays it. A preparation at another rate in the
    // meantime means converting again.
    for (;;)
    {
        // The rate is read before the slow load so that the check under the lock can see whether
        // prepareToPlay changed it in the meantime. For example, a sample converted to 44100 while
        // the device moved to 48000 is dropped, and the loop loads it again.
        const double rate = mSampleRate.load();
        auto newSample = std::make_unique<ZELInMemorySample> (getFormatManager());
        newSample->loadFile (juce::File (path));
        newSample->resampleInternal ((float) rate);

        {
            const juce::ScopedLock lock (mSampleLock);

            if (rate != mSampleRate.load())
                continue;

            // After the swap, newSample holds the previous sample, which stays alive until the
            // function returns.
            std::swap (mSample, newSample);
            mPlayedSample.store (mSample.get());
        }

        mSampleUse.waitForRenderInProgress();
        return; // the previous sample is freed here, after the block that may have played it
    }
}

void ZELProcessorTestAudio::_generateSimpleSample (juce::AudioBuffer<float>& buffer)
{
    if (! mIsStandalone || ! mPlaying.load() || buffer.getNumSamples() <= 0 || buffer.getNumChannels() <= 0)
        return;

    if (! mSampleUse.enter())
        return;

    if (const auto* sample = mPlayedSample.load())
        playLoop (*sample, buffer);

    mSampleUse.leave();
}

void ZELProcessorTestAudio::playLoop (const ZELInMemorySample& sample, juce::AudioBuffer<float>& buffer)
{
    const int numSamples = buffer.getNumSamples();

    if (! sample.isLoaded() || sample.getLength() <= 0)
        return;

    const int length = sample.getLength();
    const float* left = sample.getLeft();
    const float* right = sample.getRight();
    float* out0 = buffer.getWritePointer (0);
    // A mono output gets only the left channel.
    float* out1 = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;
    // The shared position may have been left by a longer sample or by another instance; the check
    // below restarts any value outside this sample at zero.
    int position = sPlayPosition.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        // The position wraps before the read, not after the increment. A length of 3 plays 0, 1,
        // 2, 0, and the stored position may equal the length until the next block resets it.
        if (position >= length || position < 0)
            position = 0;

        out0[i] = left[position];
        if (out1 != nullptr)
            out1[i] = right[position];

        ++position;
    }

    sPlayPosition.store (position, std::memory_order_relaxed);
}
