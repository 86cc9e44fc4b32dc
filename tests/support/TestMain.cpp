// Every test process runs with its own empty folder root, with no service address and with a JACK
// server name of its own, so no test writes outside a temporary folder, reaches a network or plays
// into an audio server it did not start. The main thread is JUCE's message thread; tests that
// need deliveries pump it. Where there is an X display it is made ready for windows before JUCE
// can open it.
#include "core/ZELFolderManager.h"
#include "core/ZELProductFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
void ignorePipeSignal (int) {}

/** After every test, keeps the GL driver loaded if the test brought one in (see
    keepGraphicsDriversLoaded): which tests share a process differs between runs. */
class GraphicsDriverKeeper : public ::testing::EmptyTestEventListener
{
    void OnTestEnd (const ::testing::TestInfo&) override { orveltest::keepGraphicsDriversLoaded(); }
};
} // namespace

int main (int argc, char** argv)
{
    // A write to a closed X or socket connection fails with EPIPE instead of ending the test (a handler, as SIG_IGN would pass to the programs tests start).
    struct sigaction onPipe {};
    onPipe.sa_handler = ignorePipeSignal;
    onPipe.sa_flags = SA_RESTART;
    sigemptyset (&onPipe.sa_mask);
    sigaction (SIGPIPE, &onPipe, nullptr);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new GraphicsDriverKeeper);

    orveltest::clearServiceAddresses();
    orveltest::useOwnJackServerName();
    orveltest::prepareDisplayForWindows();
    orveltest::ScopedVarnockRoot root;

    // As the manager container does: tests build loggers and settings without one.
    ZELProductFolder::install (&ZELFolderManager::getAppFolder, &ZELFolderManager::verifyReadWriteAccess, &ZELFolderManager::getAppFolderPath);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    return RUN_ALL_TESTS();
}
