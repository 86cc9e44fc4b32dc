#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace ZELSafeListenerListDetail
{
/** Reports a call that arrived after its list was deleted (one log line, nothing else). */
void reportCallAfterDeletion();
} // namespace ZELSafeListenerListDetail

/** A listener list whose calls always run on the message thread: at once when the caller is
    on it, otherwise posted. Listeners are called in the order they were added; a listener
    removed during a call loop is not called, and no remaining one is skipped. A posted call
    that finds the list deleted logs an error and touches nothing.

    add and remove belong to the message thread, where the call loops run; notifications may
    come from any thread (posting one allocates). */
template <typename ListenerType>
class ZELSafeListenerList
{
public:
    ZELSafeListenerList() : mMasterReference (std::make_shared<Master>()) { mMasterReference->list = this; }

    ~ZELSafeListenerList()
    {
        // Queued calls see a null list from here on; a loop that is running stops after its
        // current listener.
        mMasterReference->list = nullptr;

        if (mStorageState.load() == initialised)
        {
            mListeners->listeners.clear();

            for (auto* iteration : mListeners->iterations)
                iteration->end = 0;
        }
    }

    /** Appends a listener; null and listeners already present are ignored. */
    void add (ListenerType* listener)
    {
        ensureStorage();

        if (listener == nullptr)
            return;

        auto& listeners = mListeners->listeners;

        if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    /** Removes the first match and corrects every loop in progress. */
    void remove (ListenerType* listener)
    {
        if (mStorageState.load() != initialised)
            return;

        auto& listeners = mListeners->listeners;
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        const auto removed = (int) std::distance (listeners.begin(), found);
        listeners.erase (found);

        for (auto* iteration : mListeners->iterations)
        {
            if (removed < iteration->end)
                --iteration->end;

            if (removed <= iteration->index)
                --iteration->index;
        }
    }

    int size() const { return mStorageState.load() == initialised ? (int) mListeners->listeners.size() : 0; }

    /** False until the first add: before it a call has nobody to reach. Any thread. */
    bool mayHaveListeners() const noexcept { return mStorageState.load() == initialised; }

    /** Calls callback (listener) for every listener but listenerToExclude (null excludes
        none), on the message thread: now when called there and alwaysPost is false,
        otherwise later. The callback captures by value what it needs. */
    template <typename Callback>
    void callExcludingOnMessageThread (ListenerType* listenerToExclude, Callback&& callback, bool alwaysPost = false)
    {
        auto call = [master = mMasterReference, listenerToExclude, callback = std::forward<Callback> (callback)]
        {
            runCall (*master, listenerToExclude, callback);
        };

        if (! alwaysPost && juce::MessageManager::existsAndIsCurrentThread())
            call();
        else
            juce::MessageManager::callAsync (std::move (call));
    }

private:
    struct Iteration
    {
        int index = 0;
        int end = 0;
    };

    struct Storage
    {
        std::vector<ListenerType*> listeners;
        std::vector<Iteration*> iterations;
    };

    // What a posted call holds instead of the list: the list while it lives, null after.
    struct Master
    {
        std::atomic<ZELSafeListenerList*> list { nullptr };
    };

    enum StorageState { uninitialised, initialising, initialised };

    void ensureStorage()
    {
        auto expected = (int) uninitialised;

        if (mStorageState.compare_exchange_strong (expected, initialising))
        {
            mListeners = std::make_shared<Storage>();
            mStorageState.store (initialised);
            return;
        }

        while (mStorageState.load() != initialised)
            std::this_thread::yield();
    }

    template <typename Callback>
    static void runCall (const Master& master, ListenerType* listenerToExclude, const Callback& callback)
    {
        auto* list = master.list.load();

        if (list == nullptr)
        {
            ZELSafeListenerListDetail::reportCallAfterDeletion();
            return;
        }

        if (list->mStorageState.load() != initialised)
            return;

        // Keeps the containers alive even when a callback deletes the list.
        const auto storage = list->mListeners;
        Iteration iteration { 0, (int) storage->listeners.size() };
        storage->iterations.push_back (&iteration);

        for (; iteration.index < iteration.end; ++iteration.index)
        {
            if (master.list.load() == nullptr)
                break;

            auto* listener = storage->listeners[(size_t) iteration.index];

            if (listener != listenerToExclude)
                callback (listener);
        }

        auto& iterations = storage->iterations;
        iterations.erase (std::find (iterations.begin(), iterations.end(), &iteration));
    }

    std::shared_ptr<Storage> mListeners;
    std::atomic<int> mStorageState { uninitialised };
    std::shared_ptr<Master> mMasterReference;

    JUCE_DECLARE_NON_COPYABLE (ZELSafeListenerList)
};
