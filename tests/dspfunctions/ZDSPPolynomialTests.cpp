// Polynomials, phase unwrapping, peaks, selection, table lookup and sorting.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <pthread.h>

namespace
{
using zdsp::BlkDsp;
using Floats = std::vector<float>;
using Ints = std::vector<int>;

TEST (Polynomials, HornerClenshawAndComplexPoints)
{
    Floats d { 2, -1 };
    float c[] = { 1, 2, 3 };
    // polyval overwrites each of the 2 points in place with c[0] + c[1] x + c[2] x^2, in ascending
    // powers up to order 2. So x = 2 gives 1 + 4 + 12 = 17, and x = -1 gives 1 - 2 + 3 = 2.
    BlkDsp::polyval (d.data(), 2, c, 2);
    EXPECT_EQ (d, (Floats { 17, 2 }));
    Floats e { 2, -1 };
    double cd[] = { 1, 2, 3 };
    // The overload taking double coefficients gives the same float results.
    BlkDsp::polyval (e.data(), 2, cd, 2);
    EXPECT_EQ (e, (Floats { 17, 2 }));
    // Order 0 keeps only c[0], so both points become 1 whatever they held.
    BlkDsp::polyval (e.data(), 2, cd, 0);
    EXPECT_EQ (e, (Floats { 1, 1 }));

    Floats z { 0, 1, 1, 1 };
    float q[] = { 1, 0, 1 };
    // z holds 2 complex points as interleaved re, im pairs: i and 1 + i. Through 1 + z^2, i gives
    // 1 - 1 = 0, and 1 + i gives 1 + 2i because (1 + i)^2 = 2i.
    BlkDsp::cpxpolyval (z.data(), 2, q, 2);
    EXPECT_EQ (z, (Floats { 0, 0, 1, 2 }));
    Floats z1 { 1, 1 };
    double lin[] = { 1, 2 };
    // The single point 1 + i through 1 + 2z gives 3 + 2i.
    BlkDsp::cpxpolyval (z1.data(), 1, lin, 1);
    EXPECT_EQ (z1, (Floats { 3, 2 }));

    Floats t { 0.5f, 1, -3 };
    float t2[] = { 0, 0, 1 };
    // The coefficients {0, 0, 1} select T2 = 2x^2 - 1, so 0.5 gives -0.5, 1 gives 1 and -3 gives
    // 18 - 1 = 17. An argument outside [-1, 1] is evaluated as it is, not clamped.
    BlkDsp::chebyval (t.data(), 3, t2, 2);
    EXPECT_EQ (t, (Floats { -0.5f, 1, 17 }));
    Floats constant { 0.25f, -9, std::numeric_limits<float>::infinity() };
    double three[] = { 3 };
    // At order 0 every finite argument gives c[0], yet an infinite argument still yields NaN
    // rather than 3.
    BlkDsp::chebyval (constant.data(), 3, three, 0);
    EXPECT_EQ (constant[0], 3.0f);
    EXPECT_EQ (constant[1], 3.0f);
    EXPECT_TRUE (std::isnan (constant[2]));
}

// One input run of phases in radians and the unwrapped run expected from it, compared element by
// element.
struct UnwrapCase
{
    Floats in, expected;
};

class Unwrap : public ::testing::TestWithParam<UnwrapCase>
{
};

TEST_P (Unwrap, RemovesJumpsAbovePi)
{
    auto d = GetParam().in;
    BlkDsp::unwrap (d.data(), (int) d.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        EXPECT_FLOAT_EQ (d[i], GetParam().expected[i]) << i;
}

// Traced: 3 to -3 jumps by -6, beyond -pi, so 2 pi is added and -3 becomes 3.2831855. Then 7
// becomes 7 - 2 pi, and 100 loses 16 turns at once, 100 - 100.5309677. A jump of exactly pi is not
// beyond pi and is left alone, and a single sample has nothing to compare with.
INSTANTIATE_TEST_SUITE_P (Cases, Unwrap,
                          ::testing::Values (UnwrapCase { { 0, 3, -3 }, { 0, 3, 3.2831855f } },
                                             UnwrapCase { { 0, 7 }, { 0, 0.7168145f } },
                                             UnwrapCase { { 0, 100 }, { 0, -0.5309677f } },    // whole turns at once
                                             UnwrapCase { { 0, -100 }, { 0, 0.5309677f } },
                                             UnwrapCase { { 0, 3.1415927f }, { 0, 3.1415927f } }, // exactly pi stays
                                             UnwrapCase { { 5 }, { 5 } }));

TEST (Unwrap, NaNPropagates)
{
    Floats d { 0, std::numeric_limits<float>::quiet_NaN(), 1, 2 };
    // Once a NaN is met, every later sample comes out NaN even though it was finite on input,
    // while earlier samples keep their values.
    BlkDsp::unwrap (d.data(), 4);
    EXPECT_EQ (d[0], 0.0f);
    EXPECT_TRUE (std::isnan (d[1]) && std::isnan (d[2]) && std::isnan (d[3]));
}

TEST (Extremes, PeaksAndDips)
{
    // Filled with -1 and reused by every call below; only the first count entries returned by each
    // call are checked.
    Ints idx (4, -1);
    Floats plateau { 0, 1, 1, 0 };
    // findpeaks returns the number of peaks and writes their indices. On a flat top of two equal
    // samples it reports the later index, 2.
    ASSERT_EQ (BlkDsp::findpeaks (plateau.data(), idx.data(), 4), 1);
    EXPECT_EQ (idx[0], 2);
    Floats two { 0, 2, 0, 2, 0 };
    ASSERT_EQ (BlkDsp::findpeaks (two.data(), idx.data(), 5), 2);
    EXPECT_EQ (idx[0], 1);
    EXPECT_EQ (idx[1], 3);
    Floats none { 1, 2 };
    // Neither end sample counts as a peak, so a rising pair gives none.
    EXPECT_EQ (BlkDsp::findpeaks (none.data(), idx.data(), 2), 0);
    Floats dip { 1, 0, 0, 1 };
    // On the equal bottom {0, 0} finddips reports the earlier index, 1, whereas findpeaks reports
    // the later index of a plateau.
    ASSERT_EQ (BlkDsp::finddips (dip.data(), idx.data(), 4), 1);
    EXPECT_EQ (idx[0], 1);
    Floats nanPeak { 0, std::numeric_limits<float>::quiet_NaN(), 0 };
    // Comparisons with NaN are false, so a NaN sample between zeros is not a peak.
    EXPECT_EQ (BlkDsp::findpeaks (nanPeak.data(), idx.data(), 3), 0);
}

TEST (Select, WritesOnlyTheRequestedOutputs)
{
    Floats d { 5, 6, 7 }, mask { 1, 0, 1 };
    Floats sel (3, -1), rej (3, -1);
    Ints isel (3, -1), irej (3, -1);
    // A non-zero mask entry selects, and the count returned is the number selected. sel and isel
    // are packed from the front with the selected values and their indices, and rej and irej
    // likewise with the others. Slots past each count keep their -1.
    EXPECT_EQ (BlkDsp::select (d.data(), mask.data(), sel.data(), rej.data(), isel.data(), irej.data(), 3), 2);
    EXPECT_EQ (sel, (Floats { 5, 7, -1 }));
    EXPECT_EQ (isel, (Ints { 0, 2, -1 }));
    EXPECT_EQ (rej, (Floats { 6, -1, -1 }));
    EXPECT_EQ (irej, (Ints { 1, -1, -1 }));

    // Indices only: rej requests the rejected ones but is not written.
    Ints onlySel (3, -1), onlyRej (3, -1);
    // Starts at -1 so that any write into it would show.
    Floats untouched (3, -1);
    EXPECT_EQ (BlkDsp::select (d.data(), mask.data(), nullptr, untouched.data(), onlySel.data(), onlyRej.data(), 3), 2);
    EXPECT_EQ (onlySel, (Ints { 0, 2, -1 }));
    EXPECT_EQ (onlyRej, (Ints { 1, -1, -1 }));
    EXPECT_EQ (untouched, (Floats (3, -1)));

    // Faults mended: no output at all, or rejected indices without irej, still count.
    EXPECT_EQ (BlkDsp::select (d.data(), mask.data(), nullptr, nullptr, nullptr, nullptr, 3), 2);
    Ints sel2 (3, -1);
    EXPECT_EQ (BlkDsp::select (d.data(), mask.data(), nullptr, untouched.data(), sel2.data(), nullptr, 3), 2);
    EXPECT_EQ (sel2, (Ints { 0, 2, -1 }));

    Floats nanMask { std::numeric_limits<float>::quiet_NaN(), 1, 0 };
    // A NaN mask entry is not counted as selected: only the 1 at index 1 is, so the count is 1.
    EXPECT_EQ (BlkDsp::select (d.data(), nanMask.data(), sel.data(), nullptr, nullptr, nullptr, 3), 1);
}

TEST (TableLookup, InverseBisectionAndInterpolation)
{
    Floats t { 0, 1, 2, 3 };
    // For an ascending table mtabinv returns the last index whose entry is at most the value, so
    // 2.5 gives 2. Values above the top clamp to 3, and values below the bottom, or NaN, give 0.
    EXPECT_EQ (BlkDsp::mtabinv (t.data(), 2.5f, 4), 2);
    EXPECT_EQ (BlkDsp::mtabinv (t.data(), 5, 4), 3);
    EXPECT_EQ (BlkDsp::mtabinv (t.data(), -1, 4), 0);
    EXPECT_EQ (BlkDsp::mtabinv (t.data(), std::numeric_limits<float>::quiet_NaN(), 4), 0);
    Floats ties { 1, 2, 2, 2, 3 };
    // Among equal entries the last one is returned, index 3.
    EXPECT_EQ (BlkDsp::mtabinv (ties.data(), 2, 5), 3);

    Floats table { 0, 10, 20, 30, 0 }, out (4);
    // With 2 bits the table has 4 entries, and table[4] repeats table[0] for wrapping. From phase
    // 0.5 in steps of 1 the outputs are 5, 15 and 25, then 15 at phase 3.5, halfway from 30 to 0.
    // The returned phase, 4.5, wraps to 0.5.
    EXPECT_EQ (BlkDsp::linlookup (out.data(), 4, table.data(), 2, 0.5f, 1), 0.5f);
    EXPECT_EQ (out, (Floats { 5, 15, 25, 15 }));

    // Backwards through a periodic table.
    Floats back (3);
    // Phases 1, 0.5 and 0 give 10, 5 and 0; the next phase, -0.5, wraps to 3.5 and is returned.
    const float end = BlkDsp::linlookup (back.data(), 3, table.data(), 2, 1, -0.5f);
    EXPECT_EQ (back, (Floats { 10, 5, 0 }));
    EXPECT_EQ (end, 3.5f);

    // Fault mended: bits outside 1 .. 31 shifted by 32 or more.
    Floats guard { 9, 9 };
    // Both calls return the starting phase, and guard keeps its 9s.
    EXPECT_EQ (BlkDsp::linlookup (guard.data(), 2, table.data(), 0, 1.25f, 1), 1.25f);
    EXPECT_EQ (BlkDsp::linlookup (guard.data(), 2, table.data(), 32, 1.25f, 1), 1.25f);
    EXPECT_EQ (guard, (Floats { 9, 9 }));
}

TEST (Sorting, DescendingWithThePermutation)
{
    Floats d { 3, 1, 2, 2, 5 };
    Ints idx (5);
    // isort sorts descending in place and writes idx so that idx[i] is the original position of
    // the value now at d[i]. Here the tied 2s keep positions 2 and 3 in that order.
    BlkDsp::isort (d.data(), idx.data(), 5);
    EXPECT_EQ (d, (Floats { 5, 3, 2, 2, 1 }));
    EXPECT_EQ (idx, (Ints { 4, 0, 2, 3, 1 }));

    // qs on a sub-range only.
    Floats part { 9, 1, 3, 2, 0 };
    Ints partIdx { 0, 1, 2, 3, 4 };
    // partIdx starts as the identity, and qs permutes its entries along with the values. Only
    // positions 1 to 3 are reordered, {1, 3, 2} becoming {3, 2, 1}, while 9 and 0 stay put.
    BlkDsp::qs (part.data(), partIdx.data(), 3, 1);
    EXPECT_EQ (part, (Floats { 9, 3, 2, 1, 0 }));
    EXPECT_EQ (partIdx, (Ints { 0, 2, 3, 1, 4 }));
}

TEST (Sorting, LongAscendingAndTiedBlocksOnASmallStack)
{
    // Fault mended: recursing always on the left part went n deep on ascending input. Run on a
    // thread-sized budget: 20 000 ascending values and many ties.
    for (int pattern = 0; pattern < 2; ++pattern)
    {
        // Pattern 0 is 0 to n - 1 ascending; pattern 1 repeats 0 to 6, giving many tied values.
        const int n = 20000;
        Floats d ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            d[(std::size_t) i] = pattern == 0 ? (float) i : (float) (i % 7);
        const Floats original = d;
        Ints idx ((std::size_t) n);
        // Carries both vectors to the thread, because the lambda given to pthread_create has no
        // captures and so receives only a void pointer.
        struct Job
        {
            Floats* d;
            Ints* idx;
        } job { &d, &idx };
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        // A 64 KiB stack bounds how deep isort may recurse on 20 000 values.
        pthread_attr_setstacksize (&attributes, 64 * 1024);
        pthread_t thread;
        ASSERT_EQ (pthread_create (&thread, &attributes, [] (void* p) -> void*
                                   {
                                       auto* j = static_cast<Job*> (p);
                                       BlkDsp::isort (j->d->data(), j->idx->data(), (int) j->d->size());
                                       return nullptr;
                                   }, &job), 0);
        // Joined before d and idx are read, since the thread writes them.
        pthread_join (thread, nullptr);
        pthread_attr_destroy (&attributes);
        EXPECT_TRUE (std::is_sorted (d.begin(), d.end(), std::greater<float>()));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (original[(std::size_t) idx[(std::size_t) i]], d[(std::size_t) i]);
        // Once sorted, idx must equal 0 to n - 1, so each position appears exactly once.
        Ints sortedIdx (idx);
        std::sort (sortedIdx.begin(), sortedIdx.end());
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (sortedIdx[(std::size_t) i], i);
    }
}
} // namespace
