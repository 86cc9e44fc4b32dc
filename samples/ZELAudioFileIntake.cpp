#include "samples/ZELAudioFileIntake.h"

#include "core/ZELGuardedReader.h"

#include <cmath>
#include <cstring>

namespace
{
using Limits = ZELAudioFileIntake::Limits;
using Opened = ZELAudioFileIntake::Opened;

// ---------------------------------------------------------------------------------------------
// Bytes

juce::uint32 littleEndian16 (const juce::uint8* p) { return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8); }
juce::uint32 littleEndian32 (const juce::uint8* p) { return littleEndian16 (p) | (littleEndian16 (p + 2) << 16); }
juce::uint64 littleEndian64 (const juce::uint8* p) { return (juce::uint64) littleEndian32 (p) | ((juce::uint64) littleEndian32 (p + 4) << 32); }
juce::uint32 bigEndian16 (const juce::uint8* p) { return ((juce::uint32) p[0] << 8) | (juce::uint32) p[1]; }
juce::uint32 bigEndian24 (const juce::uint8* p) { return ((juce::uint32) p[0] << 16) | bigEndian16 (p + 1); }
juce::uint32 bigEndian32 (const juce::uint8* p) { return (bigEndian16 (p) << 16) | bigEndian16 (p + 2); }

void appendBytes (juce::MemoryBlock& block, const void* bytes, size_t size) { block.append (bytes, size); }
void appendText (juce::MemoryBlock& block, const char* fourCharacters) { block.append (fourCharacters, 4); }

void appendLittleEndian32 (juce::MemoryBlock& block, juce::uint32 value)
{
    const juce::uint8 bytes[] = { (juce::uint8) value, (juce::uint8) (value >> 8), (juce::uint8) (value >> 16), (juce::uint8) (value >> 24) };
    block.append (bytes, sizeof (bytes));
}

void appendBigEndian32 (juce::MemoryBlock& block, juce::uint32 value)
{
    const juce::uint8 bytes[] = { (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8), (juce::uint8) value };
    block.append (bytes, sizeof (bytes));
}

/** Reads exactly count bytes at position; false when the file ends first. */
bool readAt (juce::InputStream& in, juce::int64 position, void* destination, int count)
{
    if (! in.setPosition (position) || in.getPosition() != position)
        return false;

    int total = 0;

    while (total < count)
    {
        const int numRead = in.read (static_cast<char*> (destination) + total, count - total);

        if (numRead <= 0)
            return false;

        total += numRead;
    }

    return true;
}

/** A chunk's four-byte name for a log line: its characters when they are printable, else hex. */
juce::String chunkName (const juce::uint8* id)
{
    juce::String text;

    for (int i = 0; i < 4; ++i)
    {
        if (id[i] < 0x20 || id[i] > 0x7e)
            return "0x" + juce::String::toHexString (id, 4, 0);

        text += (juce::juce_wchar) id[i];
    }

    return text.quoted();
}

bool isUsableRate (double rate)
{
    return rate >= Limits::minSampleRate && rate <= Limits::maxSampleRate;
}

/** A rate as a log line shows it: whole numbers without a fraction or exponent. */
juce::String rateText (double rate)
{
    return rate == std::floor (rate) && std::abs (rate) < 1.0e15 ? juce::String ((juce::int64) rate) : juce::String (rate);
}

juce::String rateRefusal (double rate)
{
    return "a sample rate of " + rateText (rate) + " Hz is outside " + rateText (Limits::minSampleRate)
         + " to " + rateText (Limits::maxSampleRate) + " Hz";
}

juce::String channelsRefusal (juce::int64 channels)
{
    return juce::String (channels) + " channels (1 to " + juce::String (Limits::maxChannels) + " are read)";
}

juce::String tooManySamples()
{
    return "holds more than " + juce::String (Limits::maxSamples) + " samples";
}

juce::String cutClaim (juce::int64 claimedFrames, juce::int64 heldFrames)
{
    return "the data claims " + juce::String (claimedFrames) + " frames, the file holds " + juce::String (heldFrames) + ": reading those";
}

// ---------------------------------------------------------------------------------------------
// The walks

/** What the walk of a file found: the view JUCE's reader gets, or why there is none. */
struct IntakePlan
{
    bool refused = false;
    juce::String note;                  // the refusal, or a claim the file does not hold
    juce::MemoryBlock header;           // the view's first bytes, made here
    juce::int64 windowStart = 0;        // then this many of the file's bytes, from here on
    juce::int64 windowLength = 0;
};

IntakePlan refusal (const juce::String& reason)
{
    IntakePlan plan;
    plan.refused = true;
    plan.note = reason;
    return plan;
}

