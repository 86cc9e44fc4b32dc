// The update flow against a local update service: the check, the answers it refuses, the
// installer download and the issues the user walks through, forced and not.
#include "constants/ZELOnlineServicesDefines.h"
#include "core/ZELFolderManager.h"
#include "services/ZELCheckForUpdateJob.h"
#include "services/ZELDownloadRequest.h"
#include "services/ZELDownloadUpdateJob.h"
#include "services/ZELUpdateIssues.h"
#include "core/ZELVersionHelpers.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/ServiceTestProcessor.h"
#include "ui/views/ZELActionableIssueView.h"
#include "ui/views/ZELTopBarButtons.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

namespace
{
namespace Ids = ZELOnlineServicesDefines;
using orveltest::HttpReply;
using IssuePtr = std::shared_ptr<ZELIssues::IssueBase>;
using orveltest::labelsOf;

// Version requests are told apart from installer requests by exact equality with request.path. The
// query string is not part of the path: it shows only in the recorded target, which is checked
// against latestPath plus "?product_version=1.4.0".
const juce::String latestPath { "/api/v2/products/orvel-filter/versions/latest" };

/** The update service: answers the version request with versionAnswer and the installer with
    installerReply; the installer may be held back until released. */
class UpdateService
{
public:
    // The event starts signalled, so installer requests are answered at once. A test holds them
    // back by calling reset() and lets them go with signal().
    UpdateService()
    {
        // installerReleased is a manual-reset event, so one signal() releases every waiting
        // installer request and stays set until the next reset().
        installerReleased.signal();
    }

    // Runs on the server's side for every request. Any path other than latestPath counts as an
    // installer request, including "/files/installer.pkg".
    HttpReply handle (const orveltest::HttpRequestRecord& request)
    {
        if (request.path == latestPath)
            return versionAnswer;

        // The result of wait() is not used: if nobody signals within 10000 ms, the installer reply
        // is sent anyway.
        installerReleased.wait (10000);
        return installerReply;
    }

    // Builds a version answer. The installer address always points at this server's "/files/"
    // path, so countRequestsFor ("/files/") counts installer transfers.
    juce::String answer (const juce::String& version, const juce::var& forced = {}, const juce::String& changelog = "Line one\nLine two")
    {
        nlohmann::json json { { "version", version.toStdString() },
                              { "changelog", changelog.toStdString() },
                              { "download_url_mac", (server.getBaseUrl() + "/files/installer.pkg").toStdString() } };

        // The type of forced chooses the JSON: a string becomes text, an int becomes a number, and
        // any bool becomes JSON null. The default void var leaves last_forced_update_version out
        // entirely.
        if (forced.isString())
            json["last_forced_update_version"] = forced.toString().toStdString();
        else if (forced.isInt())
            json["last_forced_update_version"] = (int) forced;
        else if (forced.isBool())
            json["last_forced_update_version"] = nullptr;

        return juce::String (json.dump());
    }

    // Only replaces the reply for later version requests; nothing is sent until a job asks.
    void announce (const juce::String& version, const juce::var& forced = {})
    {
        versionAnswer = HttpReply::json (answer (version, forced));
    }

    // Matches on the path prefix over every request the server has recorded since it started, so
    // counts add up across jobs within one test.
    int countRequestsFor (const juce::String& prefix) const
    {
        int count = 0;

        for (const auto& request : server.getRequests())
            count += request.path.startsWith (prefix) ? 1 : 0;

        return count;
    }

    // Until a test announces a version, version requests get a 404.
    HttpReply versionAnswer = HttpReply::withStatus (404);
    HttpReply installerReply = HttpReply::json ("PKG-BYTES");
    juce::WaitableEvent installerReleased { true };
    // Declared last, so it is constructed after, and destroyed before, the fields its handler
    // reads through this.
    orveltest::LocalHttpServer server { [this] (const orveltest::HttpRequestRecord& request) { return handle (request); } };
};

// Members are initialised in declaration order. The scoped root and VARNOCK_API_URL (pointing at
// the local service) are in place before the processor is built, and the recorder needs the
// processor's pointer.
class UpdateFlow : public ::testing::Test
{
protected:
    orveltest::ScopedVarnockRoot root;   // settings and Updates of this test only
    UpdateService service;
    orveltest::ScopedEnvironmentVariable api { "VARNOCK_API_URL", service.server.getBaseUrl() };
    std::unique_ptr<orveltest::ServiceTestProcessor> processor = std::make_unique<orveltest::ServiceTestProcessor>();
    std::unique_ptr<orveltest::BusRecorder> recorder = makeRecorder();
    // Records open commands instead of running them; tests compare its commands list.
    orveltest::RecordingOpener opener;

    // Counts only these four bus messages. Each new recorder starts from zero, so counts after
    // reconstruct() cover only the new instance.
    std::unique_ptr<orveltest::BusRecorder> makeRecorder()
    {
        return std::make_unique<orveltest::BusRecorder> (processor.get(), juce::StringArray { Ids::SHOW_ACTIONABLE_ISSUE_POPUP, Ids::HIDE_ACTIONABLE_ISSUE_POPUP,
                                                                                             Ids::INSTALLER_DOWNLOAD_STARTED, Ids::INSTALLER_DOWNLOAD_FINISHED });
    }

