#include "ui/views/response/ZELOrvelFilterResponse.h"

#include "constants/ZELInterfaceFonts.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELParameter.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/views/response/ZELCrossoverHandle.h"
#include "ui/views/response/ZELOrvelFilterResponseAxes.h"
#include "ui/views/response/ZELOrvelFilterResponseXYPad.h"
#include "ui/views/response/ZELResponseLook.h"

#include <utility>

ZELOrvelFilterResponse::ZELOrvelFilterResponse (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      mLook (ZELResponseLook::standard())
{
    // The curves lie on the panel's backplate: no shadow of their own.
    mShadow->setShadowEnabled (false);
    mShadow->setHideWhenDisabled (false);

    // The display sits in the backplate's well, flat MONO_900 (scripts/draw-backplate.py): it
    // paints that colour itself (the look's wellBackground) and is opaque, so its repaints,
    // some 35 a second with noise playing, no longer draw the backplate's image under it.
    setOpaque (true);

    mXYPad = std::make_unique<XYPad> (processorInterface);
    addAndMakeVisible (*mXYPad);

    mCrossoverHandle = std::make_unique<ZELCrossoverHandle> (processorInterface, *this);
    addAndMakeVisible (*mCrossoverHandle);

    mCrossoverLinePath.setUsingNonZeroWinding (true);
    mOutlinePath.setUsingNonZeroWinding (true);
}

ZELOrvelFilterResponse::~ZELOrvelFilterResponse()
{
    setCallVBlankCallback (false);
    leaveAnalysers();
}

void ZELOrvelFilterResponse::leaveAnalysers()
{
    // Without this the analysers would count a display that is gone as still showing, and
    // their threads would run on after the editor closed.
    if (mNode == nullptr)
        return;

    auto& analyzers = mNode->getAnalyzers();
    analyzers.getInputAnalyzer().removeRequester (this);
    analyzers.getOutputAnalyzer().removeRequester (this);
}

void ZELOrvelFilterResponse::connectToNode (ZELOrvelFilterNode* node)
{
    if (node != mNode)
        leaveAnalysers();

    mNode = node;
    mCurves.clear();
    mSnapshot.valid = false;

    if (node == nullptr)
    {
        mCrossoverParameter = nullptr;
        mXYPad->setParameters (nullptr, nullptr, nullptr);
        setCallVBlankCallback (false);
        return;
    }

    // Asked now, the snapshot is there by the first frame: the audio runs a block meanwhile.
    node->getDisplayHandover().request();

    auto& handler = node->getParameterHandler();
    mCrossoverParameter = handler.getParameter (ZELOrvelFilterNode::LowCrossoverFreqSlot);
    mXYPad->setParameters (handler.getParameter (ZELOrvelFilterNode::CutoffSlot),
                           handler.getParameter (ZELOrvelFilterNode::NormResonanceSlot),
                           handler.getParameter (ZELOrvelFilterNode::MorphSlot));
    // The pad's ranges follow the mappings only on a mapping change; one the parameters already
    // had when the editor opened (a comb mode, Tune on) must be taken now.
    mXYPad->verifyMappingState();
    setCallVBlankCallback (true);
}

juce::String ZELOrvelFilterResponse::getNoDeviceNotice()
{
    const auto kHz = juce::roundToInt (ZELOrvelFilterNode::responseRateWithoutAudio / 1000.0);
    return "No audio device is open: the response is drawn for " + juce::String (kHz) + " kHz.";
}

float ZELOrvelFilterResponse::crossoverLineX (float frequency, float width) noexcept
{
    const auto x = (float) ZELOrvelFilterResponseAxes::xForFrequency ((double) frequency, (double) width);
    return juce::jlimit (1.0f, std::max (1.0f, width - 1.0f), x);
}

//==============================================================================
void ZELOrvelFilterResponse::onVBlankCallback()
{
    if (mNode == nullptr)
        return;

    // No audio runs the node (the stand-alone without an audio device): it works out the
    // response itself at a default rate, and the stand-alone says why nothing plays.
    const bool withoutAudio = ! mNode->isPrepared();

    if (withoutAudio)
        mNode->publishResponseWithoutAudio();
    else
        reportShowingToAnalysers();

    // A frame with no new snapshot keeps the last one (the audio thread may be mid-copy, or not
    // running at all); the curves then stand as they are.
    mNode->getDisplayHandover().read (mSnapshot);
    const bool curvesChanged = mCurves.update (mSnapshot, (float) getWidth(), (float) getHeight());
    const bool crossoverChanged = updateCrossover();

    const auto* processor = mProcessorInterface->getProcessor();
    const bool notice = withoutAudio && processor != nullptr && processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    const bool noticeChanged = std::exchange (mShowsNoDeviceNotice, notice) != notice;

    // An idle editor draws nothing: only a change repaints. A new spectrum repaints only the
    // band its outline moved through, most of the display's pixels stay as they are.
    const auto spectrumChanges = takeSpectrumChanges();

    if (curvesChanged || crossoverChanged || noticeChanged)
        repaint();
    else if (! withoutAudio)
        repaintSpectra (spectrumChanges);
}

void ZELOrvelFilterResponse::repaintSpectra (const juce::RectangleList<int>& bands)
{
    // Drawn as paths (between device pixels), the spectra repaint the bands their outlines
    // moved through.
    if (! (mPicturePixelScale > 0.0f))
    {
        for (const auto& area : bands)
            repaint (area.getIntersection (getLocalBounds()));

        return;
    }

    // The picture knows the rows its new outlines rewrote, column by column: per band they
    // span fewer rows than the heights the outlines moved between (with the margin a stroke
    // drawn as a path needs), and the repaint copies only those pixels to the screen.
    if (! bands.isEmpty())
    {
        updatePictureOutlines();
        mSpectra.render();
    }

    const auto scale = mPicturePixelScale;
    const auto bandWidth = juce::jmax (1, (mSpectra.getImage().getWidth() + ZELOutlineChanges::numColumns - 1) / ZELOutlineChanges::numColumns);

    for (const auto& area : mSpectra.takeRewritten (bandWidth))
    {
        const auto x0 = (int) std::floor ((float) area.getX() / scale), y0 = (int) std::floor ((float) area.getY() / scale);
        const auto x1 = (int) std::ceil ((float) area.getRight() / scale), y1 = (int) std::ceil ((float) area.getBottom() / scale);
        repaint (juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0).getIntersection (getLocalBounds()));
    }
}

