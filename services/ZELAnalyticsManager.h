#pragma once

#include "core/ZELMessageManager.h"
#include "core/ZELProcessorInterface.h"
#include "core/ZELAnalyticsManagerInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <string_view>

class ZELNewSessionFunnel;

/** Sends analytics events and keeps the working-session funnel.

    Threads: all funnel work (creating it, counting, sending its events) happens on the message
    thread. Activity reported on another thread, the audio thread's seconds of output above
    all, only adds to lock-free counters that a message-thread timer hands to the funnel; the
    audio thread never allocates, locks or sends anything here. */
class ZELAnalyticsManager : public ZELAnalyticsManagerInterface,
                            public ZELProcessorAccess,
                            public ZELMessageListener,
                            public juce::AudioProcessorParameter::Listener,
                            private juce::Timer
{
public:
    explicit ZELAnalyticsManager (ZELProcessorInterface* processorInterface);
    ~ZELAnalyticsManager() override;

    void sendEvent (std::string_view eventName, ZELJsonWrap payload) override;
    bool postsEvents() const override;
    nlohmann::json& getCache() override { return mCache; }
    void completeSessionFunnel (ZELFunnelCompletion completion) override;
    void pushSessionEvent (ZELEventType event) override;
    void pushClickEvent (std::string_view name, ZELJsonWrap payload) override;
    void pushActiveAudioGenerated (float seconds) override;
    void pushEditEvent (ZELCreationEditType edit) override;

    void messageReceived (const ZELMessage* message) override;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    /** Starts handing activity reported on other threads to the funnel (the processor calls it
        when it first prepares to play, before any audio can be reported). */
    void startActivityPolling();

    /** Hands the activity reported on other threads to the funnel: from the timer, and first
        thing in a state save or restore. Message thread. */
    void processPendingActivity() override;

    /** The running funnel, if any. */
    std::shared_ptr<ZELNewSessionFunnel> getSessionFunnel() const { return mSessionFunnel; }

    static constexpr int activityPollIntervalMs = 250;

protected:
    // ZELMessageListener keeps its own copy of the interface; this is the one to use.
    using ZELProcessorAccess::mProcessorInterface;

private:
    void timerCallback() override { processPendingActivity(); }

    /** The running funnel; creates and starts it on the first activity of a new session. */
    std::shared_ptr<ZELNewSessionFunnel> _getSessionFunnel();

    static constexpr int numCountedKinds = 8;
    using PendingCounts = std::array<std::atomic<int>, numCountedKinds>;

    /** A session event or an edit: counted into the funnel on the message thread, else added
        to its pending counter (or, out of range, to the other activity) for the timer. */
    void pushCountedActivity (int kind, PendingCounts& pending, void (ZELAnalyticsManager::*apply) (int kind, int count));
    void applySessionEvent (ZELEventType event, int count);
    void applyEditEvent (ZELCreationEditType edit, int count);
    void applyAudio (float seconds);

    static bool isMessageThread();

    std::shared_ptr<ZELNewSessionFunnel> mSessionFunnel;
    nlohmann::json mCache;

    // Activity reported off the message thread.
    std::atomic<juce::int64> mPendingAudioNanoseconds { 0 };
    PendingCounts mPendingSessionEvents {};
    PendingCounts mPendingEdits {};
    std::atomic<int> mPendingOtherActivity { 0 };

    JUCE_DECLARE_NON_COPYABLE (ZELAnalyticsManager)
};
