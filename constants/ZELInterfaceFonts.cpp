#include "constants/ZELInterfaceFonts.h"

#include <BinaryData.h>

#include <array>

namespace
{
enum Face
{
    interSemiBold,
    displayWide,
    symbols,
    mono,
    musicSigns,
    numFaces
};

struct FaceRow
{
    const char* data;
    int size;
};

struct FontRow
{
    Face face;
    float pointHeight;
    float extraKerning;   // 0.2 / point height, to four places; the mono font has none
};

const std::array<FaceRow, numFaces>& faceRows()
{
    static const std::array<FaceRow, numFaces> rows {{
        { BinaryData::InterSemiBold_otf, BinaryData::InterSemiBold_otfSize },
        { BinaryData::JetBrainsMonoExtraBold_ttf, BinaryData::JetBrainsMonoExtraBold_ttfSize },
        { BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize },
        { BinaryData::JetBrainsMonoMedium_ttf, BinaryData::JetBrainsMonoMedium_ttfSize },
        { BinaryData::NotoMusicRegular_ttf, BinaryData::NotoMusicRegular_ttfSize },
    }};

    return rows;
}

enum FontIndex
{
    intertextXsm,
    intertextSm,
    intertextBase,
    intertextLg,
    intertextJumbo,
    displaytextSm,
    displaytextBase,
    mono12pt,
    numFonts
};

constexpr std::array<FontRow, numFonts> fontRows {{
    { interSemiBold, 8.0f, 0.025f },
    { interSemiBold, 10.0f, 0.02f },
    { interSemiBold, 12.0f, 0.0167f },
    { interSemiBold, 14.0f, 0.0143f },
    { interSemiBold, 40.0f, 0.005f },
    { displayWide, 16.0f, 0.0125f },
    { displayWide, 20.0f, 0.01f },
    { mono, 12.0f, 0.0f },
}};

/** Glyph height per point of a face's character (JUCE's point is the face's ascent). */
float glyphHeightPerPoint (juce::Typeface& face, juce::juce_wchar character)
{
    juce::Path glyph;
    face.getOutlineForGlyph ((int) character, glyph);
    return glyph.getBounds().getHeight() / face.getAscent();
}

/** Noto Music draws its accidentals for a staff, far smaller than text. The double signs are
    taken from it into a face of their own with its name and metrics, scaled as text faces draw
    them beside the symbol face's signs at the same point height: the double flat as tall as its
    flat, the double sharp as tall as its lowercase x. */
juce::Typeface::Ptr makeDoubleSignFace (juce::Typeface& music, juce::Typeface& symbols)
{
    auto* face = new juce::CustomTypeface();
    face->setCharacteristics (music.getName(), music.getStyle(), music.getAscent(), L' ');

    for (const auto& [doubleSign, single] : { std::pair { 0x1D12A, 0x78 }, std::pair { 0x1D12B, 0x266D } })
    {
        const auto scale = glyphHeightPerPoint (symbols, (juce::juce_wchar) single) / glyphHeightPerPoint (music, (juce::juce_wchar) doubleSign);
        juce::Path glyph;
        music.getOutlineForGlyph (doubleSign, glyph);
        glyph.applyTransform (juce::AffineTransform::scale (scale));   // about the glyph's baseline origin
        face->addGlyph ((juce::juce_wchar) doubleSign, glyph, scale * music.getStringWidth (juce::String::charToString ((juce::juce_wchar) doubleSign)));
    }

    return face;
}

struct FontSet
{
    FontSet()
    {
        for (size_t i = 0; i < faces.size(); ++i)
            faces[i] = juce::Typeface::createSystemTypefaceFor (faceRows()[i].data, (size_t) faceRows()[i].size);

        faces[musicSigns] = makeDoubleSignFace (*faces[musicSigns], *faces[symbols]);

        for (const auto& row : fontRows)
        {
            auto font = juce::Font (faces[(size_t) row.face]).withPointHeight (row.pointHeight);

            if (row.extraKerning != 0.0f)
                font.setExtraKerningFactor (row.extraKerning);

            fonts.push_back (font);
        }
    }

    std::array<juce::Typeface::Ptr, numFaces> faces;
    std::vector<juce::Font> fonts;
};

const FontSet& fontSet()
{
    static const FontSet set;
    return set;
}

const juce::Typeface::Ptr& face (Face which)   { return fontSet().faces[(size_t) which]; }
const juce::Font& font (FontIndex which)       { return fontSet().fonts[(size_t) which]; }
} // namespace

namespace ZELInterfaceDefines::Fonts
{
const juce::Typeface::Ptr& INTER_SEMIBOLD()     { return face (interSemiBold); }
const juce::Typeface::Ptr& SHAPIRO_SUPER_EXTD() { return face (displayWide); }
const juce::Typeface::Ptr& MPLUS_ROUNDED()      { return face (symbols); }
const juce::Typeface::Ptr& MUSIC_SIGNS()        { return face (musicSigns); }

const juce::Font& INTERTEXT_XSM()    { return font (intertextXsm); }
const juce::Font& INTERTEXT_SM()     { return font (intertextSm); }
const juce::Font& INTERTEXT_BASE()   { return font (intertextBase); }
const juce::Font& INTERTEXT_LG()     { return font (intertextLg); }
const juce::Font& INTERTEXT_JUMBO()  { return font (intertextJumbo); }
const juce::Font& DISPLAYTEXT_SM()   { return font (displaytextSm); }
const juce::Font& DISPLAYTEXT_BASE() { return font (displaytextBase); }
} // namespace ZELInterfaceDefines::Fonts

namespace ZELInterfaceDefines::Hestal
{
const juce::Typeface::Ptr& A2RGMono()  { return face (mono); }
const juce::Font& A2RGMono12pt()       { return font (mono12pt); }
} // namespace ZELInterfaceDefines::Hestal
