/*
 * Creates the response display's children: an XY pad with handle style 2 and an x range from 6 to
 * 22000, stretched over the whole area by resized, and the crossover handle, which is given this
 * display. connectToNode stores the node the getters return.
 */
#include "ui/views/ZELOrvelFilterResponse.h"

#include "ui/views/ZELOrvelFilterResponseXYPad.h"
#include "ui/views/ZELOrvelFilterResponse_XOverHandle.h"

ZELOrvelFilterResponse::ZELOrvelFilterResponse (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    mXYPad = std::make_unique<XYPad> (processorInterface);
    mXYPad->mHandleStyle = 2;
    mXYPad->mXMin = 6.0f;
    mXYPad->mXMax = 22000.0f;
    addAndMakeVisible (*mXYPad);

    mCrossoverHandle = std::make_unique<ZELOrvelFilterResponse_XOverHandle> (processorInterface, *this);
    addAndMakeVisible (*mCrossoverHandle);
}

ZELOrvelFilterResponse::~ZELOrvelFilterResponse() = default;

void ZELOrvelFilterResponse::connectToNode (ZELOrvelFilterNode* node)
{
    mNode = node;
}

void ZELOrvelFilterResponse::resized()
{
    mXYPad->setBounds (getLocalBounds());
}
