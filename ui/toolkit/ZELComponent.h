#pragma once

#include "core/ZELMessageManager.h"
#include "core/ZELProcessorInterface.h"
#include "ui/toolkit/ZELComponentShadow.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of the system's own widgets that need the processor's services, bus messages, a
    frame-paced animation hook or a shadow. It dims itself to alpha 0.75 while it or an ancestor
    is disabled, and owns a shadow (off until a subclass switches it on).

    The frame hook: while on, every vertical blank of the display that shows the widget calls
    handleVBlank(), which calls onVBlankCallback() when more than the global frame interval minus
    2 ms has passed since its last call, so every animated widget redraws at the global frame
    rate (15, 30 or 60 per second). Everything runs on the message thread. */
class ZELComponent : public juce::Component,
                     public ZELProcessorAccess,
                     public ZELMessageListener
{
public:
    explicit ZELComponent (ZELProcessorInterface* processorInterface);
    ~ZELComponent() override;

    /** The frame hook; empty here. */
    virtual void onVBlankCallback() {}

    /** Switches the frame hook on or off; the state already set does nothing. */
    void setCallVBlankCallback (bool shouldCall);

    void enablementChanged() override;

    /** Keeps the frame hook on the window the widget is in: out of every window (its content
        taken out of a hidden editor), the hook is called no more until it is in one again. */
    void parentHierarchyChanged() override;

    /** This widget's rectangle in the unscaled coordinates of the editor that holds it (in the
        editor's content, whatever its scale and its place in the window), for popups and
        highlights placed by the editor. The empty rectangle outside an editor. */
    juce::Rectangle<float> getBoundsRelativeToEditor() const;

    /** Component::isShowing() without asking the window system whether the window is
        minimised: JUCE 7.0.5's X11 peer reads a window property from the X server for that, a
        round trip on every call, hundreds a second when each frame hook asked. For checks made
        every frame: a window that is minimised or hidden loses the editor's content
        (ZELEditorVisibilityWatch), which stops the frame hooks, so they need not ask. */
    static bool isShowingInWindow (const juce::Component& component);

    std::unique_ptr<ZELComponentShadow> mShadow;
    std::unique_ptr<juce::VBlankAttachment> mVBlankAttachment;
    bool mCallVBlankCallback = false;
    double mLastVBlankCallbackTime = 0.0;   // ms, the clock's reading at the last hook call

    /** The alpha of a widget that is (or sits below) a disabled component. */
    static constexpr float disabledAlpha = 0.75f;

protected:
    using ZELProcessorAccess::mProcessorInterface;

    /** The pacing, called by the vertical-blank attachment: calls the hook when more than the
        frame interval minus 2 ms has passed since the last call. Allocates nothing. */
    void handleVBlank();

    /** The clock the pacing reads, in milliseconds; tests replace it. */
    virtual double getCurrentTimeMs() const { return juce::Time::getMillisecondCounterHiRes(); }

private:
    JUCE_DECLARE_NON_COPYABLE (ZELComponent)
};
