#include "ui/views/response/ZELCrossoverHandle.h"

#include "ui/controls/ZELXYPad.h"
#include "ui/views/response/ZELOrvelFilterResponseAxes.h"

ZELCrossoverHandle::ZELCrossoverHandle (ZELProcessorInterface* processorInterface, ZELOrvelFilterResponse& owner)
    : ZELCrossoverHandle (processorInterface,
                          [&owner]() -> ZELParameter*
                          {
                              return owner.getNode() != nullptr ? owner.getCrossoverParameter() : nullptr;
                          })
{
}

ZELCrossoverHandle::ZELCrossoverHandle (ZELProcessorInterface* processorInterface, ParameterSource crossoverParameter)
    : ZELComponent (processorInterface),
      mCrossoverParameter (std::move (crossoverParameter))
{
    mOnDoubleClick = [this] { resetToDefault (mCrossoverParameter ? mCrossoverParameter() : nullptr); };
}

ZELCrossoverHandle::~ZELCrossoverHandle()
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void ZELCrossoverHandle::resetToDefault (ZELParameter* crossoverParameter)
{
    if (crossoverParameter == nullptr)
        return;

    // Kept without a gesture, as the product has always sent it: the host records the value
    // as a plain change.
    const auto value = crossoverParameter->getDefaultValue();
    crossoverParameter->setValue (value);
    crossoverParameter->sendValueChangedMessageToListeners (value);
}

void ZELCrossoverHandle::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    repaintOwnersValueTab();
}

void ZELCrossoverHandle::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaintOwnersValueTab();
}

void ZELCrossoverHandle::repaintOwnersValueTab()
{
    // The display draws the value tab while the pointer is over the handle or drags it, and
    // repaints by itself only when something it shows changed.
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void ZELCrossoverHandle::mouseDown (const juce::MouseEvent& e)
{
    mDragger.startDraggingComponent (this, e);
    setMouseCursor (juce::MouseCursor::NoCursor);
}

void ZELCrossoverHandle::mouseDrag (const juce::MouseEvent& e)
{
    mDragger.dragComponent (this, e, nullptr);

    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    const auto width = (double) parent->getWidth();
    const auto centre = width > 0.0 ? juce::jlimit (0.0, 1.0, (getX() + getWidth() * 0.5) / width) : 0.0;

    if (auto* parameter = mCrossoverParameter ? mCrossoverParameter() : nullptr)
    {
        namespace Axes = ZELOrvelFilterResponseAxes;
        const auto hz = centre <= 0.0 ? Axes::minHz : centre >= 1.0 ? Axes::maxHz : Axes::frequencyForX (centre, 1.0);
        ZELXYPadHelpers::setParameterMappedValue (parameter, (float) hz);
    }

    // Only the horizontal travel counts: back onto the vertical centre, never past an edge.
    setCentrePosition (juce::roundToInt (centre * width), juce::roundToInt (parent->getHeight() * 0.5));
}

void ZELCrossoverHandle::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    repaintOwnersValueTab();
}

void ZELCrossoverHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    if (mOnDoubleClick)
        mOnDoubleClick();
}