    /** A new instance on the same machine (same settings file and Updates folder). */
    void reconstruct()
    {
        // The recorder is dropped before the processor it was built with. The scoped root is kept,
        // so settings and the Updates folder carry over.
        recorder.reset();
        processor.reset();
        processor = std::make_unique<orveltest::ServiceTestProcessor>();
        recorder = makeRecorder();
    }

    ZELActionableIssueManager& queue() { return *processor->ownedIssues; }

    // The empty arguments are passed straight to processJob. settle() then waits for this job and
    // anything it started.
    void runJob (std::shared_ptr<ZELThreadPoolJobBase> job)
    {
        processor->threadPoolManager->processJob (job, {}, {});
        settle();
    }

    // A failed ASSERT_TRUE here only leaves settle(), not the calling test. Pumping messages
    // afterwards lets work the jobs posted to the message thread run before the test looks at the
    // queue or the recorder.
    void settle()
    {
        ASSERT_TRUE (processor->waitUntilIdle());
        orveltest::pumpMessages (30);
    }

    // One update check, run to completion before returning.
    void check() { runJob (std::make_shared<ZELCheckForUpdateJob> (processor.get())); }

    juce::String setting (const juce::Identifier& key)
    {
        // "<absent>" as the default tells a key that was never stored apart from one stored with
        // any real value such as "0.0.0".
        return processor->globalInfo->getSetting (key, "<absent>").toString();
    }

    // The folder of one version is named after the version string itself, e.g. Updates/1.5.0.
    juce::File versionFolder (const juce::String& version) { return ZELFolderManager::getUpdatesFolder().getChildFile (version); }

