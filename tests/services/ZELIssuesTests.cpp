// The general issue kinds: texts, buttons, flags, and what their buttons do.
#include "constants/ZELUrlDefines.h"
#include "core/ZELFileAccess.h"
#include "tests/support/ServiceTestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using orveltest::labelsOf;

// Members are built top to bottom and destroyed in reverse, so the root exists before the
// processor is built and outlives it. The opener is last, and each test reads its commands list
// after pressing a button.
class Issues : public ::testing::Test
{
protected:
    orveltest::ScopedVarnockRoot root;
    orveltest::ServiceTestProcessor processor;
    // Each entry in opener.commands is one argument list, program first, that a button would have
    // started. Nothing is launched, so the tests can compare these lists exactly.
    orveltest::RecordingOpener opener;
};

// The connection and maintenance kinds both leave the prompt empty. The connection kind offers one
// Dismiss button, and its action returns true.
TEST_F (Issues, ConnectionAndMaintenanceIssuesOfferDismissWithAnEmptyPrompt)
{
    ZELIssues::ConnectionFailed connection (&processor);
    EXPECT_EQ (connection.getMessageToUser(), "Connection failed");
    EXPECT_EQ (connection.getSubMessageToUser(), "Please check your internet connection.");
    EXPECT_EQ (connection.getPromptToUser(), "");
    EXPECT_EQ (labelsOf (connection), juce::StringArray { "Dismiss" });
    // Dismiss reports true here. The single button of the missing-support-folder issue below
    // reports false.
    EXPECT_TRUE (connection.getButtonDescriptions()[0].action());
    EXPECT_FALSE (connection.isUnskippable());

    ZELIssues::MaintenanceMode maintenance (&processor);
    EXPECT_EQ (maintenance.getMessageToUser(), "Maintenance Mode");
    EXPECT_EQ (maintenance.getSubMessageToUser(), "We're in maintenance mode, please try again later.");
    EXPECT_EQ (maintenance.getPromptToUser(), "");
    // The hashable string is the message and the sub-message joined with nothing between them:
    // "Maintenance Mode" followed at once by the sub-message text.
    EXPECT_EQ (maintenance.getUniqueHashableString(), "Maintenance ModeWe're in maintenance mode, please try again later.");
}

TEST_F (Issues, NotificationsAndQuestionsAreUnskippableAndKeepTheirIcons)
{
    const char icon[] = "<svg/>";
    // The icon goes in as a pointer and a byte count, and 6 is the length of "<svg/>" without its
    // terminating null. The checks below expect that same pointer and count back from
    // getPanelIconData.
    ZELIssues::Notification notification (&processor, icon, 6, "Update required", "Sub", "Prompt");
    EXPECT_TRUE (notification.isUnskippable());
    EXPECT_EQ (notification.getPanelIconData().first, icon);
    EXPECT_EQ (notification.getPanelIconData().second, 6);
    EXPECT_EQ (labelsOf (notification), juce::StringArray { "Dismiss" });

    int yes = 0;
    // The arguments are message, sub-message, prompt, the yes action, a null no action, the two
    // labels, then the icon pointer and length. An empty sub-message is allowed.
    ZELIssues::YesNo question (&processor, "Error loading preset", "", "Would you like to reveal the file?",
                               [&] { ++yes; }, nullptr, "Yes", "No", icon, 6);
    EXPECT_EQ (labelsOf (question), (juce::StringArray { "Yes", "No" }));
    EXPECT_TRUE (question.getButtonDescriptions()[0].action());
    EXPECT_TRUE (question.getButtonDescriptions()[1].action());   // no "no" action: only removes
    // After both buttons are pressed the counter is 1, so the Yes action ran once and pressing No
    // did not call it.
    EXPECT_EQ (yes, 1);
    EXPECT_TRUE (question.isUnskippable());
}

TEST_F (Issues, AMissingFileInAFolderNamesTheFolder)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-issue");
    ZELIssues::DiskPermissionsFailed issue (&processor, folder.getChildFile ("c.xml"));

    // c.xml does not exist, so the issue keeps its parent folder instead of the file. The message,
    // sub-message and button label then all speak of a folder.
    EXPECT_EQ (issue.mFile, folder);
    EXPECT_EQ (issue.getMessageToUser(), "Incorrect folder permissions");
    EXPECT_EQ (issue.getSubMessageToUser(), "Please create or add write access permissions to:\n" + folder.getFullPathName());
    EXPECT_EQ (issue.getPromptToUser(), "What would you like to do?");
    EXPECT_EQ (labelsOf (issue), (juce::StringArray { "Dismiss", "Reveal folder" }));

    // Revealing goes to the desktop's opener as an argument list, never through a shell.
    EXPECT_TRUE (issue.getButtonDescriptions()[1].action());
    // Exactly one command is recorded, so the reveal button starts nothing besides the opener.
    ASSERT_EQ (opener.commands.size(), 1u);
    EXPECT_EQ (opener.commands[0], (juce::StringArray { "xdg-open", folder.getFullPathName() }));

    folder.deleteRecursively();
}

