#pragma once

#include <array>

/** The 59 filter modes: their menu names and groups, in mode order (mode = menu item id - 1),
    and the engine family each one runs. */
namespace ZELFilterModes
{
enum class Family : int
{
    Basic = 0,
    Morph = 1,
    Comb = 2,
    Phaser = 3
};

struct ModeInfo
{
    const char* name;
    const char* subMenu;
    bool separatorBefore; // a menu separator precedes the item in its sub-menu
};

constexpr int numModes = 59;
constexpr int defaultMode = 18; // "Morph 24"

constexpr int firstMorphMode = 17;
constexpr int firstCombMode = 38;
constexpr int firstPhaserMode = 51;
constexpr int lastMode = 58;

constexpr std::array<ModeInfo, numModes> modes { {
    { "LP 6", "Basic", false },        { "LP 12", "Basic", false },       { "LP 24", "Basic", false },
    { "LP 36", "Basic", false },       { "LP 48", "Basic", false },
    { "HP 6", "Basic", true },         { "HP 12", "Basic", false },       { "HP 24", "Basic", false },
    { "HP 36", "Basic", false },       { "HP 48", "Basic", false },
    { "BP 12", "Basic", true },        { "BP 24", "Basic", false },       { "BP 36", "Basic", false },
    { "BP 48", "Basic", false },
    { "Notch 1", "Basic", true },      { "Notch 2", "Basic", false },     { "Peak", "Basic", false },
    { "Morph 12", "Morphing", false }, { "Morph 24", "Morphing", false }, { "Crest", "Morphing", false },
    { "Bass Morph", "Morphing", false }, { "Shifty", "Morphing", false }, { "Transfer", "Morphing", false },
    { "Scatter", "Morphing", false },
    { "Barber", "Creative", false },   { "LP Barber", "Creative", false }, { "Flutter", "Creative", false },
    { "Snarl", "Creative", false },    { "Howl", "Creative", false },     { "Series Odd", "Creative", false },
    { "Series Even", "Creative", false },
    { "Vowel Mid 12", "Formant", false }, { "Vowel LP 12", "Formant", false }, { "Vowel Mid 24", "Formant", false },
    { "Vowel LP 24", "Formant", false }, { "Vowel Full 24", "Formant", false },
    { "Vari-Notch", "Formant", true }, { "Dual BP", "Formant", false },
    { "Comb +", "Comb", false },       { "Comb -", "Comb", false },       { "Flange +", "Comb", false },
    { "Flange -", "Comb", false },
    { "Comb Shift", "Comb", true },    { "Flange Shift", "Comb", false },
    { "LP Comb", "Comb", true },       { "LP Flange", "Comb", false },    { "LP Aura", "Comb", false },
    { "HP Comb", "Comb", true },       { "HP Flange", "Comb", false },
    { "BP Comb", "Comb", true },       { "BP Flange", "Comb", false },
    { "Phaser 2 +", "Phaser", false }, { "Phaser 4 +", "Phaser", false }, { "Phaser 6 +", "Phaser", false },
    { "Phaser 8 +", "Phaser", false },
    { "Phaser 2 -", "Phaser", true },  { "Phaser 4 -", "Phaser", false }, { "Phaser 6 -", "Phaser", false },
    { "Phaser 8 -", "Phaser", false },
} };

/** The six sub-menus in menu order. */
constexpr std::array<const char*, 6> subMenus { "Basic", "Morphing", "Creative", "Formant", "Comb", "Phaser" };

/** The family that runs a mode 0..58 (anything else runs as Basic). */
constexpr Family familyOf (int mode) noexcept
{
    if (mode < 0)
        return Family::Basic;
    if (mode < firstMorphMode)
        return Family::Basic;
    if (mode < firstCombMode)
        return Family::Morph;
    if (mode < firstPhaserMode)
        return Family::Comb;
    if (mode <= lastMode)
        return Family::Phaser;
    return Family::Basic;
}
} // namespace ZELFilterModes
