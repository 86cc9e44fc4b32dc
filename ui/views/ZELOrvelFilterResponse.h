#pragma once

#include "ui/toolkit/ZELComponent.h"

class ZELOrvelFilterNode;
class ZELParameter;
class ZELOrvelFilterResponse_XOverHandle;

/** The live frequency response of the filter node, with the node's input and output spectra
    behind it, an XY pad over it (cutoff, resonance, morph) and a handle on the crossover line.

    Message thread only: it reads the node's state once per frame through the node's handover. */
class ZELOrvelFilterResponse : public ZELComponent
{
public:
    class XYPad;

    explicit ZELOrvelFilterResponse (ZELProcessorInterface* processorInterface);
    ~ZELOrvelFilterResponse() override;

    /** Binds the display, its pad and its handle to the filter node and starts the frame
        updates. A null node leaves everything unbound. */
    void connectToNode (ZELOrvelFilterNode* node);

    ZELOrvelFilterNode* getNode() const noexcept { return mNode; }
    ZELParameter* getCrossoverParameter() const noexcept { return mCrossoverParameter; }
    XYPad* getXYPad() const noexcept { return mXYPad.get(); }
    ZELOrvelFilterResponse_XOverHandle* getCrossoverHandle() const noexcept { return mCrossoverHandle.get(); }

    void resized() override;

private:
    ZELParameter* mCrossoverParameter = nullptr;
    ZELOrvelFilterNode* mNode = nullptr;
    std::unique_ptr<ZELOrvelFilterResponse_XOverHandle> mCrossoverHandle;
    std::unique_ptr<XYPad> mXYPad;

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterResponse)
};
