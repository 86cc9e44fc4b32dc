#pragma once

class ZELDropdownBase;

/** The filter-mode menu, read from ZELFilterModes::modes. The filter view, the gallery and the
    tests fill their dropdowns with it, so all of them show the one menu. Message thread only. */
namespace ZELFilterModeMenu
{
/** Adds the filter modes to an empty dropdown's root menu as six enabled sub-menus ("Basic",
    "Morphing", "Creative", "Formant", "Comb", "Phaser"), each mode an enabled, unticked item
    with the id mode + 1 and the table's separators. The dropdown's value becomes the item's id
    less one, so what it stores is the mode's number, whatever place the item's sub-menu gives
    it in the menu. Neither clears nor selects. */
void fill (ZELDropdownBase& dropdown);
} // namespace ZELFilterModeMenu