    /** What the issue pop-up does when a button is pressed. */
    bool press (const IssuePtr& issue, const juce::String& label)
    {
        // Only the first button with a matching label is used.
        for (auto& button : issue->getButtonDescriptions())
        {
            if (button.label != label)
                continue;

            // The action's return value decides whether the pop-up would close. True pops the
            // issue from the queue, as the pop-up does. False leaves it queued, as Ignore does.
            const bool remove = button.action();

            if (remove)
                queue().popActionableIssue (issue);

            return remove;
        }

        // A missing label is a non-fatal failure; false tells the caller nothing was removed.
        ADD_FAILURE() << "no button " << label;
        return false;
    }
};

// The product reports itself as 1.4.0. With no forced version in the answer, "0.0.0" is stored.
// The changelog's "\n" line ends are written to disk as "\r\n".
TEST_F (UpdateFlow, AFirstAnnouncementRecordsTheVersionWritesTheChangelogAndAsksForThePopUp)
{
    service.announce ("1.5.0");
    check();

    const auto requests = service.server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].target, latestPath + "?product_version=1.4.0");

    EXPECT_EQ (setting (ZELVersionHelpers::LAST_KNOWN_VERSION), "1.5.0");
    EXPECT_EQ (setting (ZELVersionHelpers::LAST_FORCED_VERSION), "0.0.0");
    EXPECT_EQ (versionFolder ("1.5.0").getChildFile ("Changelog.txt").loadFileAsString(), "Line one\r\nLine two");

    const auto issues = queue().getIssuesOfKind<ZELIssues::DownloadNewVersion>();
    ASSERT_EQ (issues.size(), 1u);
    EXPECT_FALSE (issues[0]->mIsForced);
    EXPECT_EQ (issues[0]->getMessageToUser(), "New update available");
    EXPECT_EQ (issues[0]->getSubMessageToUser(), "Version 1.5.0 is ready to download.");
    EXPECT_EQ (labelsOf (*queue().getActiveIssue()), (juce::StringArray { "Ignore", "Download" }));
    EXPECT_EQ (recorder->count (Ids::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
    EXPECT_TRUE (queue().shouldShowOnEditorConstruction());

    // The next instance finds the same version: queued again, but the pop-up is not forced open.
    reconstruct();
    check();
    EXPECT_EQ (queue().getIssuesOfKind<ZELIssues::DownloadNewVersion>().size(), 1u);
    // The fresh recorder counts only the second instance's check. The issue is queued again, but
    // no pop-up is requested.
    EXPECT_EQ (recorder->count (Ids::SHOW_ACTIONABLE_ISSUE_POPUP), 0);
}

// An announced version equal to the product's own is stored, but no version folder or issue is
// created.
TEST_F (UpdateFlow, NoNewerVersionOnlyRefreshesTheSettings)
{
    service.announce ("1.4.0");
    check();

    EXPECT_EQ (setting (ZELVersionHelpers::LAST_KNOWN_VERSION), "1.4.0");
    EXPECT_EQ (setting (ZELVersionHelpers::LAST_FORCED_VERSION), "0.0.0");
    EXPECT_FALSE (versionFolder ("1.4.0").exists());
    EXPECT_EQ (queue().getNumIssues(), 0);
}

// A forced version equal to the announced one makes the download issue unskippable, with Download
// as its only button.
TEST_F (UpdateFlow, AForcedVersionQueuesAnUnskippableIssueAndAlwaysAsksForThePopUp)
{
    service.announce ("1.5.0", "1.5.0");
    check();

    EXPECT_EQ (setting (ZELVersionHelpers::LAST_FORCED_VERSION), "1.5.0");
    auto issue = queue().getActiveIssue();
    ASSERT_NE (issue, nullptr);
    EXPECT_TRUE (issue->isUnskippable());
    EXPECT_EQ (issue->getMessageToUser(), "Version 1.4.0 is unsupported.");
    EXPECT_EQ (labelsOf (*issue), juce::StringArray { "Download" });

    reconstruct();
    check();
    // Unlike the non-forced case, the second instance requests the pop-up again.
    EXPECT_EQ (recorder->count (Ids::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
}

TEST_F (UpdateFlow, AForcedVersionThatIsNoTextCountsAsNone)
{
    // true is written as JSON null and 2 as a JSON number (see answer()). Neither is stored as a
    // forced version. reconstruct() at the end of each pass gives the second value a fresh
    // instance.
    for (const auto& forced : { juce::var (true) /* null */, juce::var (2) })
    {
        service.announce ("1.5.0", forced);
        check();
        EXPECT_EQ (setting (ZELVersionHelpers::LAST_FORCED_VERSION), "0.0.0");
        EXPECT_FALSE (queue().getActiveIssue()->isUnskippable());
        reconstruct();
    }
}

// The check tidies an existing version folder. The installer named after the product and version
// is kept, any other file (hidden ones too) is removed, the changelog is written, and an install
// issue is queued instead of a download issue.
TEST_F (UpdateFlow, AnInstallerOnDiskIsOfferedForInstallAndEverythingElseInItsFolderGoes)
{
    const auto folder = versionFolder ("1.5.0");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Orvel Filter v1.5.0.pkg").replaceWithText ("pkg"));
    ASSERT_TRUE (folder.getChildFile ("stale.tmp").replaceWithText ("old"));
    ASSERT_TRUE (folder.getChildFile (".hidden").replaceWithText ("old"));

    service.announce ("1.5.0");
    check();

    EXPECT_TRUE (folder.getChildFile ("Orvel Filter v1.5.0.pkg").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("stale.tmp").exists());
    EXPECT_FALSE (folder.getChildFile (".hidden").exists());
    EXPECT_TRUE (folder.getChildFile ("Changelog.txt").existsAsFile());

    const auto issues = queue().getIssuesOfKind<ZELIssues::InstallNewVersion>();
    ASSERT_EQ (issues.size(), 1u);
    EXPECT_EQ (issues[0]->getSubMessageToUser(), "Version 1.5.0 is ready to install.");
}

TEST_F (UpdateFlow, NoAnswerOrAFailedOneLeavesNoTrace)
{
    // The status decides: a 404 is ignored even though its body is a well-formed version answer.
    service.versionAnswer = HttpReply::withStatus (404, "{\"version\":\"9.9.9\"}");
    check();

    EXPECT_EQ (setting (ZELVersionHelpers::LAST_KNOWN_VERSION), "<absent>");
    EXPECT_EQ (queue().getNumIssues(), 0);
}

// name labels the case in failure output and in the generated test name.
struct BadAnswerCase
{
    const char* name;
    HttpReply reply;
};

// Without this, gtest would print the struct as raw bytes.
void PrintTo (const BadAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnusableAnswers : public UpdateFlow, public ::testing::WithParamInterface<BadAnswerCase> {};

// Nothing may be stored, not even "0.0.0" as the forced version, and not even an empty version
// folder may be left in Updates.
TEST_P (UnusableAnswers, AreIgnoredWithoutStoringCreatingOrQueuingAnything)
{
    service.versionAnswer = GetParam().reply;
    check();

    EXPECT_EQ (setting (ZELVersionHelpers::LAST_KNOWN_VERSION), "<absent>");
    EXPECT_EQ (setting (ZELVersionHelpers::LAST_FORCED_VERSION), "<absent>");
    EXPECT_EQ (ZELFolderManager::getUpdatesFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (queue().getNumIssues(), 0);
}

// 8 * 1024 * 1024 = 8388608 bytes announced as a single body.
HttpReply hugeAnswer()
{
    auto reply = HttpReply::ofKind (HttpReply::Kind::Huge);
    reply.hugeBytes = 8 * 1024 * 1024;
    return reply;
}

// Each case breaks one rule of the answer: its syntax, its shape, the type of a field, a version
// that is not three non-empty parts or that holds a path, extra characters in the forced version,
// or its size. The lambda names each instance after its case, so names must stay letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (Cases, UnusableAnswers, ::testing::Values (
    BadAnswerCase { "garbage", HttpReply::json ("{\"version\": \"1.5.0\",") },
    BadAnswerCase { "empty_body", HttpReply::json ("") },
    BadAnswerCase { "array", HttpReply::json ("[\"1.5.0\"]") },
    BadAnswerCase { "version_missing", HttpReply::json ("{\"changelog\":\"x\"}") },
    BadAnswerCase { "version_a_number", HttpReply::json ("{\"version\":150,\"changelog\":\"x\"}") },
    BadAnswerCase { "version_climbs_out", HttpReply::json ("{\"version\":\"../../../etc\",\"changelog\":\"x\"}") },
    BadAnswerCase { "version_with_path", HttpReply::json ("{\"version\":\"1.5.0/../../x\",\"changelog\":\"x\"}") },
    BadAnswerCase { "version_absolute", HttpReply::json ("{\"version\":\"/tmp/1.5.0\",\"changelog\":\"x\"}") },
    BadAnswerCase { "version_two_parts", HttpReply::json ("{\"version\":\"1.5\",\"changelog\":\"x\"}") },
    BadAnswerCase { "version_empty_part", HttpReply::json ("{\"version\":\"1..5\",\"changelog\":\"x\"}") },
    BadAnswerCase { "forced_version_unsafe", HttpReply::json ("{\"version\":\"1.5.0\",\"last_forced_update_version\":\"1.5.0; x\",\"changelog\":\"x\"}") },
    BadAnswerCase { "changelog_missing", HttpReply::json ("{\"version\":\"1.5.0\"}") },
    BadAnswerCase { "changelog_not_text", HttpReply::json ("{\"version\":\"1.5.0\",\"changelog\":[1]}") },
    BadAnswerCase { "huge_body", hugeAnswer() }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (UpdateFlow, FromAnnouncementToDownloadedInstallerShownInTheFileManager)
{
    service.announce ("1.5.0");
    check();
    // The ignored version is set here so that pressing Download can be seen to reset it to
    // "0.0.0".
    ZELVersionHelpers::setLastIgnoredVersion (processor.get(), "1.5.0");

    // Holds the installer reply in handle() so the editor's downloading state can be observed.
    service.installerReleased.reset();
    auto downloadIssue = queue().getActiveIssue();
    EXPECT_TRUE (press (downloadIssue, "Download"));
    EXPECT_EQ (setting (ZELVersionHelpers::LAST_IGNORED_VERSION), "0.0.0");
    EXPECT_FALSE (queue().containsIssue (downloadIssue));

    // While the transfer runs the editor shows a downloading state.
    ASSERT_TRUE (service.server.waitForNumRequests (3));
    // Three recorded requests means the installer request has reached handle() and is held there,
    // so the download job is still active.
    EXPECT_TRUE (processor->threadPoolManager->anyActiveJobsMatchingType<ZELDownloadUpdateJob>());
    // Both views are built after the transfer has started. poll() makes the bell read the current
    // state; the panel's message is read directly.
    ZELActionableIssueView::Panel upToDateCard (processor.get(), nullptr);
    ZELTopBarNotificationButton bell (processor.get());
    bell.poll();
    EXPECT_EQ (upToDateCard.getMessage(), "Downloading update...");
    EXPECT_TRUE (bell.mIsBusy);
    EXPECT_TRUE (bell.mLoadingAnimation->isVisible());
    // Releasing the reply and settling lets the job finish. The bell is polled again to pick up
    // the idle state.
    service.installerReleased.signal();
    settle();
    bell.poll();
    EXPECT_EQ (upToDateCard.getMessage(), "You're up to date!");
    EXPECT_FALSE (bell.mLoadingAnimation->isVisible());

    const auto installer = versionFolder ("1.5.0").getChildFile ("Orvel Filter v1.5.0.pkg");
    EXPECT_EQ (installer.loadFileAsString(), "PKG-BYTES");
    // Only two files are left, the installer and the changelog, so no temporary file from the
    // transfer remains.
    EXPECT_EQ (versionFolder ("1.5.0").getNumberOfChildFiles (juce::File::findFiles, "*"), 2);   // installer and changelog
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_STARTED), 1);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_FINISHED), 1);

    auto installIssue = queue().getActiveIssue();
    ASSERT_NE (std::dynamic_pointer_cast<ZELIssues::InstallNewVersion> (installIssue), nullptr);
    EXPECT_EQ (labelsOf (*installIssue), (juce::StringArray { "Ignore", "Install" }));

    // Install does not open the package. It swaps in a restart confirmation with Cancel and
    // Continue.
    EXPECT_TRUE (press (installIssue, "Install"));
    auto confirm = queue().getActiveIssue();
    EXPECT_EQ (confirm->getMessageToUser(), "DAW Restart Required");
    EXPECT_EQ (labelsOf (*confirm), (juce::StringArray { "Cancel", "Continue" }));

    EXPECT_TRUE (press (confirm, "Continue"));

    // The package is only shown in its folder; nothing runs it.
    ASSERT_EQ (opener.commands.size(), 1u);
    // The command opens the installer's parent folder, not the package file.
    EXPECT_EQ (opener.commands[0], (juce::StringArray { "xdg-open", installer.getParentDirectory().getFullPathName() }));

    auto popup = queue().getActiveIssue();
    EXPECT_EQ (popup->getMessageToUser(), "Update In Progress");
    EXPECT_EQ (popup->getSubMessageToUser(), "Continue with installation after quitting your DAW.");
    EXPECT_EQ (popup->getPromptToUser(), "Please quit your DAW now.");
    EXPECT_EQ (labelsOf (*popup), juce::StringArray { "Dismiss" });
}

// With the installer already at getInstallerFile's path, the download job only announces that the
// download finished and queues the install issue. It sends no installer request and no start
// message.
TEST_F (UpdateFlow, AnInstallerAlreadyOnDiskIsOfferedWithoutATransfer)
{
    service.announce ("1.5.0");
    const auto installer = ZELCheckForUpdateJob::getInstallerFile ("1.5.0");
    ASSERT_TRUE (installer.getParentDirectory().createDirectory());
    ASSERT_TRUE (installer.replaceWithText ("pkg"));

    runJob (std::make_shared<ZELDownloadUpdateJob> (processor.get()));

    EXPECT_EQ (service.countRequestsFor ("/files/"), 0);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_STARTED), 0);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_FINISHED), 1);
    EXPECT_EQ (recorder->count (Ids::SHOW_ACTIONABLE_ISSUE_POPUP), 1);
    EXPECT_EQ (queue().getIssuesOfKind<ZELIssues::InstallNewVersion>().size(), 1u);
}

