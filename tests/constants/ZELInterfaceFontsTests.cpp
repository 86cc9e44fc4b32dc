// The embedded typefaces and the eight fonts built on them.
#include "constants/ZELInterfaceFonts.h"
#include "tests/support/PixelProbes.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
namespace Fonts = ZELInterfaceDefines::Fonts;
namespace Hestal = ZELInterfaceDefines::Hestal;

using FaceAccessor = const juce::Typeface::Ptr& (*)();
using FontAccessor = const juce::Font& (*)();

//==============================================================================
struct FaceCase
{
    // Becomes the test instance name through the naming lambda at the end of each suite.
    const char* name;
    // Returns a reference to a stored typeface pointer, so the tests can compare its address
    // across calls.
    FaceAccessor face;
    const char* data;
    int size;
    const char* installedFile;   // under the font folder the build embedded from
    const char* family;
    const char* style;
};

class InterfaceTypefaces : public ::testing::TestWithParam<FaceCase> {};

// Compares the size and every byte of the embedded data with the installed file, so a truncated
// embed or one taken from another file fails.
TEST_P (InterfaceTypefaces, AreTheInstalledFilesEmbeddedWhole)
{
    const auto& face = GetParam();
    const juce::File installed (juce::String (ORVEL_FONT_DIR) + "/" + face.installedFile);

    juce::MemoryBlock bytes;
    // Stops the test if the file cannot be read, since comparing against an empty block would only
    // report a mismatch; the message names the path that failed.
    ASSERT_TRUE (installed.loadFileAsData (bytes)) << installed.getFullPathName();
    EXPECT_EQ ((juce::int64) face.size, installed.getSize());
    EXPECT_EQ (bytes, juce::MemoryBlock (face.data, (size_t) face.size));
}

TEST_P (InterfaceTypefaces, ReportTheirFamilyAndStyleAndStayOneObject)
{
    const auto& face = GetParam();
    // Bound by reference so the address check below can tell whether a second call returns the
    // same stored pointer.
    const auto& typeface = face.face();

    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), face.family);
    EXPECT_EQ (typeface->getStyle(), face.style);
    // The same address on two calls shows the accessor does not build a new pointer each time. The
    // next check also requires the same typeface object.
    EXPECT_EQ (&face.face(), &typeface);
    EXPECT_EQ (face.face().get(), typeface.get());
}

