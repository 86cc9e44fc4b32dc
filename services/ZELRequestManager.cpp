/*
 * Keeps a registry of running requests keyed by their unique identifier, hands each new one to the
 * thread-pool manager, and polls on a timer to drop those the pools no longer hold. processRequest
 * registers a request under mLock and submits it through _processRequest, which posts the start
 * message when the request is the only one registered and restarts the poll. timerCallback removes
 * finished entries, posting a message for each, and once the registry is empty stops itself and
 * posts the completion message. Finished requests call notifyOfConnectionStatus, which turns their
 * status into online or offline, records a change under mConnectionLock and, while holding
 * mReportLock, clears or raises the connection and maintenance issues and posts the matching
 * message.
 */
#include "services/ZELRequestManager.h"

#include "constants/ZELOnlineServicesDefines.h"
#include "platform/ZELServiceVariables.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELIssues.h"
#include "services/ZELThreadPoolManager.h"
#include "core/ZELProductFolder.h"

#include <mutex>
#include <set>

ZELRequestManager::ZELRequestManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

ZELRequestManager::~ZELRequestManager()
{
    // The timer stops first so that no poll runs against registries that are being cleared; the
    // lock keeps a concurrent processRequest out while they empty.
    stopTimer();

    const juce::ScopedLock sl (mLock);
    mRequests.clear();
    mDelayedRequests.clear();
}

void ZELRequestManager::postOnBus (const juce::String& message, const juce::var& first)
{
    // Without a message-manager interface the message is dropped; the three trailing arguments are
    // always passed empty.
    if (auto* bus = mProcessorInterface->getMessageManagerInterface())
        bus->postMessage (message, first, {}, {}, {});
}

std::shared_ptr<ZELRequestBase> ZELRequestManager::processRequest (std::shared_ptr<ZELRequestBase> request)
{
    // A null request registers nothing and gets null back.
    if (request == nullptr)
        return {};

    const juce::ScopedLock sl (mLock);
    const juce::String id (request->getUniqueIdentifier());

    // A request whose identifier is already registered is not run again; the caller receives the
    // instance that is already registered.
    if (auto existing = mRequests.find (id); existing != mRequests.end())
    {
        mProcessorInterface->getLogStream() << ZELLog::debug << "request ignored due to matching data string: " << id;
        return existing->second;
    }

    // Registration and submission both happen under mLock, and the poll takes the same lock, so
    // the poll never sees an entry before the pools hold its job.
    mRequests[id] = request;
    mProcessorInterface->getLogStream() << ZELLog::trace << request->getLogLinePreamble() << "added to request manager queue";

    _processRequest (request);

    mProcessorInterface->getLogStream() << ZELLog::trace << "requests not yet processed: "
                                        << (int) (mRequests.size() + mDelayedRequests.size());
    return request;
}

void ZELRequestManager::_processRequest (std::shared_ptr<ZELRequestBase> request)
{
    const juce::ScopedLock sl (mLock);

    // The start message goes out only when this is the only registered request. If that first
    // request is silent, no start message is posted for the burst, even when non-silent requests
    // follow while it is still registered.
    if (! request->isSilent() && mRequests.size() == 1)
        postOnBus (ZELOnlineServicesDefines::NETWORKING_REQUESTS_STARTED);

    if (auto* threadPools = mProcessorInterface->getThreadPoolManagerInterface())
        threadPools->processJob (request, {}, {});

    // startTimer on a running timer resets it, so every submission pushes the next poll a full
    // interval out.
    startTimer (pollIntervalMs);
}

void ZELRequestManager::noteServiceOffline (ZELServiceAddresses::Service service)
{
    // Picks the variable whose absence makes the service offline: the events service maps to the
    // events variables and every other service to the API ones, each in its staging or production
    // form.
    const bool events = service == ZELServiceAddresses::Service::events;
    const bool staging = ZELRequestBase::isPointingToStaging (mProcessorInterface);
    const char* variable = events ? (staging ? ZELServiceVariables::StagingEventsUrl : ZELServiceVariables::EventsUrl)
                                  : (staging ? ZELServiceVariables::StagingApiUrl : ZELServiceVariables::ApiUrl);

    // Once per variable and log: the product folder (where the log is) is the process's one
    // folder tree, so this is once per process for a host.
    {
        static std::mutex lock;
        static std::set<juce::String> noted;
        const std::lock_guard<std::mutex> guard (lock);

        // The key joins the variable name and the product folder path, so the same variable seen
        // under a second folder path would be logged again.
        if (! noted.insert (juce::String (variable) + "@" + ZELProductFolder::locate().getFullPathName()).second)
            return;
    }

    mProcessorInterface->getLogStream() << ZELLog::info << (events ? "analytics" : "online services")
                                        << " offline: no service address (" << variable << "); nothing is sent";
}

