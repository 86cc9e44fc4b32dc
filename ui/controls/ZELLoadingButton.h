#pragma once

#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELLoadingAnimation.h"

/** A button that, once clicked, shows a spinner (and optionally a loading text beside it) in
    place of its text and takes no further clicks until its owner calls stopLoading. The button
    (style 4, its own shadow off) fills the component; the component's shadow is on. Nothing
    times out. Message thread only. */
class ZELLoadingButton : public ZELComponent
{
public:
    explicit ZELLoadingButton (ZELProcessorInterface* processorInterface);
    ~ZELLoadingButton() override;

    /** The text while idle and the text beside the spinner while loading. While loading the
        button's text stays empty; the idle text shows again when loading stops. */
    void setButtonTexts (const juce::String& idleText, const juce::String& loadingText);

    /** A click starts loading, then runs the action (which must not be empty). */
    void setOnClick (std::function<void()> action);

    /** Idle to loading; nothing while loading. */
    void startLoading();
    /** Loading to idle; nothing while idle. */
    void stopLoading();

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

    std::unique_ptr<ZELButton> mButton;
    std::unique_ptr<ZELLoadingAnimation> mLoadingAnimation;
    juce::String mIdleText;
    juce::String mLoadingText;
    bool mIsLoading = false;

private:
    void showButtonText (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE (ZELLoadingButton)
};
