// The buffer JUCE's curl web stream keeps what it received in (the build's copy of the stream
// uses it): bytes come out in the order they went in, whatever the sizes of the pieces appended
// and taken, across the moves that reclaim the part already read.
#include <juce_core/juce_core.h>

#include "services/juce/CurlReadBuffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace
{
struct PieceSizes
{
    const char* name;
    size_t maxAppend, maxTake;
    unsigned takesPerAppend;   // how many reads an append comes with, on average
};

void PrintTo (const PieceSizes& sizes, std::ostream* os)
{
    *os << sizes.name;
}

class CurlReadBufferOrder : public ::testing::TestWithParam<PieceSizes> {};

TEST_P (CurlReadBufferOrder, GivesTheBytesBackInTheOrderTheyCame)
{
    std::mt19937 random (7);
    juce::CurlReadBuffer buffer;
    std::deque<char> expected;
    char next = 0;

    for (int step = 0; step < 4000; ++step)
    {
        if (random() % (GetParam().takesPerAppend + 1) == 0)
        {
            std::vector<char> piece (random() % (GetParam().maxAppend + 1));

            for (auto& byte : piece)
                expected.push_back (byte = next++);

            buffer.append (piece.data(), piece.size());
        }
        else
        {
            // As the stream reads: copy what it takes from the front, then remove it.
            const auto taken = std::min<size_t> (random() % (GetParam().maxTake + 1), buffer.getSize());
            ASSERT_TRUE (std::equal (buffer.getData(), buffer.getData() + taken, expected.begin())) << "step " << step;
            buffer.removeSection (0, taken);
            expected.erase (expected.begin(), expected.begin() + (std::ptrdiff_t) taken);
        }

        ASSERT_EQ (buffer.getSize(), expected.size());
        ASSERT_EQ (buffer.isEmpty(), expected.empty());
    }

    ASSERT_TRUE (std::equal (buffer.getData(), buffer.getData() + buffer.getSize(), expected.begin()));
    buffer.removeSection (0, buffer.getSize() + 10);   // more than it holds: all of it
    EXPECT_TRUE (buffer.isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Cases, CurlReadBufferOrder, ::testing::Values (
    PieceSizes { "large_pieces_small_reads", 20000, 5000, 3 },
    PieceSizes { "small_pieces_large_reads", 300, 40000, 1 },
    PieceSizes { "alike", 16384, 16384, 1 }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