// A refused installer is requested twice before the job gives up, leaving no file and no issue
// behind.
TEST_F (UpdateFlow, ATransferRefusedTwiceQueuesNothing)
{
    service.announce ("1.5.0");
    service.installerReply = HttpReply::withStatus (404);

    runJob (std::make_shared<ZELDownloadUpdateJob> (processor.get()));

    EXPECT_EQ (service.countRequestsFor ("/files/"), 2);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_STARTED), 1);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_FINISHED), 0);
    EXPECT_EQ (queue().getNumIssues(), 0);
    EXPECT_FALSE (ZELCheckForUpdateJob::getInstallerFile ("1.5.0").exists());
}

// The last address would reach this very server under "/files/". The zero count at the end shows
// that none of the four was fetched, that one included.
TEST_F (UpdateFlow, AnInstallerAddressOutsideTheServiceIsNeverFetched)
{
    // Refused for their host or scheme; none of them leaves this machine even if it were fetched.
    const juce::StringArray addresses { "https://localhost:9/a.pkg", "file:///etc/passwd",
                                        "ftp://127.0.0.1:9/a.pkg",
                                        "http://localhost:" + juce::String (service.server.getPort()) + "/files/a.pkg" };

    for (const auto& address : addresses)
    {
        // Each pass changes only download_url_mac; version and changelog stay valid, so only the
        // address can cause the refusal.
        nlohmann::json json { { "version", "1.5.0" }, { "changelog", "x" }, { "download_url_mac", address.toStdString() } };
        service.versionAnswer = HttpReply::json (juce::String (json.dump()));

        runJob (std::make_shared<ZELDownloadUpdateJob> (processor.get()));
    }

    EXPECT_EQ (service.countRequestsFor ("/files/"), 0);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_STARTED), 0);
    EXPECT_EQ (queue().getNumIssues(), 0);
    // A refused address must not even create the version folder.
    EXPECT_FALSE (ZELFolderManager::getUpdatesFolder().getChildFile ("1.5.0").exists());
}

