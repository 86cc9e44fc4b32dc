#pragma once

// Deterministic test signals shared by the benchmarks.
#include <cstddef>
#include <random>
#include <vector>

namespace orvelbench
{
/** n uniform values in [-1, 1) from a seeded generator: the same input in every run. */
inline std::vector<float> uniformNoise (std::size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = distribution (generator);
    return v;
}
} // namespace orvelbench
