#pragma once

#include <juce_events/juce_events.h>

#include <sys/types.h>

#include <vector>

/** Collects the exit status of the programs the product starts and does not wait for (the
    opener of a link or a folder), so that none is left behind as a zombie of the host process.

    Nothing ever waits: the message thread's event loop watches each child through a pidfd and
    reaps it once it has ended. Where the kernel has no pidfds, a timer looks once a second until
    every child has ended. Children still running when JUCE shuts down are left to the host.

    Message thread only. */
class ZELChildReaper : private juce::Timer
    , public juce::DeletedAtShutdown
{
public:
    ~ZELChildReaper() override;

    /** Reaps the child once it ends. */
    void reapWhenEnded (pid_t child);

    /** How many children have not been reaped yet. */
    size_t getWaitingCount() const noexcept { return mChildren.size(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED (ZELChildReaper, false)

private:
    ZELChildReaper() = default;

    struct Child
    {
        pid_t pid;
        int pidfd; // -1 where the kernel has no pidfds: the timer looks instead
    };

    /** Reaps the child if it has ended; true when it is gone. */
    static bool tryReap (const Child& child);

    /** Reaps a child of the list if it has ended, and then forgets it. */
    void reapIfEnded (pid_t pid);
    void timerCallback() override;

    std::vector<Child> mChildren;

    JUCE_DECLARE_NON_COPYABLE (ZELChildReaper)
};
