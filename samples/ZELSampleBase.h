#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An audio file opened through the instance's audio-format manager and the intake
    (ZELAudioFileIntake), which reads a file only for what it holds. Keeps the reader of the last
    load with the file's channel count, length and rate, and tells the subclass once a reader is
    ready. A file that is refused, or read for less than it claims, gets one log line. Owners hold
    and delete the concrete subclass. */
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
        keep the previous reader, 1 and 4 drop it (also when the subclass could not read the
        audio); every failure clears the loaded flag. */
    int loadFile (const juce::File& file);

    int getLength() const noexcept { return mLength; }
    int getNumChannels() const noexcept { return mNumChannels; }
    float getSampleRate() const noexcept { return mSampleRate; }
    const juce::File& getFile() const noexcept { return mFile; }
    bool isLoaded() const noexcept { return mLoaded != 0; }
    juce::AudioFormatReader* getReader() const noexcept { return mReader.get(); }

protected:
    /** Called by loadFile once the reader, channel count, length and rate are stored (the length
        is the file's claim, bounded: a subclass that reads sets it to what it read). False when
        the audio could not be read; the subclass may then say why in mLoadNote, and the load
        fails with the earlier length, channels and rate kept. */
    virtual bool readerInitialized() = 0;

    int mLength = 0;
    juce::AudioFormatManager* const mFormatManager;
    int mNumChannels = 0;
    float mSampleRate = 0.0f;
    juce::File mFile;
    int mLoaded = 0;
    std::unique_ptr<juce::AudioFormatReader> mReader;

    /** What the load's one log line says: why the file was refused, or what of its claims it did
        not hold; empty when there is nothing to say. */
    juce::String mLoadNote;

private:
    std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file, juce::String& note) const;

    JUCE_DECLARE_NON_COPYABLE (ZELSampleBase)
};
