#pragma once

#include <cerrno>
#include <ctime>
#include <semaphore.h>

/** Wakes a thread that waits for work, from a thread that must not lock or wait (the audio
    thread). juce::Thread::notify signals under a mutex: the woken thread then often finds that
    mutex still held and sleeps once more on it, two wake-ups a signal, and the signalling
    thread takes a lock. A POSIX semaphore's post is one atomic step, and a system call only when
    the other thread sleeps.

    Signals coalesce: any number of them before a wait end that one wait.

    Threads: signal() from any thread, never blocking, never allocating; wait() from the one
    thread that takes the work. */
class ZELWakeSignal
{
public:
    ZELWakeSignal() noexcept { sem_init (&mSemaphore, 0, 0); }
    ~ZELWakeSignal() { sem_destroy (&mSemaphore); }

    void signal() noexcept
    {
        int pending = 0;

        if (sem_getvalue (&mSemaphore, &pending) == 0 && pending > 0)
            return;

        sem_post (&mSemaphore);
    }

    /** Sleeps until a signal (one that came before counts), or for at most timeoutMs when it
        is 0 or more. Returns whether a signal ended it. */
    bool wait (int timeoutMs = -1) noexcept
    {
        if (timeoutMs < 0)
        {
            while (sem_wait (&mSemaphore) != 0)
                if (errno != EINTR)
                    return false;
        }
        else
        {
            timespec until {};
            // The monotonic clock: a change of the wall clock neither ends nor stretches the wait.
            clock_gettime (CLOCK_MONOTONIC, &until);
            until.tv_sec += timeoutMs / 1000;
            until.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;

            if (until.tv_nsec >= 1000000000L)
            {
                ++until.tv_sec;
                until.tv_nsec -= 1000000000L;
            }

            while (sem_clockwait (&mSemaphore, CLOCK_MONOTONIC, &until) != 0)
                if (errno != EINTR)
                    return false;
        }

        return true;
    }

    ZELWakeSignal (const ZELWakeSignal&) = delete;
    ZELWakeSignal& operator= (const ZELWakeSignal&) = delete;

private:
    sem_t mSemaphore;
};
