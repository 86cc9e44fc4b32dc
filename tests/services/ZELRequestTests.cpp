// HTTP requests against a local server: what goes on the wire, how every kind of answer ends,
// retries, time-outs, downloads, cancellation and the offline default.
#include "constants/ZELGlobalInfoDefines.h"
#include "core/ZELFileAccess.h"
#include "core/ZELFolderManager.h"
#include "services/ZELDownloadAddressPolicy.h"
#include "services/ZELCheckForUpdateRequest.h"
#include "services/ZELDownloadRequest.h"
#include "services/ZELEventRequest.h"
#include "services/ZELHttpTransport.h"
#include "services/ZELPingTestRequest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/ServiceTestProcessor.h"

#include <gtest/gtest.h>

#include <regex>
#include <tuple>

namespace
{
using orveltest::HttpReply;
using Status = ZELRequestCompletionStatus;

/** A plain string request to a path of the API, with an optional retry. */
struct ApiRequest : ZELRequestBase
{
    ApiRequest (ZELProcessorInterface* processorInterface, const juce::String& path, bool retries = false)
        : ZELRequestBase ("Api Request", processorInterface), mRetries (retries)
    {
        // The address is the API service base plus path. In the Requests fixture that base is the
        // local server, set through VARNOCK_API_URL.
        mUrl = getServiceBaseUrl (processorInterface, ZELServiceAddresses::Service::api) + path;
    }

    // A fixed answer. When true, a failed attempt is repeated once: the retry test below sees two
    // server hits for one such request.
    bool shouldRetry (const ZELRequestResponse&) override { return mRetries; }

    // Parameters set here travel in the request's URL. The logging test below shows the URL keeps
    // their values while the log copy hides one.
    void addParameter (const juce::String& key, const juce::String& value) { mParameters.set (key, value); }

    const bool mRetries;
};

/** Runs a request as a pool job would, so that it can be stopped. */
struct RequestJob : ZELThreadPoolJobBase
{
    explicit RequestJob (std::function<ZELRequestResponse()> work) : ZELThreadPoolJobBase ("Request Job"), mWork (std::move (work)) {}

    JobStatus runJob() override
    {
        started.signal();
        result = mWork();
        return jobHasFinished;
    }

    std::function<ZELRequestResponse()> mWork;
    ZELRequestResponse result;
    juce::WaitableEvent started { true };
};

// This matches against each line's raw text, which includes the preamble. Substrings of the
// preamble therefore also count.
int countLogLinesContaining (const juce::String& text)
{
    int count = 0;

    for (const auto& line : orveltest::readLogLines())
        count += line.raw.contains (text) ? 1 : 0;

    return count;
}

class Requests : public ::testing::Test
{
protected:
    Requests()
    {
        // A logger is needed here because several tests read the log file.
        processor.addLogger();
    }

