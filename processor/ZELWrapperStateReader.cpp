#include "processor/ZELWrapperStateReader.h"

#include "core/ZELLogger.h"
#include "core/ZELProcessorInterface.h"
#include "core/ZELProductFolder.h"
#include "core/ZELFolderManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>

namespace
{
const char privateDataMarker[] = "JUCEPrivateData";
constexpr size_t markerSize = sizeof (privateDataMarker) - 1;
constexpr size_t sizeFieldSize = sizeof (juce::uint64);

// The characters of MemoryBlock::toBase64Encoding, in the order of their six-bit values.
const char textAlphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

/** A cursor over bytes that never moves past their end. */
class ByteCursor
{
public:
    ByteCursor (const void* data, size_t size) : mBytes (static_cast<const juce::uint8*> (data)),
                                                 mLeft (size) {}

    size_t left() const { return mLeft; }

    bool skip (size_t count)
    {
        if (count > mLeft)
            return false;

        mBytes += count;
        mLeft -= count;
        return true;
    }

    bool readByte (juce::uint8& value)
    {
        if (mLeft == 0)
            return false;

        value = *mBytes;
        return skip (1);
    }

    /** A non-empty text ended by a zero byte, as InputStream::readString reads it. */
    bool skipName()
    {
        if (mLeft == 0)
            return false;

        const auto* end = static_cast<const juce::uint8*> (std::memchr (mBytes, 0, mLeft));
        return end != nullptr && end != mBytes && skip ((size_t) (end - mBytes) + 1);
    }

    /** OutputStream::writeCompressedInt's form: a byte giving the sign (top bit) and the number
        of value bytes (at most four), then those bytes little-endian. Only counts are read, so
        a negative one is refused too. */
    bool readCount (size_t& count)
    {
        juce::uint8 sizeByte = 0;

        if (! readByte (sizeByte))
            return false;

        const auto numBytes = (size_t) (sizeByte & 0x7f);

        if ((sizeByte & 0x80) != 0 || numBytes > 4 || numBytes > mLeft)
            return false;

        juce::uint32 value = 0;

        for (size_t i = 0; i < numBytes; ++i)
            value |= (juce::uint32) mBytes[i] << (8 * i);

        count = value;
        return skip (numBytes) && value <= (juce::uint32) std::numeric_limits<int>::max();
    }

private:
    const juce::uint8* mBytes;
    size_t mLeft;
};

/** One property value as var::writeToStream writes it: its byte count, a type marker, then the
    value. Fixed-size values must fill the count exactly, or JUCE's reader would lose its place. */
bool skipValue (ByteCursor& cursor)
{
    size_t numBytes = 0;

    if (! cursor.readCount (numBytes) || numBytes > cursor.left())
        return false;

    if (numBytes == 0)
        return true;

    juce::uint8 marker = 0;
    cursor.readByte (marker);
    const auto contentSize = numBytes - 1;

    switch (marker)
    {
        case 1: // int
            return contentSize == 4 && cursor.skip (4);
        case 2: // true
        case 3: // false
        case 9: // undefined
            return contentSize == 0;
        case 4: // double
        case 6: // int64
            return contentSize == 8 && cursor.skip (8);
        case 5: // text
        case 8: // binary
            return cursor.skip (contentSize);
        default: // arrays (nothing we write holds one) and unknown kinds
            return false;
    }
}

bool skipTree (ByteCursor& cursor, int depth)
{
    if (depth > ZELWrapperStateReader::Limits::maxTreeDepth || ! cursor.skipName())
        return false;

    size_t numProperties = 0;

    if (! cursor.readCount (numProperties) || numProperties > cursor.left())
        return false;

    for (size_t i = 0; i < numProperties; ++i)
        if (! cursor.skipName() || ! skipValue (cursor))
            return false;

    size_t numChildren = 0;

    // JUCE reserves room for every child the count names before it reads one.
    if (! cursor.readCount (numChildren) || numChildren > cursor.left())
        return false;

    for (size_t i = 0; i < numChildren; ++i)
        if (! skipTree (cursor, depth + 1))
            return false;

    return true;
}

int valueOfTextCharacter (char c)
{
    const auto* found = c != 0 ? std::strchr (textAlphabet, c) : nullptr;
    return found != nullptr ? (int) (found - textAlphabet) : -1;
}
} // namespace

bool ZELWrapperStateReader::splitComponentState (const void* data, size_t size, ComponentState& parts, juce::String& reason)
{
    parts = {};

    if (size > Limits::maxStateBytes)
    {
        reason = "the state holds " + juce::String ((juce::uint64) size) + " bytes, more than a state can";
        return false;
    }

    const auto* bytes = static_cast<const char*> (data);
    parts.chunkSize = bytes != nullptr ? size : 0;

    if (parts.chunkSize < markerSize + sizeFieldSize
        || std::memcmp (bytes + size - markerSize, privateDataMarker, markerSize) != 0)
        return true;

    const auto privateSize = (juce::uint64) juce::ByteOrder::littleEndianInt64 (bytes + size - markerSize - sizeFieldSize);
    const auto room = size - markerSize - sizeFieldSize;

    // The private data and the eight zero bytes in front of it must fit in what precedes the
    // size field; a size read from a damaged state is only a number.
    if (room < sizeFieldSize || privateSize > (juce::uint64) (room - sizeFieldSize))
    {
        reason = "its wrapper data claims " + juce::String (privateSize) + " bytes where " + juce::String ((juce::uint64) room)
                 + " are present";
        return false;
    }

    const auto privateStart = room - (size_t) privateSize;
    const juce::uint64 zero = 0;

    if (std::memcmp (bytes + privateStart - sizeFieldSize, &zero, sizeFieldSize) != 0)
    {
        reason = "its wrapper data does not start where its size says";
        return false;
    }

    if (privateSize > 0 && ! isReadableBinaryTree (bytes + privateStart, (size_t) privateSize, reason))
    {
        reason = "its wrapper data is not readable (" + reason + ")";
        return false;
    }

    parts.chunkSize = privateStart - sizeFieldSize;
    parts.privateData = bytes + privateStart;
    parts.privateDataSize = (size_t) privateSize;
    return true;
}

