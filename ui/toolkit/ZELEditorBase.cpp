#include "ui/toolkit/ZELEditorBase.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELProductConstants.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELGlobalInfo.h"
#include "parameters/ZELParameter.h"
#include "services/ZELActionableIssueManager.h"

#include <cmath>
#include <utility>

ZELEditorBase::ZELEditorBase (juce::AudioProcessor& processor, ZELProcessorInterface* processorInterface)
    : juce::AudioProcessorEditor (processor),
      ZELMessageListener (processorInterface),
      mProcessorInterface (processorInterface)
{
    mTooltipWindow.mTooltipsEnabled = false;
    mTooltipWindow.setOpaque (false);

    // Another instance or process may have changed the settings since this one read them.
    mProcessorInterface->getGlobalInfo()->loadFromDisk();

    // An editor means the instance is in use: its background services start now if no
    // preparation started them yet (they run once per instance).
    mProcessorInterface->performGlobalSessionStartActions();

    setOpaque (true);
    setResizable (true, true);

    mLookAndFeel->mProcessorInterface = mProcessorInterface;
    juce::LookAndFeel::setDefaultLookAndFeel (&mLookAndFeel.get());

    for (const auto& id : { TOOLTIP_STATE_CHANGED, PRESET_LOAD_FINISHED, EDITOR_SCALE_FACTOR_CHANGED,
                            ENABLE_OPEN_GL_CHANGED, TAKE_UI_SCREENSHOT })
        listenToMessage (id);

    mTooltipShadow.setOwner (&mTooltipWindow);
    _verifyTooltipState();
}

ZELEditorBase::~ZELEditorBase()
{
    if (auto* issues = mProcessorInterface->getActionableIssueManager())
        issues->editorDestroyed();

    // A drag the editor did not see end (closed by the host meanwhile).
    if (mFactorUnsaved)
        mProcessorInterface->getGlobalInfo()->saveToDisk();

    mOpenGLContext.detach();
    holdParameterCalls (false);

    // The look-and-feel outlives this editor when another one is open; it must not keep an
    // instance that may go before that editor does.
    if (mLookAndFeel->mProcessorInterface == mProcessorInterface)
        mLookAndFeel->mProcessorInterface = nullptr;
}

void ZELEditorBase::applySizeRules()
{
    using namespace ZELEditorSizes;

    // The host's resizes and the corner's go through this constrainer. Like setResizeLimits,
    // which only serves JUCE's own constrainer, the limits apply to the editor at once.
    mConstrainer.setFixedAspectRatio (baseWidth / (double) baseHeight);

    const auto smallest = roundedSize (minimumFactor);
    const auto largest = roundedSize (maximumFactor);
    mConstrainer.setSizeLimits (smallest.x, smallest.y, largest.x, largest.y);
    setConstrainer (&mConstrainer);
    setBoundsConstrained (getBounds());

    mStoresScaleFactor = true;

    const auto factor = getScaleFactor();
    resizeForFactor (factor, openingSize (factor));

    ensureAcceptableDimensionsForScreen();
}

void ZELEditorBase::resizeForFactor (double factor, juce::Point<int> size)
{
    mHeldFactor = factor;
    const juce::ScopedValueSetter<bool> itself (mResizingItself, true);
    setSize (size.x, size.y);

    // The size may stay as it was (a host that keeps its window): the content takes the factor
    // all the same.
    resized();
}

const ZELEditorSizes::Display* ZELEditorBase::findDisplayUnderEditor (const ZELEditorSizes::DisplayList& displays) const
{
    return ZELEditorSizes::findDisplay (displays, getScreenBounds());
}

double ZELEditorBase::getScaleFactor() const
{
    auto* global = mProcessorInterface->getGlobalInfo();

    if (const auto stored = ZELEditorSizes::readStoredFactor (global->getSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, {})))
        return *stored;

    const auto factor = _snapToDefinedScaleFactorForDisplay (1.0);
    global->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, factor);
    return factor;
}

double ZELEditorBase::_snapToDefinedScaleFactorForDisplay (double target) const
{
    const auto displays = ZELEditorSizes::getDesktopDisplays();
    return ZELEditorSizes::snapToPreferredFactor (target, findDisplayUnderEditor (displays));
}

