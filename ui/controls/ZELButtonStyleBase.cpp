/*
 * Gives every painter its shared defaults and helpers: colour picks by toggle and mouse state,
 * accessors that read size, text and toggle state from the owning button, shadow setup and icon
 * drawing. The constructor sets the default colours, a 14-point font and a shadow built from the
 * owner's processor interface; concrete painters then override these in their own constructors.
 */
#include "ui/controls/ZELButtonStyleBase.h"

#include "constants/ZELInterfaceColors.h"
#include "ui/controls/ZELButton.h"

namespace Colors = ZELInterfaceDefines::Colors;

// A press shows the state the click leads to: a toggled button held down gets offHover, an
// untoggled one gets onHover.
juce::Colour ZELButtonStyleBase::ZELButtonColors::getColour (const ZELButton* button, bool highlighted, bool down) const
{
    const auto toggled = button->getToggleState();

    if (down)
        return toggled ? offHover : onHover;

    if (highlighted)
    {
        // A button that does not toggle on click has no on or off to show, so hovering it gives
        // the on colour whatever its toggle state.
        if (! button->getClickingTogglesState())
            return on;

        return toggled ? onHover : offHover;
    }

    return toggled ? on : off;
}

juce::Colour ZELButtonStyleBase::ZELButtonColors::getToggleColour (bool toggled, bool highlighted) const
{
    if (toggled)
        return highlighted ? onHover : on;

    return highlighted ? offHover : off;
}

// The owner must not be null, because its processor interface is read for the shadow. The default
// colours are MONO_100 off, MONO_300 off-hover, PURPS_200 on and PURPS_100 on-hover.
ZELButtonStyleBase::ZELButtonStyleBase (ZELButton* owner)
    : mColours { Colors::MONO_100, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 },
      mButton (owner),
      // The default typeface at 14 points (not a height of 14).
      mFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain).withPointHeight (14.0f)),
      mShadow (std::make_unique<ZELComponentShadow> (owner->getProcessorInterface()))
{
}

ZELButtonStyleBase::~ZELButtonStyleBase() = default;

int ZELButtonStyleBase::getWidth() const            { return mButton->getWidth(); }
int ZELButtonStyleBase::getHeight() const           { return mButton->getHeight(); }
juce::String ZELButtonStyleBase::getText() const    { return mButton->getButtonText(); }
bool ZELButtonStyleBase::isToggled() const          { return mButton->getToggleState(); }

// The shadow is hidden whenever the button is disabled, whatever the enabled flag says.
void ZELButtonStyleBase::attachShadow (bool enabled, int mode)
{
    mShadow->attachToComponent (mButton);
    mShadow->setShadowEnabled (enabled);
    mShadow->setHideWhenDisabled (true);
    mShadow->setShadowMode (mode);
}

void ZELButtonStyleBase::drawIconAt (juce::Graphics& g, const ZELSvg& icon, juce::Point<float> centre)
{
    // A large area centred on the point: the icon is drawn at its own size on the area's centre.
    icon.paintSVG (g, juce::Rectangle<float> (20000.0f, 20000.0f).withCentre (centre), juce::Justification::centred, 0.0f);
}
