/*
 * Starts Xvfb through a shell that sends its -displayfd output to a file, then polls that file
 * until the display number is complete, then opens the test's own connection on ":N". Each failure
 * is stored in mFailure rather than thrown.
 */
#include "tests/ui/endtoend/OwnXServer.h"

#include <chrono>
#include <thread>

namespace orveltest
{
OwnXServer::OwnXServer (const juce::File& folder)
{
    // Xvfb writes the display it chose to the descriptor; a file stands for the pipe.
    const auto displayFile = folder.getChildFile ("xvfb-display.txt");
    // A file left from an earlier run would otherwise satisfy the poll below at once.
    displayFile.deleteFile();
    // exec makes Xvfb replace the shell, so ending this process ends the server; "$0" is the file
    // path passed after the command.
    const auto command = "exec Xvfb -displayfd 3 -screen 0 " + juce::String (width) + "x" + juce::String (height)
                         + "x24 -noreset -nolisten tcp 3>\"$0\"";
    mServer = std::make_unique<BackgroundProcess> (juce::StringArray { "sh", "-c", command, displayFile.getFullPathName() },
                                                   juce::StringPairArray(), folder.getChildFile ("xvfb.log"));

    if (! mServer->hasStarted())
    {
        mFailure = "could not start Xvfb";
        return;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    // Xvfb ends the number with a newline, so a half-written number is never read.
    while (! displayFile.loadFileAsString().endsWithChar ('\n'))
    {
        if (mServer->waitForExit (0).has_value() || std::chrono::steady_clock::now() > deadline)
        {
            mFailure = "Xvfb gave no display: " + mServer->getOutput();
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    mDisplayName = ":" + displayFile.loadFileAsString().trim();

    // A std::exception from opening the connection becomes the failure rather than leaving the
    // constructor.
    try
    {
        mScreen = std::make_unique<orvelhost::XScreen> (mDisplayName);
    }
    catch (const std::exception& error)
    {
        mFailure = error.what();
    }
}

OwnXServer::~OwnXServer()
{
    // The connection closes before the server it talks to ends.
    mScreen.reset();
    mServer.reset();   // ends the server
}
} // namespace orveltest
