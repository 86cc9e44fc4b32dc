#include "ui/views/response/ZELOrvelFilterResponseXYPad.h"

#include "ui/controls/ZELControlValues.h"
#include "ui/views/response/ZELOrvelFilterResponseAxes.h"

#include <cmath>

namespace Axes = ZELOrvelFilterResponseAxes;

namespace
{
double hzForNote (double note) { return 440.0 * std::pow (2.0, (note - 69.0) / 12.0); }
double noteForHz (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }
} // namespace

ZELOrvelFilterResponse::XYPad::XYPad (ZELProcessorInterface* processorInterface)
    : ZELXYPad (processorInterface)
{
    mHandleStyle = 2;
    // The base's linear X axis is replaced; its range names the frequency axis' ends.
    mXMin = (float) Axes::minHz;
    mXMax = (float) Axes::maxHz;
    mLabelWidth = hzLabelWidth;
}

bool ZELOrvelFilterResponse::XYPad::showsCutoffAsNote() const
{
    return mXParameter != nullptr && mXParameter->getCurrentMappingIndex() > 0;
}

float ZELOrvelFilterResponse::XYPad::getXFromMappedValue (float value) const
{
    double hz = value;

    if (mXParameter != nullptr)
    {
        const auto legal = ZELControlValues::makeLegal (mXParameter->getCurrentMapping().range, value);
        hz = showsCutoffAsNote() ? hzForNote (legal) : legal;
    }

    const auto width = (double) getWidth();

    // NaN goes to the left edge with everything at or below the axis' start.
    if (! (hz > Axes::minHz))
        return 0.0f;

    if (hz >= Axes::maxHz)
        return (float) width;

    return (float) Axes::xForFrequency (hz, width);
}

float ZELOrvelFilterResponse::XYPad::getMappedValueFromX (float x) const
{
    const auto width = (double) getWidth();
    const auto t = width > 0.0 ? x / width : 0.0;

    auto hz = Axes::minHz;

    if (t >= 1.0)
        hz = Axes::maxHz;
    else if (t > 0.0)
        hz = Axes::frequencyForX (x, width);

    if (mXParameter == nullptr)
        return (float) hz;

    const auto value = showsCutoffAsNote() ? noteForHz (hz) : hz;
    return (float) ZELControlValues::makeLegal (mXParameter->getCurrentMapping().range, value);
}

void ZELOrvelFilterResponse::XYPad::parameterMappingChanged (const juce::String&)
{
    verifyMappingState();
}

void ZELOrvelFilterResponse::XYPad::verifyMappingState()
{
    mLabelWidth = showsCutoffAsNote() ? noteLabelWidth : hzLabelWidth;

    if (mYParameter != nullptr)
    {
        const auto& range = mYParameter->getCurrentMapping().range;
        const auto start = (float) range.start, end = (float) range.end;
        const auto margin = (std::max (end, start) - start) / 20.0f;
        mYMax = end + margin;
        mYMin = std::min (start - margin, mYMax);
    }

    // The handle stood on the old range: left there it would point at another resonance until
    // the next value change.
    placeHandle();
    repaint();
}
