// The embedded typefaces and the eight fonts built on them.
#include "constants/ZELInterfaceFonts.h"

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
    const char* name;
    FaceAccessor face;
    const char* data;
    int size;
    const char* installedFile;   // under the font folder the build embedded from
    const char* family;
    const char* style;
};

class InterfaceTypefaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P (InterfaceTypefaces, AreTheInstalledFilesEmbeddedWhole)
{
    const auto& face = GetParam();
    const juce::File installed (juce::String (ORVEL_FONT_DIR) + "/" + face.installedFile);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (installed.loadFileAsData (bytes)) << installed.getFullPathName();
    EXPECT_EQ ((juce::int64) face.size, installed.getSize());
    EXPECT_EQ (bytes, juce::MemoryBlock (face.data, (size_t) face.size));
}

TEST_P (InterfaceTypefaces, ReportTheirFamilyAndStyleAndStayOneObject)
{
    const auto& face = GetParam();
    const auto& typeface = face.face();

    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), face.family);
    EXPECT_EQ (typeface->getStyle(), face.style);
    EXPECT_EQ (&face.face(), &typeface);
    EXPECT_EQ (face.face().get(), typeface.get());
}

INSTANTIATE_TEST_SUITE_P (Faces, InterfaceTypefaces, ::testing::Values (
    FaceCase { "InterSemiBold", Fonts::INTER_SEMIBOLD, BinaryData::InterSemiBold_otf, BinaryData::InterSemiBold_otfSize,
               "opentype/inter/Inter-SemiBold.otf", "Inter", "Semi Bold" },
    FaceCase { "Symbols", Fonts::MPLUS_ROUNDED, BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize,
               "truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", "Book" },
    FaceCase { "Mono", Hestal::A2RGMono, BinaryData::JetBrainsMonoMedium_ttf, BinaryData::JetBrainsMonoMedium_ttfSize,
               "truetype/jetbrains-mono/JetBrainsMono-Medium.ttf", "JetBrains Mono", "Medium" },
    FaceCase { "DisplayWide", Fonts::SHAPIRO_SUPER_EXTD, BinaryData::JetBrainsMonoExtraBold_ttf, BinaryData::JetBrainsMonoExtraBold_ttfSize,
               "truetype/jetbrains-mono/JetBrainsMono-ExtraBold.ttf", "JetBrains Mono", "ExtraBold" }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct FontCase
{
    const char* name;
    FontAccessor font;
    FaceAccessor face;
    float pointHeight;
    float extraKerning;
};

class InterfaceFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P (InterfaceFonts, HaveTheirPointHeightAndKerningOnTheEmbeddedFace)
{
    const auto& expected = GetParam();
    const auto copy = expected.font();   // a copy shares the font's typeface

    EXPECT_NEAR (copy.getHeightInPoints(), expected.pointHeight, 1.0e-3f);
    EXPECT_FLOAT_EQ (copy.getExtraKerningFactor(), expected.extraKerning);
    EXPECT_EQ (copy.getTypefacePtr().get(), expected.face().get());
    EXPECT_EQ (&expected.font(), &expected.font());
}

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
/** A character has a glyph of its own when its outline differs from that of a character no
    font has (JUCE draws the face's missing-glyph box for both). */
bool hasGlyph (const juce::Typeface& typeface, juce::juce_wchar character)
{
    auto& face = const_cast<juce::Typeface&> (typeface);
    juce::Path glyph, missing;
    face.getOutlineForGlyph ((int) character, glyph);
    face.getOutlineForGlyph (0x10FFFD, missing);
    return ! glyph.isEmpty() && glyph != missing;
}

struct GlyphCase
{
    const char* name;
    FaceAccessor face;
    juce::juce_wchar character;
    bool present;
};

class InterfaceGlyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P (InterfaceGlyphs, TheFacesHoldTheSignsTheInterfaceSets)
{
    EXPECT_EQ (hasGlyph (*GetParam().face(), GetParam().character), GetParam().present);
}

INSTANTIATE_TEST_SUITE_P (Glyphs, InterfaceGlyphs, ::testing::Values (
    GlyphCase { "SharpInSymbols", Fonts::MPLUS_ROUNDED, 0x266F, true },
    GlyphCase { "FlatInSymbols", Fonts::MPLUS_ROUNDED, 0x266D, true },
    GlyphCase { "PrivateE131InInter", Fonts::INTER_SEMIBOLD, 0xE131, true },
    GlyphCase { "SunInInter", Fonts::INTER_SEMIBOLD, 0x2600, true },
    GlyphCase { "NoSharpInInter", Fonts::INTER_SEMIBOLD, 0x266F, false }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
