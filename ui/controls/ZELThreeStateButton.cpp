/*
 * A round button that advances a 0, 1, 2 state on each click and paints it. getState reads the
 * state from the connected parameter, else from the bound property, else from mLocalState, and
 * mouseDown writes the next state back to the same place. Parameter and property changes come back
 * through updateFromParameter and updateFromValueTree, which only repaint. resized builds
 * mOutline, which both the shadow and paintState use.
 */
#include "ui/controls/ZELThreeStateButton.h"

#include "constants/ZELInterfaceColors.h"
#include "ui/controls/ZELControlValues.h"

namespace Colors = ZELInterfaceDefines::Colors;

ZELThreeStateButton::ZELThreeStateButton (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      ZELParameterControlBase (processorInterface),
      ZELValueTreeControlBase (processorInterface)
{
    mIsLockable = false;
    mPropertyLockable = false;
    setBufferedToImage (true);
    mShadow->setShadowEnabled (true);
    mShadow->setHideWhenDisabled (false);
    setSize (24, 24);
    // Only repaints, so the first paint shows the current state.
    updateFromParameter (0.0f, 0.0f);
    setOpaque (false);
    // Hover changes the fill and icon colours, so moving in and out of the button must repaint it.
    setRepaintsOnMouseActivity (true);
    mShadow->setShadowMode (20);
}

ZELThreeStateButton::~ZELThreeStateButton() = default;

int ZELThreeStateButton::getState()
{
    if (mIsConnected && mParameter != nullptr)
        return (int) ZELControlValues::getMappedValue (mParameter);

    if (! mPropertyID.isNull())
        return (int) getCurrentPropertyValue();

    return mLocalState;
}

void ZELThreeStateButton::updateFromParameter (float, float)
{
    repaint();
}

void ZELThreeStateButton::updateFromValueTree (const juce::Identifier&)
{
    repaint();
}

void ZELThreeStateButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    auto* pi = ZELComponent::mProcessorInterface;

    // With mFadeOnStateChange, the change happens between a wait for the fade-out and a fade-in,
    // both on the processor interface.
    if (mFadeOnStateChange && pi != nullptr)
        pi->waitForFadeout();

    const auto state = getState();
    // Cycles 0 to 1 to 2 to 0; any state above 2 also goes to 0.
    const auto next = state < 2 ? state + 1 : 0;

    if (mIsConnected && mParameter != nullptr)
    {
        const auto& range = mParameter->getCurrentMapping().range;
        // The next state is clamped into the parameter's range before being normalised, so on a
        // 0..1 range state 2 becomes 1, which is normalised 1.
        const auto normalised = (float) juce::jlimit (0.0, 1.0, range.convertTo0to1 (juce::jlimit (range.start, range.end, (double) next)));
        // The write is wrapped in a single change gesture.
        mParameter->beginChangeGesture();
        mParameter->setValue (normalised);
        mParameter->sendValueChangedMessageToListeners (normalised);
        mParameter->endChangeGesture();
    }
    else if (! mPropertyID.isNull())
    {
        setCurrentPropertyValue (juce::var (next));
    }
    else
    {
        // The local state has no notifier, so this path repaints itself.
        mLocalState = next;
        repaint();
    }

    if (mFadeOnStateChange && pi != nullptr)
        pi->fadeIn();

    if (mOnStateChange)
        mOnStateChange();
}

void ZELThreeStateButton::enablementChanged()
{
    ZELComponent::enablementChanged();
}

void ZELThreeStateButton::resized()
{
    mOutline.clear();
    // Inset by half a pixel so the 1 px stroke stays inside the bounds; sizes below 1 give a
    // zero-size ellipse.
    mOutline.addEllipse (0.5f, 0.5f, (float) std::max (0, getWidth() - 1), (float) std::max (0, getHeight() - 1));
    mShadow->setCustomPath (mOutline);
}

void ZELThreeStateButton::paint (juce::Graphics& g)
{
    paintState (g, isMouseOver (false));
}

void ZELThreeStateButton::paintState (juce::Graphics& g, bool hovered)
{
    const auto state = getState();
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto gradient = [w, h] (juce::Colour from, juce::Colour to)
    {
        // A diagonal gradient from the top-left to the bottom-right corner, inside a 1 px margin.
        return juce::ColourGradient (from, 1.0f, 1.0f, to, w - 2.0f, h - 2.0f, false);
    };
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    // mOutline is empty until the first resized, so nothing is drawn before layout.
    const auto canDraw = ! g.getClipBounds().isEmpty() && ! mOutline.isEmpty();

    if (mDrawMode == 0)
    {
        // States outside 0..2 draw no disc, leaving only the white icon.
        if (canDraw && state >= 0 && state <= 2)
        {
            static const std::array<std::pair<juce::Colour, juce::Colour>, 3> fills {
                { { Colors::MONO_700, Colors::MONO_800 }, { Colors::BLUE_300, Colors::PURPS_200 }, { Colors::RED_100, Colors::ORANGE_100 } }
            };
            const auto& fill = fills[(size_t) state];
            g.setGradientFill (gradient (fill.first, fill.second));
            g.fillPath (mOutline);

            if (hovered)
                g.setColour (state == 0 ? Colors::PURPS_200 : state == 1 ? Colors::PURPS_100 : Colors::RED_100);
            else if (state == 0)
                g.setColour (Colors::MONO_900);
            else if (state == 1)
                g.setGradientFill (gradient (Colors::PURPS_200, Colors::PURPS_400));
            else
                g.setGradientFill (gradient (Colors::ORANGE_100, Colors::RED_100));

            g.strokePath (mOutline, stroke);
        }

        mIcon.setColour (Colors::MONO_000, false);
    }
    else if (state >= 0 && state <= 2)
    {
        static const std::array<juce::Colour, 3> icons { { Colors::MONO_000, Colors::BLUE_100, Colors::ORANGE_100 } };
        const auto colour = icons[(size_t) state];
        // Hover lightens the idle icon to MONO_200 and darkens the others by 0.4.
        mIcon.setColour (hovered ? (state == 0 ? Colors::MONO_200 : colour.darker (0.4f)) : colour, false);
    }

    // The icon at its own size, centred.
    mIcon.paintSVG (g, juce::Rectangle<float> (20000.0f, 20000.0f).withCentre ({ w * 0.5f, h * 0.5f }), juce::Justification::centred, 0.0f);
}
