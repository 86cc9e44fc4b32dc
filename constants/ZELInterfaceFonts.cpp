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

struct FontSet
{
    FontSet()
    {
        for (size_t i = 0; i < faces.size(); ++i)
            faces[i] = juce::Typeface::createSystemTypefaceFor (faceRows()[i].data, (size_t) faceRows()[i].size);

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
