/*
 * Unscrambles a wrapped stream as it is read. Position, length and seeking are left to the source,
 * so the offsets of the scrambled bytes and the plain bytes are the same.
 */
#include "samples/ZELCipherStreamInput.h"

void ZELCipherStreamInput::transformBytes (void* data, size_t numBytes) noexcept
{
    auto* bytes = static_cast<juce::uint8*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] ^= kScrambleKey;
}

ZELCipherStreamInput::ZELCipherStreamInput (juce::InputStream* source, bool ownsSource)
    : mOwnsSource (ownsSource), mSource (source)
{
}

ZELCipherStreamInput::~ZELCipherStreamInput()
{
    if (mOwnsSource)
        delete mSource;
}

juce::int64 ZELCipherStreamInput::getTotalLength()
{
    return mSource->getTotalLength();
}

bool ZELCipherStreamInput::isExhausted()
{
    return mSource->isExhausted();
}

int ZELCipherStreamInput::read (void* destBuffer, int maxBytesToRead)
{
    const int numRead = mSource->read (destBuffer, maxBytesToRead);

    // Only the bytes a read delivered are transformed. A read that returns zero or a negative
    // count leaves the buffer as it was.
    if (numRead > 0)
        transformBytes (destBuffer, (size_t) numRead);

    return numRead;
}

juce::int64 ZELCipherStreamInput::getPosition()
{
    return mSource->getPosition();
}

bool ZELCipherStreamInput::setPosition (juce::int64 newPosition)
{
    return mSource->setPosition (newPosition);
}
