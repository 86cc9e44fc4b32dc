#pragma once

#include "dsp/filter/ZELOrvelFilterDisplayHandover.h"
#include "dsp/filter/ZELOutlineChanges.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/views/response/ZELOrvelFilterResponseCurves.h"
#include "ui/views/response/ZELOrvelFilterResponseSpectra.h"

class ZELOrvelFilterNode;
class ZELParameter;
class ZELCrossoverHandle;
struct ZELResponseLook;

/** The live frequency response of the filter node, with the node's input and output spectra
    behind it, an XY pad over it (cutoff, resonance, morph) and a handle on the crossover line.

    Message thread only. Each frame it copies the node's state through the node's display
    handover (never through the node's filter or crossover bank, which the node replaces in every
    preparation), recomputes the curves only when they changed, tells both analysers whether it
    is showing, and repaints what changed (nothing, in silence with the filter at rest). It
    leaves the analysers when it is destroyed. */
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
    ZELCrossoverHandle* getCrossoverHandle() const noexcept { return mCrossoverHandle.get(); }

    /** The frame update: analysers, curves (on a change), crossover line, repaint. */
    void onVBlankCallback() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Tells the analysers at once when the display stops (or starts) showing: the frame
        update that would tell them does not run outside a window. */
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    const ZELOrvelFilterResponseCurves& getCurves() const noexcept { return mCurves; }
    const juce::Path& getOutlinePath() const noexcept { return mOutlinePath; }
    const juce::Path& getCrossoverLinePath() const noexcept { return mCrossoverLinePath; }
    bool isCrossoverShown() const noexcept { return mShowCrossover; }

    /** The crossover line's x: the crossover frequency on the axis, kept a pixel inside. */
    static float crossoverLineX (float frequency, float width) noexcept;

    /** Shown in the stand-alone's display while no audio device runs it. */
    static juce::String getNoDeviceNotice();

    /** Whether the display shows getNoDeviceNotice(). */
    bool isNoDeviceNoticeShown() const noexcept { return mShowsNoDeviceNotice; }

private:
    /** Returns whether the line or the handle moved, showed or hid. */
    bool updateCrossover();

    /** Whether a paint reaches the rounded corners, where its clip must be the outline. */
    bool touchesRoundedCorners (juce::Graphics& g) const;

    /** The areas where either analyser's outline changed since the last frame. */
    juce::RectangleList<int> takeSpectrumChanges();
    void leaveAnalysers();
    void reportShowingToAnalysers();
    juce::ColourGradient spectrumGradient() const;

    /** On whole device pixels: the well, the spectra and the curves as one image. */
    void paintPicture (juce::Graphics& g, float pixelScale);

    /** Gives the picture the analysers' outlines it does not hold yet. */
    void updatePictureOutlines();

    /** Repaints what new spectra changed: the rows the picture rewrote for them once a paint
        drew the picture, the bands their outlines moved through before. */
    void repaintSpectra (const juce::RectangleList<int>& bands);

    /** Between device pixels: the spectra as paths. */
    void paintSpectraAsPaths (juce::Graphics& g, float pixelScale);

    /** The curves as they are filled, made again only when the curves, the size or the
        pixel scale change: the display repaints with every new spectrum, the curves seldom
        change, and stroking a path of a thousand points is most of what drawing it costs. */
    struct CurveShapes
    {
        juce::Path leftStroke, rightStroke, leftFill, rightFill;
        int pathsVersion = -1;
        float width = -1.0f, height = -1.0f, pixelScale = -1.0f;
    };

    const CurveShapes& getCurveShapes (float pixelScale);
    void drawCurves (juce::Graphics& g, const CurveShapes& shapes) const;

    /** The curves drawn into an image of the display's size in device pixels, made again only
        when the curves, the size or the pixel scale change. */
    struct CurveLayer
    {
        juce::Image image;
        int pathsVersion = -1;
        int builds = 0; // counts the images made
        float pixelScale = -1.0f;
        bool channelsEqual = false;
    };

    const juce::Image& getCurveLayer (float pixelScale);

    /** The output spectrum's 1-pixel edge as Graphics::strokePath makes it, kept for as long as
        its outline: every new outline of either analyser repaints the display, and the output's
        changes only every other time. */
    struct OutlineStroke
    {
        juce::Path path;
        int outlineVersion = -1;
        float pixelScale = -1.0f;
    };

    void paintLowBandShade (juce::Graphics& g);

    const ZELResponseLook& mLook;
    juce::Path mOutlinePath;
    juce::Path mCrossoverLinePath;
    juce::ColourGradient mCurveFillGradient;
    ZELParameter* mCrossoverParameter = nullptr;
    bool mShowCrossover = false;
    bool mShowsNoDeviceNotice = false;
    ZELOrvelFilterNode* mNode = nullptr;
    std::unique_ptr<ZELCrossoverHandle> mCrossoverHandle;
    std::unique_ptr<XYPad> mXYPad;
    ZELOrvelFilterDisplayHandover::Snapshot mSnapshot;
    ZELOrvelFilterResponseCurves mCurves;
    CurveShapes mCurveShapes;
    CurveLayer mCurveLayer;
    // The picture on whole device pixels, the analysers' outline versions it shows (input,
    // output; hiddenOutline while the node has no audio) and the curve image over it (its
    // count of builds, 0 for none).
    ZELOrvelFilterResponseSpectra mSpectra;
    static constexpr int hiddenOutline = -2;
    std::array<int, 2> mSpectraVersions { -1, -1 };
    int mPictureOverlay = -1;
    float mPicturePixelScale = 0.0f; // of the last paint that drew the picture; 0 for none
    OutlineStroke mOutputStroke;
    // Both analysers' changes since the last frame, joined by column before they become areas.
    ZELOutlineChanges mSpectrumChanges;

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterResponse)
};
