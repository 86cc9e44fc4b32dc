// Powers of two, the allocators and the block files.
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
using zdsp::BlkDsp;

// Each pair is an input and its expected result from nexthipow2. Inputs up to 1, including 0 and
// -3, give 1. Exact powers map to themselves. Any input above 1 << 30 gives 0, because the next
// power, 2^31, does not fit in an int.
TEST (PowersOfTwo, NextHigherAndExponent)
{
    const std::pair<int, int> next[] = { { 0, 1 }, { 1, 1 }, { 5, 8 }, { 8, 8 }, { 1025, 2048 }, { -3, 1 },
                                         { 1 << 30, 1 << 30 }, { (1 << 30) + 1, 0 }, { INT_MAX, 0 } };
    for (auto [n, expected] : next)
        EXPECT_EQ (BlkDsp::nexthipow2 (n), expected) << n;

    // twopownton returns k for each 2^k from 1 to 1 << 30. INT_MIN has only the top bit set, the
    // pattern 1 << 31 would have, so it gives 31.
    for (int k = 0; k <= 30; ++k)
        EXPECT_EQ (BlkDsp::twopownton (1 << k), k);
    EXPECT_EQ (BlkDsp::twopownton (INT_MIN), 31);
}

TEST (Allocators, AlignedBlocksAndNullForNegativeCounts)
{
    float* f = BlkDsp::sseallocf (100);
    double* d = BlkDsp::sseallocd (7);
    int* i = BlkDsp::ssealloci (3);
    ASSERT_NE (f, nullptr);
    ASSERT_NE (d, nullptr);
    ASSERT_NE (i, nullptr);
    // Only the float and double blocks are checked for 16-byte alignment. Writing each block's
    // last element touches its full requested extent before it is freed.
    EXPECT_EQ (reinterpret_cast<uintptr_t> (f) % 16, 0u);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (d) % 16, 0u);
    f[99] = 1;
    d[6] = 2;
    i[2] = 3;
    BlkDsp::ssefree (f);
    BlkDsp::ssefree (d);
    BlkDsp::ssefree (i);
    // A negative count returns null rather than a block. ssefree accepts both the result of a zero
    // count and a null pointer.
    EXPECT_EQ (BlkDsp::sseallocf (-1), nullptr);
    BlkDsp::ssefree (BlkDsp::ssealloci (0));
    BlkDsp::ssefree (nullptr);
}

/** Files go to the test process's temporary folder root. */
class BlockFiles : public ::testing::Test
{
protected:
    // Test files sit under the directory named by VARNOCK_ROOT, or under /tmp when that variable
    // is unset, with a "zdsp-" prefix on the name.
    std::string path (const char* name)
    {
        const char* root = std::getenv ("VARNOCK_ROOT");
        return std::string (root != nullptr ? root : "/tmp") + "/zdsp-" + name;
    }

    // The BlkDsp file functions take a mutable char*, so the path string's buffer is passed
    // directly. The pointer stays valid only while the string lives unchanged.
    static char* c (std::string& s) { return s.data(); }
};

// With false, save truncates, so the file holds 2 elements after the second save. With true, save
// appends 3 more, giving 5: {4,5,1,2,3}. Loading at offset 3 reads elements 3 and 4, so back[0] is
// 2. An offset equal to or past the size reads 0 elements, and a negative offset returns -1. A
// zero count with false empties the file, and a negative count writes nothing.
TEST_F (BlockFiles, SaveTruncatesOrAppendsAndSizeCountsElements)
{
    auto name = path ("blocks.raw");
    float a[] = { 1, 2, 3 }, b[] = { 4, 5 };
    EXPECT_EQ (BlkDsp::save (a, 3, c (name), false), 3);
    EXPECT_EQ (BlkDsp::save (b, 2, c (name), false), 2);
    EXPECT_EQ (BlkDsp::getsize (c (name)), 2);
    EXPECT_EQ (BlkDsp::save (a, 3, c (name), true), 3);
    EXPECT_EQ (BlkDsp::getsize (c (name)), 5);

    float back[6] = {};
    EXPECT_EQ (BlkDsp::load (back, 6, c (name), 0), 5);
    EXPECT_EQ (std::vector<float> (back, back + 5), (std::vector<float> { 4, 5, 1, 2, 3 }));
    EXPECT_EQ (BlkDsp::load (back, 2, c (name), 3), 2);
    EXPECT_EQ (back[0], 2.0f);
    EXPECT_EQ (BlkDsp::load (back, 2, c (name), 5), 0);
    EXPECT_EQ (BlkDsp::load (back, 2, c (name), 9), 0);
    EXPECT_EQ (BlkDsp::load (back, 2, c (name), -1), -1);

    EXPECT_EQ (BlkDsp::save (a, 0, c (name), false), 0);
    EXPECT_EQ (BlkDsp::getsize (c (name)), 0);
    EXPECT_EQ (BlkDsp::save (a, -4, c (name), true), 0);
}

TEST_F (BlockFiles, TrailingBytesAreNotElementsAndBadNamesFail)
{
    // Ten bytes hold two whole 4-byte floats plus 2 leftover bytes. getsize and load count only
    // the whole elements.
    auto name = path ("ten.raw");
    FILE* file = std::fopen (name.c_str(), "wb");
    const unsigned char bytes[10] = {};
    std::fwrite (bytes, 1, 10, file);
    std::fclose (file);
    EXPECT_EQ (BlkDsp::getsize (c (name)), 2);
    float back[3];
    EXPECT_EQ (BlkDsp::load (back, 3, c (name), 0), 2);

    std::string empty;
    auto missing = path ("missing.raw");
    float x[1] = { 1 };
    // An empty name, a null name or a missing file each give -1. save with a null block still
    // creates the file, but with zero elements.
    EXPECT_EQ (BlkDsp::save (x, 1, c (empty), false), -1);
    EXPECT_EQ (BlkDsp::load (x, 1, c (empty), 0), -1);
    EXPECT_EQ (BlkDsp::getsize (c (empty)), -1);
    EXPECT_EQ (BlkDsp::save (x, 1, nullptr, false), -1);
    EXPECT_EQ (BlkDsp::load (x, 1, nullptr, 0), -1);
    EXPECT_EQ (BlkDsp::getsize (nullptr), -1);
    EXPECT_EQ (BlkDsp::load (x, 1, c (missing), 0), -1);
    EXPECT_EQ (BlkDsp::getsize (c (missing)), -1);
    EXPECT_EQ (BlkDsp::save (nullptr, 5, c (missing), false), 0); // a null block writes nothing
    EXPECT_EQ (BlkDsp::getsize (c (missing)), 0);
}
} // namespace
