#pragma once

#include <utility>

/** Panel icons of the actionable issues, embedded SVG resources. Each is a pair of the
    SVG bytes and their count. */
namespace ZELIssueIcons
{
using IconData = std::pair<const char*, int>;

/** The default panel icon, 330 x 70. */
IconData urgent();
IconData urgentSmall();
IconData bell();
IconData bellSmall();
IconData logo();
} // namespace ZELIssueIcons
