#include "tests/support/LyingAudioFiles.h"

#include <cmath>
#include <cstring>
#include <map>

namespace orveltest
{
namespace
{
/** Writes a file's bytes in order, little- or big-endian. */
struct ByteWriter
{
    juce::MemoryOutputStream out;

    ByteWriter& text (const char* characters) { out.write (characters, std::strlen (characters)); return *this; }
    ByteWriter& le16 (juce::uint32 value) { out.writeShort ((short) value); return *this; }
    ByteWriter& le32 (juce::uint32 value) { out.writeInt ((int) value); return *this; }
    ByteWriter& le64 (juce::uint64 value) { out.writeInt64 ((juce::int64) value); return *this; }
    ByteWriter& be16 (juce::uint32 value) { out.writeShortBigEndian ((short) value); return *this; }
    ByteWriter& be32 (juce::uint32 value) { out.writeIntBigEndian ((int) value); return *this; }
    ByteWriter& zeros (size_t count) { out.writeRepeatedByte (0, count); return *this; }
    ByteWriter& bytes (const juce::MemoryBlock& block) { out.write (block.getData(), block.getSize()); return *this; }

    /** A PCM format chunk. */
    ByteWriter& fmt (int channels, int rate, int bits)
    {
        const int blockAlign = channels * bits / 8;
        return text ("fmt ").le32 (16).le16 (1).le16 ((juce::uint32) channels).le32 ((juce::uint32) rate)
                .le32 ((juce::uint32) (rate * blockAlign)).le16 ((juce::uint32) blockAlign).le16 ((juce::uint32) bits);
    }

    juce::MemoryBlock block() { return out.getMemoryBlock(); }
};

/** count bytes of a ramp, so that frames read can be told apart. */
juce::MemoryBlock rampBytes (size_t count)
{
    juce::MemoryBlock block (count);
    for (size_t i = 0; i < count; ++i)
        block[i] = (char) (i * 7 + 3);
    return block;
}

juce::AudioBuffer<float> sine (int channels, int frames, double rate)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (c + 1) * i / rate));
    return audio;
}

/** A 16-bit PCM WAV of rate and channels whose RIFF and data sizes are the given ones and whose
    data chunk is followed by dataBytes bytes of a ramp. */
juce::MemoryBlock pcmWav (int channels, int rate, juce::uint32 riffSize, juce::uint32 dataSize, size_t dataBytes)
{
    return ByteWriter().text ("RIFF").le32 (riffSize).text ("WAVE").fmt (channels, rate, 16)
        .text ("data").le32 (dataSize).bytes (rampBytes (dataBytes)).block();
}

juce::MemoryBlock honestPcmWav (int channels, int rate, size_t dataBytes)
{
    return pcmWav (channels, rate, (juce::uint32) (36 + dataBytes), (juce::uint32) dataBytes, dataBytes);
}

/** The 77-byte file fuzzing found: a format chunk, then a sampler chunk that claims 0x58026174
    bytes with 33 present, whose loop count makes JUCE's reader walk that far. */
juce::MemoryBlock wavWithLyingSamplerChunk()
{
    return ByteWriter().text ("RIFF").le32 (69).text ("WAVE").fmt (1, 44100, 16)
        .text ("smpl").le32 (0x58026174).zeros (28).le32 (0x7fffffff).zeros (1).block();
}

/** The 46-byte file fuzzing found: a cue chunk that claims nearly 2 GB and two billion cues. */
juce::MemoryBlock wavWithLyingCueChunk()
{
    return ByteWriter().text ("RIFF").le32 (38).text ("WAVE").text ("cue ").le32 (0x7ffffff0).le32 (0x7fffffff).zeros (22).block();
}

/** An honest mono WAV of 1000 frames followed by a list chunk that claims nearly 2 GB, its
    first label of length 0 (JUCE's reader steps back to it for ever). */
juce::MemoryBlock wavWithLyingListAfterTheData()
{
    ByteWriter w;
    w.bytes (honestPcmWav (1, 48000, 2000)).text ("LIST").le32 (0x7ffffff0).text ("adtl").text ("labl").le32 (0).zeros (8);
    auto block = w.block();
    const auto riffSize = (juce::uint32) block.getSize() - 8;
    std::memcpy (static_cast<char*> (block.getData()) + 4, &riffSize, 4);
    return block;
}

/** An RF64 file whose ds64 chunk claims half a terabyte of data, 1000 frames present. */
juce::MemoryBlock rf64WithLyingDataSize()
{
    return ByteWriter().text ("RF64").le32 (0xffffffff).text ("WAVE")
        .text ("ds64").le32 (28).le64 (0x7ffffffff0).le64 (0x7fffffff00).le64 (0x3fffffff80).le32 (0)
        .fmt (1, 48000, 16).text ("data").le32 (0xffffffff).bytes (rampBytes (2000)).block();
}

