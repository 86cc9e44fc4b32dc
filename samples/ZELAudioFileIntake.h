#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** The one way audio from a file of another program comes in: orvel-host's input, the
    stand-alone's test audio and every sample file. JUCE's readers take a file's lengths and counts
    on trust: a WAV chunk that claims a gigabyte makes the WAV reader allocate it and walk it for
    minutes, and a data size a recorder left as a placeholder (it streamed to a pipe), an AIFF
    frame count or a FLAC, Ogg or MP3 length that claims more than the file holds makes a caller
    that sizes its buffer from the length allocate and read what is not there.

    So a file is walked here before JUCE sees any of it, every length checked against the bytes
    left after it:

    - WAV (RIFF and RF64) and AIFF (AIFF and AIFC) chunk by chunk, up to the sample data. JUCE's
      reader then gets a view of the file that holds a header made here (the file's own format
      chunk, and a data chunk of the whole frames the file holds) followed by the file's sample
      data: no other chunk ever reaches it, and the length it reports is exact.
    - FLAC: its metadata blocks; the view holds the stream information and the audio frames.
    - Ogg: its pages, up to the last whole one; the first must hold a Vorbis header.
    - MP3: an ID3 tag before the audio.

    A compressed file's length is a claim the headers cannot prove, so its reader reads on only
    until the decoder has run out of the file's bytes (and the little audio a decoder holds by
    then): a lie about its length costs at most Limits::framesBeyondEndOfBytes frames.

    The scrambled formats unscramble first; the walk sees the plain bytes. Whatever breaks a rule
    or passes a limit below is refused with a reason, which the caller logs.

    Threads: any; nothing is shared. Never the audio thread: it reads files and allocates. */
class ZELAudioFileIntake
{
public:
    ZELAudioFileIntake() = delete;

    /** Every limit on audio from outside, in one place. */
    struct Limits
    {
        /** Larger files are refused unopened (JUCE's FLAC reader takes positions as int). */
        static constexpr juce::int64 maxFileBytes = 0x7fffffff;

        /** Channels of one file. */
        static constexpr int maxChannels = 64;

        /** Samples of one file in all its channels together: 1 GiB as floats, 46 minutes of
            stereo at 48 kHz. A file that holds more is refused. */
        static constexpr juce::int64 maxSamples = (juce::int64) 1 << 28;

        /** The band of sample rates the plug-in runs at; files at others are refused. */
        static constexpr double minSampleRate = 1000.0;
        static constexpr double maxSampleRate = 3072000.0;

        /** Chunks (WAV, AIFF) or metadata blocks (FLAC) before the audio. */
        static constexpr int maxChunksBeforeAudio = 1024;

        /** A WAV format chunk or AIFF common chunk: real ones hold 16 to 40 bytes. */
        static constexpr int maxFormatChunkBytes = 256;

        /** How far a compressed file is read on after its decoder has asked for bytes beyond its
            end: a decoder holds at most a block by then (FLAC 65,535 frames, Vorbis 4,096, MP3
            2,304), so a true length is always reached, and a false one costs no more. */
        static constexpr int framesBeyondEndOfBytes = 65536;
    };

    /** Frames a reader whose length may be a lie reads at a time (readWhole): how finely the end
        of a file's bytes is noticed, so a lie costs at most this many frames more. */
    static constexpr int readBlockFrames = 16384;

    /** What opening a file gives. */
    struct Opened
    {
        /** A reader over what the file holds; null when the file is refused. */
        std::unique_ptr<juce::AudioFormatReader> reader;

        /** Why the file is refused; with a reader, what of its claims the file does not hold
            (read for what it holds), or nothing. One line. */
        juce::String note;
    };

    /** Opens a file through the intake: a regular file (never a FIFO or device, never blocking)
        of at most Limits::maxFileBytes, read by format as open() has it. */
    static Opened openFile (juce::AudioFormat& format, const juce::File& file);

    /** Opens a file's bytes with any format: the product's own formats (ZELIntakeAudioFormat,
        which unscramble first where they must), or a JUCE format whose plain bytes these are. */
    static Opened open (juce::AudioFormat& format, std::unique_ptr<juce::InputStream> fileBytes);

    /** Opens plain bytes of one of JUCE's formats (WAV, AIFF, FLAC, Ogg-Vorbis, MP3): walks and
        checks them, then lets JUCE's reader of plainFormat read the view. A format of another
        name is refused. */
    static Opened openPlain (juce::AudioFormat& plainFormat, std::unique_ptr<juce::InputStream> plainBytes);

    /** Reads every frame a reader holds into audio, sized from what was read: all of its length
        when that is exact, and for a reader of open() never more than the file holds. False, with
        audio untouched and the reason in note, when the audio holds more than maxSamples samples
        (all channels together; at most Limits::maxSamples); note otherwise says what of the
        file's claims it did not hold, or is empty. */
    static bool readWhole (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& audio, juce::String& note,
                           juce::int64 maxSamples = Limits::maxSamples);
};

/** A format of the product's format manager: every reader it creates comes through the intake,
    also for code that asks it directly (createReaderFor). No memory-mapped reader: it would read
    the file around the intake. */
class ZELIntakeAudioFormat : public juce::AudioFormat
{
public:
    using juce::AudioFormat::AudioFormat;

    /** Opens a file's bytes through the intake (ZELAudioFileIntake::openPlain), unscrambled first
        where the format's files are scrambled. */
    virtual ZELAudioFileIntake::Opened openThroughIntake (std::unique_ptr<juce::InputStream> fileBytes) = 0;

    /** As JUCE's formats: a reader owns the stream; without one, the stream is deleted only when
        deleteStreamIfOpeningFails is true. */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) final;
};

/** One of JUCE's plain formats with its reading through the intake: the same name, extensions
    and writer. */
template <typename PlainFormat>
class ZELGuardedAudioFormat : public ZELIntakeAudioFormat
{
public:
    ZELGuardedAudioFormat() : ZELIntakeAudioFormat (PlainFormat().getFormatName(), PlainFormat().getFileExtensions()) {}

    ZELAudioFileIntake::Opened openThroughIntake (std::unique_ptr<juce::InputStream> fileBytes) override
    {
        return ZELAudioFileIntake::openPlain (mPlainFormat, std::move (fileBytes));
    }

    juce::Array<int> getPossibleSampleRates() override { return mPlainFormat.getPossibleSampleRates(); }
    juce::Array<int> getPossibleBitDepths() override { return mPlainFormat.getPossibleBitDepths(); }
    bool canDoStereo() override { return mPlainFormat.canDoStereo(); }
    bool canDoMono() override { return mPlainFormat.canDoMono(); }
    bool isCompressed() override { return mPlainFormat.isCompressed(); }
    bool isChannelLayoutSupported (const juce::AudioChannelSet& layout) override { return mPlainFormat.isChannelLayoutSupported (layout); }
    juce::StringArray getQualityOptions() override { return mPlainFormat.getQualityOptions(); }

    using juce::AudioFormat::createWriterFor;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* stream, double sampleRate, unsigned int numChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadata, int quality) override
    {
        return mPlainFormat.createWriterFor (stream, sampleRate, numChannels, bitsPerSample, metadata, quality);
    }

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* stream, double sampleRate, const juce::AudioChannelSet& layout,
                                              int bitsPerSample, const juce::StringPairArray& metadata, int quality) override
    {
        return mPlainFormat.createWriterFor (stream, sampleRate, layout, bitsPerSample, metadata, quality);
    }

private:
    PlainFormat mPlainFormat;
};