// Each case ties an accessor to the embedded resource, the installed file that resource must
// equal, and the family and style the loaded face must report.
INSTANTIATE_TEST_SUITE_P (Faces, InterfaceTypefaces, ::testing::Values (
    FaceCase { "InterSemiBold", Fonts::INTER_SEMIBOLD, BinaryData::InterSemiBold_otf, BinaryData::InterSemiBold_otfSize,
               "opentype/inter/Inter-SemiBold.otf", "Inter", "Semi Bold" },
    FaceCase { "Symbols", Fonts::MPLUS_ROUNDED, BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize,
               "truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", "Book" },
    FaceCase { "Mono", Hestal::A2RGMono, BinaryData::JetBrainsMonoMedium_ttf, BinaryData::JetBrainsMonoMedium_ttfSize,
               "truetype/jetbrains-mono/JetBrainsMono-Medium.ttf", "JetBrains Mono", "Medium" },
    FaceCase { "DisplayWide", Fonts::SHAPIRO_SUPER_EXTD, BinaryData::JetBrainsMonoExtraBold_ttf, BinaryData::JetBrainsMonoExtraBold_ttfSize,
               "truetype/jetbrains-mono/JetBrainsMono-ExtraBold.ttf", "JetBrains Mono", "ExtraBold" },
    FaceCase { "MusicSigns", Fonts::MUSIC_SIGNS, BinaryData::NotoMusicRegular_ttf, BinaryData::NotoMusicRegular_ttfSize,
               "truetype/noto/NotoMusic-Regular.ttf", "Noto Music", "Regular" }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct FontCase
{
    const char* name;
    FontAccessor font;
    FaceAccessor face;
    // Compared within 1e-3 rather than exactly.
    float pointHeight;
    float extraKerning;
};

class InterfaceFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P (InterfaceFonts, HaveTheirPointHeightAndKerningOnTheEmbeddedFace)
{
    const auto& expected = GetParam();
    // Reading from a copy checks that copying keeps the height, kerning and typeface of the stored
    // font.
    const auto copy = expected.font();   // a copy shares the font's typeface

    EXPECT_NEAR (copy.getHeightInPoints(), expected.pointHeight, 1.0e-3f);
    EXPECT_FLOAT_EQ (copy.getExtraKerningFactor(), expected.extraKerning);
    // Equal raw pointers show the font uses the same face object the typeface accessor returns,
    // not a second load of the same data.
    EXPECT_EQ (copy.getTypefacePtr().get(), expected.face().get());
    // Each call must return the same stored font.
    EXPECT_EQ (&expected.font(), &expected.font());
}

// Each kerning factor times its point height gives 0.2, for example 0.2 / 12 ≈ 0.0167 and 0.2 / 40
// = 0.005. The one exception is the mono font, whose factor is zero.
INSTANTIATE_TEST_SUITE_P (Fonts, InterfaceFonts, ::testing::Values (
    FontCase { "INTERTEXT_XSM", Fonts::INTERTEXT_XSM, Fonts::INTER_SEMIBOLD, 8.0f, 0.025f },
    FontCase { "INTERTEXT_SM", Fonts::INTERTEXT_SM, Fonts::INTER_SEMIBOLD, 10.0f, 0.02f },
    FontCase { "INTERTEXT_BASE", Fonts::INTERTEXT_BASE, Fonts::INTER_SEMIBOLD, 12.0f, 0.0167f },
    FontCase { "INTERTEXT_LG", Fonts::INTERTEXT_LG, Fonts::INTER_SEMIBOLD, 14.0f, 0.0143f },
    FontCase { "INTERTEXT_JUMBO", Fonts::INTERTEXT_JUMBO, Fonts::INTER_SEMIBOLD, 40.0f, 0.005f },
    FontCase { "DISPLAYTEXT_SM", Fonts::DISPLAYTEXT_SM, Fonts::SHAPIRO_SUPER_EXTD, 16.0f, 0.0125f },
    FontCase { "DISPLAYTEXT_BASE", Fonts::DISPLAYTEXT_BASE, Fonts::SHAPIRO_SUPER_EXTD, 20.0f, 0.01f },
    FontCase { "A2RGMono12pt", Hestal::A2RGMono12pt, Hestal::A2RGMono, 12.0f, 0.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct GlyphCase
{
    const char* name;
    FaceAccessor face;
    juce::juce_wchar character;
    // False cases assert that the face lacks the glyph.
    bool present;
};

class InterfaceGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P (InterfaceGlyphs, TheFacesHoldTheSignsTheInterfaceSets)
{
    // The test fails both when a face loses a sign it should hold and when it gains one it should
    // lack.
    EXPECT_EQ (orveltest::hasGlyph (*GetParam().face(), GetParam().character), GetParam().present);
}

// Some signs appear in one case as present in one face and in another case as absent from a
// different face. The sharp, for example, is in the symbol face but not in the semibold text face.
INSTANTIATE_TEST_SUITE_P (Glyphs, InterfaceGlyphs, ::testing::Values (
    GlyphCase { "SharpInSymbols", Fonts::MPLUS_ROUNDED, 0x266F, true },
    GlyphCase { "FlatInSymbols", Fonts::MPLUS_ROUNDED, 0x266D, true },
    GlyphCase { "PrivateE131InInter", Fonts::INTER_SEMIBOLD, 0xE131, true },
    GlyphCase { "SunInInter", Fonts::INTER_SEMIBOLD, 0x2600, true },
    GlyphCase { "NoSharpInInter", Fonts::INTER_SEMIBOLD, 0x266F, false },
    GlyphCase { "DoubleSharpInMusicSigns", Fonts::MUSIC_SIGNS, 0x1D12A, true },
    GlyphCase { "DoubleFlatInMusicSigns", Fonts::MUSIC_SIGNS, 0x1D12B, true },
    GlyphCase { "NoDoubleSharpInInter", Fonts::INTER_SEMIBOLD, 0x1D12A, false },
    GlyphCase { "NoDoubleFlatInSymbols", Fonts::MPLUS_ROUNDED, 0x1D12B, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (InterfaceGlyphs, DoubleSignsAreAsTallAsTextFacesDrawThem)
{
    // Noto Music's own double sharp is a third of its sharp's height: too small beside text. The
    // symbol face's flat and lowercase x at the same point height give the double signs' heights.
    auto heightPerPoint = [] (const juce::Typeface::Ptr& face, juce::juce_wchar character)
    {
        // Glyph outlines are extracted at the face's own scale.
        juce::Path glyph;
        face->getOutlineForGlyph ((int) character, glyph);
        // Dividing by the face's ascent puts glyphs from different faces on one scale that does
        // not depend on point size.
        return glyph.getBounds().getHeight() / face->getAscent();
    };

    // The double sharp must match the symbol face's lowercase x to within 1e-3 of the ascent.
    EXPECT_NEAR (heightPerPoint (Fonts::MUSIC_SIGNS(), 0x1D12A), heightPerPoint (Fonts::MPLUS_ROUNDED(), 'x'), 1.0e-3f);
    // The double flat must match the symbol face's flat to within the same tolerance.
    EXPECT_NEAR (heightPerPoint (Fonts::MUSIC_SIGNS(), 0x1D12B), heightPerPoint (Fonts::MPLUS_ROUNDED(), 0x266D), 1.0e-3f);
}
} // namespace
