/*
 * Keeps a list of started children, each with a pidfd or -1. reapWhenEnded adds a child and either
 * hands its pidfd to the Linux event loop or starts a one-second timer; both paths end in
 * reapIfEnded, which polls with waitpid without blocking and, once the child is gone, drops it and
 * releases its descriptor. The destructor tries one last reap of each child and releases every
 * descriptor.
 */
#include "platform/ZELChildReaper.h"

#include <algorithm>
#include <cerrno>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

JUCE_IMPLEMENT_SINGLETON (ZELChildReaper)

namespace
{
constexpr int lookIntervalMs = 1000;

// glibc 2.36 declares pidfd_open without C linkage for C++: the system call itself.
int openPidfd (pid_t pid)
{
    return (int) ::syscall (SYS_pidfd_open, pid, 0);
}
} // namespace

ZELChildReaper::~ZELChildReaper()
{
    for (const auto& child : mChildren)
    {
        tryReap (child);

        if (child.pidfd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (child.pidfd);
            ::close (child.pidfd);
        }
    }

    clearSingletonInstance();
}

void ZELChildReaper::reapWhenEnded (pid_t child)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto pidfd = openPidfd (child);
    // The child is listed even without a pidfd, so that the timer can find it.
    mChildren.push_back ({ child, pidfd });

    if (pidfd < 0)
    {
        // One timer serves every child that has no pidfd.
        if (! isTimerRunning())
            startTimer (lookIntervalMs);

        return;
    }

    // The descriptor becomes readable when the child ends (at once if it already has).
    juce::LinuxEventLoop::registerFdCallback (pidfd, [this, child] (int)
                                              { reapIfEnded (child); });
}

void ZELChildReaper::reapIfEnded (pid_t pid)
{
    const auto found = std::find_if (mChildren.begin(), mChildren.end(), [pid] (const Child& c)
                                     { return c.pid == pid; });

    // A pid no longer in the list, or a child still running, leaves the list unchanged.
    if (found == mChildren.end() || ! tryReap (*found))
        return;

    // Copied before the erase, which invalidates the iterator.
    const auto pidfd = found->pidfd;
    mChildren.erase (found);

    if (pidfd >= 0)
    {
        juce::LinuxEventLoop::unregisterFdCallback (pidfd);
        ::close (pidfd);
    }
}

bool ZELChildReaper::tryReap (const Child& child)
{
    int status = 0;
    const auto result = ::waitpid (child.pid, &status, WNOHANG);

    // Gone as well when someone else reaped it (ECHILD): nothing is left to wait for.
    return result == child.pid || (result < 0 && errno == ECHILD);
}

void ZELChildReaper::timerCallback()
{
    // The pids are gathered first because reapIfEnded erases from mChildren, which would break a
    // loop over it.
    std::vector<pid_t> looked;

    for (const auto& child : mChildren)
        if (child.pidfd < 0)
            looked.push_back (child.pid);

    for (const auto pid : looked)
        reapIfEnded (pid);

    // The timer stops once every remaining child has a pidfd, or none remain.
    if (std::none_of (mChildren.begin(), mChildren.end(), [] (const Child& c)
                      { return c.pidfd < 0; }))
        stopTimer();
}
