#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

#include <functional>

/** One message on the bus: an id compared exactly and up to four arguments (void when unused). */
struct ZELMessage
{
    juce::String id;
    juce::var value1;
    juce::var value2;
    juce::var value3;
    juce::var value4;
};

class ZELMessageListener;

class ZELMessageManagerInterface
{
public:
    virtual ~ZELMessageManagerInterface() = default;

    virtual void postMessage (juce::String id,
                              juce::var value1 = {}, juce::var value2 = {},
                              juce::var value3 = {}, juce::var value4 = {}) = 0;

    virtual void postMessageIgnoringListener (ZELMessageListener* ignored, juce::String id,
                                              juce::var value1 = {}, juce::var value2 = {},
                                              juce::var value3 = {}, juce::var value4 = {}) = 0;

    virtual void addMessageListener (juce::String id, ZELMessageListener* listener) = 0;
    virtual void removeMessageListener (juce::String id, ZELMessageListener* listener) = 0;
};

/** A subscriber to message ids. Messages arrive on the message thread only; the listener
    unsubscribes itself when destroyed, and the bus never calls a destroyed listener. */
class ZELMessageListener
{
public:
    explicit ZELMessageListener (ZELProcessorInterface* processorInterface);
    virtual ~ZELMessageListener();

    /** Subscribes to id on the instance's bus (once, however often it is asked). */
    void listenToMessage (const juce::String& id);

    /** Whether this listener has subscribed to id. */
    bool isListeningTo (const juce::String& id) const { return mMessageIds.contains (id); }

    /** Called on the message thread; the pointer is valid only during the call. */
    virtual void messageReceived (const ZELMessage* message);

protected:
    std::function<void (const ZELMessage*)> mCallback;

private:
    juce::StringArray mMessageIds;
    ZELProcessorInterface* mProcessorInterface;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZELMessageListener)
    JUCE_DECLARE_NON_COPYABLE (ZELMessageListener)
};

/** The instance's message bus: posts from any thread, delivers on the message thread in
    subscription order, holds listeners weakly. */
class ZELMessageManager : public ZELMessageManagerInterface,
                          public ZELProcessorAccess
{
public:
    explicit ZELMessageManager (ZELProcessorInterface* processorInterface);
    ~ZELMessageManager() override;

    void postMessage (juce::String id, juce::var value1 = {}, juce::var value2 = {},
                      juce::var value3 = {}, juce::var value4 = {}) override;

    void postMessageIgnoringListener (ZELMessageListener* ignored, juce::String id,
                                      juce::var value1 = {}, juce::var value2 = {},
                                      juce::var value3 = {}, juce::var value4 = {}) override;

    void addMessageListener (juce::String id, ZELMessageListener* listener) override;
    void removeMessageListener (juce::String id, ZELMessageListener* listener) override;

    /** The live subscriptions (listener and id pairs), to check that what closed left nothing
        subscribed. Any thread. */
    int getNumSubscriptions();

private:
    using ListenerArray = juce::Array<juce::WeakReference<ZELMessageListener>>;

    void deliver (const ZELMessage& message, const juce::WeakReference<ZELMessageListener>& ignored);

    juce::CriticalSection mLock;
    juce::HashMap<juce::String, ListenerArray> mListeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ZELMessageManager)
    JUCE_DECLARE_NON_COPYABLE (ZELMessageManager)
};
