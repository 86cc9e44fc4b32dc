#pragma once

#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/ui/endtoend/OwnXServer.h"

#include <gtest/gtest.h>

namespace orveltest
{
/** A test that drives a built program of ours through an X server of its own, in the steps a
    user takes. Every program it starts gets the server as its display, a fresh HOME and a fresh
    folder root (VARNOCK_ROOT), and no service address.

    A failure names the step it happened in and leaves what the test made (captures, the screen
    at the failure, the programs' output) in the build tree, in a folder named after the test;
    a test that passes removes it. Test thread only. */
class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** Ends the programs the test started; called by TearDown after the screen is captured
        on a failure, before the server goes. */
    virtual void endPrograms() {}

    /** Starts a step: printed, and named by a failure. */
    void step (const juce::String& name);

    /** The variables every started program gets. */
    juce::StringPairArray getEnvironment() const;

    /** Runs xdotool on the server; a failure of it fails the test. Returns its output. */
    juce::String xdotool (const juce::StringArray& arguments);

    /** Whether the product has an editor yet; the editor tests skip without one. */
    static bool productHasEditor();

    juce::File getHome() const { return mHome; }
    juce::File getRoot() const { return mRoot; }
    juce::File getArtifacts() const { return mArtifacts; }
    OwnXServer& getServer() { return *mServer; }

    /** Runs orvel-host screenshot on the server with the arguments (--out is added: the
        artifacts folder's name.png) and returns the capture; output receives what it printed.
        A failed run fails the test and gives an invalid image. */
    juce::Image screenshot (const juce::String& name, const juce::StringArray& arguments, juce::String* output = nullptr);

    /** The global settings the product saved in the folder root (read as the product reads them). */
    juce::ValueTree readGlobalSettings() const;

private:
    juce::File mFolder, mHome, mRoot, mArtifacts;
    std::unique_ptr<OwnXServer> mServer;
    juce::String mStep;
};

/** Polls until the predicate holds, at most timeoutMs; whether it held. */
bool waitUntil (const std::function<bool()>& predicate, int timeoutMs);
} // namespace orveltest
