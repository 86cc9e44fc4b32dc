#include "tests/ui/endtoend/OwnJackServer.h"
#include "tests/support/TestEnvironment.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orveltest
{
bool OwnJackServer::lockTheMachinesClients()
{
    // Not inherited: jackd and the programs the test starts must not keep the lock alive.
    mMachineLock = ::open ("/dev/shm", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (mMachineLock < 0)
        return false;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + machineLockTimeoutMs;

    while (::flock (mMachineLock, LOCK_EX | LOCK_NB) != 0)
    {
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        juce::Thread::sleep (50);
    }

    return true;
}

OwnJackServer::OwnJackServer (const juce::File& folder)
{
    if (! lockTheMachinesClients())
    {
        mFailure = "another test's JACK server did not stop within " + juce::String (machineLockTimeoutMs / 1000)
                   + " s (the lock on /dev/shm)";
        return;
    }

    const auto name = getJackServerName();
    mServer = std::make_unique<BackgroundProcess> (juce::StringArray { "jackd", "-n", name, "-d", "dummy", "-r", juce::String (sampleRate),
                                                                       "-p", juce::String (blockSize) },
                                                   juce::StringPairArray(), folder.getChildFile ("jackd.log"));

    if (! mServer->hasStarted())
    {
        mFailure = "could not start jackd (package jackd2)";
        return;
    }

    // jack_wait asks the server until it answers; the wait ends early when jackd gave up (a
    // full registry of servers in /dev/shm, say: its log says why).
    const auto waited = BackgroundProcess::run ({ "jack_wait", "-s", name, "-w", "-t", "30" }, {}, 40000);

    if (waited.exitCode != 0 || mServer->waitForExit (0).has_value())
        mFailure = "the JACK server did not answer: " + waited.output + "\njackd: " + mServer->getOutput();
}

OwnJackServer::~OwnJackServer()
{
    mServer.reset(); // SIGTERM: jackd leaves the registry

    if (mMachineLock >= 0)
        ::close (mMachineLock);
}

juce::String OwnJackServer::listPorts (const juce::StringArray& arguments) const
{
    juce::StringArray command { "jack_lsp", "-s", getJackServerName() };
    command.addArray (arguments);
    return BackgroundProcess::run (command, {}, 20000).output;
}

bool OwnJackServer::record (const juce::StringArray& ports, int seconds, const juce::File& file, juce::String& output) const
{
    // jack_rec takes the server from JACK_DEFAULT_SERVER, which the test process set. Its disk
    // thread writes what its JACK thread hands it through a ring buffer: one of several seconds
    // (its default holds a third of one) lets the disk thread fall behind on a busy machine
    // without losing samples, which would break the tones' phase in the recording.
    juce::StringArray command { "jack_rec", "-f", file.getFullPathName(), "-b", "24", "-B", juce::String (1 << 18),
                                "-d", juce::String (seconds) };
    command.addArray (ports);
    const auto result = BackgroundProcess::run (command, {}, (seconds + 30) * 1000);
    output = result.output;
    return result.exitCode == 0 && file.getSize() > 0;
}
} // namespace orveltest