// In the forced path, the held transfer shows a notice with no buttons and no prompt. Once the
// transfer ends, the notice is replaced by an install issue with Install only. The confirmation
// then offers only Continue, and the last pop-up has no buttons and cannot be skipped.
TEST_F (UpdateFlow, AForcedDownloadShowsItsNoticeUntilTheForcedInstallIssueReplacesIt)
{
    service.announce ("1.5.0", "1.5.0");
    check();

    service.installerReleased.reset();
    auto downloadIssue = queue().getActiveIssue();
    EXPECT_TRUE (press (downloadIssue, "Download"));

    auto notice = queue().getActiveIssue();
    ASSERT_NE (std::dynamic_pointer_cast<ZELIssues::ForcedVersionDownloadNotification> (notice), nullptr);
    EXPECT_TRUE (notice->getButtonDescriptions().empty());
    EXPECT_EQ (notice->getPromptToUser(), "");
    EXPECT_EQ (notice->getMessageToUser(), "Download In Progress");

    service.installerReleased.signal();
    settle();

    EXPECT_TRUE (queue().getIssuesOfKind<ZELIssues::ForcedVersionDownloadNotification>().empty());
    auto install = queue().getActiveIssue();
    EXPECT_EQ (install->getMessageToUser(), "Update required");
    EXPECT_EQ (labelsOf (*install), juce::StringArray { "Install" });

    EXPECT_TRUE (press (install, "Install"));
    EXPECT_EQ (labelsOf (*queue().getActiveIssue()), juce::StringArray { "Continue" });
    EXPECT_TRUE (press (queue().getActiveIssue(), "Continue"));
    EXPECT_TRUE (queue().getActiveIssue()->getButtonDescriptions().empty());
    EXPECT_TRUE (queue().getActiveIssue()->isUnskippable());
}

