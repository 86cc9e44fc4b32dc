// JUCE's Linux window frame clock as the build's copy of juce_linux_Windowing.cpp uses it:
// juce-patches/02-window-frame-clock.patch includes this header in place of the two system
// headers it needs and takes JUCE's class of the same name out of LinuxComponentPeer, whose
// member then is this class. It is read only there, after JUCE's own headers (it uses Timer,
// LinuxEventLoop and jassert as that file sees them).
//
// Message thread only: the clock is made, started, stopped and destroyed by its window, and
// ticks from the event loop the message thread runs.

#pragma once

#include <sys/timerfd.h>
#include <unistd.h>

namespace juce
{

/*  Orvel: the frame clock is a timerfd the event loop watches, so that a frame wakes the
    message thread alone; it falls back to a Timer where no timerfd can be made. It runs
    between startTimerHz (or resume) and stopTimer. */
class LinuxVBlankManager  : private Timer
{
public:
    explicit LinuxVBlankManager (std::function<void()> cb)  : callback (std::move (cb))
    {
        jassert (callback);

        if (fd >= 0)
        {
            // The event loop collects the callbacks of every ready descriptor before it calls
            // them, so this one may still be called after an earlier callback of the same
            // round destroyed the window: it reaches the clock only while the clock lives.
            LinuxEventLoop::registerFdCallback (fd, [alive = std::weak_ptr<LinuxVBlankManager*> (self)] (int)
            {
                if (const auto clock = alive.lock())
                    (*clock)->tick();
            });
        }
    }

    ~LinuxVBlankManager() override
    {
        stopTimer();

        if (fd >= 0)
        {
            LinuxEventLoop::unregisterFdCallback (fd);
            ::close (fd);
        }
    }

    /** Starts the clock, or changes its rate. */
    void startTimerHz (int hz)
    {
        frequencyHz = jmax (1, hz);
        running = true;

        if (fd < 0)
        {
            Timer::startTimerHz (frequencyHz);
            return;
        }

        const auto periodNs = 1000000000LL / frequencyHz;
        itimerspec spec {};
        spec.it_interval.tv_sec = (time_t) (periodNs / 1000000000LL);
        spec.it_interval.tv_nsec = (long) (periodNs % 1000000000LL);
        spec.it_value = spec.it_interval;
        ::timerfd_settime (fd, 0, &spec, nullptr);
    }

    void stopTimer()
    {
        running = false;

        if (fd < 0)
        {
            Timer::stopTimer();
            return;
        }

        const itimerspec disarmed {};
        ::timerfd_settime (fd, 0, &disarmed, nullptr);
    }

    /** Starts the clock again at its last rate, if it had one and has stopped. */
    void resume()
    {
        if (! running && frequencyHz > 0)
            startTimerHz (frequencyHz);
    }

    int getFrequencyHz() const noexcept      { return frequencyHz; }

private:
    void timerCallback() override            { callback(); }

    void tick()
    {
        // One read takes every expiration since the last (frames missed are not made up).
        uint64_t expirations = 0;
        [[maybe_unused]] const auto bytes = ::read (fd, &expirations, sizeof (expirations));

        if (running)
            callback();
    }

    std::function<void()> callback;
    const int fd = ::timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const std::shared_ptr<LinuxVBlankManager*> self = std::make_shared<LinuxVBlankManager*> (this);
    int frequencyHz = 0;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (LinuxVBlankManager)
    JUCE_DECLARE_NON_MOVEABLE (LinuxVBlankManager)
};

} // namespace juce
