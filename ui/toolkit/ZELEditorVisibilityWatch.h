#pragma once

#include "windowing/ZELFramePoll.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Takes the editor's content out of the editor while its window cannot be seen, and puts it back
    when the window shows again.

    A host that hides its plug-in window instead of closing it (Ardour) leaves the editor and its
    own window as they were: JUCE still counts everything as showing, so frame hooks, meters and
    the analyser threads would run on for nobody. While the window is on screen this looks a few
    times a second, at the window's frames (a vertical-blank listener, so no wake-up of its own),
    whether the X server still shows it (ZELWindowVisibility). Once it does not,
    the content leaves the editor (every widget in it hears of the change of hierarchy, stops
    showing and stops its work) and nothing here runs until the window is drawn again: the
    server's exposure of a shown window makes JUCE paint the editor, whose paint calls
    editorPainted(), which puts the content back at its place among the editor's children.

    Message thread only: made, run and destroyed there. */
class ZELEditorVisibilityWatch : private juce::AsyncUpdater
{
public:
    /** onShownChanged hears true when the content comes back, false when it leaves. */
    ZELEditorVisibilityWatch (juce::Component& editor, std::function<void (bool shown)> onShownChanged);
    ~ZELEditorVisibilityWatch() override;

    /** The component to take out while hidden: a child of the editor; null forgets it (before it
        goes) without putting it back. */
    void setContent (juce::Component* content);

    /** The editor's window came or went (parentHierarchyChanged): watches while there is one. */
    void windowChanged();

    /** The editor was painted: a hidden window may be shown again. */
    void editorPainted();

    /** Looks once: takes the content out when the window is not viewable, puts it back when it
        is. */
    void check();

    bool isContentShown() const noexcept { return mContentShown; }

    static constexpr int checkIntervalMs = 250;

private:
    void handleAsyncUpdate() override { check(); }
    void showContent (bool shouldShow);

    /** Looks at the window's frames from now on, the first time an interval from now. */
    void watchFrames() { mLooks.start (mEditor, ZELFramePoll::First::afterAnInterval); }

    juce::Component& mEditor;
    ZELFramePoll mLooks { checkIntervalMs, [this] { check(); } };
    juce::Component* mContent = nullptr;
    int mContentIndex = -1;
    bool mContentShown = true;
    std::function<void (bool)> mOnShownChanged;

    JUCE_DECLARE_NON_COPYABLE (ZELEditorVisibilityWatch)
};
