#include "samples/ZELSampleBase.h"

#include "core/ZELFileAccess.h"

#include <cmath>
#include <limits>

namespace
{
/** A reader whose numbers the in-memory audio cannot hold (no channels, a length that does not
    fit an int, or no usable rate for the resampler) is treated as no reader at all. */
bool isUsable (const juce::AudioFormatReader& reader)
{
    return reader.numChannels > 0
        && reader.lengthInSamples >= 0
        && reader.lengthInSamples <= std::numeric_limits<int>::max()
        && std::isfinite (reader.sampleRate)
        && reader.sampleRate > 0.0;
}
} // namespace

ZELSampleBase::ZELSampleBase (juce::AudioFormatManager* formatManager)
    : mFormatManager (formatManager)
{
}

ZELSampleBase::~ZELSampleBase() = default;

int ZELSampleBase::loadFile (const juce::File& file)
{
    if (! ZELFileAccess::get().exists (file))
    {
        mLoaded = 0;
        return FileMissing;
    }

    if (mFormatManager == nullptr || mFormatManager->findFormatForFileExtension (file.getFileExtension()) == nullptr)
    {
        mLoaded = 0;
        return NoFormatForExtension;
    }

    mFile = file;
    mReader = createReader (file);

    if (mReader == nullptr)
    {
        mLoaded = 0;
        return file.hasWriteAccess() ? NoReaderWritableFile : NoReaderReadOnlyFile;
    }

    mNumChannels = (int) mReader->numChannels;
    mLength = (int) mReader->lengthInSamples;
    mSampleRate = (float) mReader->sampleRate;
    readerInitialized();
    mLoaded = 1;
    return Success;
}

std::unique_ptr<juce::AudioFormatReader> ZELSampleBase::createReader (const juce::File& file) const
{
    // Several formats may claim an extension; each is offered the file in registration order.
    for (auto* format : *mFormatManager)
    {
        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<juce::FileInputStream> (file);

        if (stream->failedToOpen())
            continue;

        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream.release(), true));

        if (reader != nullptr && isUsable (*reader))
            return reader;
    }

    return nullptr;
}
