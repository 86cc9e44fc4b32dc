#include "ui/toolkit/ZELComponent.h"

#include "core/ZELGlobalInfo.h"
#include "ui/toolkit/ZELEditorBase.h"

namespace
{
// A frame is due a little early, so that a vertical blank arriving a shade before the interval
// has passed still draws (a 60 Hz display at 60 frames per second then draws on every blank).
constexpr double frameEarlinessMs = 2.0;
} // namespace

ZELComponent::ZELComponent (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      ZELMessageListener (processorInterface),
      mShadow (std::make_unique<ZELComponentShadow> (processorInterface))
{
    mShadow->attachToComponent (this);
}

ZELComponent::~ZELComponent()
{
    mVBlankAttachment.reset();
    mShadow.reset();
}

void ZELComponent::setCallVBlankCallback (bool shouldCall)
{
    if (shouldCall == mCallVBlankCallback)
        return;

    if (shouldCall)
        mVBlankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { handleVBlank(); });
    else
        mVBlankAttachment.reset();

    mCallVBlankCallback = shouldCall;
}

void ZELComponent::parentHierarchyChanged()
{
    // JUCE 7.0.5's attachment stays with the window it last had when the widget leaves every
    // window, so the hook would go on being called. A new attachment joins no window until the
    // widget is in one again.
    if (mVBlankAttachment != nullptr && getPeer() == nullptr)
        mVBlankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this]
                                                                      { handleVBlank(); });
}

void ZELComponent::handleVBlank()
{
    const auto interval = mProcessorInterface->getGlobalInfo()->getFrameRateIntervalMilliseconds();
    const auto now = getCurrentTimeMs();

    if (now - mLastVBlankCallbackTime > interval - frameEarlinessMs)
    {
        onVBlankCallback();
        mLastVBlankCallbackTime = now;
    }
}

void ZELComponent::enablementChanged()
{
    // isEnabled() is false when this component or any ancestor is disabled.
    setAlpha (isEnabled() ? 1.0f : disabledAlpha);
}

bool ZELComponent::isShowingInWindow (const juce::Component& component)
{
    const auto* top = &component;

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (! c->isVisible())
            return false;

        top = c;
    }

    return top->isOnDesktop();
}

juce::Rectangle<float> ZELComponent::getBoundsRelativeToEditor() const
{
    auto* editor = findParentComponentOfClass<ZELEditorBase>();

    if (editor == nullptr)
        return {};

    // The editor's content (its child that holds this widget) lies at the base size under a
    // transform of its own: scaled, and centred where the window has more room than the factor
    // shown needs. Its coordinates are the editor's unscaled ones.
    const juce::Component* content = this;

    while (content->getParentComponent() != editor)
        content = content->getParentComponent();

    return content->getLocalArea (this, getLocalBounds().toFloat());
}
