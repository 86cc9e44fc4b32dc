// A filter mode's number is what saved states, presets and sub-presets store: these pairs are the
// modes of every session and file saved so far. A new mode is appended to the table and to this
// list; a pair that fails here means an old session would reopen in another mode.
#include "dsp/filter/ZELFilterModes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_zel_filter_mode_numbers_tests
{
struct SavedMode
{
    int number;
    const char* name;
};

const SavedMode savedModes[] {
    { 0, "LP 6" },
    { 1, "LP 12" },
    { 2, "LP 24" },
    { 3, "LP 36" },
    { 4, "LP 48" },
    { 5, "HP 6" },
    { 6, "HP 12" },
    { 7, "HP 24" },
    { 8, "HP 36" },
    { 9, "HP 48" },
    { 10, "BP 12" },
    { 11, "BP 24" },
    { 12, "BP 36" },
    { 13, "BP 48" },
    { 14, "Notch 1" },
    { 15, "Notch 2" },
    { 16, "Peak" },
    { 17, "Morph 12" },
    { 18, "Morph 24" },
    { 19, "Crest" },
    { 20, "Bass Morph" },
    { 21, "Shifty" },
    { 22, "Transfer" },
    { 23, "Scatter" },
    { 24, "Barber" },
    { 25, "LP Barber" },
    { 26, "Flutter" },
    { 27, "Snarl" },
    { 28, "Howl" },
    { 29, "Series Odd" },
    { 30, "Series Even" },
    { 31, "Vowel Mid 12" },
    { 32, "Vowel LP 12" },
    { 33, "Vowel Mid 24" },
    { 34, "Vowel LP 24" },
    { 35, "Vowel Full 24" },
    { 36, "Vari-Notch" },
    { 37, "Dual BP" },
    { 38, "Comb +" },
    { 39, "Comb -" },
    { 40, "Flange +" },
    { 41, "Flange -" },
    { 42, "Comb Shift" },
    { 43, "Flange Shift" },
    { 44, "LP Comb" },
    { 45, "LP Flange" },
    { 46, "LP Aura" },
    { 47, "HP Comb" },
    { 48, "HP Flange" },
    { 49, "BP Comb" },
    { 50, "BP Flange" },
    { 51, "Phaser 2 +" },
    { 52, "Phaser 4 +" },
    { 53, "Phaser 6 +" },
    { 54, "Phaser 8 +" },
    { 55, "Phaser 2 -" },
    { 56, "Phaser 4 -" },
    { 57, "Phaser 6 -" },
    { 58, "Phaser 8 -" },
};

TEST (FilterModeNumbers, EverySavedNumberNamesTheModeItAlwaysNamed)
{
    ASSERT_GE (ZELFilterModes::numModes, (int) std::size (savedModes)) << "a mode row was removed";

    for (const auto& saved : savedModes)
    {
        ASSERT_LT (saved.number, ZELFilterModes::numModes);
        EXPECT_STREQ (ZELFilterModes::modes[(size_t) saved.number].name, saved.name) << "mode " << saved.number;
        EXPECT_EQ (ZELFilterModes::modeNamed (saved.name), saved.number) << saved.name;
    }
}

TEST (FilterModeNumbers, EveryModeOfTheTableIsPinned)
{
    EXPECT_EQ (ZELFilterModes::numModes, (int) std::size (savedModes))
        << "a new mode needs its number and name in savedModes";
}

TEST (FilterModeNumbers, TheDefaultModeKeepsItsNumber)
{
    // Sessions saved without a mode, and modes that name no row, open in it.
    EXPECT_EQ (ZELFilterModes::defaultMode, 18);
    EXPECT_STREQ (ZELFilterModes::modes[(size_t) ZELFilterModes::defaultMode].name, "Morph 24");
}
} // namespace test_zel_filter_mode_numbers_tests
