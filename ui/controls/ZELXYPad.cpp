/*
 * Turns pointer and wheel input on a transparent pad into parameter changes, and draws the handle
 * and value tab that show them. Every change goes through ZELXYPadHelpers, which makes the value
 * legal for the parameter's current mapping and wraps it in a begin/end gesture of its own, or
 * sends nothing when the parameter already holds it. Parameter notifications, resizes and drags
 * all end in placeHandle, which turns the parameters' mapped values back into pixels, so the
 * handle's position comes only from the parameters and never straight from the pointer. A drag is
 * anchored on mouseDown, and again whenever the Command key changes; linear drags move each value
 * by the pointer's offset from that anchor.
 */
#include "ui/controls/ZELXYPad.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "platform/ZELApproximatelyEqual.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

namespace Colors = ZELInterfaceDefines::Colors;

namespace ZELXYPadHelpers
{
// Clamps to 0..1 and converts to a mapped value, so a normalised set goes through the same
// legal-value and unchanged-value checks as a mapped one.
void setParameterNormValue (ZELParameter* parameter, float normalised)
{
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getCurrentMapping().range;
    setParameterMappedValue (parameter, (float) range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, ZELControlValues::sanitise (normalised))));
}

void setParameterMappedValue (ZELParameter* parameter, float mapped)
{
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getCurrentMapping().range;
    // The round trip through makeLegal keeps any value the mapping can't hold from reaching the
    // host, and the comparison below is then made in normalised units, the units the parameter
    // stores.
    const auto normalised = ZELControlValues::toNormalised (range, ZELControlValues::makeLegal (range, mapped));

    // A step that lands on the value already set sends nothing.
    if (approximatelyEqual (normalised, parameter->getValue()))
        return;

    // Every call is a complete gesture of its own: begin, set, notify listeners, end, in that
    // order. A drag is therefore a run of such gestures, not one long gesture.
    parameter->beginChangeGesture();
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
    parameter->endChangeGesture();
}

void paintValueTab (juce::Graphics& g, float width, float tabWidth, const ZELParameter& parameter)
{
    juce::Path tab;
    // The tab is rounded only on its top-left and bottom-left corners, with an 8 px radius. It
    // sits 12 px from the top, is 18 px tall and is flush with the right edge; paint reserves the
    // same rectangle.
    tab.addRoundedRectangle (width - tabWidth, 12.0f, tabWidth, 18.0f, 8.0f, 8.0f, true, false, true, false);
    g.setColour (Colors::MONO_100);
    g.fillPath (tab);

    const auto& mapping = parameter.getCurrentMapping();
    const auto text = ZELGraphicHelpers::getEscapedMusicNoteString (mapping.valueToText (ZELControlValues::getMappedValue (&parameter), true));
    // The indent is capped at the tab width, so a tab narrower than 8 px never gets a negative
    // text width. With the default 58 px tab the text starts 8 px in and has 50 px.
    const auto indent = std::min (tabWidth, 8.0f);
    g.setColour (Colors::MONO_800);
    g.setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    g.drawText (text, juce::Rectangle<float> (width - tabWidth + indent, 12.0f, tabWidth - indent, 18.0f), juce::Justification::centredLeft, true);
}
} // namespace ZELXYPadHelpers

//==============================================================================
ZELXYPad::ZELXYPad (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    // Sets the centre and radius and places the handle for the initial size, before any parameter
    // is bound.
    resized();
}