    orveltest::ScopedVarnockRoot root;
    HttpReply nextReply = HttpReply::json ("{}");   // before the server, which reads it until it stops
    // The handler copies nextReply for every request it receives. A test sets nextReply before
    // sending, and every later request, including retries, gets the same reply.
    orveltest::LocalHttpServer server { [this] (const orveltest::HttpRequestRecord&) { return nextReply; } };
    // This is declared after the server, so its base address exists, and before the processor, so
    // the processor is built with the API pointing at the server.
    orveltest::ScopedEnvironmentVariable api { "VARNOCK_API_URL", server.getBaseUrl() };
    orveltest::ServiceTestProcessor processor;
};

TEST_F (Requests, TheProbeSendsOneGetWithTheTwoHeaderLines)
{
    ZELPingTestRequest probe (&processor);
    const auto response = probe.processBlocking();

    EXPECT_EQ (response.status, Status::Success);
    EXPECT_TRUE (response.hasStatusCode (200));
    EXPECT_EQ (response.responseText.value_or ("?"), "{}");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    // The request goes out as one GET to the health path, carrying the product User-Agent and an
    // X-Request-ID equal to the request's own id.
    EXPECT_EQ (requests[0].target, "/api/v1/health");
    EXPECT_EQ (requests[0].headers["User-Agent"], "Varnock Audio Client/Orvel Filter/1.4.0");
    EXPECT_EQ (requests[0].headers["X-Request-ID"], probe.getRequestId());
    // The id must be a version-4 UUID in lower-case hex: the third group starts with 4 and the
    // fourth group starts with 8, 9, a or b.
    EXPECT_TRUE (std::regex_match (probe.getRequestId().toStdString(),
                                   std::regex ("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ (probe.getUniqueIdentifier(), "RequestID=" + probe.getRequestId().toStdString() + "_ThreadPoolType=0");
}

TEST_F (Requests, StagingIsChosenByTheSettingWhenTheRequestIsBuilt)
{
    orveltest::LocalHttpServer staging { [] (const orveltest::HttpRequestRecord&) { return HttpReply::json ("{}"); } };
    orveltest::ScopedEnvironmentVariable stagingAddress { "VARNOCK_STAGING_API_URL", staging.getBaseUrl() };

    // The setting is turned on only while the probe is built and turned off before it is sent.
    // Because the request still reaches staging and not the main server, the address is fixed when
    // the request is built.
    processor.globalInfo->setSetting (ZELGlobalInfoDefines::POINT_TO_STAGING, true);
    ZELPingTestRequest probe (&processor);
    processor.globalInfo->setSetting (ZELGlobalInfoDefines::POINT_TO_STAGING, false);

    EXPECT_EQ (probe.processBlocking().status, Status::Success);
    EXPECT_EQ (staging.getNumRequests(), 1);
    EXPECT_EQ (server.getNumRequests(), 0);
    EXPECT_EQ (probe.getUrl(), staging.getBaseUrl() + "/api/v1/health");
}

struct OutcomeCase
{
    const char* name;
    HttpReply reply;
    Status status;
    std::optional<int> code;
    std::optional<juce::String> text;
};

void PrintTo (const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class RequestOutcomes : public Requests, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P (RequestOutcomes, EveryAnswerEndsAsAStatusAndTheMatchingCallback)
{
    const auto& c = GetParam();
    // This is assigned before the request is sent, so the server's handler returns this case's
    // reply.
    nextReply = c.reply;

    ApiRequest request (&processor, "/api/v2/anything");
    int successes = 0, failures = 0;
    request.setOnSuccess ([&] (const ZELRequestResponse&) { ++successes; });
    request.setOnFailure ([&] (const ZELRequestResponse&) { ++failures; });

    const auto response = request.processBlocking();

    EXPECT_EQ (response.status, c.status);
    EXPECT_EQ (response.statusCode, c.code);
    EXPECT_EQ (response.responseText, c.text);
    // Exactly one callback runs for each request: onSuccess only for Success, and onFailure for
    // every other status.
    EXPECT_EQ (successes, c.status == Status::Success ? 1 : 0);
    EXPECT_EQ (failures, c.status == Status::Success ? 0 : 1);
    // Each case sends exactly one request, since ApiRequest does not retry by default.
    EXPECT_EQ (server.getNumRequests(), 1);
}

HttpReply huge()
{
    auto reply = HttpReply::ofKind (HttpReply::Kind::Huge);
    // The body is 3 × 65536 = 196608 bytes over maxStringResponseBytes. Such a body ends as
    // BadStatus with neither a code nor text.
    reply.hugeBytes = ZELRequestBase::maxStringResponseBytes + 3 * 65536;
    return reply;
}

// A 500 without a body gives an empty text, not a missing one. A connection that closes or is cut
// short gives NetworkFailure with neither code nor text.
INSTANTIATE_TEST_SUITE_P (Cases, RequestOutcomes, ::testing::Values (
    OutcomeCase { "ok", HttpReply::json ("{\"a\":1}"), Status::Success, 200, juce::String ("{\"a\":1}") },
    OutcomeCase { "maintenance", HttpReply::withStatus (503, "down for a while"), Status::BadStatus, 503, juce::String ("down for a while") },
    OutcomeCase { "server_error", HttpReply::withStatus (500), Status::BadStatus, 500, juce::String() },
    OutcomeCase { "not_found", HttpReply::withStatus (404, "no"), Status::BadStatus, 404, juce::String ("no") },
    OutcomeCase { "closed_without_reply", HttpReply::ofKind (HttpReply::Kind::CloseWithoutReply), Status::NetworkFailure, std::nullopt, std::nullopt },
    OutcomeCase { "truncated_body", HttpReply::ofKind (HttpReply::Kind::Truncated), Status::NetworkFailure, std::nullopt, std::nullopt },
    OutcomeCase { "huge_body", huge(), Status::BadStatus, std::nullopt, std::nullopt }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (Requests, CallbacksRunOnlyWhenBothAreSet)
{
    ApiRequest request (&processor, "/x");
    int calls = 0;
    // Only onSuccess is set, and it is never called: callbacks run only when both are set.
    request.setOnSuccess ([&] (const ZELRequestResponse&) { ++calls; });

    EXPECT_EQ (request.processBlocking().status, Status::Success);
    EXPECT_EQ (calls, 0);
}

TEST_F (Requests, AFailedRequestIsTriedOnceMoreOnlyWhenItAsks)
{
    nextReply = HttpReply::withStatus (503);

    ApiRequest once (&processor, "/once");
    EXPECT_EQ (once.processBlocking().status, Status::BadStatus);
    EXPECT_EQ (server.getNumRequests(), 1);

    ApiRequest twice (&processor, "/twice", true);
    const auto response = twice.processBlocking();
    EXPECT_EQ (response.status, Status::BadStatus);
    EXPECT_TRUE (twice.hasRetried());
    // The server saw one hit from once and two from twice, the retry being a single repeat. The
    // retry is logged once under twice's preamble.
    EXPECT_EQ (server.getNumRequests(), 3);
    EXPECT_EQ (countLogLinesContaining (twice.getLogLinePreamble() + "retrying after response status BadStatus code=503"), 1);
}

TEST_F (Requests, AServerThatNeverAnswersEndsAsANetworkFailureAfterTheTimeOut)
{
    nextReply = HttpReply::ofKind (HttpReply::Kind::Stall);

    ApiRequest request (&processor, "/slow");
    // The 1000 ms limit ends the stalled transfer as a NetworkFailure with no status code.
    request.setTimeoutMs (1000);
    const auto response = request.processBlocking();

    EXPECT_EQ (response.status, Status::NetworkFailure);
    EXPECT_FALSE (response.statusCode.has_value());
    // This lets the stalled reply finish before the fixture destroys the server.
    server.releaseStalls();
}

TEST_F (Requests, AStoppedJobCancelsItsTransferInsteadOfWaitingForTheTimeOut)
{
    nextReply = HttpReply::ofKind (HttpReply::Kind::Stall);

    auto job = std::make_shared<RequestJob> ([this]
    {
        ApiRequest request (&processor, "/slow");
        // The 60 s time-out is far longer than the test runs, so an EarlyTermination result shows
        // that stopping ended the transfer, not the time-out.
        request.setTimeoutMs (60000);
        return request.processBlocking();
    });

    processor.threadPoolManager->processJob (job, {}, {});
    // Waiting until the server has the request ensures the transfer is underway when the stop
    // arrives.
    ASSERT_TRUE (server.waitForNumRequests (1));

    processor.threadPoolManager->stopAllJobs();

    EXPECT_FALSE (processor.threadPoolManager->containsJob (job));
    EXPECT_EQ (job->result.status, Status::EarlyTermination);
    server.releaseStalls();
}

TEST_F (Requests, FailuresAreLoggedInOneLineOrAsAFilteredBlockByLogLevel)
{
    nextReply = HttpReply::withStatus (500, "broken");

    ApiRequest brief (&processor, "/brief");
    brief.processBlocking();
    // At the default log level a failure is one line with status and code, under the request's
    // preamble.
    EXPECT_EQ (countLogLinesContaining (brief.getLogLinePreamble() + "request failed. status=BadStatus code=500"), 1);

    processor.logger->setLogLevel (ZELLogLevel::DEBUG);

    ApiRequest detailed (&processor, "/detailed");
    detailed.addParameter ("access_token", "s3cr3t-value");
    detailed.addParameter ("product_version", "1.4.0");
    detailed.processBlocking();

    // At DEBUG the failure is a block with the request id, status and code, each parameter, and
    // the response text. The access_token value appears only as [FILTERED].
    const auto log = ZELLogger::getLogFile().loadFileAsString();
    EXPECT_TRUE (log.contains ("RID: " + detailed.getRequestId()));
    EXPECT_TRUE (log.contains ("Status: \"BadStatus\" Code: 500"));
    EXPECT_TRUE (log.contains ("\"access_token\": \"[FILTERED]\""));
    EXPECT_TRUE (log.contains ("\"product_version\": \"1.4.0\""));
    EXPECT_FALSE (log.contains ("s3cr3t-value"));
    EXPECT_TRUE (log.contains ("Response Text: broken"));
    EXPECT_TRUE (detailed.getURL().toString (true).contains ("s3cr3t-value"));   // only the log copy is filtered
}

struct PreambleCase
{
    const char* name;
    const char* id;
    const char* expected;
};

void PrintTo (const PreambleCase& c, std::ostream* os)
{
    *os << "\"" << c.name << "\"";
}

class Preambles : public ::testing::TestWithParam<PreambleCase> {};

TEST_P (Preambles, PadTheNameTo22AndKeepEightCharactersOfTheId)
{
    const auto& c = GetParam();
    // The name is padded with dashes to 22 characters and the first 8 characters of the id follow.
    // "Ping Test" (9 characters) gets 13 dashes, then "0123abcd" from "0123abcd-ffff". A
    // 30-character name is kept whole with no dashes. An empty name gets 22 dashes, and the
    // 3-character id "abc" is kept whole.
    EXPECT_EQ (ZELRequestLoggingHelpers::getLogLinePreamble (c.id, c.name), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (Cases, Preambles, ::testing::Values (
    PreambleCase { "Ping Test", "0123abcd-ffff", "[Ping Test-------------0123abcd] " },
    PreambleCase { "A name of thirty characters...", "0123abcd", "[A name of thirty characters...0123abcd] " },
    PreambleCase { "", "abc", "[----------------------abc] " }));

//==============================================================================
class Downloads : public Requests
{
protected:
    // Downloads go into the content root only.
    juce::File target = ZELFolderManager::getUpdatesFolder().getChildFile ("1.5.0/Orvel Filter v1.5.0.pkg");

    // The helper builds, initialises and runs a download to target, and returns its response.
    ZELRequestResponse download (const juce::String& address)
    {
        ZELDownloadRequest request ("Download Request", &processor);
        request.initialize (address, "Installer", target);
        return request.processBlocking();
    }

    // This counts every file in the target's folder, so a leftover temporary file raises the
    // count.
    int countFilesBesideTarget() const
    {
        return target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*");
    }
};

TEST_F (Downloads, TheFileTakesItsNameOnlyWhenCompleteAndReplacesAnOldOne)
{
    nextReply = HttpReply::json ("installer bytes");
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (target.replaceWithText ("old"));

    const auto response = download (server.getBaseUrl() + "/files/installer.pkg");

    EXPECT_EQ (response.status, Status::Success);
    EXPECT_EQ (target.loadFileAsString(), "installer bytes");
    // One file remains: the new content has replaced the old file, and no temporary file is left
    // beside it.
    EXPECT_EQ (countFilesBesideTarget(), 1);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].path, "/files/installer.pkg");
    // A download carries neither the request id header nor the product User-Agent, unlike the API
    // requests.
    EXPECT_FALSE (requests[0].headers.containsKey ("X-Request-ID"));
    EXPECT_FALSE (requests[0].headers["User-Agent"].startsWith ("Varnock"));
}

TEST_F (Downloads, ALargeInstallerArrivesByteForByte)
{
    // Numbered lines, so that a byte lost, doubled or moved anywhere changes the file; the local
    // server sends them faster than they are read, so the stream's buffer holds much at once.
    juce::MemoryOutputStream lines;

    // Each line is nine zero-padded digits and a newline, 10 bytes in all ("000000005\n" for 5).
    // The body is therefore 6,000,000 bytes.
    for (int line = 0; line < 600000; ++line)
        lines << juce::String (line).paddedLeft ('0', 9) << "\n";

    const auto body = lines.toString();
    nextReply = HttpReply::json (body);
    const auto response = download (server.getBaseUrl() + "/files/installer.pkg");

    EXPECT_EQ (response.status, Status::Success);
    // Comparing with == inside EXPECT_TRUE means a failure does not print the two 6 MB strings.
    EXPECT_TRUE (target.loadFileAsString() == body);
}

TEST_F (Downloads, ABadStatusIsTriedTwiceAndLeavesNoFile)
{
    nextReply = HttpReply::withStatus (404, "missing");

    ZELDownloadRequest request ("Download Request", &processor);
    request.initialize (server.getBaseUrl() + "/files/none.pkg", "Installer", target);
    const auto response = request.processBlocking();

    EXPECT_EQ (response.status, Status::BadStatus);
    EXPECT_TRUE (response.hasStatusCode (404));
    // A download retries a bad status once, so there are two hits. The retry is logged once, and
    // neither the target nor a temporary file is left.
    EXPECT_EQ (server.getNumRequests(), 2);
    EXPECT_EQ (countLogLinesContaining (request.getLogLinePreamble() + "retrying after response status BadStatus code=404"), 1);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (countFilesBesideTarget(), 0);
}

TEST_F (Downloads, ABrokenTransferLeavesNoPartialFile)
{
    nextReply = HttpReply::ofKind (HttpReply::Kind::Truncated);
    nextReply.body = "partial";

    EXPECT_EQ (download (server.getBaseUrl() + "/files/installer.pkg").status, Status::NetworkFailure);
    // The truncated body ends as a NetworkFailure, and the partial content is removed rather than
    // left at the target.
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (countFilesBesideTarget(), 0);
}

TEST_F (Downloads, AnUnwritableTargetFolderFailsBeforeAnyConnection)
{
    struct ReadOnly : ZELFileAccess
    {
        bool canWrite (const juce::File&) const override { return false; }
        bool addOwnerWritePermission (const juce::File&) const override { return false; }
    } readOnly;

    const ZELFileAccess::ScopedReplacement replacement (readOnly);
    // Write access is checked before connecting: the status is PermissionsFailure and the server
    // sees no request.
    EXPECT_EQ (download (server.getBaseUrl() + "/files/installer.pkg").status, Status::PermissionsFailure);
    EXPECT_EQ (server.getNumRequests(), 0);
}

TEST_F (Downloads, AStoppedDownloadEndsEarlyAndRemovesItsTemporaryFile)
{
    nextReply = HttpReply::ofKind (HttpReply::Kind::Stall);

    auto job = std::make_shared<RequestJob> ([this] { return download (server.getBaseUrl() + "/files/installer.pkg"); });
    processor.threadPoolManager->processJob (job, {}, {});
    ASSERT_TRUE (server.waitForNumRequests (1));

    processor.threadPoolManager->stopAllJobs();

    EXPECT_FALSE (processor.threadPoolManager->containsJob (job));
    // Stopping the job ends the download as EarlyTermination and removes its temporary file.
    // Neither the target nor any other file remains.
    EXPECT_EQ (job->result.status, Status::EarlyTermination);
    EXPECT_FALSE (target.exists());
    EXPECT_EQ (countFilesBesideTarget(), 0);
    server.releaseStalls();
}

struct AddressCase
{
    const char* name;
    juce::String address;
    bool allowed;
};

void PrintTo (const AddressCase& c, std::ostream* os)
{
    *os << c.address;
}

class DownloadAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P (DownloadAddresses, OnlyHttpsOnTheServiceHostsOrPlainHttpToTheLocalTestHost)
{
    // The API host and port come from VARNOCK_API_URL, and a second host comes from
    // VARNOCK_DOWNLOAD_HOST. The staging address points at a local plain-http host.
    const orveltest::ScopedEnvironmentVariable apiAddress { "VARNOCK_API_URL", "https://api.example.com:8443/base" };
    const orveltest::ScopedEnvironmentVariable downloadHost { "VARNOCK_DOWNLOAD_HOST", "Downloads.Example.net" };
    const orveltest::ScopedEnvironmentVariable stagingAddress { "VARNOCK_STAGING_API_URL", "http://127.0.0.1:9" };

    const auto& c = GetParam();
    // The table shows the rules. https is required on either host, and scheme and host compare
    // without regard to case. A host that only begins with an allowed name is refused, as is a
    // user part before @, or a blank in the address. file, ftp or no scheme is refused, as is an
    // empty address. With false passed, the staging address is refused as well.
    EXPECT_EQ (ZELDownloadAddressPolicy::isAllowed (c.address, false), c.allowed);
}

INSTANTIATE_TEST_SUITE_P (Cases, DownloadAddresses, ::testing::Values (
    AddressCase { "api_host", "https://api.example.com/files/a.pkg", true },
    AddressCase { "api_host_any_case", "HTTPS://API.Example.com:443/a.pkg", true },
    AddressCase { "download_host", "https://downloads.example.net/a.pkg", true },
    AddressCase { "plain_http_on_api_host", "http://api.example.com/a.pkg", false },
    AddressCase { "other_host", "https://evil.example.org/a.pkg", false },
    AddressCase { "suffix_of_host", "https://api.example.com.evil.org/a.pkg", false },
    AddressCase { "user_part_disguise", "https://api.example.com@evil.org/a.pkg", false },
    AddressCase { "file_scheme", "file:///etc/passwd", false },
    AddressCase { "ftp_scheme", "ftp://api.example.com/a.pkg", false },
    AddressCase { "no_scheme", "api.example.com/a.pkg", false },
    AddressCase { "blank_inside", "https://api.example.com/a b.pkg", false },
    AddressCase { "empty", "", false },
    AddressCase { "local_host_when_not_configured", "http://127.0.0.1:9/a.pkg", false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DownloadAddressesInTests, PlainHttpToTheConfiguredLocalHost)
{
    const orveltest::ScopedEnvironmentVariable apiAddress { "VARNOCK_API_URL", "http://127.0.0.1:4000" };
    EXPECT_TRUE (ZELDownloadAddressPolicy::isAllowed ("http://127.0.0.1:5000/x.pkg", false));
    EXPECT_FALSE (ZELDownloadAddressPolicy::isAllowed ("http://localhost:4000/x.pkg", false));
}

TEST_F (Downloads, ARefusedAddressIsNeverContacted)
{
    orveltest::LocalHttpServer elsewhere { [] (const orveltest::HttpRequestRecord&) { return HttpReply::json ("x"); } };
    const auto address = "http://localhost:" + juce::String (elsewhere.getPort()) + "/a.pkg";

    // A refused address ends as Unknown and nothing is contacted, whether the address is plain
    // http to another host name or a file address.
    EXPECT_EQ (download (address).status, Status::Unknown);
    EXPECT_EQ (download ("file://" + target.getParentDirectory().getFullPathName()).status, Status::Unknown);
    EXPECT_EQ (elsewhere.getNumRequests(), 0);
    EXPECT_FALSE (target.exists());
}

//==============================================================================
// Text requests follow a redirect only to the same origin (scheme, host and port): the
// product's headers never reach a host or port it did not choose. 307 and 308 repeat the
// request as it was; the others turn a POST into a GET without a body.
struct TextRequestKind
{
    const char* name;
    std::function<std::unique_ptr<ZELRequestBase> (ZELProcessorInterface*)> make;
    const char* method;
};

struct RedirectCase
{
    const char* name;
    int status;
    const char* location;   // "@OTHER_PORT", "@OTHER_HOST", "@OTHER_SCHEME" and "@SELF" stand for addresses
    bool followed;
};

// The event kind needs VARNOCK_EVENTS_URL, which the redirect test below points at the same
// server. It is the only kind sent as a POST.
const TextRequestKind textRequestKinds[] {
    { "health_probe", [] (ZELProcessorInterface* p) { return std::make_unique<ZELPingTestRequest> (p); }, "GET" },
    { "update_check", [] (ZELProcessorInterface* p) { return std::make_unique<ZELCheckForUpdateRequest> (p); }, "GET" },
    { "event", [] (ZELProcessorInterface* p) { return std::make_unique<ZELEventRequest> (p, "test_event", nlohmann::json { { "a", 1 } }); }, "POST" },
};

// Every cross-origin case is refused, whatever the status, while same-origin redirects are
// followed. The last three followed cases use an absolute URL on the same server, an absolute path
// and a relative path.
const RedirectCase redirectCases[] {
    { "302_to_another_port", 302, "@OTHER_PORT/moved/there", false },
    { "307_to_another_port", 307, "@OTHER_PORT/moved/there", false },
    { "301_to_another_host_name", 301, "@OTHER_HOST/moved/there", false },
    { "302_to_another_scheme", 302, "@OTHER_SCHEME/moved/there", false },
    { "302_to_a_path", 302, "/moved/here", true },
    { "303_to_the_same_origin", 303, "@SELF/moved/absolute?x=1", true },
    { "307_to_the_same_origin", 307, "/moved/again", true },
    { "308_relative", 308, "moved/relative", true },
};

class TextRequestRedirects : public Requests,
                             public ::testing::WithParamInterface<std::tuple<TextRequestKind, RedirectCase>> {};

TEST_P (TextRequestRedirects, AreFollowedOnlyToTheSameOrigin)
{
    const auto& kind = std::get<0> (GetParam());
    const auto& redirect = std::get<1> (GetParam());

    orveltest::LocalHttpServer otherPort { [] (const orveltest::HttpRequestRecord&) { return HttpReply::json ("{}"); } };
    const orveltest::ScopedEnvironmentVariable events { "VARNOCK_EVENTS_URL", server.getBaseUrl() };
    const auto port = juce::String (server.getPort());

    // The other host keeps the same port but uses a different name for the same machine. The other
    // scheme keeps the same host and port but uses https. A followed redirect of either kind would
    // hit this server with a moved path, which the loop below checks for.
    const auto location = juce::String (redirect.location)
                              .replace ("@OTHER_PORT", otherPort.getBaseUrl())
                              .replace ("@OTHER_HOST", "http://localhost:" + port)
                              .replace ("@OTHER_SCHEME", "https://127.0.0.1:" + port)
                              .replace ("@SELF", server.getBaseUrl());

    // Paths containing "moved" are answered with JSON and all others with the redirect. A followed
    // request therefore ends after exactly one redirect.
    server.setHandler ([&redirect, location] (const orveltest::HttpRequestRecord& request)
    {
        return request.path.contains ("moved") ? HttpReply::json ("{}") : HttpReply::redirect (redirect.status, location);
    });

    const auto request = kind.make (&processor);
    const auto response = request->processBlocking();
    const auto requests = server.getRequests();
    ASSERT_FALSE (requests.empty());
    EXPECT_EQ (otherPort.getNumRequests(), 0);

    if (redirect.followed)
    {
        ASSERT_EQ (requests.size(), 2u);
        EXPECT_TRUE (requests[1].path.contains ("moved")) << requests[1].target;
        EXPECT_EQ (requests[1].headers["User-Agent"], requests[0].headers["User-Agent"]);

        const bool repeated = redirect.status == 307 || redirect.status == 308;
        // For 307 and 308 the method and body are repeated unchanged. For the other statuses a
        // POST becomes a GET with an empty body, and a GET stays a GET.
        EXPECT_EQ (requests[1].method, repeated ? kind.method : "GET");
        EXPECT_EQ (requests[1].body, repeated ? requests[0].body : juce::String());
        EXPECT_FALSE (orveltest::logHasLine ("WARN ", { "redirect to another origin not followed" }));
    }
    else
    {
        for (const auto& seen : requests)
            EXPECT_FALSE (seen.path.contains ("moved")) << seen.target;

        // A redirect that is not followed leaves its own status as the response code. A WARN line
        // names the refused location.
        EXPECT_EQ (response.statusCode, std::optional<int> (redirect.status));
        EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "redirect to another origin not followed: " + location }));
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, TextRequestRedirects,
                          ::testing::Combine (::testing::ValuesIn (textRequestKinds), ::testing::ValuesIn (redirectCases)),
                          [] (const auto& info)
                          { return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name; });

TEST_F (Requests, ARedirectLoopOnTheSameOriginEndsAfterThreeRedirects)
{
    nextReply = HttpReply::redirect (302, "/again");

    ApiRequest request (&processor, "/loop");
    const auto response = request.processBlocking();

    // Every answer redirects to /again. The original and three redirects make four hits, and the
    // last 302 becomes the result.
    EXPECT_EQ (response.statusCode, std::optional<int> (302));
    EXPECT_EQ (server.getNumRequests(), 4);
}

struct LocationCase
{
    const char* answering;
    const char* location;
    const char* resolved;
    const char* origin;   // of the resolved address
};

void PrintTo (const LocationCase& c, std::ostream* os) { *os << c.location; }

class RedirectLocations : public ::testing::TestWithParam<LocationCase> {};

TEST_P (RedirectLocations, ResolveAgainstTheAnsweringAddress)
{
    // The cases show the rules. An absolute path replaces the path and query. A relative path
    // replaces the last segment, so /a/b with "c?d=2" gives /a/c?d=2. A scheme-relative location
    // keeps the scheme. The origin is the lower-case scheme, host and explicit port, with 443 or
    // 80 filled in. An address with a user part has an empty origin, and a blank location resolves
    // to an empty string.
    const auto resolved = ZELHttpTransport::resolveLocation (GetParam().answering, GetParam().location);
    EXPECT_EQ (resolved, GetParam().resolved);
    EXPECT_EQ (ZELHttpTransport::getOrigin (resolved), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P (Cases, RedirectLocations, ::testing::Values (
    LocationCase { "https://api.example.com/a/b?q=1", "/c", "https://api.example.com/c", "https://api.example.com:443" },
    LocationCase { "https://api.example.com/a/b?q=1", "c?d=2", "https://api.example.com/a/c?d=2", "https://api.example.com:443" },
    LocationCase { "https://api.example.com", "c", "https://api.example.com/c", "https://api.example.com:443" },
    LocationCase { "https://API.example.com:443/a", "//api.example.com:8443/x", "https://api.example.com:8443/x", "https://api.example.com:8443" },
    LocationCase { "http://127.0.0.1:8080/a", "HTTP://127.0.0.1:8080/b", "HTTP://127.0.0.1:8080/b", "http://127.0.0.1:8080" },
    LocationCase { "http://127.0.0.1/a", "/x?u=http://elsewhere/", "http://127.0.0.1/x?u=http://elsewhere/", "http://127.0.0.1:80" },
    LocationCase { "http://127.0.0.1/a", "http://user@127.0.0.1/x", "http://user@127.0.0.1/x", "" },
    LocationCase { "http://127.0.0.1/a", "  ", "", "" }));

//==============================================================================
TEST (OfflineRequests, CompleteAtOnceAsNetworkFailuresWithoutOpeningAnything)
{
    // No API address is set here, so the probe's URL is only its path.
    orveltest::ServiceTestProcessor processor;
    const int connections = ZELHttpTransport::getNumConnectionsOpened();
    const int sockets = orveltest::countOpenSockets();

    ZELPingTestRequest probe (&processor);
    EXPECT_EQ (probe.getUrl(), "/api/v1/health");
    // Both requests end at once as NetworkFailure. The connection counter and the number of open
    // sockets are unchanged afterwards.
    EXPECT_EQ (probe.processBlocking().status, Status::NetworkFailure);

    ZELDownloadRequest download ("Download Request", &processor);
    download.initialize ("https://127.0.0.1:9/a.pkg", "Installer", juce::File());
    EXPECT_EQ (download.processBlocking().status, Status::NetworkFailure);

    EXPECT_EQ (ZELHttpTransport::getNumConnectionsOpened(), connections);
    EXPECT_EQ (orveltest::countOpenSockets(), sockets);
}

TEST (ResponseConsistency, StatusAndCodeAlwaysAgree)
{
    // The response keeps status and code consistent. Success with no code gets 200, FileFailure
    // drops a given code, NetworkFailure with a code becomes BadStatus, and an out-of-range status
    // is named "UNKNOWN REASON".
    EXPECT_EQ (ZELRequestResponse (Status::Success, std::nullopt, std::nullopt).statusCode, 200);
    EXPECT_FALSE (ZELRequestResponse (Status::FileFailure, 200, std::nullopt).statusCode.has_value());
    EXPECT_EQ (ZELRequestResponse (Status::NetworkFailure, 404, std::nullopt).status, Status::BadStatus);
    EXPECT_EQ (getCompletionStatusName ((Status) 42), "UNKNOWN REASON");
}
} // namespace
