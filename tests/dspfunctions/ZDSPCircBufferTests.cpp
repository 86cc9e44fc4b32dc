// The ring buffer against a model (a deque of the unread values and a plain array of the slots
// indexed by counters of its own), its edge cases, and passive reads at every offset from -size
// to 2 size with guard values around the destination. Clean under the address and
// undefined-behaviour sanitizers (see README.md).
#include "dspfunctions/blockdsp/CircBuffer.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace
{
using zdsp::CircBuffer;

/** What a ring of capacity + 1 slots must do, kept without any wrap-around copying. */
struct RingModel
{
    // Checks `CircBuffer` against `RingModel`, a straightforward ring with capacity + 1 slots and
    // its own write and read indices. The model also keeps a deque of the unread values, so it
    // never needs to copy across the wrap. The parameterized test applies 100000 random resets,
    // writes, reads and passive reads to both, for capacities 0 to 9. Each step must agree on
    // acceptance, on the values read, on the guard values around the destination and on the read
    // and write sizes. Fixed tests pin refusals, wrap-around, zero and negative counts, rings
    // without storage, zeroing on reset, and passive-read offsets from far outside the ring up to
    // the int limits.
    int capacity, size;
    std::deque<float> unread;
    std::vector<float> slots;
    int w = 0, r = 0;

    // A capacity of zero or less gives no slots, and every later call is refused.
    explicit RingModel (int c) : capacity (c > 0 ? c : 0), size (c > 0 ? c + 1 : 0), slots ((std::size_t) size, 0.0f) {}

    // A write is all or nothing: if there is not enough free room, it is refused and nothing is
    // stored.
    bool write (const std::vector<float>& values)
    {
        if (size == 0 || (int) values.size() > capacity - (int) unread.size())
            return false;
        for (float v : values)
        {
            slots[(std::size_t) w] = v;
            w = (w + 1) % size;
            unread.push_back (v);
        }
        return true;
    }

    bool read (int n, std::vector<float>& out)
    {
        // A read is all or nothing: a negative count, or more than is unread, is refused.
        if (size == 0 || n < 0 || n > (int) unread.size())
            return false;
        out.assign (unread.begin(), unread.begin() + n);
        unread.erase (unread.begin(), unread.begin() + n);
        r = (r + n) % size;
        return true;
    }

    bool readPassive (int n, int offset, std::vector<float>& out) const
    {
        if (size == 0 || n < 0)
            return false;
        // `offset` is added to `r` in long long, so INT32_MAX and INT32_MIN cannot overflow, and
        // the sum is reduced into 0 .. size-1 even when negative.
        const int s = (int) ((((long long) r + offset) % size + size) % size);
        // Counts the slots from s forward to w. With size 5, r = 0, w = 4 and offset 6, s is 1 and
        // 3 slots are available.
        const int available = ((w - s) % size + size) % size;
        if (n > available)
            return false;
        out.clear();
        for (int i = 0; i < n; ++i)
            out.push_back (slots[(std::size_t) ((s + i) % size)]);
        return true;
    }

    void reset()
    {
        unread.clear();
        // The slots are zeroed, so passive reads after a reset see zeros rather than old data.
        std::fill (slots.begin(), slots.end(), 0.0f);
        w = r = 0;
    }
};

class CircBufferModel : public ::testing::TestWithParam<int>
{
};

TEST_P (CircBufferModel, AgreesOverRandomOperations)
{
    const int capacity = GetParam();
    CircBuffer ring (capacity);
    RingModel model (capacity);
    // The seed depends on the capacity, so each capacity gets its own sequence, and it repeats
    // from run to run.
    std::mt19937 random (1234u + (unsigned) capacity);
    float next = 1.0f;

    for (int step = 0; step < 100000; ++step)
    {
        // Out of 16 values, 1 resets, 6 write, 5 read and 4 do passive reads.
        const int kind = (int) (random() % 16);
        // n covers -1 .. capacity + 2, taking in negative counts, zero and counts too large for
        // the ring.
        const int n = (int) (random() % (unsigned) (capacity + 4)) - 1; // -1 .. capacity + 2
        // A negative n gets an empty guarded block, so any write through its pointer would hit the
        // guards.
        zdsptest::GuardedBlock<float> block (n > 0 ? n : 0, 0.0f);
        std::vector<float> expected;

        if (kind == 0)
        {
            ring.Reset();
            model.reset();
        }
        else if (kind < 7)
        {
            std::vector<float> values;
            for (int i = 0; i < n; ++i)
                values.push_back (next++);
            const bool accepted = n >= 0 && model.write (values);
            // When a write is refused, `next` is wound back so the stored values stay consecutive.
            // For n = -1 no values were made, so nothing needs winding back.
            if (n >= 0 && ! accepted)
                next -= (float) n;
            ASSERT_EQ (ring.Write (values.data(), n), accepted) << "step " << step;
        }
        else if (kind < 12)
        {
            const bool accepted = model.read (n, expected);
            ASSERT_EQ (ring.Read (block.data(), n), accepted) << "step " << step;
            if (accepted)
            {
                ASSERT_EQ (block.contents(), expected) << "step " << step;
            }
        }
        else
        {
            const int span = model.size > 0 ? model.size : 1;
            // The offset runs from -2 span to 3 span - 1, reaching well past the ring on both
            // sides.
            const int offset = (int) (random() % (unsigned) (5 * span)) - 2 * span;
            const bool accepted = model.readPassive (n, offset, expected);
            ASSERT_EQ (ring.ReadPassive (block.data(), n, offset), accepted) << "step " << step << " offset " << offset;
            if (accepted)
            {
                ASSERT_EQ (block.contents(), expected) << "step " << step;
            }
            // With storage, an offset into the unread values always reads them.
            if (capacity > 0 && offset >= 0 && n >= 0 && offset + n <= (int) model.unread.size())
            {
                ASSERT_TRUE (accepted);
            }
        }
        ASSERT_TRUE (block.guardsIntact()) << "step " << step;
        ASSERT_EQ (ring.GetReadSize(), (int) model.unread.size());
        // A ring without storage reports -1 as its write size rather than 0.
        ASSERT_EQ (ring.GetWriteSize(), capacity > 0 ? capacity - (int) model.unread.size() : -1);
    }
}

// The capacities run from 0 to 9, so 0 covers the ring without storage.
INSTANTIATE_TEST_SUITE_P (Capacities, CircBufferModel, ::testing::Range (0, 10));

std::vector<float> values (std::initializer_list<float> list)
{
    return std::vector<float> (list);
}

TEST (CircBuffer, HoldsCapacityValuesAndRefusesMore)
{
    CircBuffer ring (4);
    auto four = values ({ 1, 2, 3, 4 });
    float one = 5;
    EXPECT_TRUE (ring.Write (four.data(), 4));
    EXPECT_EQ (ring.GetWriteSize(), 0);
    EXPECT_FALSE (ring.Write (&one, 1));
    EXPECT_EQ (ring.GetReadSize(), 4);
}

TEST (CircBuffer, WrapsAroundTheEndOfStorage)
{
    CircBuffer ring (4);
    auto four = values ({ 1, 2, 3, 4 });
    std::vector<float> out (4);
    ASSERT_TRUE (ring.Write (four.data(), 4));
    ASSERT_TRUE (ring.Read (out.data(), 3));
    auto three = values ({ 5, 6, 7 });
    // After reading 3, one value is still unread, so only 3 of the 4 slots are free. The 4-value
    // write is refused as a whole.
    EXPECT_FALSE (ring.Write (four.data(), 4));
    EXPECT_TRUE (ring.Write (three.data(), 3));
    ASSERT_TRUE (ring.Read (out.data(), 4));
    EXPECT_EQ (out, values ({ 4, 5, 6, 7 }));
}

TEST (CircBuffer, ReadingEverythingEmptiesTheBuffer)
{
    CircBuffer ring (6);
    auto three = values ({ 1, 2, 3 });
    std::vector<float> out (4);
    ASSERT_TRUE (ring.Write (three.data(), 3));
    EXPECT_TRUE (ring.Read (out.data(), ring.GetReadSize()));
    EXPECT_EQ (ring.GetReadSize(), 0);
    EXPECT_FALSE (ring.Read (out.data(), 1));
}

TEST (CircBuffer, ABlockEndingAtTheEndOfStorageLeavesItsIndexAtZero)
{
    // Six slots: writing 4 values after 2 were written and read ends exactly at the end; the
    // next write starts at slot 0, which a passive read at offset -2 from the read index 2 sees.
    CircBuffer ring (5); // six slots
    auto two = values ({ 1, 2 });
    auto four = values ({ 3, 4, 5, 6 });
    std::vector<float> out (6);
    ASSERT_TRUE (ring.Write (two.data(), 2));
    ASSERT_TRUE (ring.Read (out.data(), 2));
    ASSERT_TRUE (ring.Write (four.data(), 4)); // slots 2 .. 5: ends exactly at the end
    auto seven = values ({ 7 });
    ASSERT_TRUE (ring.Write (seven.data(), 1)); // goes to slot 0
    std::vector<float> slot0 (1);
    ASSERT_TRUE (ring.ReadPassive (slot0.data(), 1, -2)); // read index 2, minus 2: slot 0
    EXPECT_EQ (slot0[0], 7.0f);
    ASSERT_TRUE (ring.Read (out.data(), 5));
    EXPECT_EQ (std::vector<float> (out.begin(), out.begin() + 5), values ({ 3, 4, 5, 6, 7 }));
}

TEST (CircBuffer, PassiveReadsSeeTheNextValuesAndTheLastOnesRead)
{
    CircBuffer ring (8);
    auto five = values ({ 1, 2, 3, 4, 5 });
    ASSERT_TRUE (ring.Write (five.data(), 5));
    std::vector<float> peek (3), out (3);
    // A passive read at offset 0 gives the values the next `Read` returns, and it consumes
    // nothing.
    ASSERT_TRUE (ring.ReadPassive (peek.data(), 3, 0));
    EXPECT_EQ (ring.GetReadSize(), 5);
    ASSERT_TRUE (ring.Read (out.data(), 3));
    EXPECT_EQ (peek, out);
    // Offset -2 reaches back over the last two values read.
    ASSERT_TRUE (ring.ReadPassive (peek.data(), 3, -2));
    EXPECT_EQ (peek, values ({ 2, 3, 4 }));
}

TEST (CircBuffer, ZeroCountsSucceedWithStorageAndNegativeOnesAreRefused)
{
    CircBuffer ring (3);
    float x = 1;
    // With storage, a count of 0 succeeds even with a null pointer. A positive count with a null
    // pointer, or any negative count, is refused.
    EXPECT_TRUE (ring.Write (&x, 0));
    EXPECT_TRUE (ring.Read (&x, 0));
    EXPECT_TRUE (ring.ReadPassive (&x, 0, 2));
    EXPECT_TRUE (ring.Write (nullptr, 0));
    EXPECT_FALSE (ring.Write (&x, -1));
    EXPECT_FALSE (ring.Read (&x, -1));
    EXPECT_FALSE (ring.ReadPassive (&x, -1, 0));
    EXPECT_FALSE (ring.Write (nullptr, 1));
    EXPECT_EQ (ring.GetReadSize(), 0);
    EXPECT_EQ (ring.GetWriteSize(), 3);
}

// INT32_MAX has no slot count (capacity + 1) in an int: it gets no storage either.
TEST (CircBuffer, WithoutStorageEverythingIsRefused)
{
    for (int capacity : { 0, -5, INT32_MAX })
    {
        CircBuffer ring (capacity);
        float x = 1;
        EXPECT_EQ (ring.GetReadSize(), 0);
        EXPECT_EQ (ring.GetWriteSize(), -1);
        EXPECT_FALSE (ring.Write (&x, 0));
        EXPECT_FALSE (ring.Read (&x, 0));
        EXPECT_FALSE (ring.ReadPassive (&x, 0, 0));
        ring.Reset();
        EXPECT_EQ (ring.GetWriteSize(), -1);
    }
}

TEST (CircBuffer, ResetEmptiesAndZeroesEverySlot)
{
    CircBuffer ring (3);
    auto three = values ({ 1, 2, 3 });
    ASSERT_TRUE (ring.Write (three.data(), 3));
    ring.Reset();
    EXPECT_EQ (ring.GetReadSize(), 0);
    std::vector<float> out (3, 9.0f);
    // After the reset both indices are 0. Offset 1 starts at slot 1, and (0 - 1) mod 4 leaves 3
    // slots before the write index.
    ASSERT_TRUE (ring.ReadPassive (out.data(), 3, 1)); // stale slots 1 .. 3
    EXPECT_EQ (out, values ({ 0, 0, 0 }));
}

// The start is reduced into the ring for every offset. Size 5 (capacity 4), read index 0, write
// index 4: offset 6 starts at slot 1 (three slots before the write index), where a start left
// at slot 6 passed the admission test and copied size - 6 = -1 floats.
TEST (CircBuffer, PassiveStartsBeyondTheStorageWrapAround)
{
    CircBuffer ring (4);
    auto four = values ({ 10, 11, 12, 13 });
    ASSERT_TRUE (ring.Write (four.data(), 4));
    zdsptest::GuardedBlock<float> out (4, 0.0f);
    // A 4-value read starting at slot 1 would run past the write index, so it is refused.
    EXPECT_TRUE (ring.ReadPassive (out.data(), 3, 6));
    EXPECT_EQ (std::vector<float> (out.data(), out.data() + 3), values ({ 11, 12, 13 }));
    EXPECT_FALSE (ring.ReadPassive (out.data(), 4, 6));
    EXPECT_TRUE (out.guardsIntact());
}

TEST (CircBuffer, PassiveReadsAtEveryOffsetStayInsideTheirBlocks)
{
    // Several fill states of a capacity-4 ring (5 slots), every offset from -size to 2 size and
    // every count up to size + 1, against the model.
    for (int advance = 0; advance < 5; ++advance)
    {
        for (int fill = 0; fill <= 4; ++fill)
        {
            CircBuffer ring (4);
            RingModel model (4);
            std::vector<float> scratch (5);
            float next = 1.0f;
            auto push = [&] (int n)
            {
                std::vector<float> v;
                for (int i = 0; i < n; ++i)
                    v.push_back (next++);
                ASSERT_TRUE (ring.Write (v.data(), n));
                ASSERT_TRUE (model.write (v));
            };
            push (advance);
            ASSERT_TRUE (ring.Read (scratch.data(), advance));
            ASSERT_TRUE (model.read (advance, scratch));
            push (fill);

            // The offsets from -5 to 10 run from -size to 2 size for this 5-slot ring.
            for (int offset = -5; offset <= 10; ++offset)
            {
                for (int n = 0; n <= 6; ++n)
                {
                    zdsptest::GuardedBlock<float> block (n, 0.0f);
                    std::vector<float> expected;
                    const bool accepted = model.readPassive (n, offset, expected);
                    ASSERT_EQ (ring.ReadPassive (block.data(), n, offset), accepted)
                        << advance << " " << fill << " " << offset << " " << n;
                    if (accepted)
                    {
                        EXPECT_EQ (block.contents(), expected);
                    }
                    ASSERT_TRUE (block.guardsIntact());
                    ASSERT_EQ (ring.GetReadSize(), fill);
                }
            }
        }
    }
}

TEST (CircBuffer, ExtremeOffsetsWrapWithoutOverflow)
{
    CircBuffer ring (6);
    auto three = values ({ 1, 2, 3 });
    ASSERT_TRUE (ring.Write (three.data(), 3));
    std::vector<float> out (3);
    for (int offset : { INT32_MAX, INT32_MIN, INT32_MIN + 1, INT32_MAX - 1 })
    {
        RingModel model (6);
        ASSERT_TRUE (model.write (three));
        std::vector<float> expected;
        // The model computes the start in long long, so it gives the right answer at these
        // extremes to compare with.
        const bool accepted = model.readPassive (2, offset, expected);
        EXPECT_EQ (ring.ReadPassive (out.data(), 2, offset), accepted) << offset;
    }
}
} // namespace