ZELXYPad::~ZELXYPad()
{
    // Stops listening to the parameters, which outlive the pad, so none of them calls back into it
    // after it is gone.
    setParameters (nullptr, nullptr, nullptr);
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ZELXYPad::listenTo (ZELParameter* parameter, bool shouldListen)
{
    if (parameter == nullptr)
        return;

    if (shouldListen)
        parameter->addListener (this);
    else
        parameter->removeListener (this);
}

void ZELXYPad::setParameters (ZELParameter* x, ZELParameter* y, ZELParameter* wheel)
{
    // The old listeners are removed first, so passing a parameter that is already bound leaves it
    // registered once.
    for (auto* p : { mXParameter, mYParameter, mWheelParameter })
        listenTo (p, false);

    mXParameter = x;
    mYParameter = y;
    mWheelParameter = wheel;

    for (auto* p : { mXParameter, mYParameter, mWheelParameter })
        listenTo (p, true);

    placeHandle();
    repaint();
}

//==============================================================================
float ZELXYPad::getXFromMappedValue (float value) const
{
    // Clamps to the pad's range and scales linearly. With the default range of -0.05..1.05 on a
    // 220 px pad, value 0 lands at x 10 and value 1 at x 210, which leaves room for half the
    // handle.
    return (juce::jlimit (mXMin, mXMax, value) - mXMin) * (float) getWidth() / (mXMax - mXMin);
}

float ZELXYPad::getYFromMappedValue (float value) const
{
    // The same scaling, flipped so larger values sit higher: on a 220 px pad, value 0 is at y 210
    // and value 1 at y 10.
    return (float) getHeight() - (juce::jlimit (mYMin, mYMax, value) - mYMin) * (float) getHeight() / (mYMax - mYMin);
}

float ZELXYPad::getMappedValueFromX (float x) const
{
    // The inverse of getXFromMappedValue. The result is clamped to the pad's range before the X
    // parameter's range makes it legal; with no X bound, the raw value is returned.
    const auto v = juce::jlimit (mXMin, mXMax, mXMin + (mXMax - mXMin) * x / (float) getWidth());
    return mXParameter != nullptr ? (float) ZELControlValues::makeLegal (mXParameter->getCurrentMapping().range, v) : v;
}

float ZELXYPad::getMappedValueFromY (float y) const
{
    const auto h = (float) getHeight();
    // (y - h) / -h is the fraction of the height above y, so y = h gives mYMin and y = 0 gives
    // mYMax.
    const auto v = juce::jlimit (mYMin, mYMax, mYMin + (y - h) * (mYMax - mYMin) / (0.0f - h));
    return mYParameter != nullptr ? (float) ZELControlValues::makeLegal (mYParameter->getCurrentMapping().range, v) : v;
}

juce::Point<float> ZELXYPad::getXYFromMappedValuesCircular (float x, float y) const
{
    // x and y are taken as 0..1 and moved to -1..1, and each coordinate shrinks with the square of
    // the other so that the square's corners reach the rim. (1, 1) gives 0.707 of the radius on
    // each axis, the 45° point of the circle, while (1, 0.5) gives the rim's rightmost point.
    const auto u = 2.0 * x - 1.0, v = 2.0 * y - 1.0;
    const auto px = mCentre.x + mRadius * u * std::sqrt (std::max (0.0, 1.0 - v * v / 2.0));
    // Screen y grows downward, so v is subtracted to make Y point up. The max with 0 keeps the
    // root real for inputs outside 0..1.
    const auto py = mCentre.y - mRadius * v * std::sqrt (std::max (0.0, 1.0 - u * u / 2.0));
    return { (float) px, (float) py };
}

juce::Point<float> ZELXYPad::getMappedValuesFromXYCircular (float px, float py) const
{
    // With no size or no usable radius, the current values are returned, so the setters that
    // follow find them unchanged and send nothing.
    if (getWidth() == 0 || getHeight() == 0 || mRadius < 1.0f)
        return { ZELControlValues::getMappedValue (mXParameter), ZELControlValues::getMappedValue (mYParameter) };

    // The pointer's offset from the centre, measured in radii, with v positive upward.
    auto u = (px - mCentre.x) / mRadius, v = (mCentre.y - py) / mRadius;
    const auto length = std::sqrt (u * u + v * v);

    // Outside the disc: its edge.
    if (length > 1.0f)
    {
        u /= length;
        v /= length;
    }

    // The inverse of getXYFromMappedValuesCircular. Tracing the rim's rightmost point, u = 1 and v
    // = 0: t = 1, a = 0.5·√5.828 − 0.5·√0.172 = 1.207 − 0.207 = 1, and b = 0.5·√1 − 0.5·√1 = 0,
    // which unit turns into (1, 0.5). The maxes keep roundoff at the rim from taking the root of a
    // negative number.
    const auto t = u * u - v * v;
    const auto s = 2.828427f;
    const auto a = 0.5f * std::sqrt (std::max (0.0f, 2.0f + t + s * u)) - 0.5f * std::sqrt (std::max (0.0f, 2.0f + t - s * u));
    const auto b = 0.5f * std::sqrt (std::max (0.0f, 2.0f - t + s * v)) - 0.5f * std::sqrt (std::max (0.0f, 2.0f - t - s * v));
    // Maps -1..1 onto 0..1 and clamps anything past either end.
    const auto unit = [] (float r) { return r < -1.0f ? 0.0f : (std::min (1.0f, r) + 1.0f) / 2.0f; };
    return { unit (a), unit (b) };
}

//==============================================================================
void ZELXYPad::placeHandle()
{
    // An axis with no bound parameter leaves the handle centred on that axis. The circular layout
    // needs both parameters bound, or it stays in the middle.
    const juce::Point<float> middle ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    auto point = middle;

    if (mIsCircular)
    {
        if (mXParameter != nullptr && mYParameter != nullptr)
            point = getXYFromMappedValuesCircular (ZELControlValues::getMappedValue (mXParameter), ZELControlValues::getMappedValue (mYParameter));
    }
    else
    {
        if (mXParameter != nullptr)
            point.x = getXFromMappedValue (ZELControlValues::getMappedValue (mXParameter));

        if (mYParameter != nullptr)
            point.y = getYFromMappedValue (ZELControlValues::getMappedValue (mYParameter));
    }

    // Centres the handle's box on the point; the box's size is not changed here.
    mHandleBounds.setPosition (point - juce::Point<float> (mHandleBounds.getWidth() / 2.0f, mHandleBounds.getHeight() / 2.0f));
}

void ZELXYPad::parameterChanged (const juce::String&)
{
    placeHandle();
    repaint();
}

void ZELXYPad::resized()
{
    mCentre = { (float) getWidth() / 2.0f, (float) getHeight() / 2.0f };
    // The radius keeps the whole handle inside the width: a 220 px pad gives a centre of 110 and a
    // radius of 99. Only the width sets it.
    mRadius = mCentre.x - mHandleBounds.getWidth() / 2.0f;
    placeHandle();
    repaint();
}

bool ZELXYPad::isInHandleArea (juce::Point<float> point) const
{
    const auto& h = mHandleBounds;
    // A half-open box grown by 1 px on each side. The max with 0 keeps a negative size from
    // turning the test inside out.
    return point.x >= h.getX() - 1.0f && point.y >= h.getY() - 1.0f
           && point.x < h.getX() - 1.0f + std::max (0.0f, h.getWidth() + 2.0f)
           && point.y < h.getY() - 1.0f + std::max (0.0f, h.getHeight() + 2.0f);
}

bool ZELXYPad::isOverHandle (juce::Point<float> point) const
{
    // isMouseOver(false) adds the condition that the pointer is over the pad itself, not merely
    // that the point falls inside the box.
    return isInHandleArea (point) && isMouseOver (false);
}

bool ZELXYPad::hitTest (int x, int y)
{
    const auto point = juce::Point<int> (x, y).toFloat();

    if (mIsCircular)
    {
        // In circular mode, only points on the handle that lie within half the pad's larger side
        // of the centre take the mouse; everything else passes through to what lies behind.
        const auto half = (float) std::max (getWidth(), getHeight()) / 2.0f;
        return isInHandleArea (point) && point.getDistanceSquaredFrom (mCentre) <= half * half;
    }

    // Each whole-pad behaviour takes the full bounds: jump-to-click, hover display, and a recent
    // wheel move. The wheel's claim lasts until the next mouseDown clears mWheelActive, so wheel
    // events keep arriving after the handle has moved out from under the pointer.
    if (mJumpToClick || mWheelActive || mShowHandleOnHover)
        return juce::Component::hitTest (x, y);

    return isInHandleArea (point);
}

//==============================================================================
void ZELXYPad::anchorDrag (const juce::MouseEvent& e)
{
    setMouseCursor (mHoverCursor);
    mIsDragging = true;
    // The Command state is recorded so that mouseDrag can tell when it changes and re-anchor.
    mIsCommandDrag = e.mods.isCommandDown();
    mMouseDownPosition = e.position;

    // Start values are stored normalised, and mouseDrag converts them back through the current
    // mapping. A Command drag records the wheel parameter's start value instead of Y's.
    if (mXParameter != nullptr)
        mXDragStartValue = ZELControlValues::getNormalisedValue (mXParameter);

    if (mIsCommandDrag && mWheelParameter != nullptr)
        mWheelDragStartValue = ZELControlValues::getNormalisedValue (mWheelParameter);
    else if (mYParameter != nullptr)
        mYDragStartValue = ZELControlValues::getNormalisedValue (mYParameter);
}

void ZELXYPad::mouseDown (const juce::MouseEvent& e)
{
    // A click ends the wheel's claim on the whole pad (see hitTest).
    mWheelActive = false;

    if (! isOverHandle (e.position))
    {
        if (! mJumpToClick)
        {
            // Clearing both flags makes mouseDrag ignore the rest of this gesture.
            mIsDragging = mIsCommandDrag = false;
            return;
        }

        // Jump-to-click sets the values at the pointer first and anchors the drag afterward, so
        // the drag continues from where the click put them.
        if (mIsCircular)
        {
            if (mXParameter != nullptr && mYParameter != nullptr)
            {
                const auto values = getMappedValuesFromXYCircular (e.position.x, e.position.y);
                ZELXYPadHelpers::setParameterMappedValue (mXParameter, values.x);
                ZELXYPadHelpers::setParameterMappedValue (mYParameter, values.y);
            }
        }
        else
        {
            if (mXParameter != nullptr)
                ZELXYPadHelpers::setParameterMappedValue (mXParameter, getMappedValueFromX (e.position.x));

            if (mYParameter != nullptr)
                ZELXYPadHelpers::setParameterMappedValue (mYParameter, getMappedValueFromY (e.position.y));
        }
    }

    anchorDrag (e);
}

void ZELXYPad::mouseDrag (const juce::MouseEvent& e)
{
    if (! mIsDragging && ! mIsCommandDrag)
        return;

    // Ctrl pressed or released mid-drag: continue from here on the other vertical parameter.
    if (e.mods.isCommandDown() != mIsCommandDrag && mWheelParameter != nullptr)
        anchorDrag (e);

    if (mIsCircular)
    {
        if (mXParameter != nullptr && mYParameter != nullptr)
        {
            const auto values = getMappedValuesFromXYCircular (e.position.x, e.position.y);
            ZELXYPadHelpers::setParameterMappedValue (mXParameter, values.x);
            ZELXYPadHelpers::setParameterMappedValue (mYParameter, values.y);
        }
    }
    else
    {
        // Linear drags are relative: the pointer's offset from the anchor is added to each start
        // value's pixel position, so grabbing the handle off-centre doesn't make it jump.
        const auto dx = e.position.x - mMouseDownPosition.x;
        const auto dyUp = mMouseDownPosition.y - e.position.y;

        if (mIsCommandDrag && mWheelParameter != nullptr)
        {
            // A Command drag spreads the wheel parameter's whole normalised range over the pad's
            // height: on a 200 px pad, moving 50 px up from 0.3 gives 0.55. X still follows the
            // pointer meanwhile.
            const auto w = juce::jlimit (0.0f, 1.0f, dyUp / (float) getHeight() + mWheelDragStartValue);
            ZELXYPadHelpers::setParameterMappedValue (mWheelParameter, (float) mWheelParameter->getCurrentMapping().range.convertFrom0to1 (w));
        }
        else if (mYParameter != nullptr)
        {
            // y0 is where the Y start value sits on the pad. Moving up decreases screen y, hence
            // y0 - dyUp.
            const auto y0 = getYFromMappedValue ((float) mYParameter->getCurrentMapping().range.convertFrom0to1 (mYDragStartValue));
            ZELXYPadHelpers::setParameterMappedValue (mYParameter, getMappedValueFromY (y0 - dyUp));
        }

        if (mXParameter != nullptr)
        {
            // Example: with the default range on a 220 px pad and X starting at 0.5, x0 = 110.
            // Moving 22 px right gives 132, which maps back to 0.61.
            const auto x0 = getXFromMappedValue ((float) mXParameter->getCurrentMapping().range.convertFrom0to1 (mXDragStartValue));
            ZELXYPadHelpers::setParameterMappedValue (mXParameter, getMappedValueFromX (x0 + dx));
        }
    }

    // The handle is placed here as well as in parameterChanged, so it also updates when the
    // setters sent nothing.
    placeHandle();
    repaint();
}

void ZELXYPad::mouseUp (const juce::MouseEvent&)
{
    // Ends the drag and repaints to remove the drag highlight and the value tab.
    mIsDragging = mIsCommandDrag = false;
    repaint();
}

void ZELXYPad::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ZELXYPad::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ZELXYPad::mouseMove (const juce::MouseEvent& e)
{
    // The cursor is managed only when a custom hover cursor is set. It is kept through a drag,
    // even when the pointer leaves the handle.
    if (mHoverCursor != juce::MouseCursor (juce::MouseCursor::NormalCursor))
        setMouseCursor (isOverHandle (e.position) || mIsDragging || mIsCommandDrag ? mHoverCursor
                                                                                     : juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Repaints on every move, because paint decides whether the handle is hovered.
    repaint();
}

void ZELXYPad::mouseDoubleClick (const juce::MouseEvent&)
{
    // The wheel parameter keeps its value.
    if (mXParameter != nullptr)
        ZELXYPadHelpers::setParameterNormValue (mXParameter, mXParameter->getDefaultValue());

    if (mYParameter != nullptr)
        ZELXYPadHelpers::setParameterNormValue (mYParameter, mYParameter->getDefaultValue());
}

void ZELXYPad::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel does nothing while a drag is in progress or in circular mode.
    if (! mWheelEnabled || mIsDragging || mIsCommandDrag || mIsCircular)
        return;

    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    ZELParameter* target = nullptr;

    if (mWheelParameter != nullptr)
    {
        // With a wheel parameter, the wheel works only over the handle. Without one, it drives Y
        // (or X when there is no Y) wherever the pad receives it.
        if (! isOverHandle (e.position))
            return;

        target = mWheelParameter;
    }
    else
    {
        target = mYParameter != nullptr ? mYParameter : mXParameter;
    }

    if (target == nullptr)
        return;

    // Claims the whole pad for later wheel events (see hitTest). Each wheel unit is half the
    // normalised range, so a deltaY of 0.1 moves the value by 0.05; setParameterNormValue clamps
    // the result.
    mWheelActive = true;
    ZELXYPadHelpers::setParameterNormValue (target, ZELControlValues::getNormalisedValue (target) + delta * 0.5f);
}

//==============================================================================
void ZELXYPad::paint (juce::Graphics& g)
{
    // The handle can be under the pointer only while the pointer is over the pad, and asking
    // where the pointer is costs a round trip to the X server: the display repaints the pad
    // with every new spectrum.
    const auto& mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto overHandle = mouse.getComponentUnderMouse() == this
                            && isOverHandle (getLocalPoint (nullptr, mouse.getScreenPosition()).roundToInt().toFloat());
    // The tab shows only while the handle is hovered or dragged and a label width is set.
    const auto showLabel = (mIsDragging || overHandle || mIsCommandDrag) && mLabelWidth > 0.0f;

    // Most of those repaints are bands that hold nothing of the pad: they skip its clip to the
    // outline, an edge table of the whole pad.
    auto drawn = mHandleBounds.expanded (1.0f);

    // The same rectangle that paintValueTab draws.
    if (showLabel)
        drawn = drawn.getUnion ({ (float) getWidth() - mLabelWidth, 12.0f, mLabelWidth, 18.0f });

    // Nothing to draw in this repaint's region, so return without touching the clip.
    if (! g.clipRegionIntersects (drawn.getSmallestIntegerContainer()))
        return;

    // Paired with restoreState at the end, so the clips set below don't outlive this paint.
    g.saveState();

    // What a fill costs under a clip of several rectangles (the display's bands) grows with the
    // clip's whole bounds, not with the shape: nothing is drawn beyond these pixels.
    g.reduceClipRegion (drawn.getSmallestIntegerContainer());

    // The clip path is the pad's outline, convex: where all that is drawn lies inside it the
    // clip changes nothing.
    const auto insideClipPath = mClipPath.contains (drawn.getTopLeft()) && mClipPath.contains (drawn.getTopRight())
                                && mClipPath.contains (drawn.getBottomLeft()) && mClipPath.contains (drawn.getBottomRight());

    // Testing the corners is enough because the outline is convex: if all four corners are inside,
    // the whole rectangle is.
    if (! mClipPath.isEmpty() && ! insideClipPath)
        g.reduceClipRegion (mClipPath);

    auto showHandle = true;

    // On hover-only pads, the handle shows while some pointer is over the pad and is either a
    // mouse or a touch that is dragging.
    if (mShowHandleOnHover)
    {
        showHandle = false;

        for (const auto& source : juce::Desktop::getInstance().getMouseSources())
            if (source.getComponentUnderMouse() == this && (source.isDragging() || ! source.isTouch()))
                showHandle = true;
    }

    // The handle is drawn before the tab, so the tab lies on top where they overlap.
    if (showHandle)
        _paintHandle (g, overHandle, mIsDragging || mIsCommandDrag);

    if (showLabel)
        _paintLabel (g);

    g.restoreState();
}

void ZELXYPad::_paintHandle (juce::Graphics& g, bool isOverHandle, bool isDragging)
{
    const auto& h = mHandleBounds;
    const auto active = isOverHandle || isDragging;
    // Insets are capped at half the handle's size, so a small handle never gets a negative
    // ellipse. On the default 22 px handle, insets of 5 and 7 px give ellipses of 12 and 8 px.
    const auto inset = [&h] (float k) { return h.reduced (std::min (k, h.getWidth() / 2.0f), std::min (k, h.getHeight() / 2.0f)); };

    // Styles 1, 2 and 4 draw a ring and a dot that light up while active, and style 3 draws a 2 px
    // vertical line. Any other number draws no handle.
    switch (mHandleStyle)
    {
        case 1:
            if (active)
            {
                g.setColour (Colors::PINK_100.withAlpha ((juce::uint8) 0x40));
                g.fillEllipse (h);
            }

            g.setColour (Colors::PURPS_100);
            g.fillEllipse (inset (5.0f));
            g.setColour (active ? Colors::MONO_000 : Colors::PURPS_200);
            g.fillEllipse (inset (7.0f));
            break;

        case 2:
            if (active)
            {
                g.setColour (Colors::PURPS_200.withAlpha ((juce::uint8) 0x40));
                g.fillEllipse (h);
                g.setColour (isDragging ? Colors::PURPS_200 : Colors::PURPS_100);
                g.drawEllipse (h.getX() + 0.5f, h.getY() + 0.5f, h.getWidth() - 1.0f, h.getHeight() - 1.0f, 1.0f);
            }

            g.setColour (Colors::MONO_000);
            g.fillEllipse (inset (5.0f));
            g.setColour (isDragging ? Colors::PURPS_200.darker (0.125f) : Colors::PURPS_200);
            g.fillEllipse (inset (7.0f));
            break;

        case 3:
            g.setColour (Colors::MONO_000);
            g.drawLine (h.getCentreX(), h.getY(), h.getCentreX(), h.getBottom(), 2.0f);
            break;

        case 4:
        {
            if (active)
            {
                const auto colour = isDragging ? Colors::PURPS_200 : Colors::PURPS_100;
                g.setColour (colour.withAlpha ((juce::uint8) 0x40));
                g.fillEllipse (h);
                g.setColour (colour);
                g.drawEllipse (h, 1.0f);
            }

            g.setColour (Colors::MONO_000);
            g.fillEllipse (inset (5.0f));
            g.setColour (isOverHandle && ! isDragging ? Colors::PURPS_100 : Colors::PURPS_200);
            g.fillEllipse (inset (7.0f));
            break;
        }

        default:
            break;
    }
}

void ZELXYPad::_paintLabel (juce::Graphics& g)
{
    // The tab shows the X parameter's value only; with no X bound, nothing is drawn.
    if (mXParameter != nullptr)
        ZELXYPadHelpers::paintValueTab (g, (float) getWidth(), mLabelWidth, *mXParameter);
}
