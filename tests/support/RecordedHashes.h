#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace orveltest
{
/** 64-bit FNV-1a over the bytes added, in order: the hash the recorded files hold. */
struct Fnv1a
{
    std::uint64_t value = 14695981039346656037ull;

    void add (const void* data, std::size_t size) noexcept
    {
        for (std::size_t i = 0; i < size; ++i)
            value = (value ^ static_cast<const unsigned char*> (data)[i]) * 1099511628211ull;
    }
};

/** A file of recorded hashes, one "label hash" a line ('#' starts a comment line), by label;
    empty when the file cannot be read. */
std::map<std::string, std::string> readRecordedHashes (const std::string& path);
} // namespace orveltest
