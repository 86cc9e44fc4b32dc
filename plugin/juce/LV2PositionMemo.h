// Included by the build's copy of JUCE's LV2 client.
//
// LV2 hosts write the transport's position (a time:Position object) when the transport changes:
// Ardour and jalv when it starts, stops, jumps or changes tempo, so a steady transport gets one
// object at its start. JUCE 7.0.5's client forgets the position at the start of every block, so
// a processor saw a playing transport for one block and then none at all. The client now keeps
// the last position and moves it on with the transport between objects, as the host's own
// transport moves. Hosts that write an object into every block (JUCE's own host) write the same
// bytes again while the transport stands: such an object, equal to the last one read, is not
// read again.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

/** The last time:Position object the client read while the transport stood, byte for byte. A
    standing transport's position does not move between blocks, so the same object again gives
    what the client holds already. A rolling transport's objects differ in every block (the
    frame moves): they are not kept, which costs nothing to compare.

    Threads: the audio thread (the LV2 run call) only; allocates nothing. */
class LV2PositionMemo
{
public:
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    /** Room for the objects hosts write: JUCE's own host writes nine properties (about 170
        bytes), Ardour eight, jalv seven. A larger object is read every time. */
    static constexpr uint32_t capacity = 256;

    /** Whether the object (its body, of size bytes) is the standing one kept. */
    bool isSameAs (const void* body, uint32_t size) const noexcept
    {
        return mSize != 0 && size == mSize && std::memcmp (body, mBytes, size) == 0;
    }

    /** Keeps the object just read, of a standing transport; one that does not fit is not kept. */
    void remember (const void* body, uint32_t size) noexcept
    {
        mSize = size <= capacity ? size : 0;

        if (mSize != 0)
            std::memcpy (mBytes, body, size);
    }

    void forget() noexcept { mSize = 0; }

    /** Moves a position on by a block of frames at the speed the host gave (0 while the
        transport stands): the frame, the time and the beat. The bar count is left out, as the
        bars are not known to move with the beat alone. */
    static void advance (PositionInfo& position, uint32_t frames, float speed, double sampleRate) noexcept
    {
        if (speed == 0.0f || frames == 0)
            return;

        const double moved = (double) frames * (double) speed;

        if (const auto samples = position.getTimeInSamples())
        {
            const auto now = *samples + (juce::int64) std::llround (moved);
            position.setTimeInSamples (now);
            position.setTimeInSeconds ((double) now / sampleRate);
        }

        if (const auto beat = position.getPpqPosition())
            if (const auto bpm = position.getBpm())
                position.setPpqPosition (*beat + moved / sampleRate * *bpm / 60.0);

        position.setBarCount ({});
    }

private:
    uint32_t mSize = 0;
    alignas (8) unsigned char mBytes[capacity] {};
};
