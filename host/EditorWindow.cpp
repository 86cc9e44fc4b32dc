/*
 * Puts a plug-in editor in a bare desktop component at the screen's origin; the constructor
 * parents the editor and listens to it, so that each resize the editor makes resizes the window,
 * and the destructor removes the listener and the editor before taking the window off the desktop.
 */
#include "host/EditorWindow.h"

namespace orvelhost
{
EditorWindow::EditorWindow (std::unique_ptr<juce::AudioProcessorEditor> editor) : mEditor (std::move (editor))
{
    mWindow.setOpaque (true);
    mWindow.setBounds (mEditor->getLocalBounds());
    mWindow.addAndMakeVisible (*mEditor);
    mEditor->setTopLeftPosition (0, 0);
    mEditor->addComponentListener (this);

    // No title bar: with no window manager the window lies exactly where it is put.
    mWindow.addToDesktop (0);
    mWindow.setTopLeftPosition (0, 0);
    mWindow.setVisible (true);
    mWindow.toFront (true);
}

EditorWindow::~EditorWindow()
{
    mEditor->removeComponentListener (this);
    mWindow.removeChildComponent (mEditor.get());
    mEditor.reset();
    mWindow.removeFromDesktop();
}

juce::Rectangle<int> EditorWindow::getScreenBounds() const
{
    // Editor bounds are logical pixels, so they are scaled by the peer's platform factor (1.0 with
    // no peer) and rounded outward: a 746 x 431 editor at 1.5 gives 1119 x 647.
    const auto scale = mWindow.getPeer() != nullptr ? mWindow.getPeer()->getPlatformScaleFactor() : 1.0;
    return (mEditor->getScreenBounds().toDouble() * scale).getSmallestIntegerContainer();
}

void EditorWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        mWindow.setSize (mEditor->getWidth(), mEditor->getHeight());
}
} // namespace orvelhost
