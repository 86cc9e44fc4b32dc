#pragma once

#include "dsp/core/ZELIIRCoefficients.h"
#include "dsp/morph/ZELMorphModes.h"

#include <array>

/** The filter modes, one row each: the menu name and group, the engine family that runs the mode
    and what that engine is told, and the mappings of the resonance and morph controls the mode
    needs.

    A row's index is the mode's number, which saved states, presets and sub-presets store (and
    the mode menu's item id less one): it is the mode's identity. A new mode is APPENDED as the
    last row, whatever its place in the menu; its `subMenu` puts it into its sub-menu, after the
    rows of that sub-menu before it. Inserting or moving a row renumbers every mode after it and
    reopens saved sessions in the wrong mode (tests/dsp/ZELFilterModeNumbersTests.cpp pins
    every number to its name). */
namespace ZELFilterModes
{
enum class Family : int
{
    Basic = 0,
    Morph = 1,
    Comb = 2,
    Phaser = 3
};

/** The designs of the basic family. */
enum class BasicShape : int
{
    None,
    OnePole,     // a one-pole filter and a peak that carries the resonance
    Butterworth, // a cascade of the Butterworth order, its section Qs scaled by the resonance
    NotchPair,   // two notches and two peaks an octave either side ("Notch 1")
    NotchPeak,   // two notches an octave either side and a peak at the cutoff ("Notch 2")
    PeakPair     // two peaks at the cutoff ("Peak")
};

/** The comb engine's thirteen types, in mode order. */
enum CombType : int
{
    CombPlus = 0,
    CombMinus,
    FlangePlus,
    FlangeMinus,
    CombShift,
    FlangeShift,
    LPComb,
    LPFlange,
    LPAura,
    HPComb,
    HPFlange,
    BPComb,
    BPFlange
};

/** How the morph family's engine Q follows the resonance Q. */
enum class QLaw : int
{
    Resonance,  // the resonance Q itself
    Barber,     // root law towards 53.5
    Creative,   // root law towards 35.5 (Flutter, Snarl, Howl)
    SeriesOdd,  // root law towards 31.9
    SeriesEven, // root law towards 33.7
    Vowel       // the formant law
};

/** What the morph family's engine receives as its morph. */
enum class MorphInput : int
{
    Control, // the morph control
    Zero,    // always 0
    One      // always 1
};

struct ModeInfo
{
    const char* name;
    const char* subMenu;
    bool separatorBefore; // a menu separator precedes the item in its sub-menu
    Family family;
    int engineMode;          // basic: ZELFilterMode kind; morph: ZELMorphModes::Mode; comb: comb type; phaser: phaser index
    BasicShape shape;        // basic family only
    int order;               // basic Butterworth cascades: the filter order (2, 4, 6 or 8)
    QLaw qLaw;               // morph family only
    MorphInput morphInput;   // morph family only
    bool bipolarResonance;   // the resonance control runs -1..1 (comb and phaser modes)
    bool bipolarMorph;       // the morph control runs -1..1 (phaser modes)
    bool usesMorph;          // the morph control shapes the sound (the editor enables its knobs)
};

namespace rows
{
constexpr ModeInfo basic (const char* name, bool separator, BasicShape shape, ZELFilterMode kind, int order = 0)
{
    return { name, "Basic", separator, Family::Basic, kind, shape, order, QLaw::Resonance, MorphInput::Control, false, false, false };
}

constexpr ModeInfo morph (const char* name, const char* subMenu, bool separator, ZELMorphModes::Mode engineMode,
                          QLaw law = QLaw::Resonance, MorphInput input = MorphInput::Control)
{
    return { name, subMenu, separator, Family::Morph, engineMode, BasicShape::None, 0, law, input, false, false,
             input == MorphInput::Control };
}

constexpr ModeInfo comb (const char* name, bool separator, CombType type, bool usesMorph = true)
{
    return { name, "Comb", separator, Family::Comb, type, BasicShape::None, 0, QLaw::Resonance, MorphInput::Control, true, false, usesMorph };
}

constexpr ModeInfo phaser (const char* name, bool separator, int index)
{
    return { name, "Phaser", separator, Family::Phaser, index, BasicShape::None, 0, QLaw::Resonance, MorphInput::Control, true, true, true };
}
} // namespace rows

constexpr int numModes = 59;
constexpr int lastMode = numModes - 1;

using BS = BasicShape;
using MM = ZELMorphModes::Mode;

constexpr std::array<ModeInfo, numModes> modes { {
    rows::basic ("LP 6", false, BS::OnePole, OnePoleLowPass),
    rows::basic ("LP 12", false, BS::Butterworth, LowPass, 2),
    rows::basic ("LP 24", false, BS::Butterworth, LowPass, 4),
    rows::basic ("LP 36", false, BS::Butterworth, LowPass, 6),
    rows::basic ("LP 48", false, BS::Butterworth, LowPass, 8),
    rows::basic ("HP 6", true, BS::OnePole, OnePoleHighPass),
    rows::basic ("HP 12", false, BS::Butterworth, HighPass, 2),
    rows::basic ("HP 24", false, BS::Butterworth, HighPass, 4),
    rows::basic ("HP 36", false, BS::Butterworth, HighPass, 6),
    rows::basic ("HP 48", false, BS::Butterworth, HighPass, 8),
    rows::basic ("BP 12", true, BS::Butterworth, BandPass, 2),
    rows::basic ("BP 24", false, BS::Butterworth, BandPass, 4),
    rows::basic ("BP 36", false, BS::Butterworth, BandPass, 6),
    rows::basic ("BP 48", false, BS::Butterworth, BandPass, 8),
    rows::basic ("Notch 1", true, BS::NotchPair, Notch),
    rows::basic ("Notch 2", false, BS::NotchPeak, Notch),
    rows::basic ("Peak", false, BS::PeakPair, Peak),

    rows::morph ("Morph 12", "Morphing", false, MM::Morph12),
    rows::morph ("Morph 24", "Morphing", false, MM::Morph24),
    rows::morph ("Crest", "Morphing", false, MM::Crest),
    rows::morph ("Bass Morph", "Morphing", false, MM::BassMorph),
    rows::morph ("Shifty", "Morphing", false, MM::Shifty),
    rows::morph ("Transfer", "Morphing", false, MM::Transfer),
    rows::morph ("Scatter", "Morphing", false, MM::Scatter),

    rows::morph ("Barber", "Creative", false, MM::Barber, QLaw::Barber),
    rows::morph ("LP Barber", "Creative", false, MM::LPBarber, QLaw::Barber),
    rows::morph ("Flutter", "Creative", false, MM::Flutter, QLaw::Creative),
    rows::morph ("Snarl", "Creative", false, MM::Snarl, QLaw::Creative),
    rows::morph ("Howl", "Creative", false, MM::Howl, QLaw::Creative),
    rows::morph ("Series Odd", "Creative", false, MM::Series, QLaw::SeriesOdd, MorphInput::Zero),
    rows::morph ("Series Even", "Creative", false, MM::Series, QLaw::SeriesEven, MorphInput::One),

    rows::morph ("Vowel Mid 12", "Formant", false, MM::VowelMid12, QLaw::Vowel),
    rows::morph ("Vowel LP 12", "Formant", false, MM::VowelLP12, QLaw::Vowel),
    rows::morph ("Vowel Mid 24", "Formant", false, MM::VowelMid24, QLaw::Vowel),
    rows::morph ("Vowel LP 24", "Formant", false, MM::VowelLP24, QLaw::Vowel),
    rows::morph ("Vowel Full 24", "Formant", false, MM::VowelFull24, QLaw::Vowel),
    rows::morph ("Vari-Notch", "Formant", true, MM::VariNotch),
    rows::morph ("Dual BP", "Formant", false, MM::DualBP),

    rows::comb ("Comb +", false, CombPlus, false),
    rows::comb ("Comb -", false, CombMinus, false),
    rows::comb ("Flange +", false, FlangePlus, false),
    rows::comb ("Flange -", false, FlangeMinus, false),
    rows::comb ("Comb Shift", true, CombShift),
    rows::comb ("Flange Shift", false, FlangeShift),
    rows::comb ("LP Comb", true, LPComb),
    rows::comb ("LP Flange", false, LPFlange),
    rows::comb ("LP Aura", false, LPAura),
    rows::comb ("HP Comb", true, HPComb),
    rows::comb ("HP Flange", false, HPFlange),
    rows::comb ("BP Comb", true, BPComb),
    rows::comb ("BP Flange", false, BPFlange),

    rows::phaser ("Phaser 2 +", false, 0),
    rows::phaser ("Phaser 4 +", false, 1),
    rows::phaser ("Phaser 6 +", false, 2),
    rows::phaser ("Phaser 8 +", false, 3),
    rows::phaser ("Phaser 2 -", true, 4),
    rows::phaser ("Phaser 4 -", false, 5),
    rows::phaser ("Phaser 6 -", false, 6),
    rows::phaser ("Phaser 8 -", false, 7),
} };

/** The six sub-menus in menu order. */
constexpr std::array<const char*, 6> subMenus { "Basic", "Morphing", "Creative", "Formant", "Comb", "Phaser" };

/** A mode held to 0..lastMode. */
constexpr int clampMode (int mode) noexcept
{
    return mode < 0 ? 0 : (mode > lastMode ? lastMode : mode);
}

/** The row of a mode (callers clamp first; a value outside 0..lastMode reads the first mode's
    row). */
constexpr const ModeInfo& infoFor (int mode) noexcept
{
    return modes[(size_t) (mode >= 0 && mode <= lastMode ? mode : 0)];
}

/** Whether the morph control acts in a mode (no value outside 0..lastMode uses it). */
constexpr bool usesMorph (int mode) noexcept
{
    return mode >= 0 && mode <= lastMode && modes[(size_t) mode].usesMorph;
}

/** The family that runs a mode (a value outside 0..lastMode runs as Basic). */
constexpr Family familyOf (int mode) noexcept
{
    return infoFor (mode).family;
}

namespace rows
{
constexpr bool sameText (const char* a, const char* b) noexcept
{
    while (*a != 0 && *a == *b)
        ++a, ++b;

    return *a == 0 && *b == 0;
}

/** Every row has a name no other row has and one of the six sub-menus: a row numModes counts but
    the table lacks (zero-filled) or a misspelt sub-menu fails the build. */
constexpr bool wellFormed() noexcept
{
    for (size_t mode = 0; mode < modes.size(); ++mode)
    {
        const auto& row = modes[mode];

        if (row.name == nullptr || row.subMenu == nullptr)
            return false;

        bool knownSubMenu = false;

        for (const auto* subMenu : subMenus)
            knownSubMenu = knownSubMenu || sameText (row.subMenu, subMenu);

        if (! knownSubMenu)
            return false;

        for (size_t other = 0; other < mode; ++other)
            if (sameText (row.name, modes[other].name))
                return false;
    }

    return true;
}
} // namespace rows

static_assert (rows::wellFormed(), "every mode row has a name of its own and one of the sub-menus");

/** A mode by its menu name; numModes when no mode has that name. */
constexpr int modeNamed (const char* name) noexcept
{
    for (int mode = 0; mode < numModes; ++mode)
        if (rows::sameText (modes[(size_t) mode].name, name))
            return mode;

    return numModes;
}

/** The first mode of a family (menus and tests walk the families with it). */
constexpr int firstModeOf (Family family) noexcept
{
    for (int mode = 0; mode < numModes; ++mode)
        if (modes[(size_t) mode].family == family)
            return mode;

    return numModes;
}

/** The mode a new instance starts in, and the one a saved mode that names no mode gives. */
constexpr int defaultMode = modeNamed ("Morph 24");
static_assert (defaultMode < numModes, "the default mode names a row of the table");
} // namespace ZELFilterModes
