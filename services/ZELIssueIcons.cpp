/*
 * Hands out the issue panel's icons as SVG resources compiled into the binary, each as a pointer
 * to its bytes paired with their count, ready for drawing code to parse.
 */
#include "services/ZELIssueIcons.h"

#include <BinaryData.h>

namespace ZELIssueIcons
{
// The panel's icon strip is 330 x 70; the small forms are 24 x 24 squares.
IconData urgent()      { return { BinaryData::actionable_issue_panel_urgent_icon_svg, BinaryData::actionable_issue_panel_urgent_icon_svgSize }; }
// Each small form is its own embedded resource, not a scaled copy of the full-size one.
IconData urgentSmall() { return { BinaryData::actionable_issue_panel_urgent_icon_small_svg, BinaryData::actionable_issue_panel_urgent_icon_small_svgSize }; }
IconData bell()        { return { BinaryData::actionable_issue_panel_bell_icon_svg, BinaryData::actionable_issue_panel_bell_icon_svgSize }; }
IconData bellSmall()   { return { BinaryData::actionable_issue_panel_bell_icon_small_svg, BinaryData::actionable_issue_panel_bell_icon_small_svgSize }; }
IconData logo()        { return { BinaryData::actionable_issue_panel_logo_icon_svg, BinaryData::actionable_issue_panel_logo_icon_svgSize }; }
} // namespace ZELIssueIcons
