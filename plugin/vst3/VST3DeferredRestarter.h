// The VST3 edit controller's restart requests to the host, as the build's copy of JUCE's VST3
// wrapper makes them: juce-patches/18-vst3-host-calls-after-state-calls.patch includes this
// header after JUCE's VST3 headers and gives the controller this class in place of JUCE's
// ComponentRestarter (juce_VST3Common.h), whose listener interface it keeps.
//
// JUCE calls the host's restartComponent at once when a restart is asked for on the message
// thread, and its setComponentState calls it directly. A host may make its state calls while it
// holds a lock its restartComponent takes too: Ardour 7.3 loads a preset (setState, then
// setComponentState) holding its plug-in's process lock, and its restartComponent
// (kParamValuesChanged, kLatencyChanged) waits on that lock: the GUI thread waited for ever.
// Restarts asked for while the host is inside such a call are told after it returns, from the
// message thread.
//
// Threads: restart from any thread (the audio thread reports latency changes); the host calls
// (ScopedHostCall) on whichever thread the host makes them; the restart reaches the host on the
// message thread.

#pragma once

namespace juce
{

class DeferredComponentRestarter : private AsyncUpdater
{
public:
    explicit DeferredComponentRestarter (ComponentRestarter::Listener& listenerIn) : listener (listenerIn) {}

    ~DeferredComponentRestarter() noexcept override
    {
        cancelPendingUpdate();
    }

    void restart (int32 newFlags)
    {
        if (newFlags == 0)
            return;

        flags.fetch_or (newFlags);

        if (hostCalls.load() == 0 && MessageManager::getInstance()->isThisTheMessageThread())
            handleAsyncUpdate();
        else
            triggerAsyncUpdate();
    }

    /** A restart the host that is calling now needs (the values its setComponentState changed).
        It goes to the host only when the host's thread is the message thread, i.e. the editor is
        attached to the host's run loop; otherwise the message thread is the plug-in's own, a call
        from it reaches the host on a thread the host does not expect, and the host re-reads the
        values after its own state call anyway (Ardour's load_state and JUCE's hosting do). */
    void restartForTheCallingHost (int32 newFlags)
    {
        if (MessageManager::getInstance()->isThisTheMessageThread())
            restart (newFlags);
    }

    /** Marks a host call during which the host must not be called back, for as long as it lives. */
    class ScopedHostCall
    {
    public:
        explicit ScopedHostCall (DeferredComponentRestarter* restarterIn) : restarter (restarterIn)
        {
            if (restarter != nullptr)
                ++restarter->hostCalls;
        }

        ~ScopedHostCall()
        {
            // What was asked for meanwhile goes out once the call has returned.
            if (restarter != nullptr && --restarter->hostCalls == 0 && restarter->flags.load() != 0)
                restarter->triggerAsyncUpdate();
        }

    private:
        DeferredComponentRestarter* restarter;

        JUCE_DECLARE_NON_COPYABLE (ScopedHostCall)
    };

private:
    void handleAsyncUpdate() override
    {
        // Inside a host call on another thread: the call's end asks again.
        if (hostCalls.load() != 0)
            return;

        if (const auto pending = flags.exchange (0); pending != 0)
            listener.restartComponentOnMessageThread (pending);
    }

    ComponentRestarter::Listener& listener;
    std::atomic<int32> flags { 0 };
    std::atomic<int> hostCalls { 0 };
};

} // namespace juce
