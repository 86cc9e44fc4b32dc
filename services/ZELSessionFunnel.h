#pragma once

#include "core/ZELProcessorInterface.h"
#include "core/ZELAnalyticsManagerInterface.h"
#include "core/ZELAnalyticsTypes.h"
#include "core/ZELJsonWrap.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>

/** What any funnel has: when it started, its id, and how it began and ended. */
class ZELFunnelBase : public ZELProcessorAccess
{
public:
    explicit ZELFunnelBase (ZELProcessorInterface* processorInterface);
    virtual ~ZELFunnelBase();

    virtual void _funnelStarted() = 0;
    virtual void _funnelCompleted() = 0;

    juce::int64 mStartTime = 0;
    const juce::String mFunnelId;
    ZELFunnelEntryPoint mEntryPoint = ZELFunnelEntryPoints::Uninitialized;
    ZELFunnelCompletion mCompletion = ZELFunnelCompletions::Uninitialized;

    JUCE_DECLARE_NON_COPYABLE (ZELFunnelBase)
};

/** One working session of an instance, from its first activity until the user stops working
    with it or closes it, reported as the events "v3_session_start" and "v3_session_end".

    Message thread only: the analytics manager hands it activity reported on other threads
    (the audio thread among them) from its own timer, so its fields are plain. */
class ZELNewSessionFunnel : public ZELFunnelBase,
                            public std::enable_shared_from_this<ZELNewSessionFunnel>,
                            private juce::Timer
{
public:
    explicit ZELNewSessionFunnel (ZELProcessorInterface* processorInterface);
    ~ZELNewSessionFunnel() override;

    void _funnelStarted() override;
    void _funnelCompleted() override;

    /** One tick: books editor time and ends the session when it has been idle too long. */
    void timerCallback() override;

    ZELJsonWrap _getPayload();

    /** The payload of an event to the given analytics: an empty object where they post nothing. */
    ZELJsonWrap payloadFor (const ZELAnalyticsManagerInterface& analytics);

    static ZELJsonWrap make_payload (std::initializer_list<std::pair<std::string, nlohmann::json>> pairs);

    /** Milliseconds since 1970; replaceable so that tests can move time on. */
    std::function<juce::int64()> mClock;

    int mSearchesTriggered = 0;
    int mPresetsSaved = 0;
    int mPresetsLoaded = 0;
    int mParameterEdits = 0;
    int mMacroEdits = 0;
    int mModulationsCreated = 0;
    int mDepthModulationsCreated = 0;
    int mTimerIntervalMs = 1000;
    int mIdleLimitEditorOpenMs = 300000;
    int mIdleLimitEditorClosedMs = 120000;
    juce::int64 mLastActivityTime = 0;
    float mAudioEditorOpen = 0.0f;
    float mAudioEditorClosed = 0.0f;
    float mAudioPreviewing = 0.0f;
    float mEditorOpenDuration = 0.0f;
    float mEditorClosedDuration = 0.0f;
    juce::int64 mLastTickTime = 0;

    juce::int64 now() const;
    bool isEditorOpen() const;
};
