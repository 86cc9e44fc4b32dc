#pragma once

#include <map>
#include <string>

namespace orveltest
{
/** A file of recorded hashes, one "label hash" a line ('#' starts a comment line), by label;
    empty when the file cannot be read. */
std::map<std::string, std::string> readRecordedHashes (const std::string& path);
} // namespace orveltest
