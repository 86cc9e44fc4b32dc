#include "ui/toolkit/ZELEditorVisibilityWatch.h"

#include "windowing/ZELWindowVisibility.h"

ZELEditorVisibilityWatch::ZELEditorVisibilityWatch (juce::Component& editor, std::function<void (bool)> onShownChanged)
    : mEditor (editor),
      mOnShownChanged (std::move (onShownChanged))
{
}

ZELEditorVisibilityWatch::~ZELEditorVisibilityWatch()
{
    mLooks.stop();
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
        watchFrames();
        return;
    }

    mLooks.stop();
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
        mLooks.stop();
        return;
    }

    const bool viewable = ZELWindowVisibility::isViewable (*peer);
    showContent (viewable);

    // Hidden, nothing runs: the next exposure of the window wakes this through editorPainted().
    if (viewable)
        watchFrames();
    else
        mLooks.stop();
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
