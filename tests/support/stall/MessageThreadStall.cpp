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

/** Whether the thread waits in poll or ppoll (the system call /proc shows it in). */
bool waitsInPoll (pid_t thread)
{
    const auto call = std::atoi (readTaskFile (thread, "syscall").c_str());
    return call == SYS_poll || call == SYS_ppoll;
}

void waitUntilTheMakerIsBlocked (pid_t makerThread)
{
    const timespec oneMillisecond { 0, 1000000 };
    int quiet = 0;

    for (int waited = 0; waited < longestMilliseconds && quiet < quietMilliseconds && maker.load() == makerThread; ++waited)
    {
        nanosleep (&oneMillisecond, nullptr);
        quiet = isBlocked (makerThread) ? quiet + 1 : 0;
    }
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
/** JUCE's message thread: on Linux it waits in poll for its messages and events, and no other
    thread of a test or a small host does. The one thread that waits in poll, looked for during at
    most 5 s (the message thread may be busy at first); 0 when there is none or more than one. */
pid_t findTheMessageThread()
{
    const timespec oneMillisecond { 0, 1000000 };

    for (int waited = 0; waited < 5000; ++waited)
    {
        std::vector<pid_t> polling;

        for (const auto thread : threadsOfThisProcess())
            if (waitsInPoll (thread))
                polling.push_back (thread);

        if (polling.size() == 1)
            return polling.front();

        if (polling.size() > 1)
            return std::fprintf (stderr, "the stall finds %zu threads waiting in poll, not one message thread\n", polling.size()), 0;

        nanosleep (&oneMillisecond, nullptr);
    }

    return std::fprintf (stderr, "the stall finds no message thread waiting in poll\n"), 0;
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

    if (const auto makerThread = maker.load(); makerThread != 0 && currentThread() == messageThread.load())
    {
        ++stalledNotifications;
        waitUntilTheMakerIsBlocked (makerThread);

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

    stalledNotifications = 0;
    messageThread = foundMessageThread;
    maker = currentThread();
    return 0;
}

extern "C" int orvelStallEnd (void)
{
    maker = 0;
    messageThread = 0;

    // A thread that ended meanwhile is no longer there to move back.
    for (const auto& saved : savedCores)
        sched_setaffinity (saved.thread, sizeof saved.cores, &saved.cores);

    savedCores.clear();
    return stalledNotifications.load();
}