juce::MemoryBlock wavWithLyingFormatChunk()
{
    return ByteWriter().text ("RIFF").le32 (36).text ("WAVE").text ("fmt ").le32 (0x7fffffff)
        .le16 (1).le16 (2).le32 (44100).le32 (176400).le16 (4).le16 (16).block();
}

juce::MemoryBlock wavOfAHundredChannels()
{
    return ByteWriter().text ("RIFF").le32 (36 + 800).text ("WAVE").fmt (100, 44100, 16).text ("data").le32 (800).zeros (800).block();
}

/** Offsets of the chunks of an AIFF file by their names. */
std::map<juce::String, size_t> aiffChunks (const juce::MemoryBlock& aiff)
{
    std::map<juce::String, size_t> chunks;
    const auto* bytes = static_cast<const juce::uint8*> (aiff.getData());

    for (size_t position = 12; position + 8 <= aiff.getSize();)
    {
        chunks[juce::String ((const char*) bytes + position, 4)] = position;
        const auto length = juce::ByteOrder::bigEndianInt (bytes + position + 4);
        position += 8 + length + (length & 1);
    }

    return chunks;
}

void putBigEndian32 (juce::MemoryBlock& block, size_t position, juce::uint32 value)
{
    auto* bytes = static_cast<juce::uint8*> (block.getData()) + position;
    bytes[0] = (juce::uint8) (value >> 24);
    bytes[1] = (juce::uint8) (value >> 16);
    bytes[2] = (juce::uint8) (value >> 8);
    bytes[3] = (juce::uint8) value;
}

juce::MemoryBlock honestAiff() { return encodeAudio (".aiff", sine (2, 1000, 44100.0), 44100.0); }

/** The AIFF a recorder leaves when it streams to a pipe: its frame count and sound data claim
    two billion frames and four gigabytes. */
juce::MemoryBlock aiffWithLyingFrameCount()
{
    auto aiff = honestAiff();
    const auto chunks = aiffChunks (aiff);
    putBigEndian32 (aiff, 4, 0xfffffff0);
    putBigEndian32 (aiff, chunks.at ("COMM") + 8 + 2, 0x7fffffff);
    putBigEndian32 (aiff, chunks.at ("SSND") + 4, 0xfffffff0);
    return aiff;
}

/** A marker chunk before the common chunk that claims nearly 2 GB and 65,535 markers. */
juce::MemoryBlock aiffWithLyingMarkerChunk()
{
    return ByteWriter().text ("FORM").be32 (0x7ffffff8).text ("AIFF").text ("MARK").be32 (0x7ffffff0).be16 (0xffff).zeros (10).block();
}

juce::MemoryBlock honestFlac() { return encodeAudio (".flac", sine (2, 3000, 44100.0), 44100.0); }

/** Where a FLAC file's audio frames start: past its metadata blocks. */
size_t flacFramesStart (const juce::MemoryBlock& flac)
{
    const auto* bytes = static_cast<const juce::uint8*> (flac.getData());
    size_t position = 4;

    for (;;)
    {
        const bool last = (bytes[position] & 0x80) != 0;
        position += 4 + (((size_t) bytes[position + 1] << 16) | ((size_t) bytes[position + 2] << 8) | bytes[position + 3]);

        if (last)
            return position;
    }
}

/** Its stream information claims 2^36 - 1 frames: 3000 are there. */
juce::MemoryBlock flacWithLyingFrameCount()
{
    auto flac = honestFlac();
    auto* info = static_cast<juce::uint8*> (flac.getData()) + 8;
    info[13] |= 0x0f;
    info[14] = info[15] = info[16] = info[17] = 0xff;
    return flac;
}

/** A padding block after the stream information that claims 16 MB and swallows the frames. */
juce::MemoryBlock flacWithLyingMetadataBlock()
{
    const auto flac = honestFlac();
    const auto* bytes = static_cast<const juce::uint8*> (flac.getData());
    const auto framesStart = flacFramesStart (flac);
    juce::MemoryBlock frames (bytes + framesStart, flac.getSize() - framesStart);
    const juce::uint8 infoHeader[] = { 0x00, 0, 0, 34 }, paddingHeader[] = { 0x81, 0xff, 0xff, 0xff };

    juce::MemoryOutputStream out;
    out.write ("fLaC", 4);
    out.write (infoHeader, 4);
    out.write (bytes + 8, 34);
    out.write (paddingHeader, 4);
    out.write (frames.getData(), frames.getSize());
    return out.getMemoryBlock();
}

/** The Ogg page checksum: CRC-32 of polynomial 0x04c11db7, not reflected, from 0. */
juce::uint32 oggChecksum (const juce::uint8* bytes, size_t size)
{
    juce::uint32 crc = 0;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= (juce::uint32) bytes[i] << 24;

        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }

    return crc;
}