TEST_F (UpdateFlow, AFailedForcedDownloadLeavesANoticeTheUserCanDismiss)
{
    service.announce ("1.5.0", "1.5.0");
    check();
    // installerReleased is still signalled from construction, so the 500 comes back at once.
    // settle() then waits for the job to react.
    service.installerReply = HttpReply::withStatus (500);

    EXPECT_TRUE (press (queue().getActiveIssue(), "Download"));
    settle();

    // The failure removes the forced notice and queues a failed-download issue whose Dismiss
    // leaves the queue empty.
    EXPECT_TRUE (queue().getIssuesOfKind<ZELIssues::ForcedVersionDownloadNotification>().empty());
    auto failed = queue().getActiveIssue();
    ASSERT_NE (std::dynamic_pointer_cast<ZELIssues::UpdateDownloadFailed> (failed), nullptr);
    EXPECT_EQ (labelsOf (*failed), juce::StringArray { "Dismiss" });
    EXPECT_TRUE (press (failed, "Dismiss"));
    EXPECT_EQ (queue().getNumIssues(), 0);
}

TEST_F (UpdateFlow, IgnoringKeepsTheIssueQueuedUntilANewerVersionIsAnnounced)
{
    service.announce ("1.5.0");
    check();

    auto issue = queue().getActiveIssue();
    // Ignore returns false, so press() keeps the issue queued. It stores the ignored version and
    // hides the pop-up.
    EXPECT_FALSE (press (issue, "Ignore"));
    EXPECT_TRUE (queue().containsIssue (issue));
    EXPECT_EQ (setting (ZELVersionHelpers::LAST_IGNORED_VERSION), "1.5.0");
    EXPECT_EQ (recorder->count (Ids::HIDE_ACTIONABLE_ISSUE_POPUP), 1);
    EXPECT_FALSE (issue->shouldShowOnEditorConstruction());

    service.announce ("1.6.0");
    check();
    // The same issue object answers differently once 1.6.0 has been checked, so its answer follows
    // the versions recorded since it was queued.
    EXPECT_TRUE (issue->shouldShowOnEditorConstruction());
}

TEST_F (UpdateFlow, CancellingTheConfirmationBringsBackAnInstallIssue)
{
    const auto installer = ZELCheckForUpdateJob::getInstallerFile ("1.5.0");
    // The confirmation is built directly, so no check or download runs; the installer file does
    // not even need to exist.
    auto confirm = std::make_shared<ZELIssues::InstallNewVersionConfirm> (processor.get(), installer, "1.5.0", false);
    queue().addActionableIssue (confirm, true, true);

    // Cancel removes the confirmation and queues a non-forced install issue for the same installer
    // file, with nothing opened.
    EXPECT_TRUE (press (confirm, "Cancel"));

    const auto installs = queue().getIssuesOfKind<ZELIssues::InstallNewVersion>();
    ASSERT_EQ (installs.size(), 1u);
    EXPECT_FALSE (installs[0]->mIsForced);
    EXPECT_EQ (installs[0]->mInstallerFile, installer);
    EXPECT_EQ (recorder->count (Ids::HIDE_ACTIONABLE_ISSUE_POPUP), 1);
    EXPECT_TRUE (opener.commands.empty());
}

TEST_F (UpdateFlow, ReleaseNotesAreKeptOnlyAsFarAsACardShowsThem)
{
    // One word of 3 MiB, under the answer's size limit; a character of two bytes sits across
    // the cut, which must not leave half of it.
    const auto notes = "1.5.0\n" + juce::String::repeatedString ("a", 16383 - 6) + juce::String::fromUTF8 ("\xc3\xa9")
                       + juce::String::repeatedString ("b", 3 * 1024 * 1024);
    // The notes are "1.5.0\n" (6 bytes) plus 16377 'a's, 16383 bytes in all; then the 2-byte é;
    // then 3 MiB of 'b'.
    service.versionAnswer = HttpReply::json (service.answer ("1.5.0", {}, notes));
    check();

    juce::MemoryBlock stored;
    ASSERT_TRUE (versionFolder ("1.5.0").getChildFile ("Changelog.txt").loadFileAsData (stored));
    EXPECT_LE ((int) stored.getSize(), Ids::MAX_CHANGELOG_BYTES);
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (static_cast<const char*> (stored.getData()), (int) stored.getSize()));
    // After "\n" becomes "\r\n", the kept text is 7 + 16377 = 16384 bytes. The é that straddled
    // the cut is dropped whole, and every 'b' after it is dropped too. The version is still queued
    // for download.
    EXPECT_EQ (stored.toString(), "1.5.0\r\n" + juce::String::repeatedString ("a", 16383 - 6));
    EXPECT_EQ (queue().getIssuesOfKind<ZELIssues::DownloadNewVersion>().size(), 1u);
}

