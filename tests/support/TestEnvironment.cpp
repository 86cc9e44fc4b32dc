/*
 * Sets environment variables for a scope and restores them afterwards, makes per-process temporary
 * folders, and runs JUCE's message loop for tests. ScopedEnvironment builds one
 * ScopedEnvironmentVariable per pair. ScopedVarnockRoot combines a temporary folder with a scoped
 * VARNOCK_ROOT. The JACK helpers derive a server name from the process id, so parallel test
 * processes never share one.
 */
#include "tests/support/TestEnvironment.h"

#include "platform/ZELServiceVariables.h"

#include <cstdlib>
#include <unistd.h>

namespace orveltest
{
ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* name, const char* value)
    : mName (name)
{
    // The old value is copied now, because the setenv or unsetenv below may invalidate the pointer
    // getenv returned.
    if (const char* previous = std::getenv (name))
        mPrevious = std::string (previous);

    if (value != nullptr)
        ::setenv (name, value, 1);
    else
        ::unsetenv (name);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable (const char* name, const juce::String& value)
    : ScopedEnvironmentVariable (name, value.toRawUTF8())
{
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // A variable that was unset before is unset again rather than being left set to an empty
    // string.
    if (mPrevious.has_value())
        ::setenv (mName.c_str(), mPrevious->c_str(), 1);
    else
        ::unsetenv (mName.c_str());
}

ScopedEnvironment::ScopedEnvironment (const juce::StringPairArray& variables)
{
    // Keys and values at the same index form one pair.
    for (int i = 0; i < variables.size(); ++i)
        mVariables.push_back (std::make_unique<ScopedEnvironmentVariable> (variables.getAllKeys()[i].toRawUTF8(),
                                                                           variables.getAllValues()[i]));
}

// mFolder is declared before mRoot, so the folder already exists when its path is read for
// VARNOCK_ROOT.
ScopedVarnockRoot::ScopedVarnockRoot()
    : mFolder (makeUniqueTemporaryFolder ("orvel-test-root")),
      mRoot ("VARNOCK_ROOT", mFolder.getFullPathName())
{
}

ScopedVarnockRoot::~ScopedVarnockRoot()
{
    // This body runs before mRoot is destroyed, so the folder is deleted while the variable still
    // points at it.
    mFolder.deleteRecursively();
}

juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
    // mkdtemp needs the pattern to end in six X characters and rewrites them in place:
    // "<temp>/orvel-test-root-XXXXXX" becomes, for example, "<temp>/orvel-test-root-k3Fq9a".
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();

    // If mkdtemp fails, this falls back to a child name not yet taken, which is returned without
    // being created.
    if (::mkdtemp (pattern.data()) == nullptr)
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, "", false);

    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}

juce::String namesIn (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getFileName());

    // The sort is case-sensitive, so the joined line is the same on every run for the same
    // contents.
    names.sort (false);
    return names.joinIntoString (", ");
}

void clearServiceAddresses()
{
    for (const char* name : ZELServiceVariables::All)
        unsetenv (name);
}

juce::String getJackServerName()
{
    // For example, process 4321 gets "orvel-test-4321".
    return "orvel-test-" + juce::String ((int) ::getpid());
}

void useOwnJackServerName()
{
    const auto name = getJackServerName();
    ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
    ::setenv ("PIPEWIRE_REMOTE", name.toRawUTF8(), 1);
    ::setenv ("JACK_NO_START_SERVER", "1", 1);
}

bool pumpMessagesUntil (const std::function<bool()>& predicate, int timeoutMs)
{
    // A timeoutMs of 2000 gives a deadline 2000 ms after now.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    // A predicate that already holds returns true without pumping.
    while (! predicate())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        // The loop runs in 5 ms slices so the predicate is checked again often, which means a
        // time-out can overrun by about one slice.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace orveltest
