#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** Sort orders of a preset browser; this product stores one in the session and reads none. */
enum ZELBrowserSortType : int
{
    BrowserSortNone = 0,
    BrowserSortAlpha = 1,
    BrowserSortRecent = 2
};

/** Session key of the browser's sort order (an int). */
inline const juce::Identifier BROWSER_SORT_TYPE_PROP { "BROWSER_SORT_TYPE" };

/** Names of the sort orders; 0 maps to the empty text, not to a missing entry. */
inline const std::map<int, juce::String> BROWSER_SORT_TYPE_STRINGS {
    { BrowserSortNone, "" },
    { BrowserSortAlpha, "alpha" },
    { BrowserSortRecent, "recent" }
};
