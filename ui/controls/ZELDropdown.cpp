/*
 * Builds the arrowed selector. The constructor creates the combo box and two momentary arrow
 * buttons, wires each arrow to step the combo box, installs a default style and applies it.
 * updateFromDropdownStyle is the only path from the style to the children: it rebuilds the combo
 * box's look-and-feel, restyles the arrows and the shadow, then reruns the layout. resized places
 * the arrows and the combo box and builds the pill outline that paint fills and the shadow
 * follows. Presses in the combo box reach mouseDown as a mouse listener.
 */
#include "ui/controls/ZELDropdown.h"

ZELDropdown::ZELDropdown (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      mDropdownBase (std::make_unique<ZELDropdownBase> (processorInterface)),
      mLeftArrow (std::make_unique<ZELButton> (processorInterface)),
      mRightArrow (std::make_unique<ZELButton> (processorInterface))
{
    addAndMakeVisible (*mDropdownBase);

    for (auto* arrow : { mLeftArrow.get(), mRightArrow.get() })
    {
        // Arrows must not latch: each click only steps the selection.
        arrow->setClickingTogglesState (false);
        addAndMakeVisible (*arrow);
    }

    // The step's selection change arrives later, through the combo box's asynchronous notification
    // to comboBoxChanged.
    mLeftArrow->onClick = [this] { mDropdownBase->stepToAdjacentItem (false); };
    mRightArrow->onClick = [this] { mDropdownBase->stepToAdjacentItem (true); };

    auto style = std::make_unique<ZELDD_DarkPrimary>();
    style->mTextInset = 15;
    style->mTextJustification = juce::Justification::centredLeft;
    mDropdownStyle = std::move (style);
    updateFromDropdownStyle();

    // Presses on the combo box and its text box come here once each (a listener on itself would
    // hear its own presses twice); presses on the arrows are not wanted.
    mDropdownBase->addMouseListener (this, true);
    setBufferedToImage (true);
}

ZELDropdown::~ZELDropdown()
{
    // The combo box lets go of the look-and-feel before the members go (style first, combo box last).
    mDropdownBase->removeMouseListener (this);
    mDropdownBase->setLookAndFeel (nullptr);
}

void ZELDropdown::updateFromDropdownStyle()
{
    auto& style = *mDropdownStyle;

    mDropdownBase->setLookAndFeel (nullptr);

    auto lookAndFeel = std::make_unique<ZELDropdownLookAndFeel>();
    lookAndFeel->mProcessorInterface = mProcessorInterface;
    lookAndFeel->mTextJustification = style.mTextJustification;
    lookAndFeel->mFont = style.mFont;
    lookAndFeel->mTextColour = style.mTextColour;
    lookAndFeel->mPrefixText = style.mPrefixText;
    lookAndFeel->mPrefixColour = style.mPrefixColour;
    lookAndFeel->mPopupOffsetX = style.mPopupOffsetX;
    lookAndFeel->mPopupOffsetY = style.mPopupOffsetY;
    lookAndFeel->mPopupDirection = (int) style.mPopupDirection;

    // The combo box no longer uses the old one, which goes now; the new one makes a new text box.
    mDropdownLookAndFeel = std::move (lookAndFeel);
    mDropdownBase->setLookAndFeel (mDropdownLookAndFeel.get());

    for (auto* arrow : { mLeftArrow.get(), mRightArrow.get() })
        arrow->setButtonStyle (style.mArrowButtonStyle);

    mLeftArrow->getButtonStyle().mIcon1.setData (style.mLeftArrowIcon.data, style.mLeftArrowIcon.size);
    mRightArrow->getButtonStyle().mIcon1.setData (style.mRightArrowIcon.data, style.mRightArrowIcon.size);
    mRightArrow->getButtonStyle().mIcon1.mRecolourTarget = style.mRightArrowIconColourMode;

    for (auto* arrow : { mLeftArrow.get(), mRightArrow.get() })
    {
        arrow->getButtonStyle().mColours = style.mArrowColours;
        arrow->setVisible (style.mShowArrows);
        arrow->repaint();
    }

    // Also runs when the shadow is set to hide while disabled, so that flag is cleared even when
    // the enabled state already matches.
    if (style.mShadowEnabled != mShadow->isShadowEnabled() || mShadow->getHideWhenDisabled())
    {
        mShadow->setShadowEnabled (style.mShadowEnabled);
        mShadow->setHideWhenDisabled (false);
        mShadow->repaint();
    }

    if (style.mShadowMode != mShadow->getShadowMode())
    {
        mShadow->setShadowMode (style.mShadowMode);
        mShadow->repaint();
    }

    // The layout depends on mShowArrows, the insets and the arrow width, so it is redone for every
    // applied style.
    resized();
}

void ZELDropdown::paint (juce::Graphics& g)
{
    // mContainerPath is the outline resized built last; the style paints into it.
    mDropdownStyle->paintContainer (g, getLocalBounds(), mContainerPath, isMouseOverOrDragging (true),
                                    mDropdownBase->getText(), mProcessorInterface);
}

void ZELDropdown::resized()
{
    const auto& style = *mDropdownStyle;
    const auto w = getWidth(), h = getHeight();

    mLeftArrow->setBounds (style.mArrowInset, 0, style.mArrowWidth, h);
    mRightArrow->setBounds (w - style.mArrowInset - style.mArrowWidth, 0, style.mArrowWidth, h);

    // With the default style (text inset 15, arrow inset 5, arrow width 15, arrows shown), x = 15
    // + 5 + 15 = 35. On a 200-pixel dropdown the combo box spans 35 to 165, the left arrow starts
    // at 5 and the right arrow at 180.
    const auto x = style.mTextInset + (style.mShowArrows ? style.mArrowInset + style.mArrowWidth : 0);
    // jmax keeps the width from going negative on dropdowns narrower than 2 * x (70 pixels with
    // those defaults).
    mDropdownBase->setBounds (x, 0, juce::jmax (0, w - 2 * x), h);

    mContainerPath.clear();
    // Inset by half a pixel so the 1-pixel stroke falls on pixel centres. JUCE limits the radius
    // to half the smaller side, so the ends are semicircles.
    mContainerPath.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), (float) h * 0.5f);

    // An unchanged outline keeps the shadow's rendered cache.
    mShadow->setCustomPath (mContainerPath);
}

void ZELDropdown::mouseDown (const juce::MouseEvent& e)
{
    const auto onArrow = [&] (const ZELButton& arrow)
    {
        // Events from a button's children also count as on the button.
        return e.eventComponent == &arrow || arrow.isParentOf (e.eventComponent);
    };

    // Without a callback nothing happens here; the combo box still handles the press on its own.
    if (! onArrow (*mLeftArrow) && ! onArrow (*mRightArrow) && mMouseDownCallback)
        mMouseDownCallback (e);
}
