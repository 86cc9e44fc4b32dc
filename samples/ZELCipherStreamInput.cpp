#include "samples/ZELCipherStreamInput.h"

void ZELCipherStreamInput::transformBytes (void* data, size_t numBytes) noexcept
{
    auto* bytes = static_cast<juce::uint8*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] ^= kScrambleKey;
}

juce::AudioFormatReader* ZELCipherStreamInput::createUnscrambledReader (juce::AudioFormat& plainFormat,
                                                                      juce::InputStream* source,
                                                                      bool deleteSourceIfOpeningFails)
{
    if (source == nullptr)
        return nullptr;

    auto* wrapper = new ZELCipherStreamInput (source, deleteSourceIfOpeningFails);
    auto* reader = plainFormat.createReaderFor (wrapper, deleteSourceIfOpeningFails);

    if (reader != nullptr)
    {
        // The reader owns the wrapper now, so the wrapper must own the source in every case.
        wrapper->mOwnsSource = true;
        return reader;
    }

    // With the flag set the plain format has deleted the wrapper (and the source with it);
    // without it nobody would, and the caller keeps the source.
    if (! deleteSourceIfOpeningFails)
        delete wrapper;

    return nullptr;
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