TEST_F (Issues, AnExistingFileOrAnEmptyPathIsCalledAFile)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-issue");
    const auto file = folder.getChildFile ("preset.xml");
    ASSERT_TRUE (file.replaceWithText ("x"));

    // An existing file is kept as a file: the message reads "file permissions" and the second
    // button reads "Reveal file".
    ZELIssues::DiskPermissionsFailed existing (&processor, file);
    EXPECT_EQ (existing.getMessageToUser(), "Incorrect file permissions");
    EXPECT_EQ (labelsOf (existing)[1], "Reveal file");

    // A default juce::File has an empty path. It is not replaced by any folder, and its kind falls
    // back to "file".
    ZELIssues::DiskPermissionsFailed empty (&processor, juce::File());
    EXPECT_EQ (empty.mFile.getFullPathName(), "");
    EXPECT_EQ (empty.mFileKind, "file");

    folder.deleteRecursively();
}

TEST_F (Issues, RevealingAMissingPathWalksUpToTheNearestExistingFolder)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-issue");
    // Only the temporary folder exists here. Walking up from d.xml passes the missing c, b and a
    // and stops at that folder, which is what gets revealed.
    ZELIssues::DiskPermissionsFailed issue (&processor, folder.getChildFile ("a/b/c/d.xml"));

    EXPECT_EQ (issue.getFileToReveal(), folder);
    EXPECT_TRUE (issue.getButtonDescriptions()[1].action());
    ASSERT_EQ (opener.commands.size(), 1u);
    EXPECT_EQ (opener.commands[0][1], folder.getFullPathName());

    folder.deleteRecursively();
}

TEST_F (Issues, CheckingAccessRaisesAnIssueOnlyWhenItFails)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-issue");
    // Without a processor the check returns false even though the folder is writable.
    EXPECT_FALSE (ZELIssues::DiskPermissionsFailed::checkAccess (nullptr, folder.getChildFile ("x.xml")));
    // With a processor and a writable target the check passes, and the issue count stays at zero.
    EXPECT_TRUE (ZELIssues::DiskPermissionsFailed::checkAccess (&processor, folder.getChildFile ("x.xml")));
    EXPECT_EQ (processor.actionableIssueManager->getNumIssues(), 0);

    // Both overrides return false, so neither the write check nor the attempt to add owner write
    // permission can succeed.
    struct ReadOnly : ZELFileAccess
    {
        bool canWrite (const juce::File&) const override { return false; }
        bool addOwnerWritePermission (const juce::File&) const override { return false; }
    } readOnly;

    // For as long as this object lives, checkAccess goes through readOnly. The failed check then
    // adds exactly one DiskPermissionsFailed issue.
    const ZELFileAccess::ScopedReplacement replacement (readOnly);
    EXPECT_FALSE (ZELIssues::DiskPermissionsFailed::checkAccess (&processor, folder.getChildFile ("x.xml")));
    EXPECT_EQ (processor.actionableIssueManager->getIssuesOfKind<ZELIssues::DiskPermissionsFailed>().size(), 1u);

    folder.deleteRecursively();
}

TEST_F (Issues, TheMissingSupportFolderIssueOpensTheAccountPageAndStays)
{
    ZELIssues::NoDiskAccess issue (&processor);
    EXPECT_EQ (issue.getMessageToUser(), "Missing support directory");
    EXPECT_EQ (issue.getPromptToUser(), "Please quit and re-install the plugin to resolve the issue.");
    // Unlike the maintenance issue, the hashable string here is a fixed token, not the message
    // text.
    EXPECT_EQ (issue.getUniqueHashableString(), "NO_DISK_ACCESS");
    EXPECT_TRUE (issue.isUnskippable());
    EXPECT_EQ (labelsOf (issue), juce::StringArray { "Download installer" });

    // The button returns false, where the Dismiss buttons above return true. Its one visible
    // effect is the single opener command checked next, which passes the account page address with
    // its parameters included.
    EXPECT_FALSE (issue.getButtonDescriptions()[0].action());
    ASSERT_EQ (opener.commands.size(), 1u);
    EXPECT_EQ (opener.commands[0], (juce::StringArray { "xdg-open", ZELUrlDefines::ACCOUNT_PRODUCTS_URL.toString (true) }));
}

TEST (WebAddresses, SharePagesDifferFromTheSiteRootOnlyByTheirPaths)
{
    // toString (false) leaves the parameters out. Both share pages must then equal the root plus
    // their path exactly, with no extra slash.
    const auto root = ZELUrlDefines::ROOT_URL.toString (false);
    EXPECT_TRUE (root.startsWith ("https://"));
    EXPECT_EQ (ZELUrlDefines::SUPPORT_URL.toString (false), root + "/support");
    EXPECT_EQ (ZELUrlDefines::ACCOUNT_PRODUCTS_URL.toString (false), root + "/account/products");
}
} // namespace