void ZELEditorBase::ensureAcceptableDimensionsForScreen()
{
    const auto displays = ZELEditorSizes::getDesktopDisplays();
    const auto* display = findDisplayUnderEditor (displays);

    if (display == nullptr || ZELEditorSizes::sizeFits ({ getWidth(), getHeight() }, display))
        return;

    // Shown, not stored: on a larger display the editor opens at the stored factor again.
    const auto fitting = ZELEditorSizes::snapToPreferredFactor (getScaleFactor(), display);
    resizeForFactor (fitting, ZELEditorSizes::roundedSize (fitting));
}

void ZELEditorBase::checkRenderEngine()
{
    // JUCE 7's X11 peer knows one renderer only (selecting another asserts), so the choice is
    // the OpenGL context alone.
    const bool wantsOpenGL = (bool) mProcessorInterface->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false);

    if (wantsOpenGL && getPeer() != nullptr)
    {
        mOpenGLContext.setImageCacheSize (openGLImageCacheBytes);
        mOpenGLContext.attachTo (*this);
    }
    else
    {
        mOpenGLContext.detach();
    }
}

void ZELEditorBase::_verifyTooltipState()
{
    mTooltipWindow.mTooltipsEnabled = (bool) mProcessorInterface->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, {});
}

juce::File ZELEditorBase::takeScreenshot()
{
    const auto image = createComponentSnapshot (getLocalBounds(), true, 2.0f);

    // JUCE names ~/Desktop even when there is no such folder.
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    desktop.createDirectory();

    const auto file = desktop.getChildFile (juce::String (ZELProduct::PRODUCT_NAME) + " "
                                            + juce::Time::getCurrentTime().toString (true, true, true, false) + ".png");
    file.deleteFile();

    if (auto* format = juce::ImageFileFormat::findImageFormatForFileExtension (file))
    {
        juce::FileOutputStream stream (file, 16384);

        if (! stream.openedOk() || ! format->writeImageToStream (image, stream))
            return {};
    }

    if (! file.existsAsFile())
        return {};

    ZELExternalOpener::revealInFileManager (file);
    return file;
}

void ZELEditorBase::messageReceived (const ZELMessage* message)
{
    const auto& id = message->id;

    if (id == TOOLTIP_STATE_CHANGED)
    {
        _verifyTooltipState();
    }
    else if (id == PRESET_LOAD_FINISHED || id == EDITOR_SCALE_FACTOR_CHANGED)
    {
        // The settings menu stored the factor chosen before it sent this.
        const auto factor = getScaleFactor();
        resizeForFactor (factor, ZELEditorSizes::roundedSize (factor));
    }
    else if (id == ENABLE_OPEN_GL_CHANGED)
    {
        checkRenderEngine();
    }
    else if (id == TAKE_UI_SCREENSHOT)
    {
        takeScreenshot();
    }
}

void ZELEditorBase::parentHierarchyChanged()
{
    // A button held as the editor comes into a window opened it: no resize of the user's.
    const auto inWindow = getPeer() != nullptr;

    if (inWindow && ! mInWindow)
        mHeldButtons.windowShown();

    mInWindow = inWindow;

    // A host that embeds the window reads the smallest size it may give it from there.
    mWindowMinimum.windowChanged();
    checkRenderEngine();
    mVisibilityWatch.windowChanged();
    updateWindowWatches();
}

void ZELEditorBase::contentShownChanged (bool shown)
{
    // A button held as the window shows again (Ardour shows the window it hid) showed it.
    if (shown)
        mHeldButtons.windowShown();

    updateWindowWatches();
}

void ZELEditorBase::updateWindowWatches()
{
    const auto inWindow = getPeer() != nullptr;
    const auto shown = inWindow && mVisibilityWatch.isContentShown();
    mXEventQueueWatch.setActive (shown);

    // The parameters' listener calls come at this window's frames only while it shows them: a
    // window the host hides has no frames, and the process-wide clock must then run again, or
    // every other instance's calls would wait until the window showed. This processor's calls
    // only redraw what nobody can see: they wait, held, until the window shows again.
    holdParameterCalls (inWindow && ! shown);

    if (! shown)
    {
        mParameterCallFrames.stop();
        mParameterCallClock.reset();
        return;
    }

    if (! mParameterCallClock.has_value())
    {
        mParameterCallClock.emplace();
        mParameterCallClock->deliverPending();   // what waited, before the first frame paints
    }

    mParameterCallFrames.start (*this, ZELFramePoll::First::atNextFrame);
}

