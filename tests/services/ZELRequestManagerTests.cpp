// The request manager: the online state a finished request sets, the connection issues it
// raises and clears, duplicate submissions and the activity messages.
#include "constants/ZELOnlineServicesDefines.h"
#include "services/ZELPingTestRequest.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/ServiceTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Status = ZELRequestCompletionStatus;
namespace Ids = ZELOnlineServicesDefines;

/** A request with chosen flags; with blocks set it waits in its own performer until released. */
struct FlaggedRequest : ZELRequestBase
{
    // The flag is stored negated: passing raisesIssues as true leaves mRaisesNoConnectionIssue
    // false. The request type is set to Custom, which goes with the processCustom override below.
    FlaggedRequest (ZELProcessorInterface* processorInterface, bool raisesIssues, bool silent = false)
        : ZELRequestBase ("Flagged Request", processorInterface), mSilent (silent)
    {
        mRaisesNoConnectionIssue = ! raisesIssues;
        mRequestType = ZELRequestType::Custom;
    }

    bool isSilent() const override { return mSilent; }

    // This clears the inherited flag. The manager then ignores this request's reports entirely,
    // and no connection state is set from them.
    void stopReportingConnectionStatus() { mReportsConnectionStatus = false; }

    // Each run counts itself and signals started before any waiting, so a test can tell the run
    // has begun. The response is Unknown with no code, which by the state table below leaves the
    // connection state unreported.
    ZELRequestResponse processCustom() override
    {
        ++runs;
        started.signal();

        // Waiting in 5 ms slices, not without limit, lets a thread that is asked to exit leave
        // within one slice even if release is never signalled.
        while (blocks && ! release.wait (5))
            if (shouldExit())
                break;

        return ZELRequestResponse (Status::Unknown, std::nullopt, std::nullopt);
    }

    const bool mSilent;
    bool blocks = false;
    // This is atomic because the worker thread increments it while the test thread reads it.
    std::atomic<int> runs { 0 };
    // Both events are manual-reset (the true argument). Once signalled they stay signalled, so a
    // wait that begins late still returns at once.
    juce::WaitableEvent started { true };
    juce::WaitableEvent release { true };
};

class RequestManager : public ::testing::Test
{
protected:
    orveltest::ScopedVarnockRoot root;
    orveltest::ServiceTestProcessor processor;
    // Both references point into objects the processor owns. They must be declared after the
    // processor, because members are initialised in declaration order.
    ZELRequestManager& manager = *processor.ownedRequests;
    ZELActionableIssueManager& issues = *processor.ownedIssues;
    // The recorder keeps every one of these five messages that reaches the processor, in arrival
    // order. Other messages are not recorded.
    orveltest::BusRecorder recorder { &processor, { Ids::NETWORKING_REQUESTS_STARTED, Ids::REQUEST_FINISHED,
                                                    Ids::ALL_NETWORKING_REQUESTS_COMPLETED, Ids::NETWORK_CONNECTION_GAINED,
                                                    Ids::NETWORK_CONNECTION_LOST } };
    // raising may raise connection issues and quiet may not. Both report into the same manager,
    // which shares one connection state.
    FlaggedRequest raising { &processor, true };
    FlaggedRequest quiet { &processor, false };

    // The manager is handed a response directly, with no request actually run. The message loop is
    // then pumped, so anything the manager posts is delivered before the test checks it.
    void report (FlaggedRequest& request, Status status, std::optional<int> code)
    {
        ZELRequestResponse response;
        response.status = status;
        response.statusCode = code;
        manager.notifyOfConnectionStatus (&request, response);
        orveltest::pumpMessages (10);
    }
};

struct StateCase
{
    const char* name;
    Status status;
    std::optional<int> code;
    // An empty online value means this status leaves the state uninitialised and announces
    // nothing.
    std::optional<bool> online;   // nothing: no report
};

