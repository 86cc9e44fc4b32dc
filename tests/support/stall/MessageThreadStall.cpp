// The stall of MessageThreadStall.h: the process's threads held on one core, and the message
// thread's notifications held up until the maker can go no further alone.
#include "MessageThreadStall.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
/** The maker's thread id while the stall is on, 0 when it is off, and the message thread's. */
std::atomic<pid_t> maker { 0 };
std::atomic<pid_t> messageThread { 0 };
std::atomic<int> stalledNotifications { 0 };

constexpr int quietMilliseconds = 20;
constexpr int longestMilliseconds = 10000;

struct SavedCores
{
    pid_t thread;
    cpu_set_t cores;
};

/** The cores each thread had before the stall (the maker's only). */
std::vector<SavedCores> savedCores;

/** The message thread while it runs at real-time priority, with the policy it had before. */
pid_t raisedThread = 0;
int raisedPolicy = SCHED_OTHER;
sched_param raisedParameters {};

pid_t currentThread()
{
    return (pid_t) syscall (SYS_gettid);
}

/** The text of /proc/self/task/<thread>/<file>, empty when the thread is gone. */
std::string readTaskFile (pid_t thread, const char* file)
{
    char path[64];
    std::snprintf (path, sizeof path, "/proc/self/task/%d/%s", (int) thread, file);
    const int descriptor = open (path, O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return {};

    char text[512];
    const auto length = read (descriptor, text, sizeof text - 1);
    close (descriptor);
    return std::string (text, (size_t) std::max<ssize_t> (0, length));
}

/** Whether the thread waits for another one or for time to pass (S in /proc), or is gone; not
    while it runs, is ready to, or waits for the disk or a page (R, D), which it gets without
    help from another thread. */
bool isBlocked (pid_t thread)
{
    // "tid (name) state ...": the name may hold spaces and parentheses, the state follows the last ')'.
    const auto stat = readTaskFile (thread, "stat");
    const auto nameEnd = stat.rfind (')');
    return nameEnd == std::string::npos || nameEnd + 2 >= stat.size() || stat[nameEnd + 2] == 'S';
}

/** Whether the thread runs or is ready to (R in /proc). */
bool isRunnable (pid_t thread)
{
    const auto stat = readTaskFile (thread, "stat");
    const auto nameEnd = stat.rfind (')');
    return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'R';
}

/** Whether the thread waits in poll or ppoll (the system call /proc shows it in). */
bool waitsInPoll (pid_t thread)
{
    const auto call = std::atoi (readTaskFile (thread, "syscall").c_str());
    return call == SYS_poll || call == SYS_ppoll;
}

/** Every thread of the process, as /proc lists them. */
std::vector<pid_t> threadsOfThisProcess()
{
    std::vector<pid_t> threads;

    if (auto* tasks = opendir ("/proc/self/task"))
    {
        while (const auto* entry = readdir (tasks))
            if (const auto thread = (pid_t) std::atoi (entry->d_name); thread > 0)
                threads.push_back (thread);

        closedir (tasks);
    }

    return threads;
}

/** Whether every thread but this one waits for another: the maker, and any thread it might wait
    for, can go no further without this one. */
bool nothingButThisThreadCouldGoOn()
{
    const auto self = currentThread();
    const auto threads = threadsOfThisProcess();
    return std::all_of (threads.begin(), threads.end(), [self] (pid_t thread)
                        { return thread == self || isBlocked (thread); });
}

void waitUntilTheMakerCanGoNoFurther (pid_t makerThread)
{
    const timespec oneMillisecond { 0, 1000000 };
    int quiet = 0;

    for (int waited = 0; waited < longestMilliseconds && quiet < quietMilliseconds && maker.load() == makerThread; ++waited)
    {
        nanosleep (&oneMillisecond, nullptr);
        quiet = nothingButThisThreadCouldGoOn() ? quiet + 1 : 0;
    }
}

/** JUCE's message thread: on Linux it waits in poll for its messages and events, and no other
    thread of a test or a small host does. The one thread that waits in poll, once it has waited
    there for 100 ms on end (what it still had to do, such as an instance's start, is done),
    looked for during at most 10 s; 0 when there is none or more than one. */
pid_t findTheMessageThread()
{
    const timespec oneMillisecond { 0, 1000000 };
    pid_t idle = 0;
    int idleFor = 0;

    for (int waited = 0; waited < 10000 && idleFor < 100; ++waited)
    {
        std::vector<pid_t> polling;

        for (const auto thread : threadsOfThisProcess())
            if (waitsInPoll (thread))
                polling.push_back (thread);

        if (polling.size() > 1)
            return std::fprintf (stderr, "the stall finds %zu threads waiting in poll, not one message thread\n", polling.size()), 0;

        idleFor = polling.size() == 1 && polling.front() == idle ? idleFor + 1 : 0;
        idle = polling.size() == 1 ? polling.front() : 0;
        nanosleep (&oneMillisecond, nullptr);
    }

    if (idleFor < 100)
        return std::fprintf (stderr, "the stall finds no message thread waiting in poll for 100 ms\n"), 0;

    return idle;
}
} // namespace

