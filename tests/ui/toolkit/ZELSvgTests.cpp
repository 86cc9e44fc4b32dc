// SVG icons: recolouring, centred and fitted drawing, the embedded icons; scaled images.
#include "constants/ZELInterfaceColors.h"
#include "tests/support/PixelProbes.h"
#include "ui/toolkit/ZELScaledImage.h"
#include "ui/toolkit/ZELSvg.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::colourNear;
using orveltest::paintImage;
using orveltest::pixel;

/** An icon's text kept alive for ZELSvg, which does not own its source. */
struct Document
{
    // The text is copied into a member, so the bytes stay valid as long as the Document does; the
    // size is the UTF-8 byte count without a terminator.
    explicit Document (const char* text) : bytes (text) {}
    const void* data() const { return bytes.toRawUTF8(); }
    size_t size() const { return bytes.getNumBytesAsUTF8(); }
    juce::String bytes;
};

// Counting the root as depth 0, the big rectangle and the outer group are depth 1, the opacity
// rectangle and the inner group depth 2, and the #444444 rectangle depth 3.
const Document twoLevels (R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12">
  <rect x="0" y="0" width="12" height="12" fill="#111111" stroke="#222222"/>
  <g>
    <rect x="0" y="0" width="1" height="1" fill="#333333" fill-opacity="1"/>
    <g><rect x="0" y="0" width="1" height="1" fill="#444444"/></g>
  </g>
</svg>)");

TEST (SvgRecolour, RewritesOnlyTheChosenAttributesOfChildrenAndGrandchildren)
{
    ZELSvg icon;
    icon.setData (twoLevels.data(), twoLevels.size());
    // Only fill attributes are targeted, so the stroke beside the first fill keeps #222222.
    icon.mRecolourTarget = ZELSvg::recolourFill;
    icon.setColour (juce::Colour (0xFFFF4647));

    const auto text = icon.getSvgText();
    EXPECT_TRUE (text.contains ("fill=\"#FF4647\" stroke=\"#222222\""));
    // With a full alpha, the existing opacity may be written as "1" or "1.0".
    EXPECT_TRUE (text.contains ("fill=\"#FF4647\" fill-opacity=\"1.0\"") || text.contains ("fill=\"#FF4647\" fill-opacity=\"1\""));
    EXPECT_TRUE (text.contains ("#444444"));   // three levels down keeps its colour
    EXPECT_FALSE (text.contains ("stroke-opacity"));   // nothing is added
}

TEST (SvgRecolour, AnUnchangedColourIsSkippedUnlessForced)
{
    ZELSvg icon;
    icon.setData (twoLevels.data(), twoLevels.size());
    icon.mRecolourTarget = ZELSvg::recolourFill;
    // The first call recolours the fills to RED_100.
    icon.setColour (Colors::RED_100);

    icon.mRecolourTarget = ZELSvg::recolourStroke;
    // With the target switched to stroke, the same colour again is skipped as unchanged, so the
    // stroke stays #222222.
    icon.setColour (Colors::RED_100);
    EXPECT_TRUE (icon.getSvgText().contains ("#222222"));

    icon.mForceRecolour = true;
    // Forcing applies the colour to the stroke even though it is unchanged, and the flag clears
    // itself after one use.
    icon.setColour (Colors::RED_100);
    EXPECT_FALSE (icon.getSvgText().contains ("#222222"));
    EXPECT_FALSE (icon.mForceRecolour);

    icon.setColour (Colors::BLUE_100, false);
    icon.setColour (Colors::BLUE_100, true);
    EXPECT_TRUE (icon.getSvgText().contains ("stroke=\"#57A7E1\""));
}

TEST (SvgRecolour, WritesTheAlphaIntoExistingOpacitiesOnly)
{
    ZELSvg icon;
    icon.setData (twoLevels.data(), twoLevels.size());
    // With no target set, an alpha of 0x80 is written into the existing fill-opacity as 128 / 255.
    icon.setColour (Colors::RED_100.withAlpha ((juce::uint8) 0x80));

    EXPECT_TRUE (icon.getSvgText().contains ("fill-opacity=\"" + juce::var (128.0 / 255.0).toString() + "\""));
    // The value is formatted by juce::var, which this line pins to begin with 0.50196.
    EXPECT_TRUE (juce::var (128.0 / 255.0).toString().startsWith ("0.50196"));

    // The big rectangle carries no opacity attribute: it stays opaque.
    const auto image = paintImage (12, 12, [&] (juce::Graphics& g) { icon.paintSVG (g, { 0.0f, 0.0f, 12.0f, 12.0f }); });
    EXPECT_EQ (pixel (image, 6, 6).getAlpha(), 255);
}

