// The plate reverb when its lines cannot all be allocated. In an executable of its own, never
// built with a sanitizer: the test reads the C library allocator's own figures, which an
// allocator put in front of it (a sanitizer's, or the allocation counter) would change, and a
// sanitizer's shadow memory needs more than the capped address space.
#include "dspfunctions/reverb/PlateVerb.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace
{
TEST (PlateVerb, AFailedLineAllocationGivesNoHandleAndFreesTheOthers)
{
    // In a child process the address space is capped and the heap eaten up, then 1 MB is given
    // back: the lines at 384 kHz (about 3 MB) cannot all be allocated. The handle must not come
    // back, and every line that was allocated must be freed again. Blocks from 4 kB up are
    // mapped afresh, so the 1 MB is all the lines can get.
    const pid_t child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        // What the library sets up once per process (384 bytes in a fresh process) is set up
        // first, so that only the failed call's own allocations are compared.
        PlateVerb_delete (PlateVerb_create (48000.0));

        long pages = 0, resident = 0;
        FILE* statm = std::fopen ("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            _exit (3);
        std::fclose (statm);
        if (mallopt (M_MMAP_THRESHOLD, 4096) != 1)
            _exit (4);
        const rlim_t limit = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (16u << 20);
        const rlimit bounds { limit, limit };
        if (setrlimit (RLIMIT_AS, &bounds) != 0)
            _exit (5);

        // 1 MB is set aside, then the heap and the address space are eaten up (each eaten block
        // holds the previous one's address, so nothing caps their number).
        void* spare = std::malloc (1u << 20);
        if (spare == nullptr)
            _exit (6);
        void* eaten = nullptr;
        for (std::size_t size : { std::size_t (1) << 20, std::size_t (1) << 16, std::size_t (1) << 12, std::size_t (256), std::size_t (16) })
        {
            while (void* block = std::malloc (size))
            {
                std::memcpy (block, &eaten, sizeof eaten);
                eaten = block;
            }
        }
        std::free (spare);

        const struct mallinfo2 before = mallinfo2();
        PlateVerb* verb = PlateVerb_create (384000.0);
        const struct mallinfo2 after = mallinfo2();
        if (verb != nullptr)
            _exit (1);
        if (after.hblkhd != before.hblkhd || after.uordblks != before.uordblks)
            _exit (2);
        _exit (0);
    }
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0) << "1: a handle came back, 2: lines were not freed";
}
} // namespace
