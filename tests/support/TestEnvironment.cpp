#include "tests/support/TestEnvironment.h"

#include <cstdlib>

namespace orveltest
{
ScopedVarnockRoot::ScopedVarnockRoot()
{
    if (const char* previous = std::getenv ("VARNOCK_ROOT"))
    {
        mHadPrevious = true;
        mPrevious = juce::String::fromUTF8 (previous);
    }

    mFolder = makeUniqueTemporaryFolder ("orvel-test-root");
    setenv ("VARNOCK_ROOT", mFolder.getFullPathName().toRawUTF8(), 1);
}

ScopedVarnockRoot::~ScopedVarnockRoot()
{
    if (mHadPrevious)
        setenv ("VARNOCK_ROOT", mPrevious.toRawUTF8(), 1);
    else
        unsetenv ("VARNOCK_ROOT");

    mFolder.deleteRecursively();
}

juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, "", false);

    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}

void clearServiceAddresses()
{
    for (const char* name : { "VARNOCK_API_URL", "VARNOCK_STAGING_API_URL",
                              "VARNOCK_EVENTS_URL", "VARNOCK_STAGING_EVENTS_URL",
                              "VARNOCK_DOWNLOAD_HOST" })
        unsetenv (name);
}

bool pumpMessagesUntil (const std::function<bool()>& predicate, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! predicate())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace orveltest