//==============================================================================
// Links in Updates put there by someone else: nothing the update check or the download does may
// reach through one out of the content root.
struct LinkCase
{
    // Used in failure output and in the generated test name.
    const char* name;
    // Relative to ZELFolderManager::getAppFolder(); the symlink is created at this path.
    const char* linkPath;   // inside the app folder
    // Loop makes the link point at its own path.
    enum Target { OutsideFolder, OutsideFile, Loop } target;
};

void PrintTo (const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinksOutOfTheRoot : public UpdateFlow, public ::testing::WithParamInterface<LinkCase>
{
protected:
    // SetUp runs inside the fixture's construction scope, so the scoped root already applies to
    // getAppFolder(). A failed ASSERT here ends the test before its body runs.
    void SetUp() override
    {
        outside = orveltest::makeUniqueTemporaryFolder ("orvel-outside");
        // The outside folder has a subfolder named after the announced version, so a link resolved
        // through it would find a version folder of the right name.
        ASSERT_TRUE (outside.getChildFile ("9.9.9").createDirectory());

        // Bait: what a careless check would delete, and the installer it would find.
        for (const auto& folder : { outside, outside.getChildFile ("9.9.9") })
        {
            ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("keep me"));
            ASSERT_TRUE (folder.getChildFile ("Orvel Filter v9.9.9.pkg").replaceWithText ("not ours"));
        }

        const auto& c = GetParam();
        link = ZELFolderManager::getAppFolder().getChildFile (c.linkPath);
        // Whatever is at the link path (such as an existing Updates folder) is removed first,
        // because ::symlink fails if the path exists.
        link.deleteRecursively();
        ASSERT_TRUE (link.getParentDirectory().createDirectory());

        const auto target = c.target == LinkCase::OutsideFolder ? outside.getFullPathName()
                          : c.target == LinkCase::OutsideFile   ? outside.getChildFile ("notes.txt").getFullPathName()
                                                                : link.getFullPathName();
        // ::symlink returns 0 on success; the link points at target, which need not exist for a
        // loop.
        ASSERT_EQ (::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

        // Snapshot of everything outside, compared after the job to prove nothing there changed.
        before = describe (outside);
        // 9.9.9 is the version folder name the links sit at, so the check and the download both
        // aim through the link.
        service.announce ("9.9.9");
    }

    void TearDown() override
    {
        ::unlink (link.getFullPathName().toRawUTF8());
        // The link is unlinked first, so removing outside cannot reach back into the app folder.
        outside.deleteRecursively();
    }

    /** Every file below folder with its content. */
    static juce::StringArray describe (const juce::File& folder)
    {
        juce::StringArray lines;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            lines.add (file.getRelativePathFrom (folder) + "=" + (file.existsAsFile() ? file.loadFileAsString() : "<folder>"));

        lines.sort (false);
        return lines;
    }

    // Counts warning lines that carry both the refusal phrase and this link's full path. The log
    // texts outlast reconstruct(), so a count covers both instances.
    int refusalLinesNamingTheLink() const
    {
        int count = 0;

        for (const auto& text : orveltest::staticLogTexts ("WARN "))
            count += text.contains ("link out of the content root") && text.contains (link.getFullPathName()) ? 1 : 0;

        return count;
    }

    juce::File outside, link;
    juce::StringArray before;
};

// Two instances check through the same link, yet exactly one refusal line is expected across both.
TEST_P (LinksOutOfTheRoot, TheCheckTouchesNothingOutsideAndSaysSoOnce)
{
    check();
    reconstruct();
    check();

    EXPECT_EQ (describe (outside), before);
    EXPECT_EQ (queue().getNumIssues(), 0);
    EXPECT_EQ (refusalLinesNamingTheLink(), 1);
}

// The download refuses before any transfer, sends no finished message and queues a failed-download
// issue instead of an install issue.
TEST_P (LinksOutOfTheRoot, TheDownloadWritesNothingOutsideAndReportsTheFailure)
{
    runJob (std::make_shared<ZELDownloadUpdateJob> (processor.get()));

    EXPECT_EQ (describe (outside), before);
    EXPECT_EQ (service.countRequestsFor ("/files/"), 0);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_FINISHED), 0);
    EXPECT_TRUE (queue().getIssuesOfKind<ZELIssues::InstallNewVersion>().empty());
    EXPECT_EQ (queue().getIssuesOfKind<ZELIssues::UpdateDownloadFailed>().size(), 1u);
    EXPECT_EQ (refusalLinesNamingTheLink(), 1);
}