juce::RectangleList<int> ZELOrvelFilterResponse::takeSpectrumChanges()
{
    // What the output's 1-pixel stroke (its mitred corners reach 1.5 pixels beyond the line)
    // and anti-aliasing touch around a line.
    constexpr float margin = 2.0f;

    auto& analyzers = mNode->getAnalyzers();

    for (auto* analyzer : { &analyzers.getInputAnalyzer(), &analyzers.getOutputAnalyzer() })
    {
        const std::lock_guard<std::recursive_mutex> lock (analyzer->getOutlineLock());
        analyzer->getOutlineChanges().moveTo (mSpectrumChanges);
    }

    if (mSpectrumChanges.isEmpty())
        return {};

    return mSpectrumChanges.take (margin);
}

void ZELOrvelFilterResponse::reportShowingToAnalysers()
{
    if (mNode == nullptr || ! mNode->isPrepared())
        return;

    auto& analyzers = mNode->getAnalyzers();
    const bool showing = isShowingInWindow (*this);
    analyzers.getInputAnalyzer().setProcessActive (this, getLocalBounds(), showing);
    analyzers.getOutputAnalyzer().setProcessActive (this, getLocalBounds(), showing);
}

void ZELOrvelFilterResponse::parentHierarchyChanged()
{
    ZELComponent::parentHierarchyChanged();
    reportShowingToAnalysers();
}

void ZELOrvelFilterResponse::visibilityChanged()
{
    ZELComponent::visibilityChanged();
    reportShowingToAnalysers();
}