void PrintTo (const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConnectionStates : public RequestManager, public ::testing::WithParamInterface<StateCase> {};

TEST_P (ConnectionStates, AreDerivedFromStatusAndCode)
{
    // The table shows that code 503 means offline whatever the status: BadStatus with 503 and
    // Unknown with 503 both turn offline. Any other BadStatus, or one without a code, counts as
    // online. File, permission, early-termination and code-less Unknown results set nothing.
    const auto& c = GetParam();
    report (quiet, c.status, c.code);

    EXPECT_EQ (manager.connectionStatusInitialized(), c.online.has_value());

    if (c.online.has_value())
    {
        EXPECT_EQ (manager.hasNetworkConnection(), *c.online);
        // The state starts uninitialised, so the first report that sets a state produces exactly
        // one announcement, GAINED or LOST to match it.
        EXPECT_EQ (recorder.received, juce::StringArray { *c.online ? Ids::NETWORK_CONNECTION_GAINED : Ids::NETWORK_CONNECTION_LOST });
    }
    else
    {
        EXPECT_TRUE (recorder.received.isEmpty());
    }
}

// Each case's name becomes its test name through the lambda at the end. PrintTo prints the same
// name in failure messages.
INSTANTIATE_TEST_SUITE_P (Cases, ConnectionStates, ::testing::Values (
    StateCase { "success", Status::Success, 200, true },
    StateCase { "bad_status_503", Status::BadStatus, 503, false },
    StateCase { "bad_status_404", Status::BadStatus, 404, true },
    StateCase { "bad_status_without_code", Status::BadStatus, std::nullopt, true },
    StateCase { "network_failure", Status::NetworkFailure, std::nullopt, false },
    StateCase { "json_parse_failure", Status::JSONParseFailure, std::nullopt, true },
    StateCase { "file_failure", Status::FileFailure, std::nullopt, std::nullopt },
    StateCase { "permissions_failure", Status::PermissionsFailure, std::nullopt, std::nullopt },
    StateCase { "early_termination", Status::EarlyTermination, std::nullopt, std::nullopt },
    StateCase { "unknown", Status::Unknown, std::nullopt, std::nullopt },
    StateCase { "unknown_with_503", Status::Unknown, 503, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (RequestManager, AChangeOfStateIsAnnouncedOnceAndRaisesOnlyWhereTheRequestMay)
{
    // The quiet request turns the state offline and sends LOST once. It raises no issue, because
    // it may not.
    report (quiet, Status::NetworkFailure, std::nullopt);   // the probe: offline, no issue
    EXPECT_EQ (issues.getNumIssues(), 0);

    // The state is already offline, so there is no change: no second LOST, and no issue even from
    // the raising request. Issues come only with a change of state.
    report (raising, Status::NetworkFailure, std::nullopt); // already offline: nothing new
    EXPECT_EQ (issues.getNumIssues(), 0);
    EXPECT_EQ (recorder.count (Ids::NETWORK_CONNECTION_LOST), 1);

    report (quiet, Status::Success, 200);
    EXPECT_TRUE (manager.hasNetworkConnection());

    // Going from online to offline with code 503 raises a maintenance issue, not a connection
    // issue.
    report (raising, Status::BadStatus, 503);
    ASSERT_EQ (issues.getIssuesOfKind<ZELIssues::MaintenanceMode>().size(), 1u);

    report (quiet, Status::Success, 200);
    // The success before this turned the state online, which removed the maintenance issue. This
    // failure is a fresh change to offline, so it raises exactly one ConnectionFailed.
    report (raising, Status::NetworkFailure, std::nullopt);
    EXPECT_EQ (issues.getIssuesOfKind<ZELIssues::ConnectionFailed>().size(), 1u);
    EXPECT_EQ (issues.getNumIssues(), 1);   // the maintenance issue went when the state turned online
}

TEST_F (RequestManager, ComingBackOnlineClearsEveryConnectionAndMaintenanceIssue)
{
    // Three issues are added by hand, one of them an unrelated notification. Only the connection
    // and maintenance kinds are expected to be removed when the state turns online.
    auto keep = std::make_shared<ZELIssues::Notification> (&processor, nullptr, 0, "Kept", "", "");
    issues.addActionableIssue (std::make_shared<ZELIssues::ConnectionFailed> (&processor), true, true);
    issues.addActionableIssue (keep, true, true);
    issues.addActionableIssue (std::make_shared<ZELIssues::MaintenanceMode> (&processor), true, true);

    report (quiet, Status::NetworkFailure, std::nullopt);
    // LOST comes first and then GAINED. It is the turn to online that clears the connection and
    // maintenance issues.
    report (quiet, Status::Success, 200);

    EXPECT_EQ (issues.getNumIssues(), 1);
    EXPECT_TRUE (issues.containsIssue (keep));
    EXPECT_EQ (recorder.received, (juce::StringArray { Ids::NETWORK_CONNECTION_LOST, Ids::NETWORK_CONNECTION_GAINED }));
}

TEST_F (RequestManager, RequestsThatDoNotReportLeaveTheStateAlone)
{
    quiet.stopReportingConnectionStatus();
    report (quiet, Status::NetworkFailure, std::nullopt);
    EXPECT_FALSE (manager.connectionStatusInitialized());
}

TEST_F (RequestManager, TheSameRequestSubmittedTwiceRunsOnce)
{
    // The log level is raised to DEBUG before submitting, and the ignore line below is expected in
    // the log exactly once.
    processor.addLogger();
    processor.logger->setLogLevel (ZELLogLevel::DEBUG);

    auto request = std::make_shared<FlaggedRequest> (&processor, false);
    request->blocks = true;

    EXPECT_EQ (manager.processRequest (request), request);
    // The test waits until the first run has begun. The second submission then meets a request
    // that is registered and running.
    ASSERT_TRUE (request->started.wait (5000));
    // Submitting the same object again returns that same object. The registered count stays at 1,
    // and after release the run count is still 1.
    EXPECT_EQ (manager.processRequest (request), request);
    EXPECT_EQ (manager.getNumRegisteredRequests(), 1);

    request->release.signal();
    ASSERT_TRUE (processor.waitUntilIdle());
    EXPECT_EQ (request->runs.load(), 1);

    // The ignore line names the request by its unique identifier, RequestID=<id>_ThreadPoolType=0.
    const auto expected = "request ignored due to matching data string: RequestID=" + request->getRequestId() + "_ThreadPoolType=0";
    int found = 0;

    for (const auto& line : orveltest::readLogLines())
        found += line.text == expected ? 1 : 0;

    EXPECT_EQ (found, 1);
}

TEST_F (RequestManager, ActivityMessagesFollowABusyPeriod)
{
    auto first = std::make_shared<FlaggedRequest> (&processor, false);
    auto second = std::make_shared<FlaggedRequest> (&processor, false);
    first->blocks = true;

    // first blocks, so it is still registered when second arrives. Only the move from idle to busy
    // announces a start.
    manager.processRequest (first);
    manager.processRequest (second);   // another is registered: no second start message
    first->release.signal();
    ASSERT_TRUE (processor.waitUntilIdle());

    EXPECT_EQ (recorder.received[0], Ids::NETWORKING_REQUESTS_STARTED);
    EXPECT_EQ (recorder.count (Ids::NETWORKING_REQUESTS_STARTED), 1);
    // There is one FINISHED per request, and the first value of each carries that request's id.
    // One ALL_COMPLETED comes last, when the registered count is back to 0.
    EXPECT_EQ (recorder.count (Ids::REQUEST_FINISHED), 2);
    EXPECT_EQ (recorder.received[recorder.received.size() - 1], Ids::ALL_NETWORKING_REQUESTS_COMPLETED);
    EXPECT_EQ (recorder.count (Ids::ALL_NETWORKING_REQUESTS_COMPLETED), 1);
    EXPECT_TRUE (recorder.firstValues.contains (first->getRequestId()));
    EXPECT_TRUE (recorder.firstValues.contains (second->getRequestId()));
    EXPECT_EQ (manager.getNumRegisteredRequests(), 0);
}

TEST_F (RequestManager, ASilentRequestAloneAnnouncesNoStart)
{
    // A silent request on its own sends no start message, but the end of the busy period is still
    // announced once.
    manager.processRequest (std::make_shared<FlaggedRequest> (&processor, false, true));
    ASSERT_TRUE (processor.waitUntilIdle());

    EXPECT_EQ (recorder.count (Ids::NETWORKING_REQUESTS_STARTED), 0);
    EXPECT_EQ (recorder.count (Ids::ALL_NETWORKING_REQUESTS_COMPLETED), 1);
}

TEST_F (RequestManager, TheOfflineProbeRecordsOfflineWithoutAnIssue)
{
    manager.processRequest (std::make_shared<ZELPingTestRequest> (&processor));
    ASSERT_TRUE (processor.waitUntilIdle());
    // waitUntilIdle covers the request's own work. The extra pump delivers the connection-state
    // message the request posts after finishing.
    orveltest::pumpMessages (20);

    EXPECT_TRUE (manager.connectionStatusInitialized());
    EXPECT_FALSE (manager.hasNetworkConnection());
    EXPECT_EQ (recorder.count (Ids::NETWORK_CONNECTION_LOST), 1);
    // The probe records offline and sends LOST once, yet raises no issue, just as the quiet
    // request does above.
    EXPECT_EQ (issues.getNumIssues(), 0);
}
} // namespace