/** What a chunk that claims more than the file holds gets for a refusal. */
juce::String chunkClaimsTooMuch (const juce::uint8* id, juce::uint64 claimed, juce::int64 left)
{
    return "its " + chunkName (id) + " chunk claims " + juce::String ((juce::int64) claimed) + " bytes, "
         + juce::String (left) + " are left in the file";
}

/** The sample formats JUCE's WAV reader reads: integer PCM of 8, 16, 24 or 32 bits, 32-bit
    float, also as WAVE_FORMAT_EXTENSIBLE with those sub-formats (and the ambisonic PCM one). */
bool isReadableWavFormat (const juce::uint8* fmt, juce::uint32 length, juce::String& reason)
{
    static constexpr juce::uint8 standardGuidTail[] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    static constexpr juce::uint8 ambisonicGuid[] = { 0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

    auto tag = littleEndian16 (fmt);
    const auto bits = littleEndian16 (fmt + 14);

    if (tag == 0xfffe)
    {
        if (length < 40)
        {
            reason = "an extensible format chunk of " + juce::String (length) + " bytes (40 are needed)";
            return false;
        }

        const auto* guid = fmt + 24;

        if (std::memcmp (guid + 4, standardGuidTail, sizeof (standardGuidTail)) == 0 && (guid[0] == 1 || guid[0] == 3)
            && guid[1] == 0 && guid[2] == 0 && guid[3] == 0)
            tag = guid[0];
        else if (std::memcmp (guid, ambisonicGuid, sizeof (ambisonicGuid)) == 0)
            tag = 1;
        else
        {
            reason = "its audio is of a kind this product does not read (an extensible sub-format)";
            return false;
        }
    }

    if (tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        return true;

    if (tag == 3 && bits == 32)
        return true;

    reason = "its audio is of a kind this product does not read (format " + juce::String::toHexString ((int) tag)
           + ", " + juce::String (bits) + " bits)";
    return false;
}

/** What the chunks after a WAV's data chunk, which nothing reads, say of a chunk that claims
    more than the file holds: a file that lies gets its one log line, even where the lie costs
    nothing. */
juce::String lieAfterTheData (juce::InputStream& in, juce::int64 total, juce::int64 position, int chunks)
{
    for (; chunks < Limits::maxChunksBeforeAudio; ++chunks)
    {
        juce::uint8 chunk[8];

        if (! readAt (in, position, chunk, 8))
            return {};

        const auto length = littleEndian32 (chunk + 4);
        const auto left = total - position - 8;

        if ((juce::int64) length > left)
            return chunkClaimsTooMuch (chunk, length, left) + ": the audio before it is read";

        position += 8 + length + (length & 1);
    }

    return {};
}

/** WAV: RIFF or RF64 chunks up to the data chunk. The view is RIFF, WAVE, the file's format
    chunk and a data chunk of the whole frames the file holds, then those bytes. */
IntakePlan walkWav (juce::InputStream& in, juce::int64 total)
{
    juce::uint8 head[12];

    if (! readAt (in, 0, head, 12))
        return refusal ("not a WAV file (too short)");

    const bool rf64 = std::memcmp (head, "RF64", 4) == 0;

    if ((! rf64 && std::memcmp (head, "RIFF", 4) != 0) || std::memcmp (head + 8, "WAVE", 4) != 0)
        return refusal ("not a WAV file");

    juce::int64 position = 12;
    juce::uint64 rf64DataSize = 0;
    juce::MemoryBlock fmt;

    for (int chunks = 0;; ++chunks)
    {
        juce::uint8 chunk[8];

        if (chunks >= Limits::maxChunksBeforeAudio)
            return refusal ("more than " + juce::String (Limits::maxChunksBeforeAudio) + " chunks before its data");

        if (! readAt (in, position, chunk, 8))
            return refusal ("it ends before its data chunk");

        const auto length = littleEndian32 (chunk + 4);
        const auto bodyStart = position + 8;
        const auto left = total - bodyStart;

        if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (fmt.isEmpty())
                return refusal ("its data chunk comes before its format chunk");

            const auto* format = static_cast<const juce::uint8*> (fmt.getData());
            const auto bytesPerFrame = (juce::int64) (littleEndian16 (format + 2) * littleEndian16 (format + 14) / 8);
            const auto claimedBytes = rf64 ? (juce::int64) juce::jmin (rf64DataSize, (juce::uint64) 0x7fffffffffffffff) : (juce::int64) length;
            const auto claimedFrames = claimedBytes / bytesPerFrame;
            const auto heldFrames = juce::jmin (claimedBytes, left) / bytesPerFrame;

            if (heldFrames * (juce::int64) littleEndian16 (format + 2) > Limits::maxSamples)
                return refusal (tooManySamples());

            IntakePlan plan;
            plan.windowStart = bodyStart;
            plan.windowLength = heldFrames * bytesPerFrame;

            if (heldFrames < claimedFrames)
                plan.note = cutClaim (claimedFrames, heldFrames);
            else
                plan.note = lieAfterTheData (in, total, bodyStart + claimedBytes + (claimedBytes & 1), chunks);

            const auto fmtLength = (juce::uint32) fmt.getSize();
            appendText (plan.header, "RIFF");
            appendLittleEndian32 (plan.header, (juce::uint32) (4 + 8 + fmtLength + (fmtLength & 1) + 8 + plan.windowLength));
            appendText (plan.header, "WAVE");
            appendText (plan.header, "fmt ");
            appendLittleEndian32 (plan.header, fmtLength);
            plan.header.append (fmt.getData(), fmt.getSize());

            if ((fmtLength & 1) != 0)
                appendBytes (plan.header, "", 1);

            appendText (plan.header, "data");
            appendLittleEndian32 (plan.header, (juce::uint32) plan.windowLength);
            return plan;
        }

        if ((juce::int64) length > left)
            return refusal (chunkClaimsTooMuch (chunk, length, left));

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (length < 16 || length > (juce::uint32) Limits::maxFormatChunkBytes)
                return refusal ("a format chunk of " + juce::String (length) + " bytes");

            fmt.setSize (length);

            if (! readAt (in, bodyStart, fmt.getData(), (int) length))
                return refusal ("it ends inside its format chunk");

            const auto* format = static_cast<const juce::uint8*> (fmt.getData());
            const auto channels = littleEndian16 (format + 2);
            const auto rate = (double) littleEndian32 (format + 4);
            juce::String reason;

            if (channels < 1 || channels > (juce::uint32) Limits::maxChannels)
                return refusal (channelsRefusal (channels));

            if (! isUsableRate (rate))
                return refusal (rateRefusal (rate));

            if (! isReadableWavFormat (format, length, reason))
                return refusal (reason);
        }
        else if (rf64 && chunks == 0 && std::memcmp (chunk, "ds64", 4) == 0)
        {
            juce::uint8 sizes[16];

            if (length < 28 || ! readAt (in, bodyStart, sizes, 16))
                return refusal ("a ds64 chunk of " + juce::String (length) + " bytes");

            rf64DataSize = littleEndian64 (sizes + 8);
        }
        else if (rf64 && chunks == 0)
        {
            return refusal ("an RF64 file without a ds64 chunk");
        }

        position = bodyStart + length + (length & 1);
    }
}