TEST (SvgRecolour, ANewDocumentTakesTheColourOfTheOldAndTheSameOneIsNotReloaded)
{
    // A one-rectangle document whose only fill is #000000.
    const Document other (R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4"><rect width="4" height="4" fill="#000000"/></svg>)");

    ZELSvg icon;
    icon.setData (twoLevels.data(), twoLevels.size());
    icon.setColour (Colors::PURPS_200);

    icon.setData (other.data(), other.size());
    // Loading a new document applies the colour already set, so the black fill now holds
    // PURPS_200's value.
    EXPECT_TRUE (icon.getSvgText().contains ("#8D7AFF"));

    icon.setData (other.data(), other.size());
    // Loading the same document again leaves the recoloured text in place.
    EXPECT_TRUE (icon.getSvgText().contains ("#8D7AFF"));
}

//==============================================================================
const Document leftHalf (R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12">
  <rect x="0" y="0" width="6" height="12" fill="#FFFFFF"/>
</svg>)");

const Document cornerDot (R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" viewBox="0 0 12 12">
  <rect x="0" y="0" width="4" height="4" fill="#FFFFFF"/>
</svg>)");

// A 20000-wide area centred on (20, 10) with centred justification and scale 1 draws the view box
// at its natural size, centred on that point.
juce::Rectangle<int> paintCentred (const Document& document, float rotation)
{
    ZELSvg icon;
    icon.setData (document.data(), document.size());
    icon.mRotation = rotation;

    // Pixels with alpha above 127 count as painted, so soft edges do not widen the bounds.
    return orveltest::paintedBounds (paintImage (40, 20, [&] (juce::Graphics& g)
    {
        icon.paintSVG (g, juce::Rectangle<float> (20000.0f, 20000.0f).withCentre ({ 20.0f, 10.0f }), juce::Justification::centred, 1.0f);
    }), 127);
}

TEST (SvgDrawing, CentresTheViewBoxAtItsNaturalSize)
{
    // A 12 x 12 view box centred on (20, 10) spans x 14 to 26 and y 4 to 16, so the left half is
    // (14, 4, 6, 12).
    EXPECT_EQ (paintCentred (leftHalf, 0.0f), juce::Rectangle<int> (14, 4, 6, 12));
    // The view box, not the shape's own bounds, is centred, so the corner dot lands at the box's
    // top left corner.
    EXPECT_EQ (paintCentred (cornerDot, 0.0f), juce::Rectangle<int> (14, 4, 4, 4));   // the view box, not the shape
}

TEST (SvgDrawing, TurnsAboutTheCentre)
{
    // A quarter turn clockwise on screen takes the left half to the top half.
    EXPECT_EQ (paintCentred (leftHalf, juce::MathConstants<float>::halfPi), juce::Rectangle<int> (14, 4, 12, 6));
}

TEST (SvgDrawing, FitsTheViewBoxIntoAnArea)
{
    ZELSvg icon;
    icon.setData (leftHalf.data(), leftHalf.size());

    const auto painted = orveltest::paintedBounds (paintImage (60, 30, [&] (juce::Graphics& g)
    {
        icon.paintSVG (g, { 0.0f, 0.0f, 60.0f, 30.0f });
    }), 127);

    // The 12 x 12 box is scaled by 30 / 12 = 2.5 to fit the 30-pixel height and centred in the
    // 60-pixel width at x 15; its left half is 15 wide.
    EXPECT_EQ (painted, juce::Rectangle<int> (15, 0, 15, 30));   // 12 x 12 scaled to 30, centred
}

TEST (SvgDrawing, AnEmptyOrUnreadableDocumentDrawsNothing)
{
    const Document notXml ("this is not an svg");

    // A null entry leaves the icon without data, and the second entry is text that does not parse.
    for (auto* document : { static_cast<const Document*> (nullptr), &notXml })
    {
        ZELSvg icon;

        if (document != nullptr)
            icon.setData (document->data(), document->size());

        icon.setColour (Colors::RED_100);
        const auto image = paintImage (20, 20, [&] (juce::Graphics& g)
        {
            icon.paintSVG (g, { 0.0f, 0.0f, 20.0f, 20.0f });
            // Both drawing overloads are tried, the fitted one and the centred one.
            icon.paintSVG (g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Justification::centred, 1.0f);
        });
        EXPECT_TRUE (orveltest::paintedBounds (image).isEmpty());
    }
}

//==============================================================================
struct IconCase
{
    const char* resource;
    int width, height;
    bool strokeOnly;   // colours sit in stroke attributes only (arrows recoloured in stroke mode)
};

class EmbeddedIcon : public ::testing::TestWithParam<IconCase>
{
protected:
    juce::String text() const
    {
        int size = 0;
        // Resources are named after the icon plus "_svg"; a missing one gives empty text, which
        // fails to parse, and the check below reports its name.
        const auto* data = BinaryData::getNamedResource ((juce::String (GetParam().resource) + "_svg").toRawUTF8(), size);
        return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
    }
};

TEST_P (EmbeddedIcon, ParsesWithItsSizeAndFollowsTheIconRules)
{
    const auto xml = juce::parseXML (text());
    ASSERT_NE (xml, nullptr) << GetParam().resource;
    ASSERT_TRUE (xml->hasTagName ("svg"));

    const auto w = juce::String (GetParam().width), h = juce::String (GetParam().height);
    EXPECT_EQ (xml->getStringAttribute ("width"), w);
    EXPECT_EQ (xml->getStringAttribute ("height"), h);
    // The view box must start at the origin and match the declared size exactly.
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 " + w + " " + h);
    EXPECT_FALSE (xml->hasAttribute ("stroke"));
    // The root carries no stroke and may set fill only to "none".
    EXPECT_TRUE (! xml->hasAttribute ("fill") || xml->getStringAttribute ("fill") == "none");

    bool strokeOnlyShape = false;

    // Walks the tree recursively with the root at depth 0.
    std::function<void (const juce::XmlElement&, int)> check = [&] (const juce::XmlElement& element, int depth)
    {
        for (const auto* tag : { "style", "text", "mask", "filter", "defs", "use", "image" })
            EXPECT_FALSE (element.hasTagName (tag)) << tag;

        EXPECT_FALSE (element.hasAttribute ("style"));
        EXPECT_FALSE (element.hasAttribute ("class"));

        // Colours may sit only down to depth 2, the depth that recolouring reaches in the
        // SvgRecolour tests.
        if (depth > 2)
            EXPECT_FALSE (element.hasAttribute ("fill") || element.hasAttribute ("stroke")) << "colour below the grandchildren";

        if (depth > 0)
        {
            // A shape that only strokes must leave fill unset and take "none" from the root, which
            // the check after the walk requires.
            EXPECT_NE (element.getStringAttribute ("fill"), "none") << "stroke-only shapes inherit fill=\"none\" from the root";
            strokeOnlyShape = strokeOnlyShape || (element.hasAttribute ("stroke") && ! element.hasAttribute ("fill"));
        }

        for (const auto* child : element.getChildIterator())
            check (*child, depth + 1);
    };

    check (*xml, 0);

    if (strokeOnlyShape)
        EXPECT_EQ (xml->getStringAttribute ("fill"), "none");

    ZELSvg icon;
    const auto bytes = text();
    icon.setData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8());
    // The view box ZELSvg reads must match the declared size.
    EXPECT_EQ (icon.getViewBox(), juce::Rectangle<float> (0.0f, 0.0f, (float) GetParam().width, (float) GetParam().height));
}