/** Long enough for several pages: libvorbisfile itself checks a last page's position against the
    page before, which a one-page stream cannot lie past. */
juce::MemoryBlock honestOgg() { return encodeAudio (".ogg", sine (2, 100000, 44100.0), 44100.0); }

/** Its last page's granule position claims 4.29 billion frames: 100,000 are there. */
juce::MemoryBlock oggWithLyingLength()
{
    auto ogg = honestOgg();
    auto* bytes = static_cast<juce::uint8*> (ogg.getData());
    size_t lastPage = 0;

    for (size_t position = 0; position + 27 <= ogg.getSize();)
    {
        lastPage = position;
        size_t body = 0;
        for (int segment = 0; segment < bytes[position + 26]; ++segment)
            body += bytes[position + 27 + segment];
        position += 27 + bytes[position + 26] + body;

        if (position == ogg.getSize())
            break;
    }

    auto* page = bytes + lastPage;
    const juce::int64 granule = 0xffffff00;
    std::memcpy (page + 6, &granule, 8);
    std::memset (page + 22, 0, 4);
    const auto crc = oggChecksum (page, ogg.getSize() - lastPage);
    std::memcpy (page + 22, &crc, 4);
    return ogg;
}

/** An ID3 tag that claims 256 MB before three frames. */
juce::MemoryBlock mp3WithLyingTag()
{
    return ByteWriter().text ("ID3").zeros (1).zeros (1).zeros (1).be32 (0x7f7f7f7f).bytes (makeSilentMp3WithFrameCount (3, 3)).block();
}

juce::MemoryBlock scrambled (const std::function<juce::MemoryBlock()>& plain)
{
    return scrambleBytes (plain());
}
} // namespace

juce::MemoryBlock scrambleBytes (const juce::MemoryBlock& plain)
{
    juce::MemoryBlock block (plain);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < block.getSize(); ++i)
        bytes[i] ^= 0xa7;
    return block;
}

