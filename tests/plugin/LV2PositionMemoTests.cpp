// Between a host's time:Position objects the LV2 client moves the last position on with the
// transport: by the block's frames at the host's speed, the time and the beat with it; a
// standing transport stays where it is, and what the host did not give stays ungiven.
#include "plugin/juce/LV2PositionMemo.h"

#include <gtest/gtest.h>

namespace LV2PositionMemoTests
{
using PositionInfo = juce::AudioPlayHead::PositionInfo;

struct AdvanceCase
{
    const char* name;
    float speed;
    uint32_t frames;
    juce::int64 expectedSamples;
    double expectedPpq;
};

class LV2PositionAdvance : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P (LV2PositionAdvance, MovesFrameTimeAndBeatWithTheTransport)
{
    const auto& c = GetParam();
    constexpr double rate = 48000.0;

    PositionInfo position;
    position.setIsPlaying (c.speed != 0.0f);
    position.setBpm (120.0);
    position.setTimeInSamples (12000);
    position.setTimeInSeconds (12000.0 / rate);
    position.setPpqPosition (0.5);
    position.setBarCount (3);

    LV2PositionMemo::advance (position, c.frames, c.speed, rate);

    EXPECT_EQ (*position.getTimeInSamples(), c.expectedSamples);
    EXPECT_DOUBLE_EQ (*position.getTimeInSeconds(), (double) c.expectedSamples / rate);
    EXPECT_DOUBLE_EQ (*position.getPpqPosition(), c.expectedPpq);
    EXPECT_DOUBLE_EQ (*position.getBpm(), 120.0);
    EXPECT_EQ (position.getIsPlaying(), c.speed != 0.0f);

    // Bars are not known to move with the beat alone: once the position moved, it has none.
    EXPECT_EQ (position.getBarCount().hasValue(), c.speed == 0.0f || c.frames == 0);
}

// At 120 BPM a beat is 24,000 frames at 48 kHz.
INSTANTIATE_TEST_SUITE_P (Transports, LV2PositionAdvance, ::testing::Values (
    AdvanceCase { "Playing", 1.0f, 512, 12512, 0.5 + 512.0 / 24000.0 },
    AdvanceCase { "HalfSpeed", 0.5f, 512, 12256, 0.5 + 256.0 / 24000.0 },
    AdvanceCase { "Backwards", -1.0f, 2000, 10000, 0.5 - 2000.0 / 24000.0 },
    AdvanceCase { "Standing", 0.0f, 512, 12000, 0.5 },
    AdvanceCase { "NoBlockYet", 1.0f, 0, 12000, 0.5 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (LV2PositionAdvance, WhatTheHostDidNotGiveStaysUngiven)
{
    // Ardour and jalv give a frame but no beat (time:beat); a position may come without a frame.
    PositionInfo withoutBeat;
    withoutBeat.setBpm (90.0);
    withoutBeat.setTimeInSamples (0);
    LV2PositionMemo::advance (withoutBeat, 256, 1.0f, 44100.0);
    EXPECT_EQ (*withoutBeat.getTimeInSamples(), 256);
    EXPECT_FALSE (withoutBeat.getPpqPosition().hasValue());

    PositionInfo withoutFrame;
    withoutFrame.setBpm (90.0);
    withoutFrame.setPpqPosition (4.0);
    LV2PositionMemo::advance (withoutFrame, 44100, 1.0f, 44100.0);
    EXPECT_FALSE (withoutFrame.getTimeInSamples().hasValue());
    EXPECT_FALSE (withoutFrame.getTimeInSeconds().hasValue());
    EXPECT_DOUBLE_EQ (*withoutFrame.getPpqPosition(), 5.5);
}
} // namespace LV2PositionMemoTests
