// The services as the processor builds them: quiet until it first prepares to play, offline by
// default, the missing-support-folder issue, audio booked for the analytics, and a teardown that
// does not wait for a transfer that never ends, nor longer than its bound for anything else.
#include "constants/ZELOnlineServicesDefines.h"
#include "constants/ZELProductConstants.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "services/ZELCheckForUpdateJob.h"
#include "services/ZELHttpTransport.h"
#include "services/ZELSessionFunnel.h"
#include "tests/support/ChildProcessTest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <optional>

namespace
{
using orveltest::HttpReply;

ZELThreadPoolManager& poolsOf (OrvelFilterAudioProcessor& processor)
{
    return *dynamic_cast<ZELThreadPoolManager*> (processor.getThreadPoolManagerInterface());
}

ZELRequestManager& requestsOf (OrvelFilterAudioProcessor& processor)
{
    return *dynamic_cast<ZELRequestManager*> (processor.getRequestManagerInterface());
}

bool waitUntilIdle (OrvelFilterAudioProcessor& processor)
{
    return orveltest::pumpMessagesUntil ([&] { return ! poolsOf (processor).isPolling() && ! requestsOf (processor).isPolling(); }, 10000);
}

/** Blocks of 480 samples with one sample at value in the given channel: output the analytics count. */
void playAudibleBlocks (OrvelFilterAudioProcessor& processor, int numBlocks, int channel, float value)
{
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.clear();
        buffer.setSample (channel, 100, value);
        processor.processBlock (buffer, midi);
    }
}

class ProcessorServices : public ::testing::Test
{
protected:
    orveltest::ScopedVarnockRoot root;
};

TEST_F (ProcessorServices, NothingReachesTheNetworkBeforeTheFirstPrepareToPlay)
{
    orveltest::LocalHttpServer server { [] (const orveltest::HttpRequestRecord&) { return HttpReply::withStatus (404); } };
    const orveltest::ScopedEnvironmentVariable api { "VARNOCK_API_URL", server.getBaseUrl() };
    const orveltest::ScopedEnvironmentVariable events { "VARNOCK_EVENTS_URL", server.getBaseUrl() };

    {
        OrvelFilterAudioProcessor throwAway;
        orveltest::pumpMessages (200);
        EXPECT_FALSE (poolsOf (throwAway).hasPool (ZELThreadPoolType::PrimaryAction));
        EXPECT_FALSE (requestsOf (throwAway).isPolling());
    }

    EXPECT_EQ (server.getNumRequests(), 0);

    OrvelFilterAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.prepareToPlay (44100.0, 256);   // once per instance
    ASSERT_TRUE (waitUntilIdle (processor));

    juce::StringArray paths;

    for (const auto& request : server.getRequests())
        paths.add (request.path);

    paths.sort (false);
    EXPECT_EQ (paths, (juce::StringArray { "/api/v1/health", "/api/v2/products/orvel-filter/versions/latest" }));
    EXPECT_TRUE (requestsOf (processor).connectionStatusInitialized());
    EXPECT_TRUE (requestsOf (processor).hasNetworkConnection());   // 404 is an answer
}

TEST_F (ProcessorServices, OfflineByDefaultNoConnectionAndNoSocketIsOpened)
{
    const int connections = ZELHttpTransport::getNumConnectionsOpened();
    const int sockets = orveltest::countOpenSockets();

    {
        OrvelFilterAudioProcessor processor;
        processor.prepareToPlay (48000.0, 64);

        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            buffer.clear();
            buffer.setSample (0, 10, 0.5f);
            processor.processBlock (buffer, midi);
        }

        ASSERT_TRUE (waitUntilIdle (processor));
        orveltest::pumpMessages (400);   // the analytics hand the audio to the session funnel

        EXPECT_TRUE (requestsOf (processor).connectionStatusInitialized());
        EXPECT_FALSE (requestsOf (processor).hasNetworkConnection());
        EXPECT_EQ (processor.getActionableIssueManager()->getNumIssues(), 0);
    }

    EXPECT_EQ (ZELHttpTransport::getNumConnectionsOpened(), connections);
    EXPECT_EQ (orveltest::countOpenSockets(), sockets);
}

