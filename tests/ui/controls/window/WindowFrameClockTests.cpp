// The frame clock of a window on the X display (JUCE's Linux window as the build compiles it,
// juce-patches/02-window-frame-clock.patch): a timerfd that runs while a window has something to draw or
// someone listening for its frames, stops otherwise, and starts again for a repaint or a new
// listener. The clock is found in /proc (the process's timerfds) and asked whether it is armed.
#include "tests/support/PeerMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/timerfd.h>
#include <unistd.h>

namespace test_window_frame_clock
{
/** The descriptors of this process's timerfds. */
std::set<int> timerFds()
{
    std::set<int> fds;

    if (auto* folder = ::opendir ("/proc/self/fd"))
    {
        while (const auto* entry = ::readdir (folder))
        {
            char target[64] {};
            const auto path = std::string ("/proc/self/fd/") + entry->d_name;

            if (::readlink (path.c_str(), target, sizeof (target) - 1) > 0 && std::string (target) == "anon_inode:[timerfd]")
                fds.insert (std::atoi (entry->d_name));
        }

        ::closedir (folder);
    }

    return fds;
}

/** How many of the timerfds not in `before` are armed. Asked of the timer itself: /proc's fdinfo
    shows a periodic timer whose expiry nobody has read yet with a next expiry of zero, as if it
    were disarmed, and that is every time the message thread is late. */
int armedSince (const std::set<int>& before)
{
    int armed = 0;

    for (const auto fd : timerFds())
    {
        if (before.count (fd) != 0)
            continue;

        itimerspec spec {};

        if (::timerfd_gettime (fd, &spec) == 0
            && (spec.it_interval.tv_sec != 0 || spec.it_interval.tv_nsec != 0 || spec.it_value.tv_sec != 0 || spec.it_value.tv_nsec != 0))
            ++armed;
    }

    return armed;
}

struct CountingContent : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }

    int paints = 0;
};

TEST (WindowFrameClock, StopsWithNothingToDrawOrListenForAndStartsForARepaintOrAListener)
{
    ORVEL_REQUIRE_DISPLAY();

    const auto before = timerFds();
    CountingContent content;
    content.setSize (60, 40);
    orveltest::TestWindow window (content, 60, 40);
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return content.paints > 0; }, 5000));
    ASSERT_EQ (timerFds().size(), before.size() + 1) << "one clock for the window";

    // The window keeps its image 3 s after the last paint; then nothing is left to do.
    const auto stopped = [&] { return armedSince (before) == 0; };
    EXPECT_TRUE (orveltest::pumpMessagesUntil (stopped, 8000));

    const auto paints = content.paints;
    content.repaint();
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return content.paints > paints; })) << "a repaint is painted";
    EXPECT_EQ (armedSince (before), 1);
    EXPECT_TRUE (orveltest::pumpMessagesUntil (stopped, 8000));

    int frames = 0;
    {
        juce::VBlankAttachment listener (&content, [&] { ++frames; });
        EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return frames >= 3; })) << "a listener hears frames";
        orveltest::pumpMessages (100);
        EXPECT_EQ (armedSince (before), 1) << "and keeps the clock running";
    }

    EXPECT_TRUE (orveltest::pumpMessagesUntil (stopped, 8000));
}
} // namespace test_window_frame_clock
