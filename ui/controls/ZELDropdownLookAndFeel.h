#pragma once

#include "ui/toolkit/ZELLookAndFeel.h"

/** The look-and-feel of a dropdown's combo box, built from the dropdown's style each time a style
    is applied: the box itself draws nothing (the dropdown paints the container), its text box is
    a ZELLabel in the style's font, colour and prefix, and the menu opens below (or above) the
    text box, moved by the style's offsets. Popup menus are drawn by ZELLookAndFeel. Message thread
    only. */
class ZELDropdownLookAndFeel : public ZELLookAndFeel
{
public:
    ZELDropdownLookAndFeel();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::String mPrefixText;
    juce::Colour mPrefixColour;
    int mPopupOffsetX = 0;
    int mPopupOffsetY = 0;
    int mPopupDirection = 1;   // juce::PopupMenu::Options::PopupDirection: 0 upwards, 1 downwards
    juce::Font mFont;
    int mTextJustification = 0;
    juce::Colour mTextColour;
};
