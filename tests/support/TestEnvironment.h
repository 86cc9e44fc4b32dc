#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orveltest
{
/** Sets an environment variable for its lifetime (a null value unsets it; an empty one sets it
    empty), then gives it back the value it had, or unsets it again. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* name, const char* value);
    ScopedEnvironmentVariable (const char* name, const juce::String& value);
    ~ScopedEnvironmentVariable();

private:
    std::string mName;
    std::optional<std::string> mPrevious;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** Sets every variable of a list for its lifetime, as ScopedEnvironmentVariable does for one. */
class ScopedEnvironment
{
public:
    explicit ScopedEnvironment (const juce::StringPairArray& variables);

private:
    std::vector<std::unique_ptr<ScopedEnvironmentVariable>> mVariables;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironment)
};

/** Points VARNOCK_ROOT at a fresh temporary folder for its lifetime, then restores the previous
    value and deletes the folder. */
class ScopedVarnockRoot
{
public:
    ScopedVarnockRoot();
    ~ScopedVarnockRoot();

    const juce::File& getFolder() const { return mFolder; }

private:
    juce::File mFolder;
    ScopedEnvironmentVariable mRoot;
};

/** Creates a new, empty folder in the temporary folder whose name starts with prefix and that no
    other process can have picked (mkdtemp), so test processes running in parallel never share one. */
juce::File makeUniqueTemporaryFolder (const juce::String& prefix);

/** Every name in a folder, hidden ones too, sorted and joined with ", ": what it holds, as one
    line a test compares (a temporary left beside a file shows there). */
juce::String namesIn (const juce::File& folder);

/** Unsets every service address variable, so services start offline. */
void clearServiceAddresses();

/** Gives every JACK client of this process and of the programs it starts a server name of the
    process's own (JACK_DEFAULT_SERVER; PIPEWIRE_REMOTE for PipeWire's JACK library) and lets no
    client start a server: no test reaches a JACK server (a user's, another test's) that it did
    not start itself, under getJackServerName(). */
void useOwnJackServerName();

/** The server name useOwnJackServerName gave this process. */
juce::String getJackServerName();

/** Runs the message loop until the predicate holds or the time-out passes; returns whether it
    held. Must be called on the message thread. */
bool pumpMessagesUntil (const std::function<bool()>& predicate, int timeoutMs = 2000);

/** Runs the message loop for a while. */
void pumpMessages (int milliseconds);
} // namespace orveltest