// Three cases place the link at the version folder and one replaces the whole Updates folder.
INSTANTIATE_TEST_SUITE_P (Cases, LinksOutOfTheRoot, ::testing::Values (
    LinkCase { "version_folder_to_a_folder_outside", "Updates/9.9.9", LinkCase::OutsideFolder },
    LinkCase { "version_folder_to_a_file_outside", "Updates/9.9.9", LinkCase::OutsideFile },
    LinkCase { "version_folder_in_a_loop", "Updates/9.9.9", LinkCase::Loop },
    LinkCase { "updates_folder_to_a_folder_outside", "Updates", LinkCase::OutsideFolder }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Transfers that would never end or fill the disk: each stops, leaves no partial file and tells
// the user the download failed.
struct TransferCase
{
    const char* name;
    HttpReply reply;
    // Passed with stallTimeoutMs to setTransferLimits before the job starts.
    juce::int64 maxBytes;
    int stallTimeoutMs;
};

void PrintTo (const TransferCase& c, std::ostream* os)
{
    *os << c.name;
}

// announced goes into hugeBytes; body is what the Stall-after-body kind sends before it stalls.
HttpReply replyOfKind (HttpReply::Kind kind, juce::int64 announced, juce::String body = {})
{
    auto reply = HttpReply::ofKind (kind);
    reply.hugeBytes = announced;
    reply.body = std::move (body);
    return reply;
}

class BrokenTransfers : public UpdateFlow, public ::testing::WithParamInterface<TransferCase> {};

TEST_P (BrokenTransfers, StopRemoveTheirPartialFileAndShowTheFailedNotice)
{
    const auto& c = GetParam();
    service.announce ("1.5.0");
    service.installerReply = c.reply;

    // The job is built by hand so its limits can be set before processJob starts it; runJob would
    // settle too early.
    auto job = std::make_shared<ZELDownloadUpdateJob> (processor.get());
    job->setTransferLimits (c.maxBytes, c.stallTimeoutMs);
    processor->threadPoolManager->processJob (job, {}, {});

    // A transfer that stalls after part of the installer has its partial file on disk meanwhile.
    if (c.reply.kind == HttpReply::Kind::StallAfterBody)
    {
        // The partial file must be seen within half the stall timeout, before the job's own
        // timeout removes it. For the 2000 ms case that gives 1000 ms.
        ASSERT_TRUE (service.server.waitForNumStalls (1));
        const auto folder = versionFolder ("1.5.0");
        EXPECT_TRUE (orveltest::pumpMessagesUntil ([&]
        {
            const auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
            return files.size() == 1 && files[0].getSize() > 0;
        }, c.stallTimeoutMs / 2));
    }

    settle();

    // The job leaves nothing in the version folder, neither the partial file nor any folder.
    EXPECT_EQ (versionFolder ("1.5.0").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
    // Unlike the refused transfer, which is requested twice, a transfer that broke off is not
    // requested again.
    EXPECT_EQ (service.countRequestsFor ("/files/"), 1);   // not tried again
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_STARTED), 1);
    EXPECT_EQ (recorder->count (Ids::INSTALLER_DOWNLOAD_FINISHED), 0);
    EXPECT_TRUE (queue().getIssuesOfKind<ZELIssues::InstallNewVersion>().empty());
    EXPECT_EQ (queue().getIssuesOfKind<ZELIssues::UpdateDownloadFailed>().size(), 1u);
}

// The caps are 256 * 1024 = 262144 bytes for an endless answer and for one announcing 64 MiB. The
// stall cases use the default cap with a 2000 ms stall after 100 KiB of a 1 MiB announcement, or a
// 1000 ms stall before any answer.
INSTANTIATE_TEST_SUITE_P (Cases, BrokenTransfers, ::testing::Values (
    TransferCase { "endless_answer_stops_at_the_fixed_cap", replyOfKind (HttpReply::Kind::Endless, 0), 256 * 1024, 30000 },
    TransferCase { "announced_length_above_the_cap", replyOfKind (HttpReply::Kind::Huge, 64 * 1024 * 1024), 256 * 1024, 30000 },
    TransferCase { "stall_after_part_of_the_installer", replyOfKind (HttpReply::Kind::StallAfterBody, 1024 * 1024, juce::String::repeatedString ("x", 100 * 1024)),
                   ZELDownloadRequest::defaultMaxBytes, 2000 },
    TransferCase { "stall_before_any_answer", HttpReply::ofKind (HttpReply::Kind::Stall), ZELDownloadRequest::defaultMaxBytes, 1000 }),
    [] (const auto& info) { return std::string (info.param.name); });

// A plain test with its own scoped root, needing no service. The path is Updates/<version>/"Orvel
// Filter v<version>.pkg". A version holding ".." gets a default File, whose full path name is
// empty.
TEST (UpdateFiles, TheInstallerIsNamedAfterTheProductAndOnlySafeVersionsGetAPath)
{
    orveltest::ScopedVarnockRoot root;
    EXPECT_EQ (ZELCheckForUpdateJob::getInstallerFile ("1.5.0"),
               ZELFolderManager::getUpdatesFolder().getChildFile ("1.5.0").getChildFile ("Orvel Filter v1.5.0.pkg"));
    EXPECT_EQ (ZELCheckForUpdateJob::getInstallerFile ("../1.5.0").getFullPathName(), "");
}
} // namespace