/** The sample rate of an AIFF common chunk's 80-bit number, as JUCE's AIFF reader computes it;
    0 for what that reader refuses. */
double aiffSampleRate (const juce::uint8* bytes)
{
    const int byte0 = bytes[0];

    if ((byte0 & 0x80) != 0 || byte0 <= 0x3f || byte0 > 0x40 || (byte0 == 0x40 && bytes[1] > 0x1c))
        return 0.0;

    return (double) (int) (bigEndian32 (bytes + 2) >> (16414 - bigEndian16 (bytes)));
}

/** AIFF and AIFC: chunks until both the common chunk and the sound data are found. The view is
    FORM, the file's form type, its common chunk (its frame count the frames the file holds) and
    a sound data chunk of those frames, then their bytes. */
IntakePlan walkAiff (juce::InputStream& in, juce::int64 total)
{
    juce::uint8 head[12];

    if (! readAt (in, 0, head, 12) || std::memcmp (head, "FORM", 4) != 0
        || (std::memcmp (head + 8, "AIFF", 4) != 0 && std::memcmp (head + 8, "AIFC", 4) != 0))
        return refusal ("not an AIFF file");

    juce::int64 position = 12;
    juce::MemoryBlock comm;
    juce::int64 soundStart = -1, soundBytes = 0;

    for (int chunks = 0; comm.isEmpty() || soundStart < 0; ++chunks)
    {
        juce::uint8 chunk[8];

        if (chunks >= Limits::maxChunksBeforeAudio)
            return refusal ("more than " + juce::String (Limits::maxChunksBeforeAudio) + " chunks before its sound data");

        if (! readAt (in, position, chunk, 8))
            return refusal (comm.isEmpty() ? "it ends before its common chunk" : "it ends before its sound data");

        const auto length = bigEndian32 (chunk + 4);
        const auto bodyStart = position + 8;
        const auto left = total - bodyStart;

        if (std::memcmp (chunk, "SSND", 4) == 0)
        {
            juce::uint8 offset[4];

            if (length < 8 || ! readAt (in, bodyStart, offset, 4) || (juce::int64) bigEndian32 (offset) > (juce::int64) length - 8)
                return refusal ("a sound data chunk of " + juce::String (length) + " bytes with an offset beyond it");

            soundStart = bodyStart + 8 + bigEndian32 (offset);
            soundBytes = juce::jmax ((juce::int64) 0, juce::jmin ((juce::int64) length - 8 - bigEndian32 (offset), total - soundStart));

            if ((juce::int64) length > left)
            {
                if (comm.isEmpty())
                    return refusal (chunkClaimsTooMuch (chunk, length, left));

                break;   // the sound data runs to the file's end: it holds what is there
            }
        }
        else if ((juce::int64) length > left)
        {
            return refusal (chunkClaimsTooMuch (chunk, length, left));
        }
        else if (std::memcmp (chunk, "COMM", 4) == 0)
        {
            if (length < 18 || length > (juce::uint32) Limits::maxFormatChunkBytes)
                return refusal ("a common chunk of " + juce::String (length) + " bytes");

            comm.setSize (length);

            if (! readAt (in, bodyStart, comm.getData(), (int) length))
                return refusal ("it ends inside its common chunk");

            const auto* common = static_cast<const juce::uint8*> (comm.getData());
            const auto channels = bigEndian16 (common);
            const auto bits = bigEndian16 (common + 6);
            const auto rate = aiffSampleRate (common + 8);
            const bool floats = length > 18 && (std::memcmp (common + 18, "fl32", 4) == 0 || std::memcmp (common + 18, "FL32", 4) == 0);

            if (channels < 1 || channels > (juce::uint32) Limits::maxChannels)
                return refusal (channelsRefusal (channels));

            if (! isUsableRate (rate))
                return refusal (rateRefusal (rate));

            if (length > 18 && ! floats && std::memcmp (common + 18, "NONE", 4) != 0 && std::memcmp (common + 18, "twos", 4) != 0
                && std::memcmp (common + 18, "sowt", 4) != 0)
                return refusal ("its audio is compressed as " + chunkName (common + 18) + ", which this product does not read");

            if (floats ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return refusal ("its audio is of a kind this product does not read (" + juce::String (bits) + " bits)");
        }

        position = bodyStart + length + (length & 1);
    }

    auto* common = static_cast<juce::uint8*> (comm.getData());
    const auto channels = (juce::int64) bigEndian16 (common);
    const auto bytesPerFrame = channels * (juce::int64) bigEndian16 (common + 6) / 8;
    const auto claimedFrames = (juce::int64) bigEndian32 (common + 2);
    const auto heldFrames = juce::jmin (claimedFrames, soundBytes / bytesPerFrame);

    if (heldFrames * channels > Limits::maxSamples)
        return refusal (tooManySamples());

    IntakePlan plan;
    plan.windowStart = soundStart;
    plan.windowLength = heldFrames * bytesPerFrame;

    if (heldFrames < claimedFrames)
        plan.note = cutClaim (claimedFrames, heldFrames);

    // The common chunk as the file has it, but for the frames it holds.
    common[2] = (juce::uint8) (heldFrames >> 24);
    common[3] = (juce::uint8) (heldFrames >> 16);
    common[4] = (juce::uint8) (heldFrames >> 8);
    common[5] = (juce::uint8) heldFrames;

    const auto commLength = (juce::uint32) comm.getSize();
    appendText (plan.header, "FORM");
    appendBigEndian32 (plan.header, (juce::uint32) (4 + 8 + commLength + (commLength & 1) + 16 + plan.windowLength));
    appendBytes (plan.header, head + 8, 4);
    appendText (plan.header, "COMM");
    appendBigEndian32 (plan.header, commLength);
    plan.header.append (comm.getData(), comm.getSize());

    if ((commLength & 1) != 0)
        appendBytes (plan.header, "", 1);

    appendText (plan.header, "SSND");
    appendBigEndian32 (plan.header, (juce::uint32) (8 + plan.windowLength));
    appendBigEndian32 (plan.header, 0);   // offset
    appendBigEndian32 (plan.header, 0);   // block size
    return plan;
}

/** The length of an ID3v2 tag at the start of a file as JUCE's MP3 reader takes it (header and
    body), 0 when there is none, -1 when its size field is malformed. */
juce::int64 id3TagLength (juce::InputStream& in)
{
    juce::uint8 tag[10];

    if (! readAt (in, 0, tag, 10) || std::memcmp (tag, "ID3", 3) != 0 || tag[4] == 0xff)
        return 0;

    if (((tag[6] | tag[7] | tag[8] | tag[9]) & 0x80) != 0)
        return -1;

    return 10 + (((juce::int64) tag[6] << 21) | ((juce::int64) tag[7] << 14) | ((juce::int64) tag[8] << 7) | (juce::int64) tag[9]);
}

/** FLAC: an ID3 tag, if any, then fLaC and the metadata blocks. The view is fLaC, the stream
    information as the one metadata block, then the audio frames. */
IntakePlan walkFlac (juce::InputStream& in, juce::int64 total)
{
    const auto tagLength = id3TagLength (in);

    if (tagLength < 0 || tagLength > total)
        return refusal ("its ID3 tag claims more than the file holds");

    juce::uint8 magic[4];

    if (! readAt (in, tagLength, magic, 4) || std::memcmp (magic, "fLaC", 4) != 0)
        return refusal ("not a FLAC file");

    juce::int64 position = tagLength + 4;
    juce::uint8 streamInfo[34];

    for (int blocks = 0;; ++blocks)
    {
        juce::uint8 header[4];

        if (blocks >= Limits::maxChunksBeforeAudio)
            return refusal ("more than " + juce::String (Limits::maxChunksBeforeAudio) + " metadata blocks");

        if (! readAt (in, position, header, 4))
            return refusal ("it ends inside its metadata");

        const auto type = header[0] & 0x7f;
        const auto length = bigEndian24 (header + 1);
        const auto left = total - position - 4;

        if ((juce::int64) length > left)
            return refusal ("its metadata block of type " + juce::String (type) + " claims " + juce::String (length) + " bytes, "
                            + juce::String (left) + " are left in the file");

        if (blocks == 0 && (type != 0 || length < 34 || ! readAt (in, position + 4, streamInfo, 34)))
            return refusal ("its first metadata block is no stream information");

        if (type == 127)
            return refusal ("a metadata block of the invalid type 127");

        position += 4 + length;

        if ((header[0] & 0x80) != 0)
            break;
    }

    const auto rate = (double) (((juce::uint32) streamInfo[10] << 12) | ((juce::uint32) streamInfo[11] << 4) | ((juce::uint32) streamInfo[12] >> 4));
    const auto bits = (((streamInfo[12] & 1) << 4) | (streamInfo[13] >> 4)) + 1;

    if (! isUsableRate (rate))
        return refusal (rateRefusal (rate));

    if (bits < 4)
        return refusal ("samples of " + juce::String (bits) + " bits");

    IntakePlan plan;
    plan.windowStart = position;
    plan.windowLength = total - position;
    appendText (plan.header, "fLaC");
    const juce::uint8 lastStreamInfo[] = { 0x80, 0, 0, 34 };
    appendBytes (plan.header, lastStreamInfo, 4);
    appendBytes (plan.header, streamInfo, 34);
    return plan;
}

/** Ogg Vorbis: the pages from the first, which must hold a Vorbis identification header, up to
    the last whole page (bytes after it, or a page cut short, are not part of the view). */
IntakePlan walkOgg (juce::InputStream& in, juce::int64 total)
{
    juce::int64 position = 0;

    for (int pages = 0;; ++pages)
    {
        juce::uint8 header[27 + 255];

        if (! readAt (in, position, header, 27) || std::memcmp (header, "OggS", 4) != 0 || header[4] != 0
            || ! readAt (in, position + 27, header + 27, header[26]))
            break;

        juce::int64 bodyLength = 0;

        for (int segment = 0; segment < header[26]; ++segment)
            bodyLength += header[27 + segment];

        const auto bodyStart = position + 27 + header[26];

        if (bodyStart + bodyLength > total)
            break;

        if (pages == 0)
        {
            // The identification header: packet type 1, "vorbis", version 0, channels, rate,
            // three bit rates, the two block sizes and the framing bit.
            juce::uint8 id[30];

            if ((header[5] & 0x02) == 0 || bodyLength < 30 || ! readAt (in, bodyStart, id, 30) || std::memcmp (id, "\x01vorbis", 7) != 0
                || littleEndian32 (id + 7) != 0)
                return refusal ("not an Ogg Vorbis file");

            const auto rate = (double) littleEndian32 (id + 12);
            const auto shortBlock = id[28] & 0x0f, longBlock = id[28] >> 4;

            if (id[11] < 1 || id[11] > Limits::maxChannels)
                return refusal (channelsRefusal (id[11]));

            if (! isUsableRate (rate))
                return refusal (rateRefusal (rate));

            if (shortBlock < 6 || longBlock > 13 || shortBlock > longBlock || (id[29] & 1) == 0)
                return refusal ("a Vorbis header with block sizes of 2^" + juce::String (shortBlock) + " and 2^" + juce::String (longBlock));
        }

        position = bodyStart + bodyLength;
    }

    if (position == 0)
        return refusal ("not an Ogg Vorbis file");

    IntakePlan plan;
    plan.windowStart = 0;
    plan.windowLength = position;
    return plan;
}

/** MP3: an ID3 tag at the start must end inside the file (JUCE's reader skips it); the view is
    the file. */
IntakePlan walkMp3 (juce::InputStream& in, juce::int64 total)
{
    const auto tagLength = id3TagLength (in);

    if (tagLength > total)
        return refusal ("its ID3 tag claims " + juce::String (tagLength) + " bytes, the file holds " + juce::String (total));

    IntakePlan plan;
    plan.windowStart = 0;
    plan.windowLength = total;
    return plan;
}

/** The formats the intake reads: JUCE's format of that name, its walk, and whether the length
    its reader reports is exact (known from the bytes) or a claim to check while reading. */
struct ContainerRow
{
    const char* formatName;
    IntakePlan (*walk) (juce::InputStream&, juce::int64);
    bool lengthIsExact;
};

constexpr ContainerRow containers[] = {
    { "WAV file", walkWav, true },
    { "AIFF file", walkAiff, true },
    { "FLAC file", walkFlac, false },
    { "Ogg-Vorbis file", walkOgg, false },
    { "MP3 file", walkMp3, false },
};

// ---------------------------------------------------------------------------------------------
// What JUCE's readers read

/** The view a JUCE reader reads: the header the walk made, then a window of the file's bytes.
    It notes when its reader asks for bytes at its end (a read that finds none, or a question
    whether it is exhausted that is answered yes): a decoder that does has read all it will. */
class IntakeView : public juce::InputStream
{
public:
    IntakeView (std::unique_ptr<juce::InputStream> source, juce::MemoryBlock header, juce::int64 windowStart, juce::int64 windowLength)
        : mSource (std::move (source)), mHeader (std::move (header)), mWindowStart (windowStart), mWindowLength (windowLength)
    {
    }

    juce::int64 getTotalLength() override { return (juce::int64) mHeader.getSize() + mWindowLength; }
    juce::int64 getPosition() override { return mPosition; }

    bool isExhausted() override
    {
        const bool exhausted = mPosition >= getTotalLength();
        mAskedAtEnd = mAskedAtEnd || exhausted;
        return exhausted;
    }

    bool setPosition (juce::int64 newPosition) override
    {
        mPosition = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
        return true;
    }

    int read (void* destination, int maxBytesToRead) override
    {
        auto* out = static_cast<char*> (destination);
        const auto headerSize = (juce::int64) mHeader.getSize();
        int done = 0;

        if (maxBytesToRead <= 0)
            return 0;

        if (mPosition < headerSize)
        {
            done = (int) juce::jmin ((juce::int64) maxBytesToRead, headerSize - mPosition);
            std::memcpy (out, static_cast<const char*> (mHeader.getData()) + mPosition, (size_t) done);
            mPosition += done;
        }

        const auto offset = mPosition - headerSize;
        const auto wanted = (int) juce::jmin ((juce::int64) (maxBytesToRead - done), mWindowLength - offset);

        if (wanted > 0 && mSource->setPosition (mWindowStart + offset))
        {
            const int numRead = juce::jmax (0, mSource->read (out + done, wanted));
            mPosition += numRead;
            done += numRead;
        }

        mAskedAtEnd = mAskedAtEnd || done == 0;
        return done;
    }

    bool hasBeenAskedAtItsEnd() const noexcept { return mAskedAtEnd; }
    void forgetQuestionsAtItsEnd() noexcept { mAskedAtEnd = false; }

private:
    std::unique_ptr<juce::InputStream> mSource;
    const juce::MemoryBlock mHeader;
    const juce::int64 mWindowStart, mWindowLength;
    juce::int64 mPosition = 0;
    bool mAskedAtEnd = false;

    JUCE_DECLARE_NON_COPYABLE (IntakeView)
};

/** A stream handed to a format by a caller that keeps it when no reader is made: forwards to it,
    and owns it only once a reader holds the chain. */
class HandOverStream : public juce::InputStream
{
public:
    explicit HandOverStream (juce::InputStream& source) : mSource (source) {}

    ~HandOverStream() override
    {
        if (mOwnsSource)
            delete &mSource;
    }

    void takeOwnership() noexcept { mOwnsSource = true; }

    juce::int64 getTotalLength() override { return mSource.getTotalLength(); }
    bool isExhausted() override { return mSource.isExhausted(); }
    int read (void* destination, int maxBytesToRead) override { return mSource.read (destination, maxBytesToRead); }
    juce::int64 getPosition() override { return mSource.getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return mSource.setPosition (newPosition); }

private:
    juce::InputStream& mSource;
    bool mOwnsSource = false;

    JUCE_DECLARE_NON_COPYABLE (HandOverStream)
};

/** The reader open() gives: JUCE's reader of the view, with the numbers checked. Where its
    length is a claim, it notices where the file's bytes ended while it reads, and shortens its
    length to what the file can hold from there (lengthInSamples then changes while reading). */
class IntakeReader : public juce::AudioFormatReader
{
public:
    IntakeReader (std::unique_ptr<juce::AudioFormatReader> inner, IntakeView& view, bool lengthIsExact, const juce::String& note)
        : juce::AudioFormatReader (nullptr, inner->getFormatName()),
          mInner (std::move (inner)),
          mView (view),
          mLengthIsExact (lengthIsExact),
          mNote (note)
    {
        sampleRate = mInner->sampleRate;
        bitsPerSample = mInner->bitsPerSample;
        numChannels = mInner->numChannels;
        usesFloatingPointData = mInner->usesFloatingPointData;
        metadataValues = mInner->metadataValues;
        mClaimedFrames = juce::jmax ((juce::int64) 0, mInner->lengthInSamples);
        lengthInSamples = juce::jmin (mClaimedFrames, maxFrames());
        mView.forgetQuestionsAtItsEnd();   // opening may have looked at the end (Ogg does)
    }

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        const bool read = mInner->readSamples (destChannels, numDestChannels, startOffsetInDestBuffer, startSampleInFile, numSamples);

        if (! mLengthIsExact)
            noteWhereTheBytesEnd (startSampleInFile + numSamples, read);

        return read;
    }

    bool isLengthExact() const noexcept { return mLengthIsExact; }
    juce::int64 getFileBytes() const noexcept { return mView.getTotalLength(); }
    const juce::String& getNote() const noexcept { return mNote; }

    /** Whether the file may hold more than frames: its length says so, and its decoder has not
        yet run out of bytes. */
    bool mayHoldMore (juce::int64 frames) const noexcept { return mClaimedFrames > frames && mEndOfBytesAt < 0; }

    juce::int64 maxFrames() const noexcept { return Limits::maxSamples / juce::jmax ((juce::int64) 1, (juce::int64) numChannels); }

private:
    void noteWhereTheBytesEnd (juce::int64 readTo, bool read)
    {
        if (mEndOfBytesAt < 0 && (mView.hasBeenAskedAtItsEnd() || ! read))
            mEndOfBytesAt = readTo;

        if (mEndOfBytesAt >= 0 && lengthInSamples > mEndOfBytesAt + Limits::framesBeyondEndOfBytes)
        {
            lengthInSamples = mEndOfBytesAt + Limits::framesBeyondEndOfBytes;
            mNote = "its header claims " + juce::String (mClaimedFrames) + " frames, the file holds at most "
                  + juce::String (lengthInSamples) + ": reading those";
        }
    }

    std::unique_ptr<juce::AudioFormatReader> mInner;
    IntakeView& mView;
    const bool mLengthIsExact;
    juce::String mNote;
    juce::int64 mClaimedFrames = 0;
    juce::int64 mEndOfBytesAt = -1;

    JUCE_DECLARE_NON_COPYABLE (IntakeReader)
};
} // namespace

