#pragma once

class ZELDropdownBase;

/** Fills the filter view's controls from the product's tables. The filter view, the gallery and
    the tests fill their mode dropdowns here, so all of them show the one menu. Message thread
    only. */
class ZELOrvelFilterHelpers
{
public:
    /** Adds the filter modes to an empty dropdown's root menu as six enabled sub-menus ("Basic",
        "Morphing", "Creative", "Formant", "Comb", "Phaser") read from ZELFilterModes::modes,
        each mode an enabled, unticked item with the id mode + 1 and the table's separators. The
        dropdown's value becomes the item's id less one, so what it stores is the mode's number,
        whatever place the item's sub-menu gives it in the menu. Neither clears nor selects. */
    static void set_filter_mode_dropdown_items (ZELDropdownBase* dropdown);
};
