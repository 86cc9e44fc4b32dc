/*
 * Runs each end-to-end case in a temporary folder of its own, with a private home and root, under
 * an X server started just for that case. SetUp creates the folders and the server, and step
 * records the current stage so a failure report can name it. getEnvironment gives every child
 * program (the xdotool and screenshot runs) the same DISPLAY, HOME, VARNOCK_ROOT and XDG paths.
 * TearDown captures the screen if the case failed, then ends the programs before the server, and
 * removes the artifacts only when the case passed.
 */
#include "tests/ui/endtoend/EndToEndTest.h"
#include "core/ZELGuardedReader.h"
#include "tests/support/GoldenImages.h"
#include "tests/support/TestEnvironment.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace orveltest
{
// Tries the predicate before checking the deadline, so a predicate true at the deadline still
// counts. Between tries it sleeps 50 ms.
bool waitUntil (const std::function<bool()>& predicate, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        if (predicate())
            return true;

        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
}

namespace
{
/** <ui-artifacts>/<Suite.Case>/<process id>: the programs' files and captures are written there as
    the case runs, so copies of one case running at once each need their own. The folders of
    processes that have ended go, and so does what an earlier layout left in the case's folder. */
juce::File artifactsFolder (const juce::String& testName)
{
    // Each case has a folder named after it, with one subfolder per process id.
    const auto caseFolder = juce::File (ORVEL_UI_ARTIFACT_DIR).getChildFile (testName);

    for (const auto& earlier : caseFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        const auto pid = earlier.getFileName().getIntValue();
        // kill with signal 0 only probes: ESRCH means no such process. A folder of a live process,
        // or one the probe may not signal, is kept.
        const bool endedProcess = earlier.isDirectory() && pid > 0 && ::kill (pid, 0) != 0 && errno == ESRCH;

        // Files directly in the case folder are removed as well.
        if (endedProcess || ! earlier.isDirectory())
            earlier.deleteRecursively();
    }

    return caseFolder.getChildFile (juce::String ((int) ::getpid()));
}
} // namespace

void EndToEndTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and case name joined with a dot, made legal as a file name.
    const auto testName = juce::File::createLegalFileName (juce::String (info->test_suite_name()) + "." + info->name());

    mFolder = makeUniqueTemporaryFolder ("orvel-e2e");
    mHome = mFolder.getChildFile ("home");
    mRoot = mFolder.getChildFile ("root");
    mHome.createDirectory();
    mRoot.createDirectory();
    mArtifacts = artifactsFolder (testName);
    // Cleared before use, in case a process with this id left the folder behind.
    mArtifacts.deleteRecursively();
    mArtifacts.createDirectory();

    step ("start an X server of the test's own");
    mServer = std::make_unique<OwnXServer> (mArtifacts);
    // An empty failure string means the server started.
    ASSERT_TRUE (mServer->getFailure().isEmpty()) << mServer->getFailure();
}

void EndToEndTest::TearDown()
{
    if (HasFailure())
    {
        std::cerr << "FAILED in step: " << mStep << "\n"
                  << "what the test made is in " << mArtifacts.getFullPathName() << "\n";

        // The screen is captured only if the server is still running.
        if (mServer != nullptr && mServer->getFailure().isEmpty())
        {
            try
            {
                writePng (mServer->getScreen().capture ({ OwnXServer::width, OwnXServer::height }),
                          mArtifacts.getChildFile ("screen-at-failure.png"));
            }
            catch (const std::exception& error)
            {
                std::cerr << "no capture of the screen: " << error.what() << "\n";
            }
        }
    }

    // The programs end before the server they use.
    endPrograms();
    mServer.reset();

    if (! HasFailure() && mArtifacts != juce::File())
    {
        mArtifacts.deleteRecursively();
        mArtifacts.getParentDirectory().deleteFile(); // the case's folder, unless another copy uses it
    }

    // The temporary home and root always go, whether or not the case failed.
    if (mFolder != juce::File())
        mFolder.deleteRecursively();
}

void EndToEndTest::step (const juce::String& name)
{
    mStep = name;
    std::cout << "step: " << name << std::endl;
}

juce::StringPairArray EndToEndTest::getEnvironment() const
{
    juce::StringPairArray environment;
    // DISPLAY is left empty when no server was started.
    environment.set ("DISPLAY", mServer != nullptr ? mServer->getDisplayName() : juce::String());
    environment.set ("HOME", mHome.getFullPathName());
    environment.set ("VARNOCK_ROOT", mRoot.getFullPathName());
    environment.set ("XDG_CONFIG_HOME", mHome.getChildFile (".config").getFullPathName());
    environment.set ("XDG_DATA_HOME", mHome.getChildFile (".local/share").getFullPathName());
    return environment;
}

juce::String EndToEndTest::xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);
    const auto result = BackgroundProcess::run (command, getEnvironment());
    // A non-fatal check, so the output is still returned to the caller on failure.
    EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << ": " << result.output;
    return result.output;
}

juce::Image EndToEndTest::screenshot (const juce::String& name, const juce::StringArray& arguments, juce::String* output)
{
    const auto file = mArtifacts.getChildFile (name + ".png");
    juce::StringArray command { ORVEL_HOST_BINARY, "screenshot", "--out", file.getFullPathName() };
    command.addArray (arguments);

    // Allows a screenshot run up to 300000 ms.
    const auto result = BackgroundProcess::run (command, getEnvironment(), 300000);

    if (output != nullptr)
        *output = result.output;

    EXPECT_EQ (result.exitCode, 0) << command.joinIntoString (" ") << ": " << result.output;
    // Returns an empty image when the run failed, so the PNG is not read.
    return result.exitCode == 0 ? readPng (file) : juce::Image();
}

bool EndToEndTest::productHasEditor()
{
    // Worked out once per process, with a scoped root set while the processor is built.
    static const bool hasEditor = []
    {
        const ScopedVarnockRoot root;
        const OrvelFilterAudioProcessor processor;
        return processor.hasEditor();
    }();

    return hasEditor;
}

juce::ValueTree EndToEndTest::readGlobalSettings() const
{
    juce::String reason;
    // The reason a read fails is not used; the returned tree alone is passed on.
    return ZELGuardedReader::readTree (mRoot.getChildFile ("Orvel Filter/global.settings"), reason);
}
} // namespace orveltest
