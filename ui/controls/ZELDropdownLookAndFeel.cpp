/*
 * Turns the style values that the dropdown copies into its fields into the combo box's drawing.
 * The box paints nothing itself, and its text box is a new ZELLabel carrying the font, colours and
 * prefix. positionComboBoxText makes that label fill the whole box, and the popup menu is aimed at
 * the label's screen area.
 */
#include "ui/controls/ZELDropdownLookAndFeel.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/controls/ZELDropdownBase.h"
#include "ui/controls/ZELLabel.h"

ZELDropdownLookAndFeel::ZELDropdownLookAndFeel()
    : mFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM()),
      mTextColour (ZELInterfaceDefines::Colors::MONO_000)
{
}

void ZELDropdownLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
}

juce::Font ZELDropdownLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return mFont;
}

juce::Label* ZELDropdownLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The combo box takes ownership of the returned label, as JUCE's createComboBoxTextBox
    // contract requires.
    auto* label = new ZELLabel (mProcessorInterface);
    label->mTextColour = mTextColour;
    label->setRepaintsOnMouseActivity (true);
    label->setFont (mFont);
    label->mPrefixText = mPrefixText;
    label->mPrefixColour = mPrefixColour;
    label->mUpperCase = false;
    // This applies to combo boxes that are not a ZELDropdownBase; a ZELDropdownBase replaces it
    // with its own mDimTextOnHover.
    label->mDarkenOnHover = true;

    if (auto* dropdown = dynamic_cast<ZELDropdownBase*> (&box))
    {
        label->mDarkenOnHover = dropdown->mDimTextOnHover;
        label->mStringsToRemove = dropdown->mStringsToStrip;
    }

    return label;
}

void ZELDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());

    // Compared first so a layout pass with unchanged settings does not repaint the buffered label.
    if (label.getFont() != mFont)
        label.setFont (mFont);   // repaints

    if (label.getJustificationType() != juce::Justification (mTextJustification))
        label.setJustificationType (juce::Justification (mTextJustification));   // repaints
}

juce::PopupMenu::Options ZELDropdownLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The text box as the screen shows it (every ancestor's transform applied), moved by the offsets.
    const auto area = label.getScreenBounds().translated (mPopupOffsetX, mPopupOffsetY);

    // The base options are kept and only the direction and target area are replaced;
    // mPopupDirection is cast back from the int the dropdown stored.
    return ZELLookAndFeel::getOptionsForComboBoxPopupMenu (box, label)
        .withPreferredPopupDirection ((juce::PopupMenu::Options::PopupDirection) mPopupDirection)
        .withTargetScreenArea (area);
}
