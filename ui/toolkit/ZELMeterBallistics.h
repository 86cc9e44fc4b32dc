#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZELProcessorNodeBase;

/** Turns the block peaks a node publishes into what a level meter shows, for two channel groups
    (left, right): a level in dB that falls at most 90 dB/s, a slower one that falls at most
    45 dB/s, and a clip light that is full while the peak reaches the threshold and fades out
    over one second. Every change is scaled by the global frame interval, so the meter looks the
    same at every frame rate. The owner calls updateLevels() once per frame, repaints when
    mChanged is set (and clears it), and draws from the public values.

    Threads: updateLevels() on the message thread; the audio thread writes the peaks, which are
    read without a lock (a value one block old moves the meter for one frame). */
class ZELMeterBallistics : public ZELProcessorAccess
{
public:
    ZELMeterBallistics (ZELProcessorInterface* processorInterface, juce::Component* owner);

    /** Binds the groups to the node: group 1 reads key1, group 2 key2. A null node unbinds. */
    void setNodeCache (ZELProcessorNodeBase* node, const juce::String& key1, const juce::String& key2);

    /** One frame of ballistics; nothing while unbound. Allocates nothing. */
    void updateLevels();

    juce::Component* getOwner() const noexcept { return mOwner; }

    float mFloor = -60.0f;           // dB; also the level of silence
    float mCeiling = 0.0f;           // dB; both levels jump here on a clip
    float mClipThreshold = 1.0f;     // linear peak at or above which a block clips
    float mFastLevel[2] { -60.0f, -60.0f };
    float mSlowLevel[2] { -60.0f, -60.0f };
    float mSmoothedPeak[2] { 0.0f, 0.0f };
    float mClipAlpha[2] { 0.0f, 0.0f };
    float mClipAge[2] { 1.0f, 1.0f };   // seconds since the last clip; 1 or more: the light is out
    bool mChanged = true;

private:
    float readPeak (int group) const noexcept;
    void updateGroup (int group, float dt) noexcept;

    juce::StringArray mGroupKeys[2];
    ZELProcessorNodeBase* mNode = nullptr;
    juce::Component* mOwner;
};