Opened ZELAudioFileIntake::openFile (juce::AudioFormat& format, const juce::File& file)
{
    juce::String reason;
    auto stream = ZELGuardedReader::openStream (file, Limits::maxFileBytes, reason);

    if (stream == nullptr)
        return { nullptr, reason };

    return open (format, std::move (stream));
}

Opened ZELAudioFileIntake::open (juce::AudioFormat& format, std::unique_ptr<juce::InputStream> fileBytes)
{
    if (auto* ownFormat = dynamic_cast<ZELIntakeAudioFormat*> (&format))
        return ownFormat->openThroughIntake (std::move (fileBytes));

    return openPlain (format, std::move (fileBytes));
}

Opened ZELAudioFileIntake::openPlain (juce::AudioFormat& plainFormat, std::unique_ptr<juce::InputStream> plainBytes)
{
    const auto name = plainFormat.getFormatName();
    const ContainerRow* row = nullptr;

    for (const auto& each : containers)
        if (name == each.formatName)
            row = &each;

    if (row == nullptr)
        return { nullptr, "no intake reads the format " + name.quoted() };

    if (plainBytes == nullptr)
        return { nullptr, "cannot be read" };

    const auto total = plainBytes->getTotalLength();

    if (total < 0 || total > Limits::maxFileBytes)
        return { nullptr, "larger than " + juce::String (Limits::maxFileBytes) + " bytes" };

    auto plan = row->walk (*plainBytes, total);

    if (plan.refused)
        return { nullptr, plan.note };

    auto view = std::make_unique<IntakeView> (std::move (plainBytes), std::move (plan.header), plan.windowStart, plan.windowLength);
    auto& viewReference = *view;
    std::unique_ptr<juce::AudioFormatReader> inner (plainFormat.createReaderFor (view.release(), true));

    if (inner == nullptr)
        return { nullptr, "not a readable " + name };

    if (inner->numChannels < 1 || inner->numChannels > (unsigned int) Limits::maxChannels)
        return { nullptr, channelsRefusal (inner->numChannels) };

    if (! isUsableRate (inner->sampleRate))
        return { nullptr, rateRefusal (inner->sampleRate) };

    auto reader = std::make_unique<IntakeReader> (std::move (inner), viewReference, row->lengthIsExact, plan.note);
    return { std::move (reader), plan.note };
}