void ZELRequestManager::processDelayedRequests()
{
    const juce::ScopedLock sl (mLock);

    // Delayed requests go straight to _processRequest; this loop does not add them to mRequests.
    for (auto& [id, request] : mDelayedRequests)
        _processRequest (request);

    mDelayedRequests.clear();
}

bool ZELRequestManager::hasNetworkConnection() const
{
    const juce::ScopedLock sl (mConnectionLock);
    return mHasNetworkConnection;
}

bool ZELRequestManager::connectionStatusInitialized() const
{
    const juce::ScopedLock sl (mConnectionLock);
    return mConnectionStatusInitialized;
}

int ZELRequestManager::getNumRegisteredRequests() const
{
    const juce::ScopedLock sl (mLock);
    return (int) mRequests.size();
}

void ZELRequestManager::timerCallback()
{
    const juce::ScopedLock sl (mLock);
    auto* threadPools = mProcessorInterface->getThreadPoolManagerInterface();

    // Collected first: a listener of the messages below may register new requests meanwhile.
    juce::StringArray finished;

    // A request counts as finished when the pools no longer hold its job (or there is no
    // thread-pool manager) and it is not waiting among the delayed requests.
    for (const auto& [id, request] : mRequests)
        if ((threadPools == nullptr || ! threadPools->containsJob (request)) && mDelayedRequests.count (id) == 0)
            finished.add (id);

    for (const auto& id : finished)
    {
        // Looked up again because an earlier iteration's bus message may have changed the map.
        auto entry = mRequests.find (id);

        if (entry == mRequests.end())
            continue;

        // Copied before the erase, so the shared pointer keeps the request alive for the log line
        // below.
        const auto request = entry->second;
        postOnBus (ZELOnlineServicesDefines::REQUEST_FINISHED, request->getRequestId());
        mRequests.erase (id);

        mProcessorInterface->getLogStream() << ZELLog::trace << request->getLogLinePreamble()
                                            << "removed from request manager queue\nrequests not yet processed: "
                                            << (int) (mRequests.size() + mDelayedRequests.size());
    }

    // An empty registry ends polling; the next submission through _processRequest restarts it.
    if (mRequests.empty())
    {
        stopTimer();
        postOnBus (ZELOnlineServicesDefines::ALL_NETWORKING_REQUESTS_COMPLETED);
    }
}

void ZELRequestManager::notifyOfConnectionStatus (ZELRequestBase* request, const ZELRequestResponse& response)
{
    using Status = ZELRequestCompletionStatus;

    if (request == nullptr || ! request->reportsConnectionStatus())
        return;

    // A 503 answer is treated as the service being unavailable. It turns a BadStatus into offline
    // and raises the maintenance issue instead of the connection one. Statuses not listed change
    // the state only when they carry 503.
    const bool unavailable = response.hasStatusCode (503);
    bool online;

    switch (response.status)
    {
        case Status::Success:          online = true; break;
        case Status::BadStatus:        online = ! unavailable; break;
        case Status::NetworkFailure:   online = false; break;
        case Status::JSONParseFailure: online = true; break;
        default:
            if (! unavailable)
                return;

            online = false;
            break;
    }

    const std::lock_guard<std::mutex> reportGuard (mReportLock);

    {
        const juce::ScopedLock sl (mConnectionLock);

        // Only a change is acted on: a repeat of the current state returns here, so issues and
        // messages fire once per transition, and the first report always counts.
        if (mConnectionStatusInitialized && mHasNetworkConnection == online)
            return;

        mConnectionStatusInitialized = true;
        mHasNetworkConnection = online;
    }

    auto* issues = mProcessorInterface->getActionableIssueManager();

    if (online)
    {
        if (issues != nullptr)
        {
            issues->popIssuesOfKind<ZELIssues::ConnectionFailed>();
            issues->popIssuesOfKind<ZELIssues::MaintenanceMode>();
        }

        postOnBus (ZELOnlineServicesDefines::NETWORK_CONNECTION_GAINED);
        return;
    }

    // Requests that raise no connection issue still flip the state and post the lost message.
    if (! request->raisesNoConnectionIssue() && issues != nullptr)
    {
        std::shared_ptr<ZELIssues::IssueBase> issue;

        if (unavailable)
            issue = std::make_shared<ZELIssues::MaintenanceMode> (mProcessorInterface);
        else
            issue = std::make_shared<ZELIssues::ConnectionFailed> (mProcessorInterface);

        issues->addActionableIssue (issue, true, true);
    }

    postOnBus (ZELOnlineServicesDefines::NETWORK_CONNECTION_LOST);
}