// A program's own definition comes before the C++ runtime's: the program's calls, and those of
// the libraries it loads (they find it among the program's exported symbols), reach this one,
// which hands on to the runtime's.
void std::condition_variable::notify_all() noexcept
{
    using NotifyAll = void (*) (std::condition_variable*);
    static const auto runtimeNotifyAll = reinterpret_cast<NotifyAll> (dlsym (RTLD_NEXT, "_ZNSt18condition_variable10notify_allEv"));

    if (runtimeNotifyAll == nullptr)
    {
        std::fprintf (stderr, "the C++ runtime's condition_variable::notify_all is not to be found: %s\n", dlerror());
        std::abort();
    }

    // The message thread took the core from the maker (which is ready to go on): as it does when
    // the maker's message woke it, and the notification is the hand-over's.
    if (const auto makerThread = maker.load(); makerThread != 0 && currentThread() == messageThread.load() && isRunnable (makerThread))
    {
        ++stalledNotifications;
        waitUntilTheMakerCanGoNoFurther (makerThread);

        // What the runtime does next with the condition variable, seen by a sanitizer.
        [[maybe_unused]] const auto firstByte = *reinterpret_cast<const volatile unsigned char*> (this);
    }

    runtimeNotifyAll (this);
}

extern "C" int orvelStallBegin (void)
{
    const auto foundMessageThread = findTheMessageThread();

    if (foundMessageThread == 0)
        return -1;

    cpu_set_t allowed;
    CPU_ZERO (&allowed);

    if (sched_getaffinity (0, sizeof allowed, &allowed) != 0)
        return std::fprintf (stderr, "the stall cannot read its thread's cores: %s\n", std::strerror (errno)), -1;

    int core = 0;

    while (core < CPU_SETSIZE && ! CPU_ISSET (core, &allowed))
        ++core;

    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (core, &one);
    savedCores.clear();

    // A thread started later takes its starter's cores, so those started from here on are on
    // the one core too.
    for (const auto thread : threadsOfThisProcess())
    {
        SavedCores saved { thread, {} };

        if (sched_getaffinity (thread, sizeof saved.cores, &saved.cores) == 0 && sched_setaffinity (thread, sizeof one, &one) == 0)
            savedCores.push_back (saved);
        else if (thread == currentThread())
        {
            std::fprintf (stderr, "the stall cannot move its thread to core %d: %s\n", core, std::strerror (errno));
            orvelStallEnd();
            return -1;
        }
    }

    const sched_param parameters {};

    if (sched_setscheduler (0, SCHED_IDLE, &parameters) != 0)
    {
        std::fprintf (stderr, "the stall cannot give its thread idle priority: %s\n", std::strerror (errno));
        orvelStallEnd();
        return -1;
    }

    // Idle priority alone lets the scheduler run the maker first now and then when other
    // processes' threads crowd the core; a real-time message thread always runs first.
    raisedPolicy = sched_getscheduler (foundMessageThread);
    const sched_param realTime { sched_get_priority_min (SCHED_FIFO) };

    if (raisedPolicy < 0 || sched_getparam (foundMessageThread, &raisedParameters) != 0
        || sched_setscheduler (foundMessageThread, SCHED_FIFO, &realTime) != 0)
    {
        std::fprintf (stderr, "the stall cannot give the message thread real-time priority (it needs CAP_SYS_NICE or an RLIMIT_RTPRIO): %s\n",
                      std::strerror (errno));
        orvelStallEnd();
        return -1;
    }

    raisedThread = foundMessageThread;
    stalledNotifications = 0;
    messageThread = foundMessageThread;
    maker = currentThread();
    return 0;
}

extern "C" int orvelStallEnd (void)
{
    maker = 0;
    messageThread = 0;

    if (raisedThread != 0)
        sched_setscheduler (raisedThread, raisedPolicy, &raisedParameters);

    raisedThread = 0;

    // A thread that ended meanwhile is no longer there to move back.
    for (const auto& saved : savedCores)
        sched_setaffinity (saved.thread, sizeof saved.cores, &saved.cores);

    savedCores.clear();
    return stalledNotifications.load();
}
