/*
 * Checks the interface colour palette: every listed entry is fully opaque, no two entries share an
 * ARGB value, and three entries hold exact values. A parameterised suite then runs getLighterShade
 * once per ShadeCase, checking the step to the next lighter entry within a colour family, the
 * lightest entry mapping to itself, and the input's alpha carrying over.
 */
#include "constants/ZELInterfaceColors.h"

#include <gtest/gtest.h>

#include <set>

namespace Colors = ZELInterfaceDefines::Colors;

TEST (ZELInterfaceColorsTest, PaletteEntriesAreOpaqueAndDistinct)
{
    // Each palette constant is listed once. A colour added to the palette but not here goes
    // unchecked, and the count expected below must change with this list.
    const juce::Colour all[] = {
        Colors::MONO_000,
        Colors::MONO_100,
        Colors::MONO_200,
        Colors::MONO_300,
        Colors::MONO_400,
        Colors::MONO_500,
        Colors::MONO_600,
        Colors::MONO_700,
        Colors::MONO_800,
        Colors::MONO_900,
        Colors::MONO_1000,
        Colors::PURPS_100,
        Colors::PURPS_200,
        Colors::PURPS_300,
        Colors::PURPS_400,
        Colors::YELLOW_100,
        Colors::YELLOW_200,
        Colors::ORANGE_100,
        Colors::ORANGE_200,
        Colors::ORANGE_300,
        Colors::ORANGE_400,
        Colors::BLUE_100,
        Colors::BLUE_200,
        Colors::BLUE_300,
        Colors::BLUE_400,
        Colors::TEAL_100,
        Colors::TEAL_200,
        Colors::TEAL_300,
        Colors::TEAL_400,
        Colors::PINK_100,
        Colors::PINK_200,
        Colors::PINK_300,
        Colors::PINK_400,
        Colors::RED_100,
        Colors::RED_200,
        Colors::GREEN_100,
        Colors::GREEN_200,
        Colors::BLACK,
        Colors::WHITE
    };

    // Duplicates collapse in the set, so its size drops below the number of entries if any two
    // constants share an ARGB word.
    std::set<juce::uint32> values;

    for (auto& colour : all)
    {
        EXPECT_EQ (colour.getAlpha(), 0xFF);
        values.insert (colour.getARGB());
    }

    // The array above holds 39 entries, so a size of 39 means every ARGB word is distinct.
    EXPECT_EQ (values.size(), 39u);
    // These exact values catch a constant that was altered or swapped yet stays opaque and
    // distinct.
    EXPECT_EQ (Colors::MONO_300.getARGB(), 0xFFA6AEC0u);
    EXPECT_EQ (Colors::PURPS_200.getARGB(), 0xFF8D7AFFu);
    EXPECT_EQ (Colors::YELLOW_100.getARGB(), 0xFFFBCB15u);
}

// Both fields are full ARGB words with alpha in the top byte.
struct ShadeCase
{
    juce::uint32 input;
    juce::uint32 expected;
};

class ZELLighterShadeTest : public ::testing::TestWithParam<ShadeCase>
{
};

TEST_P (ZELLighterShadeTest, StepsToTheNextLighterShadeKeepingAlpha)
{
    // The result is compared as a whole ARGB word, so alpha is checked along with the colour.
    EXPECT_EQ (Colors::getLighterShade (juce::Colour (GetParam().input)).getARGB(), GetParam().expected);
}

// For example, 0x806F788A keeps its 0x80 alpha and gets the RGB of MONO_300, the 0xFFA6AEC0 value
// pinned above, giving 0x80A6AEC0. A colour outside the palette comes back unchanged, including
// its alpha.
INSTANTIATE_TEST_SUITE_P (
    Palette, ZELLighterShadeTest,
    ::testing::Values (
        ShadeCase { 0xFFE4E4EB, 0xFFF2F2F5 },   // MONO_100 -> MONO_000
        ShadeCase { 0xFF131619, 0xFF1C1F24 },   // MONO_1000 -> MONO_900
        ShadeCase { 0xFFF2F2F5, 0xFFF2F2F5 },   // lightest stays
        ShadeCase { 0xFF541DAA, 0xFF6D29D9 },   // PURPS_400 -> PURPS_300
        ShadeCase { 0xFFA68BFA, 0xFFA68BFA },   // PURPS_100 stays
        ShadeCase { 0xFFA78500, 0xFFFBCB15 },   // YELLOW_200 -> YELLOW_100
        ShadeCase { 0xFFB63232, 0xFFFF4647 },   // RED_200 -> RED_100
        ShadeCase { 0xFF359566, 0xFF22D47E },   // GREEN_200 -> GREEN_100
        ShadeCase { 0xFF22D47E, 0xFF22D47E },   // GREEN_100 stays
        ShadeCase { 0xFF000000, 0xFF000000 },   // BLACK
        ShadeCase { 0xFFFFFFFF, 0xFFFFFFFF },   // WHITE
        ShadeCase { 0x40123456, 0x40123456 },   // no palette shade, alpha kept
        ShadeCase { 0x806F788A, 0x80A6AEC0 },   // MONO_400 at half alpha
        ShadeCase { 0x00E4E4EB, 0x00F2F2F5 })); // transparent MONO_100
