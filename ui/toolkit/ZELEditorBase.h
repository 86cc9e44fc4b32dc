#pragma once

#include "core/ZELMessageManager.h"
#include "core/ZELProcessorInterface.h"
#include "parameters/ZELPendingListenerCalls.h"
#include "windowing/ZELFramePoll.h"
#include "windowing/ZELHeldButtonWatch.h"
#include "windowing/ZELWindowMinimumSize.h"
#include "windowing/ZELXEventQueueWatch.h"
#include "ui/toolkit/ZELEditorSizes.h"
#include "ui/toolkit/ZELEditorVisibilityWatch.h"
#include "ui/toolkit/ZELLookAndFeel.h"
#include "ui/toolkit/ZELTooltipWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <optional>

/** The plug-in window's shell: what belongs to the window rather than to one view. It holds the
    process's one look-and-feel (made JUCE's default by every editor that opens, deleted with
    the last editor), the tooltip window with its shadow, the OpenGL context (attached only while
    the setting ENABLE_OPEN_GL is on and the editor is in a window), and the size rules: a fixed
    aspect ratio, limits of 0.5 to 4 times the base size, and the scale factor kept in the global
    settings (ZELEditorSizes). It reacts to the bus messages that change the window as a whole.

    The subclass builds the content at the base size, then calls applySizeRules(), and scales its
    content in resized() (a transform on a child: the editor itself must keep JUCE's transform).

    Message thread only. */
class ZELEditorBase : public juce::AudioProcessorEditor
    , public juce::DragAndDropContainer
    , public ZELMessageListener
{
public:
    ZELEditorBase (juce::AudioProcessor& processor, ZELProcessorInterface* processorInterface);
    ~ZELEditorBase() override;

    /** The stored scale factor. A missing or unusable one (not a number from 0.5 to 4.0) is
        replaced first by the preferred factor nearest 1.0 that fits the display under the
        editor. */
    double getScaleFactor() const;

    /** The preferred factor nearest the target that fits the display under the editor. */
    double _snapToDefinedScaleFactorForDisplay (double target) const;

    /** Shrinks the editor to the nearest fitting preferred factor when it is wider than 99 % or
        taller than 95 % of the user area of the display under it. */
    void ensureAcceptableDimensionsForScreen();

    /** Attaches the OpenGL context while ENABLE_OPEN_GL is on and the editor has a window;
        detaches it otherwise. */
    void checkRenderEngine();

    /** Copies TOOLTIP_STATE into the tooltip window's switch. */
    void _verifyTooltipState();

    /** Writes the editor at twice its size as a PNG into the desktop folder (made when missing),
        named "Orvel Filter <local time>.png", replacing a file of that name, and shows it in the
        file manager. Returns the file, or none when it could not be written. */
    juce::File takeScreenshot();

    void messageReceived (const ZELMessage* message) override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details) override;

    ZELTooltipWindow& getTooltipWindow() noexcept { return mTooltipWindow; }
    juce::OpenGLContext& getOpenGLContext() noexcept { return mOpenGLContext; }
    ZELLookAndFeel& getSharedLookAndFeel() noexcept { return mLookAndFeel.get(); }

    static inline const juce::String TOOLTIP_STATE_CHANGED { "TOOLTIP_STATE_CHANGED" };
    static inline const juce::String PRESET_LOAD_FINISHED { "PRESET_LOAD_FINISHED" };
    static inline const juce::String EDITOR_SCALE_FACTOR_CHANGED { "EDITOR_SCALE_FACTOR_CHANGED" };
    static inline const juce::String ENABLE_OPEN_GL_CHANGED { "ENABLE_OPEN_GL_CHANGED" };
    static inline const juce::String TAKE_UI_SCREENSHOT { "TAKE_UI_SCREENSHOT" };
    static inline const juce::String GLOBAL_DRAG_STARTED { "GLOBAL_DRAG_STARTED" };
    static inline const juce::String GLOBAL_DRAG_FINISHED { "GLOBAL_DRAG_FINISHED" };

    /** The OpenGL context's image cache. */
    static constexpr size_t openGLImageCacheBytes = 64 * 1024 * 1024;

    /** Whether the content is in the editor: it leaves while the window cannot be seen. */
    bool isContentShown() const noexcept { return mVisibilityWatch.isContentShown(); }