bool ZELOrvelFilterResponse::updateCrossover()
{
    const auto lastLine = mCrossoverLinePath.getBounds();
    const bool wasShown = mShowCrossover;
    mShowCrossover = mSnapshot.valid && mSnapshot.lowBandActive && mCrossoverParameter != nullptr;

    if (mShowCrossover)
    {
        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        const auto frequency = ZELControlValues::getMappedValue (mCrossoverParameter);
        const auto x = (float) ZELOrvelFilterResponseAxes::xForFrequency ((double) frequency, (double) w);
        const auto lineX = crossoverLineX (frequency, w);

        mCrossoverLinePath.clear();
        mCrossoverLinePath.startNewSubPath (lineX, 0.0f);
        mCrossoverLinePath.lineTo (lineX, h);

        // The handle's centre takes the unclamped x: at 6 Hz it sits half outside, on x = 0.
        mCrossoverHandle->setCentrePosition (juce::roundToInt (x), getHeight() / 2);
    }

    mCrossoverHandle->setVisible (mShowCrossover);
    return mShowCrossover != wasShown || (mShowCrossover && mCrossoverLinePath.getBounds() != lastLine);
}

//==============================================================================
void ZELOrvelFilterResponse::paint (juce::Graphics& g)
{
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const bool wholePixels = pixelScale >= 1.0f && pixelScale == std::round (pixelScale);

    juce::Graphics::ScopedSaveState state (g);

    // On whole device pixels one opaque picture holds the well's colour (also outside the
    // rounded outline), the spectra and the curves: what is drawn over it clips to the
    // outline only where it reaches the corners.
    if (wholePixels)
    {
        paintPicture (g, pixelScale);

        if (! (mShowCrossover && mCrossoverParameter != nullptr) && ! mShowsNoDeviceNotice)
            return;

        if (touchesRoundedCorners (g))
            g.reduceClipRegion (mOutlinePath);
    }
    else
    {
        mPicturePixelScale = 0.0f;
        g.fillAll (mLook.wellBackground);
        g.reduceClipRegion (mOutlinePath);

        if (mNode != nullptr && mNode->isPrepared())
            paintSpectraAsPaths (g, pixelScale);

        if (isEnabled() && ! mCurves.getLeftPath().isEmpty())
            drawCurves (g, getCurveShapes (pixelScale));
    }

    if (mCrossoverParameter != nullptr && mShowCrossover)
        paintLowBandShade (g);

    if (mShowsNoDeviceNotice)
    {
        g.setColour (mLook.noticeText);
        g.setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
        g.drawFittedText (getNoDeviceNotice(), getLocalBounds().reduced (mLook.noticeInsetX, mLook.noticeInsetY),
                          juce::Justification::topLeft, mLook.noticeMaxLines);
    }
}

bool ZELOrvelFilterResponse::touchesRoundedCorners (juce::Graphics& g) const
{
    // A clip to a path makes every fill after it intersect with the path's edge table. Where
    // the component lies on whole device pixels, its own clip already is the outline but for
    // the two rounded corners: a repaint clear of them (a new spectrum's band) needs no more.
    const auto size = juce::roundToInt (mLook.cornerRadius);
    return g.clipRegionIntersects ({ 0, getHeight() - size, size, size })
           || g.clipRegionIntersects ({ getWidth() - size, getHeight() - size, size, size });
}

juce::ColourGradient ZELOrvelFilterResponse::spectrumGradient() const
{
    return { mLook.spectrumFillTop, 0.0f, 0.0f, mLook.spectrumFillBottom, 0.0f, (float) getHeight(), false };
}

void ZELOrvelFilterResponse::paintPicture (juce::Graphics& g, float pixelScale)
{
    // On whole device pixels the well, the spectra (column by column) and the curves (an image
    // made when they change) are one opaque image, ZELOrvelFilterResponseSpectra: a new
    // spectrum rewrites the rows its edges moved through, and a repaint copies the image.
    auto& picture = mSpectra;
    ZELOrvelFilterResponseSpectra::Look look;
    look.width = juce::roundToInt ((float) getWidth() * pixelScale);
    look.height = juce::roundToInt ((float) getHeight() * pixelScale);
    look.pixelScale = pixelScale;
    look.gradient = spectrumGradient();
    look.edgeColour = mLook.spectrumEdge;
    look.edgeWidth = mLook.spectrumEdgeWidth;
    look.background = mLook.wellBackground;
    look.outline = mOutlinePath;

    if (picture.setLook (look))
    {
        mSpectraVersions = { -1, -1 };
        mPictureOverlay = -1;
    }

    mPicturePixelScale = pixelScale;
    updatePictureOutlines();

    // The curves, drawn over the spectra while the display is enabled.
    const bool withCurves = isEnabled() && ! mCurves.getLeftPath().isEmpty();
    const auto& curves = withCurves ? getCurveLayer (pixelScale) : juce::Image();
    const auto overlay = withCurves ? mCurveLayer.builds : 0;

    if (overlay != mPictureOverlay)
    {
        picture.setOverlay (curves);
        mPictureOverlay = overlay;
    }

    g.setOpacity (1.0f);
    g.drawImageTransformed (picture.render(), juce::AffineTransform::scale (1.0f / pixelScale));
}

