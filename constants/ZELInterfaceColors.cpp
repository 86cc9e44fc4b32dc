/*
 * Defines the palette colours declared in the header and a lookup that steps a colour one shade
 * lighter within its family. Each family is an array of pointers to its colours, lightest first.
 * getLighterShade turns the colour into an opaque key and asks each family in turn for the shade
 * just before the match. It stops at the first family that finds one. Because the lookup reads the
 * colours through these pointers, it depends on this file's static initialisation having run
 * first.
 */
#include "constants/ZELInterfaceColors.h"

#include <array>

namespace ZELInterfaceDefines::Colors
{
// Every value has alpha FF, and the lookup depends on that: its key always has alpha FF, so a
// palette entry with any other alpha could never match.
const juce::Colour MONO_000 { (juce::uint32) 0xFFF2F2F5 };
const juce::Colour MONO_100 { (juce::uint32) 0xFFE4E4EB };
const juce::Colour MONO_200 { (juce::uint32) 0xFFC9C9D2 };
const juce::Colour MONO_300 { (juce::uint32) 0xFFA6AEC0 };
const juce::Colour MONO_400 { (juce::uint32) 0xFF6F788A };
const juce::Colour MONO_500 { (juce::uint32) 0xFF4E5765 };
const juce::Colour MONO_600 { (juce::uint32) 0xFF434C5A };
const juce::Colour MONO_700 { (juce::uint32) 0xFF353D47 };
const juce::Colour MONO_800 { (juce::uint32) 0xFF282C33 };
const juce::Colour MONO_900 { (juce::uint32) 0xFF1C1F24 };
const juce::Colour MONO_1000 { (juce::uint32) 0xFF131619 };
const juce::Colour PURPS_100 { (juce::uint32) 0xFFA68BFA };
const juce::Colour PURPS_200 { (juce::uint32) 0xFF8D7AFF };
const juce::Colour PURPS_300 { (juce::uint32) 0xFF6D29D9 };
const juce::Colour PURPS_400 { (juce::uint32) 0xFF541DAA };
const juce::Colour YELLOW_100 { (juce::uint32) 0xFFFBCB15 };
const juce::Colour YELLOW_200 { (juce::uint32) 0xFFA78500 };
const juce::Colour ORANGE_100 { (juce::uint32) 0xFFFFA42E };
const juce::Colour ORANGE_200 { (juce::uint32) 0xFFE9680A };
const juce::Colour ORANGE_300 { (juce::uint32) 0xFFB67520 };
const juce::Colour ORANGE_400 { (juce::uint32) 0xFF885818 };
const juce::Colour BLUE_100 { (juce::uint32) 0xFF57A7E1 };
const juce::Colour BLUE_200 { (juce::uint32) 0xFF3676D4 };
const juce::Colour BLUE_300 { (juce::uint32) 0xFF665CEA };
const juce::Colour BLUE_400 { (juce::uint32) 0xFF3A4D97 };
const juce::Colour TEAL_100 { (juce::uint32) 0xFF72E0E7 };
const juce::Colour TEAL_200 { (juce::uint32) 0xFF0DCBE0 };
const juce::Colour TEAL_300 { (juce::uint32) 0xFF00939E };
const juce::Colour TEAL_400 { (juce::uint32) 0xFF01666E };
const juce::Colour PINK_100 { (juce::uint32) 0xFFE69EFF };
const juce::Colour PINK_200 { (juce::uint32) 0xFFBF85D5 };
const juce::Colour PINK_300 { (juce::uint32) 0xFF9D55B6 };
const juce::Colour PINK_400 { (juce::uint32) 0xFF6B3B7B };
const juce::Colour RED_100 { (juce::uint32) 0xFFFF4647 };
const juce::Colour RED_200 { (juce::uint32) 0xFFB63232 };
const juce::Colour GREEN_100 { (juce::uint32) 0xFF22D47E };
const juce::Colour GREEN_200 { (juce::uint32) 0xFF359566 };
const juce::Colour BLACK { (juce::uint32) 0xFF000000 };
const juce::Colour WHITE { (juce::uint32) 0xFFFFFFFF };

namespace
{
// Pointers, not copies: the lists need no initialisation of their own and always see the
// values set at load.
const std::array<const juce::Colour*, 11> MONO_FAMILY {
    &MONO_000, &MONO_100, &MONO_200, &MONO_300, &MONO_400, &MONO_500, &MONO_600, &MONO_700, &MONO_800, &MONO_900, &MONO_1000
};

const std::array<const juce::Colour*, 4> PURPS_FAMILY {
    &PURPS_100, &PURPS_200, &PURPS_300, &PURPS_400
};

const std::array<const juce::Colour*, 2> YELLOW_FAMILY {
    &YELLOW_100, &YELLOW_200
};

const std::array<const juce::Colour*, 4> ORANGE_FAMILY {
    &ORANGE_100, &ORANGE_200, &ORANGE_300, &ORANGE_400
};

const std::array<const juce::Colour*, 4> BLUE_FAMILY {
    &BLUE_100, &BLUE_200, &BLUE_300, &BLUE_400
};

const std::array<const juce::Colour*, 4> TEAL_FAMILY {
    &TEAL_100, &TEAL_200, &TEAL_300, &TEAL_400
};

const std::array<const juce::Colour*, 4> PINK_FAMILY {
    &PINK_100, &PINK_200, &PINK_300, &PINK_400
};

const std::array<const juce::Colour*, 2> RED_FAMILY {
    &RED_100, &RED_200
};

const std::array<const juce::Colour*, 2> GREEN_FAMILY {
    &GREEN_100, &GREEN_200
};

/** Searches one family; sets found and returns true when the key is a shade below its lightest. */
template <size_t N>
bool findLighterIn (const std::array<const juce::Colour*, N>& family, juce::uint32 key, juce::uint32& found) noexcept
{
    // The search starts at 1 because index 0, the lightest shade, has no lighter neighbour. A key
    // equal to index 0 finds nothing here, so the next family is searched.
    for (size_t i = 1; i < N; ++i)
    {
        if (family[i]->getARGB() == key)
        {
            // Example: key 0xFF4E5765 matches MONO_500 at index 5, and found becomes MONO_400,
            // 0xFF6F788A.
            found = family[i - 1]->getARGB();
            return true;
        }
    }

    return false;
}
} // namespace

juce::Colour getLighterShade (juce::Colour colour) noexcept
{
    const juce::uint32 argb = colour.getARGB();
    // Forcing alpha to FF lets a translucent colour match its opaque palette entry; for example,
    // 0x804E5765 becomes the key 0xFF4E5765.
    const juce::uint32 key = argb | 0xFF000000u;
    // Starting found at the key means a colour that no family matches keeps its own RGB in the
    // result.
    juce::uint32 found = key;

    // The || chain stops at the first family that returns true. The expression's value is unused,
    // because the result travels through found.
    findLighterIn (MONO_FAMILY, key, found) || findLighterIn (PURPS_FAMILY, key, found)
        || findLighterIn (YELLOW_FAMILY, key, found) || findLighterIn (ORANGE_FAMILY, key, found)
        || findLighterIn (BLUE_FAMILY, key, found) || findLighterIn (TEAL_FAMILY, key, found)
        || findLighterIn (PINK_FAMILY, key, found) || findLighterIn (RED_FAMILY, key, found)
        || findLighterIn (GREEN_FAMILY, key, found);

    // RGB comes from the found shade and alpha from the input. For example, 0x804E5765 returns
    // 0x806F788A, and an input with alpha 00 stays fully transparent.
    return juce::Colour ((found & 0x00FFFFFFu) | (argb & 0xFF000000u));
}
} // namespace ZELInterfaceDefines::Colors
