/*
 * Reads a recorded-hashes file line by line into a map from label to hash.
 */
#include "tests/support/RecordedHashes.h"

#include <fstream>
#include <sstream>

namespace orveltest
{
std::map<std::string, std::string> readRecordedHashes (const std::string& path)
{
    std::map<std::string, std::string> recorded;
    // An unopenable file makes the first getline fail, so the map comes back empty.
    std::ifstream in (path);
    std::string line;

    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;

        std::istringstream fields (line);
        std::string label, hash;

        // Only the first two whitespace-separated fields are read. A line with one field is
        // skipped, and a repeated label keeps its last hash.
        if (fields >> label >> hash)
            recorded[label] = hash;
    }

    return recorded;
}
} // namespace orveltest
