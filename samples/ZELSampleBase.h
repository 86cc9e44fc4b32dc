#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An audio file opened through the instance's audio-format manager. Keeps the reader of the last
    load with the file's channel count, length and rate, and tells the subclass once a reader is
    ready. Owners hold and delete the concrete subclass. */
class ZELSampleBase
{
public:
    /** Results of loadFile. Callers only compare with Success. */
    enum LoadResult
    {
        Success = 0,
        NoReaderReadOnlyFile = 1,   ///< formats were tried, none read the file; the file is read-only
        FileMissing = 2,            ///< empty path, or nothing exists there
        NoFormatForExtension = 3,   ///< no registered format claims the file's extension
        NoReaderWritableFile = 4    ///< as NoReaderReadOnlyFile, but the file is writable
    };

    explicit ZELSampleBase (juce::AudioFormatManager* formatManager);
    virtual ~ZELSampleBase();

    /** Opens the file; on success the subclass has read it before this returns. Results 2 and 3
        keep the previous reader, 1 and 4 drop it; every failure clears the loaded flag. */
    int loadFile (const juce::File& file);

    int getLength() const noexcept { return mLength; }
    int getNumChannels() const noexcept { return mNumChannels; }
    float getSampleRate() const noexcept { return mSampleRate; }
    const juce::File& getFile() const noexcept { return mFile; }
    bool isLoaded() const noexcept { return mLoaded != 0; }
    juce::AudioFormatReader* getReader() const noexcept { return mReader.get(); }

protected:
    /** Called by loadFile once the reader, channel count, length and rate are stored. */
    virtual void readerInitialized() = 0;

    int mLength = 0;
    juce::AudioFormatManager* const mFormatManager;
    int mNumChannels = 0;
    float mSampleRate = 0.0f;
    juce::File mFile;
    int mLoaded = 0;
    std::unique_ptr<juce::AudioFormatReader> mReader;

private:
    std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file) const;

    JUCE_DECLARE_NON_COPYABLE (ZELSampleBase)
};
