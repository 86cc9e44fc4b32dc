/*
 * Supplies the dropdown's default style values and the painting shared by the concrete styles.
 * Each paintContainer draws its own background, if any, then calls paintDividersAndDownArrow. That
 * method draws two vertical dividers just inside the arrows and an optional down-arrow icon to the
 * left of the right arrow.
 */
#include "ui/controls/ZELDropdownStyles.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;

ZELDropdownStyleBase::ZELDropdownStyleBase()
    : mArrowColours { Colors::MONO_100, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 },
      mDividerColour (Colors::MONO_400),
      mFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM()),
      mTextColour (Colors::MONO_000),
      mLeftArrowIcon { BinaryData::Arrow_Icon_Left_svg, (size_t) BinaryData::Arrow_Icon_Left_svgSize },
      mRightArrowIcon { BinaryData::Arrow_Icon_Right_svg, (size_t) BinaryData::Arrow_Icon_Right_svgSize },
      mDownArrowIcon { BinaryData::Arrow_Down_svg, (size_t) BinaryData::Arrow_Down_svgSize }
{
}

ZELDropdownStyleBase::~ZELDropdownStyleBase() = default;

void ZELDropdownStyleBase::paintDividersAndDownArrow (juce::Graphics& g, int width, int height)
{
    if (mShowDividers)
    {
        // Each divider is one arrow inset beyond its arrow: with the defaults 2 * 5 + 15 = 25
        // pixels from each edge, spanning the middle 60 percent of the height.
        const auto d = (float) (2 * mArrowInset + mArrowWidth);
        g.setColour (mDividerColour);
        g.drawLine (d, 0.2f * (float) height, d, 0.8f * (float) height);
        g.drawLine ((float) width - d, 0.2f * (float) height, (float) width - d, 0.8f * (float) height);
    }

    if (mShowDownArrow)
    {
        // mIcon is reloaded with the down-arrow document on every paint, so a changed
        // mDownArrowIcon takes effect on the next paint.
        mIcon.setData (mDownArrowIcon.data, mDownArrowIcon.size);
        mIcon.setColour (mArrowColours.off);

        // Integer halves, as the layout counts: x = w - 36 with the defaults.
        const auto centreX = width - 1 - 2 * mArrowWidth - mDownArrowSize + mDownArrowSize / 2;
        const auto centre = juce::Point<float> ((float) centreX, (float) (height / 2));
        mIcon.paintSVG (g, juce::Rectangle<float> (20000.0f, 20000.0f).withCentre (centre), juce::Justification::centred, 0.0f);
    }
}

void ZELDD_DarkPrimary::paintContainer (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path containerPath, bool,
                                        juce::String, ZELProcessorInterface*)
{
    const auto w = bounds.getWidth(), h = bounds.getHeight();
    // Both gradients run straight down the column at the integer half of the width, so only the
    // vertical position changes the colour.
    const auto x = (float) (w / 2);

    g.setGradientFill (juce::ColourGradient (Colors::MONO_600, x, 0.0f, Colors::MONO_700, x, (float) h, false));
    g.fillPath (containerPath);
    g.setGradientFill (juce::ColourGradient (Colors::MONO_400, x, 0.0f, Colors::MONO_600, x, (float) h, false));
    // A 1-pixel stroke on an outline that resized inset by half a pixel stays inside the bounds.
    g.strokePath (containerPath, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    paintDividersAndDownArrow (g, w, h);
}

void ZELDD_FlatTextCentered::paintContainer (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path, bool,
                                             juce::String, ZELProcessorInterface*)
{
    // The outline is ignored, so whatever lies behind the dropdown shows through between the
    // dividers.
    paintDividersAndDownArrow (g, bounds.getWidth(), bounds.getHeight());
}
