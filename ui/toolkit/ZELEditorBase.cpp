#include "ui/toolkit/ZELEditorBase.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELProductConstants.h"
#include "windowing/ZELDisplayConnection.h"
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

    const auto size = openingSize (getScaleFactor());
    setSize (size.x, size.y);

    ensureAcceptableDimensionsForScreen();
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

    const auto size = ZELEditorSizes::roundedSize (ZELEditorSizes::snapToPreferredFactor (getScaleFactor(), display));
    setSize (size.x, size.y);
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
        if (id == EDITOR_SCALE_FACTOR_CHANGED)
            mChosenFactor = getScaleFactor();

        const auto size = ZELEditorSizes::roundedSize (getScaleFactor());
        setSize (size.x, size.y);

        // The size may stay as it was (a host that kept a larger window): the content takes the
        // chosen factor all the same.
        resized();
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
    // A host that embeds the window reads the smallest size it may give it from there.
    mWindowMinimum.windowChanged();
    checkRenderEngine();
    mVisibilityWatch.windowChanged();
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
    if (! mStoresScaleFactor)
        return;

    // The host's answer to a size chosen in the menu: the choice stays stored and shown.
    if (mChosenFactor.has_value() && ! isUserResizing())
        return;

    mChosenFactor.reset();
    auto* global = mProcessorInterface->getGlobalInfo();
    // The factor shown, kept within the range a stored factor may have: a host's window below
    // the smallest size still opens the next editor at the smallest factor.
    const auto factor = juce::jlimit (ZELEditorSizes::minimumFactor, ZELEditorSizes::maximumFactor,
                                      ZELEditorSizes::factorForSize ({ getWidth(), getHeight() }));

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

bool ZELEditorBase::isUserResizing() const
{
    if (mCornerDragActive)
        return true;

    // A window manager's drag holds a button while it resizes; a host answering a request does
    // not. Asking the server needs a window on it (and never opens a display).
    return getPeer() != nullptr && ZELDisplayConnection::isOpen()
           && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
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
