#include "ui/toolkit/ZELTooltipWindow.h"

#include "ui/toolkit/ZELComponent.h"

namespace
{
/** A plug-in's host window belongs to another toolkit, so JUCE may not count the process as the
    active application while the editor is on screen; a showing component counts as foreground. */
bool isInForeground (juce::Component& component)
{
    return juce::Process::isForegroundProcess() || ZELComponent::isShowingInWindow (component);
}

bool isAnyMouseButtonDown()
{
    const auto& modifiers = juce::ModifierKeys::currentModifiers;
    return modifiers.isLeftButtonDown() || modifiers.isRightButtonDown() || modifiers.isMiddleButtonDown();
}
} // namespace

juce::String ZELTooltipWindow::getTipFor (juce::Component& component)
{
    if (! mTooltipsEnabled || ! isInForeground (component) || isAnyMouseButtonDown())
        return {};

    auto* client = dynamic_cast<juce::TooltipClient*> (&component);

    if (client == nullptr || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}

ZELTooltipWindow::ZELTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (parent, millisecondsBeforeTipAppears)
{
    if (parent == nullptr)
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    parent->addMouseListener (this, true);
    mListenedParent = parent;

    // Until the pointer enters the parent.
    setPolling (false);
}

ZELTooltipWindow::~ZELTooltipWindow()
{
    if (auto* parent = mListenedParent.getComponent())
        parent->removeMouseListener (this);
}

juce::Timer& ZELTooltipWindow::getPoll()
{
    // JUCE's window polls with a timer that is a private base of it. A C-style cast is the one
    // conversion the language allows to an inaccessible base; nothing else of JUCE's is touched.
    return (juce::Timer&) *this;
}

bool ZELTooltipWindow::isPolling() const
{
    return ((const juce::Timer&) *this).isTimerRunning();
}

void ZELTooltipWindow::setPolling (bool shouldPoll)
{
    auto& poll = getPoll();

    if (shouldPoll == poll.isTimerRunning())
        return;

    if (shouldPoll)
        poll.startTimer (pollIntervalMs);
    else
        poll.stopTimer();
}

bool ZELTooltipWindow::isOverParent (const juce::Component* component) const
{
    const auto* parent = getParentComponent();
    return component != nullptr && parent != nullptr && (component == parent || parent->isParentOf (component));
}

void ZELTooltipWindow::mouseEnter (const juce::MouseEvent& event)
{
    // As JUCE's window does: the pointer on the tip itself hides it.
    if (event.eventComponent == this)
        hideTip();

    if (isOverParent (event.eventComponent))
        setPolling (true);
}

void ZELTooltipWindow::mouseExit (const juce::MouseEvent& event)
{
    // JUCE names the component that now has the pointer before it tells the one that lost it.
    if (! isPolling() || getParentComponent() == nullptr || isOverParent (event.source.getComponentUnderMouse()))
        return;

    setPolling (false);
    hideTip();
}
