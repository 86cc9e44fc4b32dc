/*
 * Loads an audio file for the sample. It checks that the file exists and that some format claims
 * its extension, then offers the file to each format that can handle it. It stores the winning
 * reader with its channel count, clamped length and rate, and lets the subclass read through
 * readerInitialized. Each failure clears the loaded flag and returns a LoadResult code.
 */
#include "samples/ZELSampleBase.h"

#include "core/ZELFileAccess.h"
#include "core/ZELLogger.h"
#include "samples/ZELAudioFileIntake.h"

#include <limits>

ZELSampleBase::ZELSampleBase (juce::AudioFormatManager* formatManager)
    : mFormatManager (formatManager)
{
}

ZELSampleBase::~ZELSampleBase() = default;

int ZELSampleBase::loadFile (const juce::File& file)
{
    // Returns before mFile or mReader change, so the previous reader stays.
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
    mLoadNote = {};
    // A null result drops the previous reader, though the earlier channel count, length and rate
    // stay.
    mReader = createReader (file, mLoadNote);

    if (mReader != nullptr)
    {
        const auto previousChannels = mNumChannels;
        const auto previousLength = mLength;
        const auto previousRate = mSampleRate;

        // The intake bounds the length by its sample limit, far below an int's range.
        mNumChannels = (int) mReader->numChannels;
        // Clamped to 0..INT_MAX before the int cast, so a negative claim becomes 0 instead of
        // wrapping.
        mLength = (int) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max(), mReader->lengthInSamples);
        mSampleRate = (float) mReader->sampleRate;

        if (readerInitialized())
        {
            mLoaded = 1;

            if (mLoadNote.isNotEmpty())
                ZELLogger::writeToLogStatic ("Sample file " + file.getFullPathName().quoted() + ": " + mLoadNote, ZELLogLevel::WARN);

            return Success;
        }

        // The reader is dropped and the three numbers restored; mFile keeps the refused file.
        mReader.reset();
        mNumChannels = previousChannels;
        mLength = previousLength;
        mSampleRate = previousRate;
    }

    mLoaded = 0;
    ZELLogger::writeToLogStatic ("Sample file " + file.getFullPathName().quoted() + " not read: " + mLoadNote, ZELLogLevel::WARN);
    return file.hasWriteAccess() ? NoReaderWritableFile : NoReaderReadOnlyFile;
}

std::unique_ptr<juce::AudioFormatReader> ZELSampleBase::createReader (const juce::File& file, juce::String& note) const
{
    // Several formats may claim an extension; each is offered the file in registration order.
    // The first refusal says why.
    for (auto* format : *mFormatManager)
    {
        if (! format->canHandleFile (file))
            continue;

        auto opened = ZELAudioFileIntake::openFile (*format, file);

        if (opened.reader != nullptr)
        {
            note = opened.note;
            return std::move (opened.reader);
        }

        // Only the first refusal's note is kept; a later success replaces it with its own note.
        if (note.isEmpty())
            note = opened.note;
    }

    return nullptr;
}