TEST_P (EmbeddedIcon, TakesAColour)
{
    const auto bytes = text();
    ZELSvg icon;
    icon.setData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8());
    // Stroke-only icons are recoloured in stroke mode, the others in both fill and stroke.
    icon.mRecolourTarget = GetParam().strokeOnly ? ZELSvg::recolourStroke : ZELSvg::recolourFillAndStroke;
    icon.setColour (Colors::RED_100);

    // At four times the size, strokes cover whole pixels: the icon shows in the colour only.
    const auto w = GetParam().width, h = GetParam().height;
    const auto image = paintImage (w, h, [&] (juce::Graphics& g) { icon.paintSVG (g, { 0.0f, 0.0f, (float) w, (float) h }); }, 4.0f);

    int opaque = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixel (image, x, y);

            // Only fully opaque pixels are compared, which leaves out anti-aliased edges.
            if (c.getAlpha() == 255)
            {
                ++opaque;
                // Each opaque pixel must match RED_100 under colourNear with a tolerance of 1.
                ASSERT_TRUE (colourNear (c, Colors::RED_100, 1)) << x << ", " << y;
            }
        }
    }

    // At least one opaque pixel, so a blank render fails.
    EXPECT_GT (opaque, 0);
}

INSTANTIATE_TEST_SUITE_P (Icons, EmbeddedIcon, ::testing::Values (
    IconCase { "Arrow_Icon_Left", 20, 20, true },
    IconCase { "Arrow_Icon_Right", 20, 20, true },
    IconCase { "Dropdown_Left_Medium", 15, 22, true },
    IconCase { "Dropdown_Right_Medium", 15, 22, true },
    IconCase { "Arrow_Down", 11, 7, true },
    IconCase { "Checkbox_Check", 10, 8, true },
    IconCase { "Online_Button_Icon", 12, 12, false },
    IconCase { "Offline_Button_Icon", 12, 12, false },
    IconCase { "Online_Button_Tab", 107, 22, false },
    IconCase { "Offline_Button_Tab", 107, 22, false },
    IconCase { "Small_Knob_Gear", 32, 32, false },
    IconCase { "FX_Power_Button", 16, 16, true },
    IconCase { "Send_Icon", 12, 12, true },
    IconCase { "Output_Clip_Small", 12, 12, true },
    IconCase { "Floating_Panel_Exit_Icon", 10, 10, true },
    IconCase { "Save_Effect_Topbar", 16, 16, true },
    IconCase { "Randomize_Effect_Topbar", 16, 16, false },
    IconCase { "Question_Effect_Topbar", 16, 16, false },
    IconCase { "Lumerin_TopBar_Global_Settings_Icon", 16, 16, false },
    IconCase { "Lumerin_TopBar_Notification_Bell", 16, 16, true },
    IconCase { "actionable_issue_panel_urgent_icon", 330, 70, false },
    IconCase { "actionable_issue_panel_bell_icon", 330, 70, true },
    IconCase { "actionable_issue_panel_logo_icon", 330, 70, true },
    IconCase { "actionable_issue_panel_urgent_icon_small", 24, 24, false },
    IconCase { "actionable_issue_panel_bell_icon_small", 24, 24, true }),
    [] (const auto& info) { return std::string (info.param.resource); });