/** The threads of this process now. */
int countThreads()
{
    int count = 0;

    if (auto* folder = ::opendir ("/proc/self/task"))
    {
        while (const auto* entry = ::readdir (folder))
            count += entry->d_name[0] != '.' ? 1 : 0;

        ::closedir (folder);
    }

    return count;
}

// Offline, the probe and the update check complete at once: a new instance that prepares (and
// so starts its session) starts no thread, neither a pool nor one of its own. The threads a
// process starts once (JUCE's timer thread) start with the first instance.
TEST_F (ProcessorServices, AnotherOfflineInstanceStartsNoThread)
{
    OrvelFilterAudioProcessor first;
    first.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (waitUntilIdle (first));

    const int before = countThreads();
    OrvelFilterAudioProcessor another;
    another.prepareToPlay (48000.0, 512);
    EXPECT_EQ (countThreads(), before);
    EXPECT_FALSE (poolsOf (another).hasPool (ZELThreadPoolType::PrimaryAction));

    // Its jobs still end as jobs do: the polls find them done and stop.
    ASSERT_TRUE (waitUntilIdle (another));
    EXPECT_TRUE (requestsOf (another).connectionStatusInitialized());
    EXPECT_FALSE (requestsOf (another).hasNetworkConnection());
    EXPECT_EQ (countThreads(), before);
}

TEST_F (ProcessorServices, AudibleBlocksAreBookedForTheSessionAndSilentOnesAreNot)
{
    OrvelFilterAudioProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    auto* analytics = dynamic_cast<ZELAnalyticsManager*> (processor.getAnalyticsManagerInterface());

    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);
    orveltest::pumpMessages (400);
    EXPECT_EQ (analytics->getSessionFunnel(), nullptr);

    playAudibleBlocks (processor, 10, 1, -0.25f);

    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return analytics->getSessionFunnel() != nullptr; }));
    EXPECT_NEAR (analytics->getSessionFunnel()->mAudioEditorClosed, 0.1f, 1.0e-5f);
    ASSERT_TRUE (waitUntilIdle (processor));
}

//==============================================================================
// The session's update check is skipped for a product named, whole and with the same case, in
// the list of products without one; the probe goes out whatever the list holds.
struct NoAutoUpdateCase
{
    const char* name;
    juce::StringArray list;
    bool checks;
};

class SessionStartUpdateCheck : public ProcessorServices
    , public ::testing::WithParamInterface<NoAutoUpdateCase>
{
protected:
    void TearDown() override { ZELCheckForUpdateJob::NO_AUTO_UPDATE = saved; }

    const juce::StringArray saved = ZELCheckForUpdateJob::NO_AUTO_UPDATE;
};

TEST_P (SessionStartUpdateCheck, FollowsTheListOfProductsWithoutOne)
{
    orveltest::LocalHttpServer server { [] (const orveltest::HttpRequestRecord&)
                                        { return HttpReply::withStatus (404); } };
    const orveltest::ScopedEnvironmentVariable api { "VARNOCK_API_URL", server.getBaseUrl() };
    ZELCheckForUpdateJob::NO_AUTO_UPDATE = GetParam().list;

    OrvelFilterAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (waitUntilIdle (processor));

    juce::StringArray paths;

    for (const auto& request : server.getRequests())
        paths.add (request.path);

    paths.sort (false);
    const auto expected = GetParam().checks ? juce::StringArray { "/api/v1/health", "/api/v2/products/orvel-filter/versions/latest" }
                                            : juce::StringArray { "/api/v1/health" };
    EXPECT_EQ (paths, expected);
}

const NoAutoUpdateCase noAutoUpdateCases[] = {
    { "EmptyList", {}, true },
    { "ThisProduct", { "Orvel Filter" }, false },
    { "ThisProductAfterAnother", { "Orvel Chorus", "Orvel Filter" }, false },
    { "OtherCase", { "orvel filter", "ORVEL FILTER" }, true },
    { "PartsOfTheName", { "Orvel", "Orvel Filter Pro", " Orvel Filter" }, true },
};