bool ZELWrapperStateReader::isReadableBinaryTree (const void* data, size_t size, juce::String& reason)
{
    ByteCursor cursor (data, data != nullptr ? size : 0);

    if (skipTree (cursor, 0))
        return true;

    reason = "a count, length or value of the tree does not fit its " + juce::String ((juce::uint64) size) + " bytes";
    return false;
}

bool ZELWrapperStateReader::decodeText (const char* text, size_t maxLength, juce::MemoryBlock& bytes, juce::String& reason)
{
    bytes.reset();

    if (text == nullptr)
    {
        reason = "there is no text";
        return false;
    }

    const auto length = strnlen (text, maxLength);

    if (length > Limits::maxStateTextLength)
    {
        reason = "its text holds " + juce::String ((juce::uint64) length) + " characters, more than a state can";
        return false;
    }

    const auto* dot = static_cast<const char*> (std::memchr (text, '.', length));
    const auto digits = dot != nullptr ? (size_t) (dot - text) : 0;
    size_t count = 0;

    // Only plain decimal digits: a sign, a blank or a letter in the count is damage, and JUCE
    // would read "-1" as a request for the largest block there is.
    for (size_t i = 0; i < digits; ++i)
    {
        if (text[i] < '0' || text[i] > '9' || count > Limits::maxStateBytes)
        {
            count = Limits::maxStateBytes + 1;
            break;
        }

        count = count * 10 + (size_t) (text[i] - '0');
    }

    if (dot == nullptr || digits == 0 || count > Limits::maxStateBytes)
    {
        reason = "its text does not start with a byte count a state can have";
        return false;
    }

    const auto characters = length - digits - 1;

    if (characters != (count * 8 + 5) / 6)
    {
        reason = "its text holds " + juce::String ((juce::uint64) characters) + " characters where a count of "
                 + juce::String ((juce::uint64) count) + " bytes needs " + juce::String ((juce::uint64) ((count * 8 + 5) / 6));
        return false;
    }

    bytes.setSize (count, true);

    for (size_t i = 0; i < characters; ++i)
    {
        const auto value = valueOfTextCharacter (dot[1 + i]);

        if (value < 0)
        {
            bytes.reset();
            reason = "its text holds a character that is not part of a state's text";
            return false;
        }

        bytes.setBitRange (i * 6, 6, value);
    }

    return true;
}

void ZELWrapperStateReader::logRefusal (ZELProcessorInterface& processor, const juce::String& reason)
{
    processor.getLogStream() << ZELLog::warn << "The saved plug-in state was not restored: " << reason
                             << ". The instance keeps its present state." << ZELLog::flush;
}

void ZELWrapperStateReader::logRefusal (juce::AudioProcessor* processor, const juce::String& reason)
{
    if (auto* ours = dynamic_cast<ZELProcessorInterface*> (processor))
        logRefusal (*ours, reason);
    else
        logLine (nullptr, ZELLogLevel::WARN, "The saved plug-in state was not restored: " + reason + ".");
}

void ZELWrapperStateReader::logLine (juce::AudioProcessor* processor, ZELLogLevel level, const juce::String& text)
{
    if (auto* ours = dynamic_cast<ZELProcessorInterface*> (processor))
    {
        const auto withLevel = level == ZELLogLevel::ERROR ? ZELLog::error : (level == ZELLogLevel::WARN ? ZELLog::warn : ZELLog::info);
        ours->getLogStream() << withLevel << text << ZELLog::flush;
    }
    else
    {
        // A call refused before any instance exists (an LV2 instantiation) finds the product
        // folder as an instance would.
        ZELProductFolder::install (&ZELFolderManager::getAppFolder, &ZELFolderManager::verifyReadWriteAccess, &ZELFolderManager::getAppFolderPath);
        ZELLogger::writeToLogStatic (text, level);
    }
}

void ZELWrapperStateReader::logRefusedCall (juce::AudioProcessor* processor, const char* callName, const juce::String& reason)
{
    logLine (processor, ZELLogLevel::WARN, juce::String ("The host's call ") + callName + " was refused: " + reason);
}

void ZELWrapperStateReader::logSaveFailure (juce::AudioProcessor* processor, const juce::String& reason)
{
    logLine (processor, ZELLogLevel::WARN, "The plug-in state was not saved: " + reason + ".");
}

void ZELWrapperStateReader::logCurrentException (juce::AudioProcessor* processor, const char* callbackName) noexcept
{
    try
    {
        throw;
    }
    catch (const std::exception& e)
    {
        logStoppedException (processor, callbackName, e.what());
    }
    catch (...)
    {
        logStoppedException (processor, callbackName, "an exception of unknown type");
    }
}

void ZELWrapperStateReader::logStoppedException (juce::AudioProcessor* processor, const char* callbackName, const char* what) noexcept
{
    try
    {
        logLine (processor, ZELLogLevel::ERROR, juce::String ("The host's call ") + callbackName + " was refused: it ended in " + what);
    }
    catch (...)
    {
        // Out of memory even for the log line: the refusal itself still reaches the host.
    }
}
