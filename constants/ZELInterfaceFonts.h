#pragma once

#include <juce_graphics/juce_graphics.h>

/** The interface's typefaces, made from the embedded font files, and the eight fonts built on
    them. Every instance in the process shares them.

    They are made together on the first call of any accessor, never while the program loads: a
    typeface made before JUCE's own statics exist starts JUCE's FreeType font list, whose
    set-up reads those statics and crashes. Call them on the message thread once JUCE runs. */
namespace ZELInterfaceDefines::Fonts
{
/** Inter Semi Bold: the face of the INTERTEXT fonts and of the look-and-feel's "Inter" lookup. */
const juce::Typeface::Ptr& INTER_SEMIBOLD();

/** The wide display face (JetBrains Mono ExtraBold here) of the DISPLAYTEXT fonts. */
const juce::Typeface::Ptr& SHAPIRO_SUPER_EXTD();

/** The symbol face (DejaVu Sans here) in which sharp and flat signs are set. */
const juce::Typeface::Ptr& MPLUS_ROUNDED();

/** The double sharp and double flat signs, which no other face here has and JUCE 7 finds in no
    fallback face: Noto Music's, scaled to the height of the symbol face's sharp and flat. */
const juce::Typeface::Ptr& MUSIC_SIGNS();

const juce::Font& INTERTEXT_XSM();      // 8 pt
const juce::Font& INTERTEXT_SM();       // 10 pt
const juce::Font& INTERTEXT_BASE();     // 12 pt
const juce::Font& INTERTEXT_LG();       // 14 pt
const juce::Font& INTERTEXT_JUMBO();    // 40 pt
const juce::Font& DISPLAYTEXT_SM();     // 16 pt
const juce::Font& DISPLAYTEXT_BASE();   // 20 pt
} // namespace ZELInterfaceDefines::Fonts

/** The partner line's mono face (JetBrains Mono Medium here) and its one font. */
namespace ZELInterfaceDefines::Hestal
{
const juce::Typeface::Ptr& A2RGMono();
const juce::Font& A2RGMono12pt();       // 12 pt, no extra kerning
} // namespace ZELInterfaceDefines::Hestal