protected:
    /** Called by the subclass with its content (a child of the editor): the content leaves the
        editor while the host hides the window, and comes back when it is shown again
        (ZELEditorVisibilityWatch). */
    void watchContentVisibility (juce::Component* content) { mVisibilityWatch.setContent (content); }

    /** Called by the subclass once its content exists: fixes the aspect ratio of the base size
        (ZELEditorSizes) and the size limits, then sizes the editor from the stored factor and
        fits it to its display. From here on the user's own resizes store their factor. */
    void applySizeRules();

    /** Where the content lies and at which factor: the largest rectangle of the base aspect
        ratio that fits the editor, centred (a host may give the window any shape), but no
        larger than the factor the editor holds (stored, chosen in the settings menu, or last
        made by the user's resize) while the host keeps a larger window. */
    juce::Rectangle<float> getContentArea() const noexcept { return ZELEditorSizes::contentArea ({ getWidth(), getHeight() }, mHeldFactor); }
    float getContentScale() const noexcept { return (float) ZELEditorSizes::shownFactor ({ getWidth(), getHeight() }, mHeldFactor); }

    ZELProcessorInterface* const mProcessorInterface;

private:
    /** Leaves the opaque parts of a component, mapped to the editor by the transform, out of
        the clip: the editor's fill never shows there. */
    static void excludeOpaqueAreas (juce::Graphics& g, const juce::Component& component, const juce::AffineTransform& toEditor);

    /** JUCE's constrainer, telling the editor when a drag of the corner starts and ends. */
    class CornerDragConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit CornerDragConstrainer (ZELEditorBase& editor) : mEditor (editor) {}
        void resizeStart() override { mEditor.mCornerDragActive = true; }
        void resizeEnd() override { mEditor.cornerDragEnded(); }

    private:
        ZELEditorBase& mEditor;
    };

    /** The X input watch and the delivery of parameter calls at the window's frames run only
        while the content shows in a window; in a window, parameter calls wait for those frames
        (while the window is hidden, until it shows again) instead of a timer of their own. */
    void updateWindowWatches();

    /** The content came back into the editor (its window shows again) or left it. */
    void contentShownChanged (bool shown);

    /** Holds or releases the listener calls of this editor's processor's parameters. */
    void holdParameterCalls (bool shouldHold);

    /** Writes the factor a corner drag kept in memory. */
    void cornerDragEnded();

    /** Whether a resize now comes from the user: the corner is being dragged, or a mouse button
        is held that went down after the window showed (a window manager resizing the host's
        window by its frame; ZELHeldButtonWatch). */
    bool isUserResizing();

    /** Sizes the editor for a factor of its own choosing (opening, a menu choice, the display's
        fit): the factor is held and shown, and the resize is nobody's to store. */
    void resizeForFactor (double factor, juce::Point<int> size);

    const ZELEditorSizes::Display* findDisplayUnderEditor (const ZELEditorSizes::DisplayList& displays) const;

    juce::SharedResourcePointer<ZELLookAndFeel> mLookAndFeel;
    ZELTooltipWindow mTooltipWindow { this, 750 };
    juce::DropShadower mTooltipShadow { juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 0x66), 10, { 0, 2 }) };
    juce::OpenGLContext mOpenGLContext;
    CornerDragConstrainer mConstrainer { *this };
    ZELXEventQueueWatch mXEventQueueWatch { *this };   // input left in Xlib's queue reaches the editor
    ZELWindowMinimumSize mWindowMinimum { *this, ZELEditorSizes::roundedSize (ZELEditorSizes::minimumFactor) };
    ZELHeldButtonWatch mHeldButtons { *this };
    bool mInWindow = false; // as parentHierarchyChanged last found
    ZELEditorVisibilityWatch mVisibilityWatch { *this, [this] (bool shown)
                                                { contentShownChanged (shown); } };
    std::optional<ZELPendingListenerCalls::ExternalClock> mParameterCallClock;   // while the content shows
    // Every frame while the content shows there.
    ZELFramePoll mParameterCallFrames { 0, [this] { mParameterCallClock->deliverPending(); } };
    bool mParameterCallsHeld = false;                                             // while the window is hidden

    // Off until the base size is applied: setting the size limits resizes the editor to the
    // smallest size at once, which is no factor to keep.
    bool mStoresScaleFactor = false;

    // On while the editor sizes itself for a factor it holds.
    bool mResizingItself = false;

    // The factor the content is shown at: the stored one the editor opened at, a factor chosen in
    // the settings menu, or the one the user's own resize made. A host gives the window sizes of
    // its own (its answer to the size asked for, a window size saved in a session, its smallest
    // window): those are never stored, and the content stays at this factor, centred in a larger
    // window, or all of it in a smaller one.
    std::optional<double> mHeldFactor;

    // Saving the settings file takes several milliseconds, longer than a drag step may: during
    // a corner drag each step keeps its factor in memory and the file is written once at the end.
    bool mCornerDragActive = false;
    bool mFactorUnsaved = false;

    JUCE_DECLARE_NON_COPYABLE (ZELEditorBase)
};