INSTANTIATE_TEST_SUITE_P (Lists, SessionStartUpdateCheck, ::testing::ValuesIn (noAutoUpdateCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (SessionStartUpdateCheckList, LeavesThisProductOut)
{
    EXPECT_FALSE (ZELCheckForUpdateJob::NO_AUTO_UPDATE.contains (ZELProduct::PRODUCT_NAME, true));
}

TEST_F (ProcessorServices, OfflineTheLogSaysSoOncePerServiceWithoutAnErrorPerEvent)
{
    // A session with audio and no service address: its start event went out as soon as the
    // analytics saw the audio, its end event when the instance closed, and each was logged as a
    // failed post (an ERROR with the whole event) whenever its pool job ran before the teardown.
    // Only this test's lines count: a process that runs many tests shares one log.
    const auto linesBefore = orveltest::readLogLines().size();
    {
        OrvelFilterAudioProcessor processor;
        processor.prepareToPlay (48000.0, 480);
        auto* analytics = dynamic_cast<ZELAnalyticsManager*> (processor.getAnalyticsManagerInterface());
        playAudibleBlocks (processor, 10, 0, 0.25f);

        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return analytics->getSessionFunnel() != nullptr; }));
        analytics->sendEvent ("another_event", ZELJsonWrap (nlohmann::json::object()));
        ASSERT_TRUE (waitUntilIdle (processor));
    }

    int errors = 0, analyticsOffline = 0, servicesOffline = 0, failedRequests = 0;
    const auto lines = orveltest::readLogLines();

    for (size_t i = linesBefore; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        // Other tests of the same process may still log at ERROR here: only the posts count.
        errors += line.level == "ERROR" && line.text.contains ("event post failure") ? 1 : 0;
        analyticsOffline += line.text.contains ("analytics offline") ? 1 : 0;
        servicesOffline += line.text.contains ("online services offline") ? 1 : 0;
        failedRequests += line.text.contains ("request failed") ? 1 : 0;
    }

    EXPECT_EQ (errors, 0);
    EXPECT_EQ (analyticsOffline, 1);
    EXPECT_EQ (servicesOffline, 1);
    EXPECT_EQ (failedRequests, 0);
}

TEST_F (ProcessorServices, AMissingSupportFolderIsReportedOncePerInstance)
{
    const auto blocker = orveltest::makeUniqueTemporaryFolder ("orvel-blocked").getChildFile ("a-file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const orveltest::ScopedEnvironmentVariable unusableRoot { "VARNOCK_ROOT", blocker.getChildFile ("Varnock").getFullPathName() };

    {
        OrvelFilterAudioProcessor processor;
        auto* issues = processor.getActionableIssueManager();
        EXPECT_EQ (issues->getIssuesOfKind<ZELIssues::NoDiskAccess>().size(), 1u);
        EXPECT_EQ (issues->getNumIssues(), 1);
        EXPECT_TRUE (issues->shouldShowOnEditorConstruction());
    }

    blocker.getParentDirectory().deleteRecursively();
}

TEST_F (ProcessorServices, TeardownCancelsATransferThatNeverEnds)
{
    orveltest::LocalHttpServer server { [] (const orveltest::HttpRequestRecord&) { return HttpReply::ofKind (HttpReply::Kind::Stall); } };
    const orveltest::ScopedEnvironmentVariable api { "VARNOCK_API_URL", server.getBaseUrl() };

    auto processor = std::make_unique<OrvelFilterAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (server.waitForNumRequests (2));

    // Both the probe and the update check wait for answers that never come; the teardown asks
    // their jobs to exit, which cancels the transfers, and does not wait out their time-outs.
    EXPECT_TRUE (poolsOf (*processor).anyActiveJobsMatchingType<ZELThreadPoolJobBase>());
    processor.reset();

    server.releaseStalls();
}
} // namespace