bool ZELAudioFileIntake::readWhole (juce::AudioFormatReader& reader, juce::AudioBuffer<float>& audio, juce::String& note,
                                    juce::int64 maxSamples)
{
    auto* intakeReader = dynamic_cast<IntakeReader*> (&reader);
    const int channels = (int) reader.numChannels;
    note = {};

    if (channels < 1 || channels > Limits::maxChannels)
    {
        note = channelsRefusal (channels);
        return false;
    }

    maxSamples = juce::jlimit ((juce::int64) 0, Limits::maxSamples, maxSamples);
    const auto maxFrames = maxSamples / channels;

    if (intakeReader != nullptr && intakeReader->isLengthExact())
    {
        // Known from the bytes, and checked against the intake's limit when the file was opened.
        if (reader.lengthInSamples > maxFrames)
        {
            note = "holds more than " + juce::String (maxSamples) + " samples";
            return false;
        }

        const auto frames = (int) juce::jmax ((juce::int64) 0, reader.lengthInSamples);
        audio.setSize (channels, frames);

        if (frames > 0)
            reader.read (&audio, 0, frames, 0, true, true);

        note = intakeReader->getNote();
        return true;
    }

    // A length that may be a lie: read in blocks straight into the audio, for as long as the
    // reader's length, which it shortens once it knows where the file's bytes end, and the limit
    // go. Its room starts at what the file's bytes can plausibly hold (32 samples a byte: Vorbis
    // and MP3 at 32 kbit/s, at most 64 MB of samples) and doubles, never past the length, as
    // frames arrive: a file that tells the truth mostly gets one allocation of its length, one
    // that lies no more room than its bytes.
    const auto length = [&reader, maxFrames] { return juce::jmin (reader.lengthInSamples, maxFrames); };
    const auto plausibleSamples = juce::jlimit ((juce::int64) 1 << 21, (juce::int64) 1 << 24,
                                                32 * (intakeReader != nullptr ? intakeReader->getFileBytes() : 0));
    const auto firstRoom = juce::jmax ((juce::int64) ZELAudioFileIntake::readBlockFrames, plausibleSamples / channels);
    juce::AudioBuffer<float> read (channels, (int) juce::jlimit ((juce::int64) 0, firstRoom, length()));
    juce::int64 frames = 0;

    while (frames < length())
    {
        if (frames == read.getNumSamples())
            read.setSize (channels, (int) juce::jmin (length(), juce::jmax (firstRoom, 2 * frames)), true, false, false);

        const auto count = (int) juce::jmin ((juce::int64) ZELAudioFileIntake::readBlockFrames,
                                             juce::jmin (length(), (juce::int64) read.getNumSamples()) - frames);
        reader.read (&read, (int) frames, count, frames, true, true);
        frames += count;
    }

    // Past the limit: a length beyond it after the read, or a claim beyond it that the bytes
    // have not yet been found to end before.
    if (reader.lengthInSamples > maxFrames || (intakeReader != nullptr && intakeReader->mayHoldMore (maxFrames)))
    {
        note = "holds more than " + juce::String (maxSamples) + " samples";
        return false;
    }

    // The last block may reach past a length shortened while it was read; the room is given
    // back to what was read.
    read.setSize (channels, (int) juce::jmin (frames, reader.lengthInSamples), true, false, false);
    audio = std::move (read);
    note = intakeReader != nullptr ? intakeReader->getNote() : juce::String();
    return true;
}

juce::AudioFormatReader* ZELIntakeAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto handOver = std::make_unique<HandOverStream> (*sourceStream);
    auto& handOverReference = *handOver;
    auto opened = openThroughIntake (std::move (handOver));

    if (opened.reader != nullptr)
    {
        handOverReference.takeOwnership();
        return opened.reader.release();
    }

    if (deleteStreamIfOpeningFails)
        delete sourceStream;

    return nullptr;
}
