/*
 * Steps a two-group level meter once per frame. Each group's peak is the largest meter value under
 * its keys. It is averaged with the previous smoothed peak, turned into dB at no less than the
 * floor, and followed by two levels that move halfway per frame but fall no faster than their
 * rate. A peak at the threshold relights the clip light and snaps both levels to the ceiling.
 */
#include "ui/toolkit/ZELMeterBallistics.h"

#include "graph/ZELProcessorNodeBase.h"
#include "core/ZELGlobalInfo.h"

#include <cmath>

namespace
{
constexpr float fastFallDbPerSecond = 90.0f;
constexpr float slowFallDbPerSecond = 45.0f;

// The clip age adds up the frame interval in single precision; one second counts as reached
// within this tolerance, so the light goes out on the frame the fade ends (15 frames at 15 per
// second) instead of staying at one step above zero.
constexpr float clipAgeTolerance = 1.0e-4f;

float fallTowards (float current, float target, float maximumFall, float floor, float ceiling) noexcept
{
    // Rises are never capped. From -10 dB toward -60 at 60 frames a second, halfway would be -35,
    // but a 90 dB/s cap allows only 1.5 dB, giving -11.5.
    auto next = (target + current) * 0.5f;

    if (next < current)
        next = std::max (current - maximumFall, next);

    return juce::jlimit (floor, ceiling, next);
}
} // namespace

ZELMeterBallistics::ZELMeterBallistics (ZELProcessorInterface* processorInterface, juce::Component* owner)
    : ZELProcessorAccess (processorInterface),
      mOwner (owner)
{
}

void ZELMeterBallistics::setNodeCache (ZELProcessorNodeBase* node, const juce::String& key1, const juce::String& key2)
{
    mNode = node;
    mGroupKeys[0] = juce::StringArray (key1);
    mGroupKeys[1] = juce::StringArray (key2);
}

void ZELMeterBallistics::updateLevels()
{
    if (mNode == nullptr)
        return;

    // The global frame interval is in milliseconds; dt is in seconds.
    const auto dt = (float) (mProcessorInterface->getGlobalInfo()->getFrameRateIntervalMilliseconds() / 1000.0);

    updateGroup (0, dt);
    updateGroup (1, dt);
}

float ZELMeterBallistics::readPeak (int group) const noexcept
{
    auto peak = 0.0f;

    for (const auto& key : mGroupKeys[group])
        peak = std::max (peak, mNode->getMeterValue (key));

    return peak;
}

void ZELMeterBallistics::updateGroup (int group, float dt) noexcept
{
    const auto peak = readPeak (group);

    if (peak >= mClipThreshold)
    {
        mClipAlpha[group] = 1.0f;
        // The age starts at one frame, so the first frame below the threshold already shows 1 -
        // dt.
        mClipAge[group] = dt;
        mFastLevel[group] = mCeiling;
        mSlowLevel[group] = mCeiling;
        mChanged = true;
        return;
    }

    // Alpha is taken from the age before dt is added. At 15 frames a second, the frames after a
    // clip show 14/15 down to 1/15, and then the branch below turns the light off.
    if (mClipAge[group] < 1.0f - clipAgeTolerance)
    {
        mClipAlpha[group] = juce::jlimit (0.0f, 1.0f, 1.0f - mClipAge[group]);
        mClipAge[group] += dt;
        mChanged = true;
    }
    else if (mClipAlpha[group] > 0.0f)
    {
        mClipAlpha[group] = 0.0f;
        // Pinning the age at 1, with alpha at 0, keeps this branch from setting mChanged again.
        mClipAge[group] = 1.0f;
        mChanged = true;
    }

    mSmoothedPeak[group] = (peak + mSmoothedPeak[group]) * 0.5f;

    // A smoothed peak of 0.5 gives about -6 dB. Zero, which log10 can't take, goes straight to the
    // floor.
    const auto levelDb = mSmoothedPeak[group] > 0.0f ? std::max (mFloor, 20.0f * std::log10 (mSmoothedPeak[group]))
                                                     : mFloor;

    const auto fast = fallTowards (mFastLevel[group], levelDb, fastFallDbPerSecond * dt, mFloor, mCeiling);
    const auto slow = fallTowards (mSlowLevel[group], levelDb, slowFallDbPerSecond * dt, mFloor, mCeiling);

    if (fast != mFastLevel[group] || slow != mSlowLevel[group])
    {
        mFastLevel[group] = fast;
        mSlowLevel[group] = slow;
        mChanged = true;
    }
}