void ZELEditorBase::holdParameterCalls (bool shouldHold)
{
    if (shouldHold == mParameterCallsHeld)
        return;

    mParameterCallsHeld = shouldHold;

    for (auto* parameter : getAudioProcessor()->getParameters())
    {
        if (auto* ours = dynamic_cast<ZELParameter*> (parameter))
        {
            auto& calls = ours->getPendingListenerCalls();

            if (shouldHold)
                calls.hold();
            else
                calls.release();
        }
    }
}

namespace
{
/** The whole pixels inside an area. */
juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<float> area) noexcept
{
    const auto left = (int) std::ceil (area.getX()), top = (int) std::ceil (area.getY());
    const auto right = (int) std::floor (area.getRight()), bottom = (int) std::floor (area.getBottom());
    return { left, top, juce::jmax (0, right - left), juce::jmax (0, bottom - top) };
}
} // namespace

void ZELEditorBase::excludeOpaqueAreas (juce::Graphics& g, const juce::Component& component, const juce::AffineTransform& toEditor)
{
    // As JUCE's own walk: a visible opaque component covers its bounds; a transparent one may
    // hold opaque children (a child with a transform of its own is left out).
    const auto area = component.getLocalBounds().toFloat().transformedBy (toEditor);

    if (! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    if (component.isOpaque())
    {
        g.excludeClipRegion (wholePixelsWithin (area));
        return;
    }

    for (auto* child : component.getChildren())
        if (child->isVisible() && ! child->isTransformed())
            excludeOpaqueAreas (g, *child, juce::AffineTransform::translation ((float) child->getX(), (float) child->getY()).followedBy (toEditor));
}

void ZELEditorBase::paint (juce::Graphics& g)
{
    // JUCE leaves out of a parent's paint only the opaque descendants reached without a
    // transform: content scaled by another factor than 1 would have the fill under every
    // repaint of its opaque parts (with audio, each new spectrum's band).
    for (auto* child : getChildren())
        if (child->isVisible() && child->isTransformed())
            excludeOpaqueAreas (g, *child, child->getTransform());

    g.fillAll (ZELInterfaceDefines::Colors::MONO_900);
    mVisibilityWatch.editorPainted();
}

void ZELEditorBase::paintOverChildren (juce::Graphics&) {}

void ZELEditorBase::resized()
{
    // Only the user's own resize makes a factor to store: every other size shows the held one.
    if (! mStoresScaleFactor || mResizingItself || ! isUserResizing())
        return;

    auto* global = mProcessorInterface->getGlobalInfo();
    // The factor shown, kept within the range a stored factor may have: a window dragged below
    // the smallest size still opens the next editor at the smallest factor.
    const auto factor = juce::jlimit (ZELEditorSizes::minimumFactor, ZELEditorSizes::maximumFactor,
                                      ZELEditorSizes::factorForSize ({ getWidth(), getHeight() }));
    mHeldFactor = factor;

    if (mCornerDragActive)
    {
        global->setSettingWithoutSaving (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, factor);
        mFactorUnsaved = true;
    }
    else
    {
        global->setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, factor);
    }
}

bool ZELEditorBase::isUserResizing()
{
    return mCornerDragActive || mHeldButtons.isUserPressing();
}

void ZELEditorBase::cornerDragEnded()
{
    mCornerDragActive = false;

    if (std::exchange (mFactorUnsaved, false))
        mProcessorInterface->getGlobalInfo()->saveToDisk();
}

void ZELEditorBase::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails&)
{
    mProcessorInterface->getMessageManagerInterface()->postMessage (GLOBAL_DRAG_STARTED);
}

void ZELEditorBase::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    mProcessorInterface->getMessageManagerInterface()->postMessage (GLOBAL_DRAG_FINISHED);
}
