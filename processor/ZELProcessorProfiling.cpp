#include "processor/ZELProcessorProfiling.h"

ZELProcessorProfiling::ZELProcessorProfiling()
{
    mLoadMeasurer.reset();
}

ZELProcessorProfiling::~ZELProcessorProfiling()
{
    // A running timer is booked; the counter prints its statistics itself when it goes, if it
    // counted a block since its last print.
    mBlockTimer.reset();
}

float ZELProcessorProfiling::getCurrentUsage() const noexcept
{
    if (! isActive())
        return 0.0f;

    return (float) juce::jlimit (0.0, 1.0, mLoadMeasurer.getLoadAsProportion());
}

void ZELProcessorProfiling::blockStart() noexcept
{
    if (! isActive())
        return;

    mPerformanceCounter.start();
    mCounterRunning = true;

    // A timer left running (profiling was switched during a block) is booked now.
    mBlockTimer.reset();
    mBlockTimer.emplace (mLoadMeasurer);
}

void ZELProcessorProfiling::blockEnd() noexcept
{
    if (! isActive())
        return;

    if (mCounterRunning)
    {
        mPerformanceCounter.stop();
        mCounterRunning = false;
        ++mNumMeasuredBlocks;
    }

    mBlockTimer.reset();
}