TEST (EmbeddedIcons, EveryEmbeddedSvgIsListed)
{
    // The table above names every icon; a new one needs its row.
    int icons = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        icons += juce::String (BinaryData::namedResourceList[i]).endsWith ("_svg") ? 1 : 0;

    // Counts every embedded resource whose name ends in "_svg"; this must equal the 25 rows of the
    // table above.
    EXPECT_EQ (icons, 25);
}

//==============================================================================
juce::MemoryBlock makePng (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    // An opaque orange image, so the drawn copy's painted bounds are its full extent.
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

TEST (ScaledImage, IsRescaledToThePixelsItCovers)
{
    const auto png = makePng (40, 20);
    ZELScaledImage image;
    image.setSource (png.getData(), (int) png.getSize());
    image.setBounds ({ 10.0f, 10.0f, 100.0f, 50.0f });
    EXPECT_FLOAT_EQ (image.getDisplayScale(), 1.0f);
    // The display scale starts at 1, and no scaled copy exists before the first draw.
    EXPECT_FALSE (image.getImage().isValid());   // built on first draw

    // Drawn at scale 2, the 100 x 50 bounds cover 200 x 100 pixels, placed from (20, 20) in the
    // doubled image.
    const auto drawn = paintImage (120, 70, [&] (juce::Graphics& g) { image.draw (g); }, 2.0f);
    EXPECT_EQ (image.getImage().getWidth(), 200);
    EXPECT_EQ (image.getImage().getHeight(), 100);
    EXPECT_FLOAT_EQ (image.getDisplayScale(), 2.0f);
    EXPECT_EQ (orveltest::paintedBounds (drawn), juce::Rectangle<int> (20, 20, 200, 100));

    image.setBounds ({ 0.0f, 0.0f, 30.0f, 10.0f });   // an existing copy is rebuilt at once
    // The rebuild uses the last display scale, 2, so 30 logical units give 60 pixels.
    EXPECT_EQ (image.getImage().getWidth(), 60);

    paintImage (120, 70, [&] (juce::Graphics& g) { image.draw (g); });
    // Drawing again at scale 1 rebuilds the copy at 30 pixels.
    EXPECT_EQ (image.getImage().getWidth(), 30);
}

TEST (ScaledImage, DrawsNothingForDataNoDecoderUnderstands)
{
    const char garbage[] = "not an image at all";

    // Four bytes, and then the whole buffer with its terminator; neither decodes as an image.
    for (const int size : { 4, (int) sizeof (garbage) })
    {
        ZELScaledImage image;
        image.setSource (garbage, size);
        image.setBounds ({ 0.0f, 0.0f, 10.0f, 10.0f });
        EXPECT_TRUE (orveltest::paintedBounds (paintImage (10, 10, [&] (juce::Graphics& g) { image.draw (g); })).isEmpty());
        EXPECT_FALSE (image.getImage().isValid());
    }
}
} // namespace