void ZELOrvelFilterResponse::updatePictureOutlines()
{
    auto& picture = mSpectra;
    const bool prepared = mNode != nullptr && mNode->isPrepared();

    for (auto which : { ZELOrvelFilterResponseSpectra::input, ZELOrvelFilterResponseSpectra::output })
    {
        auto& version = mSpectraVersions[(size_t) which];

        // Without audio the node shows no spectra.
        if (! prepared)
        {
            if (version != hiddenOutline)
                picture.setOutline (which, {}, 0.0f);

            version = hiddenOutline;
            continue;
        }

        auto& analyzers = mNode->getAnalyzers();
        auto& analyzer = which == ZELOrvelFilterResponseSpectra::input ? analyzers.getInputAnalyzer() : analyzers.getOutputAnalyzer();
        const std::lock_guard<std::recursive_mutex> lock (analyzer.getOutlineLock());

        if (version != analyzer.getOutlineVersion())
        {
            picture.setOutline (which, analyzer.getOutlineLine(), analyzer.getOutlineCornerRadius());
            version = analyzer.getOutlineVersion();
        }

        analyzer.clearNewOutline();
    }
}

void ZELOrvelFilterResponse::paintSpectraAsPaths (juce::Graphics& g, float pixelScale)
{
    const auto gradient = spectrumGradient();
    auto& analyzers = mNode->getAnalyzers();

    {
        auto& input = analyzers.getInputAnalyzer();
        const std::lock_guard<std::recursive_mutex> lock (input.getOutlineLock());

        if (! input.getOutline().isEmpty())
        {
            g.setGradientFill (gradient);
            g.fillPath (input.getOutline());
        }

        input.clearNewOutline();
    }

    {
        auto& output = analyzers.getOutputAnalyzer();
        const std::lock_guard<std::recursive_mutex> lock (output.getOutlineLock());

        if (! output.getOutline().isEmpty())
        {
            if (mOutputStroke.outlineVersion != output.getOutlineVersion() || mOutputStroke.pixelScale != pixelScale)
            {
                juce::PathStrokeType (mLook.spectrumEdgeWidth).createStrokedPath (mOutputStroke.path, output.getOutline(), {}, pixelScale);
                mOutputStroke.outlineVersion = output.getOutlineVersion();
                mOutputStroke.pixelScale = pixelScale;
            }

            g.setColour (mLook.spectrumEdge);
            g.fillPath (mOutputStroke.path);
            g.setGradientFill (gradient);
            g.fillPath (output.getOutline());
        }

        output.clearNewOutline();
    }
}

void ZELOrvelFilterResponse::drawCurves (juce::Graphics& g, const CurveShapes& shapes) const
{
    // The strokes filled are what Graphics::strokePath would make of the curves at this scale.
    g.setColour (mLook.curveStroke);
    g.fillPath (shapes.leftStroke);

    if (! mCurves.channelsEqual())
        g.fillPath (shapes.rightStroke);

    // Both are filled, also when equal: a mono response shows the fill at twice the opacity.
    for (auto* path : { &shapes.leftFill, &shapes.rightFill })
    {
        g.setGradientFill (mCurveFillGradient);
        g.fillPath (*path);
    }
}

