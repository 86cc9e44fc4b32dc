#include "ui/toolkit/ZELEditorVisibilityWatch.h"

#include "platform/ZELWindowVisibility.h"

ZELEditorVisibilityWatch::ZELEditorVisibilityWatch (juce::Component& editor, std::function<void (bool)> onShownChanged)
    : mEditor (editor),
      mOnShownChanged (std::move (onShownChanged))
{
}

ZELEditorVisibilityWatch::~ZELEditorVisibilityWatch()
{
    mFrames.reset();
    cancelPendingUpdate();
}

void ZELEditorVisibilityWatch::setContent (juce::Component* content)
{
    mContent = content;
    mContentShown = content == nullptr || content->getParentComponent() == &mEditor;
}

void ZELEditorVisibilityWatch::windowChanged()
{
    // A window that has just been made may not be mapped yet: the first look comes a little later.
    if (mEditor.getPeer() != nullptr)
    {
        if (mFrames == nullptr)
            watchFrames();

        return;
    }

    mFrames.reset();
    showContent (true);
}

void ZELEditorVisibilityWatch::editorPainted()
{
    // Painting is no place to change children: the check follows at once, after the paint.
    if (! mContentShown)
        triggerAsyncUpdate();
}

void ZELEditorVisibilityWatch::check()
{
    auto* peer = mEditor.getPeer();

    if (peer == nullptr)
    {
        mFrames.reset();
        return;
    }

    const bool viewable = ZELWindowVisibility::isViewable (*peer);
    showContent (viewable);

    // Hidden, nothing runs: the next exposure of the window wakes this through editorPainted().
    if (viewable && mFrames == nullptr)
        watchFrames();
    else if (! viewable)
        mFrames.reset();
}

void ZELEditorVisibilityWatch::watchFrames()
{
    mLastLookMs = juce::Time::getMillisecondCounter();
    mFrames = std::make_unique<juce::VBlankAttachment> (&mEditor, [this] { onFrame(); });
}

void ZELEditorVisibilityWatch::onFrame()
{
    const auto now = juce::Time::getMillisecondCounter();

    if (now - mLastLookMs < (juce::uint32) checkIntervalMs)
        return;

    mLastLookMs = now;
    check();
}

void ZELEditorVisibilityWatch::showContent (bool shouldShow)
{
    if (mContent == nullptr || shouldShow == mContentShown)
        return;

    mContentShown = shouldShow;

    if (shouldShow)
    {
        mEditor.addChildComponent (*mContent, mContentIndex);
    }
    else
    {
        mContentIndex = mEditor.getIndexOfChildComponent (mContent);
        mEditor.removeChildComponent (mContent);
    }

    if (mOnShownChanged)
        mOnShownChanged (shouldShow);
}