juce::MemoryBlock encodeAudio (const juce::String& extension, const juce::AudioBuffer<float>& audio, double rate, int bitsPerSample)
{
    std::unique_ptr<juce::AudioFormat> format;

    if (extension == ".wav")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".aiff")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (extension == ".ogg")
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else
        return {};

    juce::MemoryBlock block;
    {
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (new juce::MemoryOutputStream (block, false), rate,
                                                                                  (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }
    return block;
}

juce::MemoryBlock makeSilentMp3 (int numFrames)
{
    constexpr int frameBytes = 417;   // 144 * 128000 / 44100, no padding
    juce::MemoryBlock block ((size_t) (numFrames * frameBytes), true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    for (int f = 0; f < numFrames; ++f)
    {
        auto* frame = bytes + f * frameBytes;
        frame[0] = 0xFF;   // sync
        frame[1] = 0xFB;   // MPEG-1, Layer III, no CRC
        frame[2] = 0x90;   // 128 kbit/s, 44100 Hz, no padding
        frame[3] = 0xC4;   // mono, original
    }

    return block;
}

juce::MemoryBlock makeSilentMp3WithFrameCount (int numFrames, juce::uint32 statedFrames)
{
    auto block = makeSilentMp3 (numFrames);
    auto* bytes = static_cast<juce::uint8*> (block.getData());

    // The Xing header sits after the first frame's 4-byte header and 17 bytes of side information.
    auto* xing = bytes + 4 + 17;
    std::memcpy (xing, "Xing", 4);
    xing[7] = 1;   // flags: the frame count is given
    xing[8] = (juce::uint8) (statedFrames >> 24);
    xing[9] = (juce::uint8) (statedFrames >> 16);
    xing[10] = (juce::uint8) (statedFrames >> 8);
    xing[11] = (juce::uint8) statedFrames;
    return block;
}

juce::AudioBuffer<float> readWithJuce (const juce::String& extension, const juce::MemoryBlock& bytes, double* sampleRate)
{
    const bool scrambledFile = extension.startsWith (".va_");
    const auto plain = scrambledFile ? scrambleBytes (bytes) : bytes;
    std::unique_ptr<juce::AudioFormat> format;

    if (extension == ".wav" || extension == ".va_wav" || extension == ".va_table")
        format = std::make_unique<juce::WavAudioFormat>();
    else if (extension == ".aiff" || extension == ".aif")
        format = std::make_unique<juce::AiffAudioFormat>();
    else if (extension == ".flac")
        format = std::make_unique<juce::FlacAudioFormat>();
    else if (extension == ".ogg")
        format = std::make_unique<juce::OggVorbisAudioFormat>();
    else if (extension == ".mp3" || extension == ".va_mp3")
        format = std::make_unique<juce::MP3AudioFormat>();

    juce::AudioBuffer<float> audio;

    if (format == nullptr)
        return audio;

    std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (new juce::MemoryInputStream (plain, true), true));

    if (reader == nullptr)
        return audio;

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;

    return audio;
}

std::vector<LyingAudioFile> lyingAudioFiles()
{
    const auto placeholder = [] { return pcmWav (2, 44100, 0xffffffff, 0xfffffff0, 64); };
    const auto scrambledPlaceholder = [] { return scrambleBytes (pcmWav (1, 22050, 0xffffffff, 0xfffffff0, 139)); };
    const auto lyingMp3 = [] { return makeSilentMp3WithFrameCount (40, 0x7fffffff); };
    const auto honestMp3 = [] { return makeSilentMp3WithFrameCount (40, 40); };

    return {
        // WAV: chunks whose lengths and counts JUCE's reader takes on trust, and a data size that
        // claims more than the file holds.
        { "wav_sampler_chunk_claims_1_4_GB", ".wav", wavWithLyingSamplerChunk, nullptr, "\"smpl\" chunk claims 1476551028 bytes, 33 are left", true },
        { "wav_cue_chunk_claims_2_GB", ".wav", wavWithLyingCueChunk, nullptr, "\"cue \" chunk claims 2147483632 bytes, 26 are left", true },
        { "wav_format_chunk_claims_2_GB", ".wav", wavWithLyingFormatChunk, nullptr, "\"fmt \" chunk claims 2147483647 bytes", true },
        { "wav_of_100_channels", ".wav", wavOfAHundredChannels, nullptr, "100 channels", true },
        { "wav_data_size_left_as_a_stream_placeholder", ".wav", placeholder, [] { return honestPcmWav (2, 44100, 64); },
          "the data claims 1073741820 frames, the file holds 16: reading those", true },
        { "wav_list_chunk_after_the_data_claims_2_GB", ".wav", wavWithLyingListAfterTheData, [] { return honestPcmWav (1, 48000, 2000); },
          "\"LIST\" chunk claims 2147483632 bytes", true },
        { "rf64_data_size_claims_half_a_terabyte", ".wav", rf64WithLyingDataSize, [] { return honestPcmWav (1, 48000, 2000); },
          "the data claims 274877906816 frames, the file holds 1000: reading those", true },

        // The scrambled WAV format: the same lies under the cipher.
        { "scrambled_wav_data_claims_more", ".va_wav", scrambledPlaceholder, [] { return scrambleBytes (honestPcmWav (1, 22050, 138)); },
          "the data claims 2147483640 frames, the file holds 69: reading those", true },
        { "scrambled_wav_sampler_chunk_claims_1_4_GB", ".va_wav", [] { return scrambled (wavWithLyingSamplerChunk); }, nullptr,
          "\"smpl\" chunk claims 1476551028 bytes", true },

        // AIFF: a frame count and sound data that claim more, a marker chunk that claims more.
        { "aiff_frame_count_and_sound_data_claim_more", ".aiff", aiffWithLyingFrameCount, honestAiff,
          "the data claims 2147483647 frames, the file holds 1000: reading those", true },
        { "aiff_marker_chunk_claims_2_GB", ".aiff", aiffWithLyingMarkerChunk, nullptr, "\"MARK\" chunk claims 2147483632 bytes", true },

        // Compressed formats: lengths the headers state, which only decoding can check.
        { "flac_stream_information_claims_2_pow_36_frames", ".flac", flacWithLyingFrameCount, honestFlac, "its header claims 4294967295 frames", false },
        { "flac_metadata_block_claims_16_MB", ".flac", flacWithLyingMetadataBlock, nullptr, "metadata block of type 1 claims 16777215 bytes", false },
        { "ogg_last_page_claims_4_billion_frames", ".ogg", oggWithLyingLength, honestOgg, "its header claims", false },
        { "mp3_xing_header_claims_2_billion_frames", ".mp3", lyingMp3, honestMp3, "its header claims", false },
        { "mp3_id3_tag_claims_256_MB", ".mp3", mp3WithLyingTag, nullptr, "ID3 tag claims 268435465 bytes", false },
        { "scrambled_mp3_xing_header_claims_2_billion_frames", ".va_mp3", [=] { return scrambleBytes (lyingMp3()); },
          [=] { return scrambleBytes (honestMp3()); }, "its header claims", false },
    };
}

std::vector<LyingAudioFile> lyingWavFiles()
{
    std::vector<LyingAudioFile> wavFiles;

    for (auto& file : lyingAudioFiles())
        if (juce::String (file.extension) == ".wav")
            wavFiles.push_back (file);

    return wavFiles;
}
} // namespace orveltest