const juce::Image& ZELOrvelFilterResponse::getCurveLayer (float pixelScale)
{
    auto& layer = mCurveLayer;
    const auto& shapes = getCurveShapes (pixelScale);
    const auto width = juce::roundToInt ((float) getWidth() * pixelScale);
    const auto height = juce::roundToInt ((float) getHeight() * pixelScale);

    if (layer.pathsVersion == shapes.pathsVersion && layer.image.getWidth() == width && layer.image.getHeight() == height
        && layer.pixelScale == pixelScale && layer.channelsEqual == mCurves.channelsEqual())
        return layer.image;

    layer.pathsVersion = shapes.pathsVersion;
    ++layer.builds;
    layer.pixelScale = pixelScale;
    layer.channelsEqual = mCurves.channelsEqual();
    layer.image = juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);

    juce::Graphics layerGraphics (layer.image);
    layerGraphics.addTransform (juce::AffineTransform::scale (pixelScale));
    drawCurves (layerGraphics, shapes);
    return layer.image;
}

const ZELOrvelFilterResponse::CurveShapes& ZELOrvelFilterResponse::getCurveShapes (float pixelScale)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    auto& shapes = mCurveShapes;

    if (shapes.pathsVersion == mCurves.getPathsVersion() && shapes.width == w && shapes.height == h && shapes.pixelScale == pixelScale)
        return shapes;

    shapes.pathsVersion = mCurves.getPathsVersion();
    shapes.width = w;
    shapes.height = h;
    shapes.pixelScale = pixelScale;

    const juce::PathStrokeType stroke (mLook.curveStrokeWidth);
    stroke.createStrokedPath (shapes.leftStroke, mCurves.getLeftPath(), {}, pixelScale);
    stroke.createStrokedPath (shapes.rightStroke, mCurves.getRightPath(), {}, pixelScale);

    for (auto [fill, curve] : { std::pair { &shapes.leftFill, &mCurves.getLeftPath() }, std::pair { &shapes.rightFill, &mCurves.getRightPath() } })
    {
        *fill = *curve;
        fill->lineTo (w + 1.0f, h);
        fill->lineTo (-5.0f, h + 5.0f);
        fill->closeSubPath();
    }

    return shapes;
}

void ZELOrvelFilterResponse::paintLowBandShade (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    const auto lineX = mCrossoverLinePath.getBounds().getCentreX();
    g.setGradientFill (juce::ColourGradient (mLook.lowBandShadeTop, 0.0f, 0.0f, mLook.lowBandShadeBottom, 0.0f, h, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, lineX, h));
}

void ZELOrvelFilterResponse::paintOverChildren (juce::Graphics& g)
{
    const bool valueTab = mCrossoverHandle->isMouseOverOrDragging();

    if (mCrossoverParameter == nullptr || ! (mShowCrossover || valueTab))
        return;

    juce::Graphics::ScopedSaveState state (g);
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (pixelScale != std::round (pixelScale) || touchesRoundedCorners (g))
        g.reduceClipRegion (mOutlinePath);

    if (mShowCrossover)
    {
        g.setColour (mLook.crossoverLine);
        g.strokePath (mCrossoverLinePath, juce::PathStrokeType (mLook.crossoverLineWidth));

        const auto centre = mCrossoverLinePath.getBounds().getCentre();
        const auto grip = juce::Rectangle<float> (mLook.crossoverGripWidth, mLook.crossoverGripHeight).withCentre (centre);
        g.fillRoundedRectangle (grip, mLook.crossoverGripCornerRadius);
    }

    if (valueTab)
        ZELXYPadHelpers::paintValueTab (g, (float) getWidth(), mLook.crossoverValueTabWidth, *mCrossoverParameter);
}

void ZELOrvelFilterResponse::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    mOutlinePath.clear();
    mOutlinePath.addRoundedRectangle (0.0f, 0.0f, w, h, mLook.cornerRadius, mLook.cornerRadius, false, false, true, true);
    mShadow->setCustomPath (mOutlinePath);

    mCurveFillGradient = juce::ColourGradient (mLook.curveFillTop, 0.0f, 0.0f, mLook.curveFillBottom, 0.0f, h, false);

    mCrossoverHandle->setBounds (mCrossoverHandle->getX(), 0, ZELCrossoverHandle::stripWidth, getHeight());

    mXYPad->setBounds (getLocalBounds());
    mXYPad->mClipPath = mOutlinePath;
}
