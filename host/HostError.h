#pragma once

#include <stdexcept>
#include <string>

namespace orvelhost
{
/** A problem the user must hear about: one line naming it, then a non-zero exit. */
struct HostError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
} // namespace orvelhost
