#pragma once

#include "core/ZELProcessorInterface.h"
#include "services/ZELRequestBase.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

/** The instance's front door for HTTP requests and the keeper of its online state. */
class ZELRequestManagerInterface
{
public:
    virtual ~ZELRequestManagerInterface() = default;

    /** Registers and submits a request; returns the registered one (the given request, or the
        one already registered under the same identifier, in which case nothing is run). */
    virtual std::shared_ptr<ZELRequestBase> processRequest (std::shared_ptr<ZELRequestBase> request) = 0;
    virtual void processDelayedRequests() = 0;
    virtual bool hasNetworkConnection() const = 0;
    virtual bool connectionStatusInitialized() const = 0;

    /** Called by every finished request on the thread that ran it. */
    virtual void notifyOfConnectionStatus (ZELRequestBase* request, const ZELRequestResponse& response) = 0;

    /** A service without an address is the product's normal offline state, not a failure: its
        requests are not sent, and the log says so once per service and log file: once in the
        process (the address comes from the process's environment, so every instance would say
        the same). Any thread. */
    virtual void noteServiceOffline (ZELServiceAddresses::Service service) = 0;

protected:
    std::unordered_map<juce::String, std::shared_ptr<ZELRequestBase>> mRequests;
    std::unordered_map<juce::String, std::shared_ptr<ZELRequestBase>> mDelayedRequests;

    /** Guards both registries; taken before the thread-pool manager's lock. */
    juce::CriticalSection mLock;
};

/** Registers each request under its unique identifier so that the same request never runs twice
    at once, hands it to the thread pools, watches the registry on a 100 ms message-thread timer
    and announces network activity on the bus. Finished requests that report connection status
    set the online state; a change of state is announced once, and the requests allowed to
    raise issues queue a connection or maintenance issue when the state turns offline.

    Threads: processRequest and the state queries, any thread; the poll (timerCallback) and the
    bus messages, the message thread; notifyOfConnectionStatus, the thread of the finished
    request (a pool thread), serialised by its own lock. */
class ZELRequestManager : public ZELProcessorAccess,
                          public ZELRequestManagerInterface,
                          private juce::Timer
{
public:
    explicit ZELRequestManager (ZELProcessorInterface* processorInterface);
    ~ZELRequestManager() override;

    std::shared_ptr<ZELRequestBase> processRequest (std::shared_ptr<ZELRequestBase> request) override;
    void processDelayedRequests() override;
    bool hasNetworkConnection() const override;
    bool connectionStatusInitialized() const override;
    void notifyOfConnectionStatus (ZELRequestBase* request, const ZELRequestResponse& response) override;
    void noteServiceOffline (ZELServiceAddresses::Service service) override;

    int getNumRegisteredRequests() const;
    bool isPolling() const { return isTimerRunning(); }

    /** Runs one poll now (tests drive the poll without waiting for the timer). */
    void timerCallback() override;

    static constexpr int pollIntervalMs = 100;

private:
    void _processRequest (std::shared_ptr<ZELRequestBase> request);
    void postOnBus (const juce::String& message, const juce::var& first = {});

    bool mHasNetworkConnection = false;
    bool mConnectionStatusInitialized = false;
    mutable juce::CriticalSection mConnectionLock;

    // Serialises the reports of finished requests, so that each change of state raises or
    // clears its issues and posts its message in order. Only request threads take it, and
    // nothing else is locked while waiting for it.
    std::mutex mReportLock;


    JUCE_DECLARE_NON_COPYABLE (ZELRequestManager)
};
