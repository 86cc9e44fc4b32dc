#pragma once

#include "host/XScreen.h"
#include "tests/support/BackgroundProcess.h"

#include <memory>

namespace orveltest
{
/** An X server of a test's own, so that it can move the pointer and read the screen beside
    other tests: Xvfb at 1920 × 1200 × 24 (large enough for the editor at scale 2), told its
    display by -displayfd, started with -noreset so that it keeps the atoms interned here (the
    ones JUCE only looks up) for as long as it runs. Test thread only. */
class OwnXServer
{
public:
    /** Starts the server, its log in folder; check getFailure(). */
    explicit OwnXServer (const juce::File& folder);
    ~OwnXServer();

    /** Empty when the server runs; else what went wrong. */
    const juce::String& getFailure() const { return mFailure; }

    /** ":N". */
    const juce::String& getDisplayName() const { return mDisplayName; }

    /** The test's own connection (its atoms interned, kept open while the server runs). */
    orvelhost::XScreen& getScreen() { return *mScreen; }

    static constexpr int width = 1920;
    static constexpr int height = 1200;

private:
    std::unique_ptr<BackgroundProcess> mServer;
    juce::String mDisplayName, mFailure;
    std::unique_ptr<orvelhost::XScreen> mScreen;
};
} // namespace orveltest
