#pragma once

#include "parameters/ZELParameter.h"
#include "ui/toolkit/ZELComponent.h"

/** Every parameter change of the pad, each one a complete host gesture of its own. */
namespace ZELXYPadHelpers
{
/** Sets the parameter to a normalised value (clamped to 0..1) through its current mapping. */
void setParameterNormValue (ZELParameter* parameter, float normalised);
/** Sets the parameter to a mapped value made legal for its current mapping: begin, value, end,
    or nothing when the parameter already holds it. */
void setParameterMappedValue (ZELParameter* parameter, float mapped);

/** The value tab in the top-right corner of an area `width` wide: a tab `tabWidth` wide, rounded
    on its left, with the parameter's value in its current mapping's text. */
void paintValueTab (juce::Graphics& g, float width, float tabWidth, const ZELParameter& parameter);
} // namespace ZELXYPadHelpers

/** A transparent pad that drives two parameters with the position of a round handle (X across,
    Y up) and an optional third with the wheel over the handle or a vertical Ctrl-drag. Linear:
    each axis spreads a mapped-value range over the pad; circular: the unit square of the two
    values is mapped onto a disc. While the handle is hovered or dragged a tab in the top-right
    corner shows X's value.

    Values are read through ZELControlValues, so a host's NaN or 1.5 never reaches the drawing or
    goes back to the host. The parameters belong to the processor and outlive the pad.
    Message thread only (parameters deliver their listener calls there). */
class ZELXYPad : public ZELComponent,
                 public ZELParameter::Listener
{
public:
    explicit ZELXYPad (ZELProcessorInterface* processorInterface);
    ~ZELXYPad() override;

    /** Listens to the new parameters (any may be null), places the handle and repaints. */
    void setParameters (ZELParameter* x, ZELParameter* y, ZELParameter* wheel);

    virtual float getXFromMappedValue (float value) const;
    virtual float getYFromMappedValue (float value) const;
    virtual float getMappedValueFromX (float x) const;
    virtual float getMappedValueFromY (float y) const;
    virtual juce::Point<float> getXYFromMappedValuesCircular (float x, float y) const;
    virtual juce::Point<float> getMappedValuesFromXYCircular (float px, float py) const;

    void parameterChanged (const juce::String& parameterID) override;

    virtual void _paintLabel (juce::Graphics& g);
    virtual void _paintHandle (juce::Graphics& g, bool isOverHandle, bool isDragging);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Whether the point lies on the handle's area, grown by a pixel on every side. */
    bool isInHandleArea (juce::Point<float> point) const;

    float mXMin = -0.05f, mXMax = 1.05f;
    float mYMin = -0.05f, mYMax = 1.05f;
    ZELParameter* mXParameter = nullptr;
    ZELParameter* mYParameter = nullptr;
    ZELParameter* mWheelParameter = nullptr;
    bool mIsCircular = false;
    juce::Point<float> mCentre;
    float mRadius = 0.0f;
    float mXDragStartValue = 0.0f;
    float mYDragStartValue = 0.0f;
    float mWheelDragStartValue = 0.0f;
    bool mIsDragging = false;
    bool mIsCommandDrag = false;
    bool mWheelActive = false;
    bool mShowHandleOnHover = false;
    bool mWheelEnabled = true;
    bool mJumpToClick = true;
    juce::Rectangle<float> mHandleBounds { 0.0f, 0.0f, 22.0f, 22.0f };
    juce::Point<float> mMouseDownPosition;
    int mHandleStyle = 1;
    float mLabelWidth = 58.0f;
    juce::Path mClipPath; // the pad's outline, convex (its owner's rounded shape); empty: none
    juce::MouseCursor mHoverCursor;

protected:
    /** Puts the handle where the bound parameters' values lie on the pad's current ranges. */
    void placeHandle();

private:
    void anchorDrag (const juce::MouseEvent& e);
    bool isOverHandle (juce::Point<float> point) const;
    void listenTo (ZELParameter* parameter, bool shouldListen);

    JUCE_DECLARE_NON_COPYABLE (ZELXYPad)
};