//==============================================================================
// Closing an instance while its requests wait on the network, whatever they wait on: the close
// returns within the stop's bound (ZELThreadPoolManager::stopTimeoutMs, and a little), names in
// the log the jobs it leaves behind, and the process carries on until those have ended and
// their pool has gone. Each case runs in a child process of its own, where the instance is the
// last one and the slow name lookup is a shim preloaded from the start
// (tests/support/lookup/SlowLookupShim.cpp); nothing but 127.0.0.1 is contacted.
namespace test_zel_processor_services_closing
{
using orveltest::HttpReply;

enum class Wait
{
    nameLookup, // a resolver that answers after 4.5 s (longer than the bound, shorter than the requests' time-out)
    answer, // a server that accepts and never answers
    acceptance // a server whose queue of connections is full
};

struct ClosingCase
{
    const char* name;
    Wait waitsFor;
    bool leavesJobsBehind; // whether the jobs are still running when the close returns
};

void PrintTo (const ClosingCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr int lookupMs = 4500;
constexpr int closeBoundMs = ZELThreadPoolManager::stopTimeoutMs + 1500;

/** The threads of this process with the given name: JUCE names a pool's threads "Pool", and a
    thread they start (curl's name lookup) inherits it. */
int countThreadsNamed (const char* name)
{
    int count = 0;

    if (auto* folder = ::opendir ("/proc/self/task"))
    {
        while (const auto* entry = ::readdir (folder))
            if (entry->d_name[0] != '.')
                count += juce::File ("/proc/self/task/" + juce::String (entry->d_name) + "/comm").loadFileAsString().trim() == name ? 1 : 0;

        ::closedir (folder);
    }

    return count;
}

class AnInstanceClosingWhileItsRequestsWait : public ::testing::TestWithParam<ClosingCase>
{
};

TEST_P (AnInstanceClosingWhileItsRequestsWait, ReturnsWithinTheStopBoundAndTheProcessCarriesOn)
{
    const auto c = GetParam();
    const auto lookups = orveltest::SlowLookup::logFileForThisProcess();

    auto closeWhileTheyWait = [&]
    {
        orveltest::LocalHttpServer server { [] (const orveltest::HttpRequestRecord&)
                                            { return HttpReply::ofKind (HttpReply::Kind::Stall); } };
        std::optional<orveltest::UnacceptingListener> unaccepting;
        juce::String address = server.getBaseUrl();
        std::function<bool()> underWay = [&]
        { return server.waitForNumStalls (2, 0); };

        if (c.waitsFor == Wait::nameLookup)
        {
            ASSERT_EQ (orveltest::SlowLookup::countLines (lookups, "shim-loaded"), 1);
            address = "http://" + juce::String (orveltest::SlowLookup::host) + ":" + juce::String (server.getPort());
            underWay = [&]
            { return orveltest::SlowLookup::countLines (lookups, "lookup-started") >= 2; };
        }
        else if (c.waitsFor == Wait::acceptance)
        {
            unaccepting.emplace();
            ASSERT_TRUE (unaccepting->isStalling());
            const int port = unaccepting->getPort();
            address = "http://127.0.0.1:" + juce::String (port);
            underWay = [port]
            { return orveltest::countConnectionsWaitingFor (port) >= 2; };
        }

        const orveltest::ScopedEnvironmentVariable api { "VARNOCK_API_URL", address };
        auto processor = std::make_unique<OrvelFilterAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);

        // The probe and the update check both wait.
        ASSERT_TRUE (orveltest::pumpMessagesUntil (underWay, 5000));

        const auto closing = juce::Time::getMillisecondCounterHiRes();
        processor.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - closing, closeBoundMs);

        EXPECT_EQ (orveltest::logHasLine ("WARN ", { "left to end by themselves" }), c.leavesJobsBehind);

        if (c.leavesJobsBehind)
        {
            EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "left to end by themselves", "Ping Test", "Update Check Job" }));
        }

        // Left behind, the jobs end by themselves, and then their pool goes.
        EXPECT_TRUE (orveltest::pumpMessagesUntil ([]
                                                   { return countThreadsNamed ("Pool") == 0; },
                                                   10000));

        if (c.waitsFor == Wait::nameLookup)
        {
            EXPECT_EQ (orveltest::SlowLookup::countLines (lookups, "lookup-ended"), 2);
        }

        server.releaseStalls();
    };

    orveltest::runInChildProcess (orveltest::SlowLookup::environment (ORVEL_SLOW_LOOKUP_SHIM, lookups, lookupMs), closeWhileTheyWait);
    lookups.deleteFile();
}

INSTANTIATE_TEST_SUITE_P (Cases, AnInstanceClosingWhileItsRequestsWait,
                          ::testing::Values (ClosingCase { "SlowNameLookup", Wait::nameLookup, true },
                                             ClosingCase { "ServerThatNeverAnswers", Wait::answer, false },
                                             ClosingCase { "ServerThatNeverAccepts", Wait::acceptance, false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace test_zel_processor_services_closing
