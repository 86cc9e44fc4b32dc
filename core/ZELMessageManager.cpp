#include "core/ZELMessageManager.h"

#include <juce_events/juce_events.h>

//==============================================================================
ZELMessageListener::ZELMessageListener (ZELProcessorInterface* processorInterface)
    : mProcessorInterface (processorInterface)
{
}

ZELMessageListener::~ZELMessageListener()
{
    // The bus may already be gone when late components are destroyed; then there is nothing to
    // unsubscribe from, and the cleared anchor below makes every stale reference read null.
    if (mProcessorInterface != nullptr)
        if (auto* bus = mProcessorInterface->getMessageManagerInterface())
            for (const auto& id : mMessageIds)
                bus->removeMessageListener (id, this);

    masterReference.clear();
}

void ZELMessageListener::listenToMessage (const juce::String& id)
{
    if (auto* bus = mProcessorInterface->getMessageManagerInterface())
        bus->addMessageListener (id, this);

    mMessageIds.addIfNotAlreadyThere (id);
}

void ZELMessageListener::messageReceived (const ZELMessage* message)
{
    if (mCallback)
        mCallback (message);
}

//==============================================================================
ZELMessageManager::ZELMessageManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
    // Create the weak-reference anchor now, on the constructing thread, so that posts from
    // several worker threads later only share it.
    juce::WeakReference<ZELMessageManager> anchor (this);
}

ZELMessageManager::~ZELMessageManager()
{
    // Deferred deliveries that are still queued must find no bus.
    masterReference.clear();

    const juce::ScopedLock sl (mLock);
    mListeners.clear();
}

void ZELMessageManager::postMessage (juce::String id, juce::var value1, juce::var value2,
                                     juce::var value3, juce::var value4)
{
    postMessageIgnoringListener (nullptr, std::move (id), std::move (value1), std::move (value2),
                                 std::move (value3), std::move (value4));
}

void ZELMessageManager::postMessageIgnoringListener (ZELMessageListener* ignored, juce::String id,
                                                     juce::var value1, juce::var value2,
                                                     juce::var value3, juce::var value4)
{
    ZELMessage message { std::move (id), std::move (value1), std::move (value2),
                         std::move (value3), std::move (value4) };

    // A weak reference, not the raw pointer: a new listener that happens to be created at the
    // address of a destroyed ignored one must not be skipped.
    // Taken under the lock: the listener's anchor may be created by this call, and anchors
    // are not safe to create from two threads at once.
    juce::WeakReference<ZELMessageListener> ignoredRef;
    bool heard = false;
    {
        const juce::ScopedLock sl (mLock);
        ignoredRef = ignored;
        heard = mListeners.contains (message.id) && ! mListeners.getReference (message.id).isEmpty();
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        deliver (message, ignoredRef);
        return;
    }

    // A message nobody is subscribed to when it is posted is not queued: posting from another
    // thread wakes the message thread, and an instance's services post several such messages
    // while it is built, before any editor listens.
    if (! heard)
        return;

    juce::WeakReference<ZELMessageManager> weakBus (this);

    juce::MessageManager::callAsync ([weakBus, message = std::move (message), ignoredRef]
    {
        // Dropped silently when the instance has been torn down meanwhile.
        if (auto* bus = weakBus.get())
            bus->deliver (message, ignoredRef);
    });
}

void ZELMessageManager::deliver (const ZELMessage& message,
                                 const juce::WeakReference<ZELMessageListener>& ignored)
{
    const juce::ScopedLock sl (mLock);

    const ListenerArray listeners = mListeners.contains (message.id) ? mListeners[message.id]
                                                                     : ListenerArray();

    for (const auto& reference : listeners)
    {
        auto* listener = reference.get();

        if (listener == nullptr || listener == ignored.get())
            continue;

        listener->messageReceived (&message);
    }
}

void ZELMessageManager::addMessageListener (juce::String id, ZELMessageListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (mLock);

    if (! mListeners.contains (id))
        mListeners.set (id, {});

    auto& listeners = mListeners.getReference (id);

    for (const auto& existing : listeners)
        if (existing.get() == listener)
            return;

    listeners.add (juce::WeakReference<ZELMessageListener> (listener));
}

void ZELMessageManager::removeMessageListener (juce::String id, ZELMessageListener* listener)
{
    const juce::ScopedLock sl (mLock);

    if (! mListeners.contains (id))
        mListeners.set (id, {});

    auto& listeners = mListeners.getReference (id);

    // A null listener clears out the dead entries instead.
    for (int i = listeners.size(); --i >= 0;)
        if (listeners.getReference (i).get() == listener)
            listeners.remove (i);
}

int ZELMessageManager::getNumSubscriptions()
{
    const juce::ScopedLock sl (mLock);
    int count = 0;

    for (juce::HashMap<juce::String, ListenerArray>::Iterator it (mListeners); it.next();)
        for (const auto& listener : it.getValue())
            count += listener.get() != nullptr ? 1 : 0;

    return count;
}
