#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An input stream that unscrambles every byte read from its source. It keeps no position or
    buffer of its own: positions and lengths are the source's, and a scrambled file has exactly as
    many bytes as the plain stream it carries. Since readers read chunks of any size at any
    position, a byte's transform depends on nothing but the byte itself. */
class ZELCipherStreamInput : public juce::InputStream
{
public:
    /** The scrambling rule: each byte is XORed with this key. The rule is its own inverse, so the
        same transform scrambles and unscrambles. */
    static constexpr juce::uint8 kScrambleKey = 0xA7;

    /** Applies the byte transform in place. */
    static void transformBytes (void* data, size_t numBytes) noexcept;

    ZELCipherStreamInput (juce::InputStream* source, bool ownsSource);
    ~ZELCipherStreamInput() override;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    bool mOwnsSource;
    juce::InputStream* mSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELCipherStreamInput)
};
