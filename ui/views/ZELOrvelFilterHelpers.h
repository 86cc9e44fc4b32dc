#pragma once

class ZELDropdownBase;

/** Fills the filter view's controls from the product's tables. Message thread only. */
class ZELOrvelFilterHelpers
{
public:
    /** Adds the filter modes to an empty dropdown's root menu as six enabled sub-menus ("Basic",
        "Morphing", "Creative", "Formant", "Comb", "Phaser"), each mode an enabled, unticked item
        with the id mode + 1 and the table's separators. The menu order is the mode order, so an
        item's index is its mode: the dropdown stores the index. Neither clears nor selects. */
    static void set_filter_mode_dropdown_items (ZELDropdownBase* dropdown);
};
