// Every test process runs with its own empty folder root and with no service address, so no
// test writes outside a temporary folder or reaches a network. The main thread is JUCE's
// message thread; tests that need deliveries pump it. Where there is an X display it is made
// ready for windows before JUCE can open it.
#include "presets/base/ZELFolderManager.h"
#include "processor/base/ZELProductFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    orveltest::clearServiceAddresses();
    orveltest::prepareDisplayForWindows();
    orveltest::ScopedVarnockRoot root;

    // As the manager container does: tests build loggers and settings without one.
    ZELProductFolder::install (&ZELFolderManager::getAppFolder, &ZELFolderManager::verifyReadWriteAccess);
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    return RUN_ALL_TESTS();
}
