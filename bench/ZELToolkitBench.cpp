// What the widget toolkit costs per frame: Stack Blur, shadows rendered and drawn from their
// cache, the sweep gradient of knob sheens, the popup-menu background, the CPU meter's paint and
// the frame pacing of a skipped vertical blank (with its allocations counted); and the controls:
// the button's painters (each of the 41 styles), the dropdown, the label, a spinner frame and the
// recolouring of an icon.

#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELButtonStyleTable.h"
#include "ui/controls/ZELDropdown.h"
#include "ui/controls/ZELLabel.h"
#include "ui/controls/ZELLoadingAnimation.h"
#include "ui/toolkit/ZELCPUMeter.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELLookAndFeel.h"
#include "ui/toolkit/ZELNewShadows.h"
#include "ui/toolkit/ZELStackBlur.h"

#include <BinaryData.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

//==============================================================================
// Counting allocations: while counting is on, every operator new of the process is counted.
namespace
{
std::atomic<bool> countingAllocations { false };
std::atomic<long> allocationCount { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (countingAllocations.load (std::memory_order_relaxed))
        allocationCount.fetch_add (1, std::memory_order_relaxed);

    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

// The operator new above takes its memory from malloc, so free is its match; GCC cannot tell
// once it sees the replaced operators inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* memory) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}
#pragma GCC diagnostic pop

namespace
{
/** A 460 x 480 mask with a filled card in it, the size of the largest shadow in the editor. */
juce::Image makeCardMask()
{
    juce::Image mask (juce::Image::SingleChannel, 460, 480, true);
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (20.0f, 20.0f, 420.0f, 440.0f, 12.0f);
    return mask;
}

void StackBlurCard (benchmark::State& state)
{
    auto mask = makeCardMask();

    // The cost does not depend on the content, so the same mask is blurred again and again.
    for (auto _ : state)
    {
        ZELStackBlur::applyStackBlurBW (mask, (unsigned int) state.range (0));
        benchmark::ClobberMemory();
    }
}

//==============================================================================
struct ShadowCase
{
    int width, height, mode;
};

constexpr ShadowCase pill { 80, 24, 10 }, card { 420, 440, 21 };
constexpr int shadowMargin = 20;

juce::Path shapeOf (const ShadowCase& shape)
{
    juce::Path path;
    path.addRoundedRectangle (0.0f, 0.0f, (float) shape.width, (float) shape.height,
                              juce::jmin (12.0f, (float) shape.height * 0.5f));
    return path;
}

/** Renders (or, when cached, only draws) the shadow of shape at the given scale, as a component
    shadow does: the shape inside a margin of 20. */
void renderShadow (benchmark::State& state, const ShadowCase& shape, bool cached, float scale)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::Rectangle<int> bounds (0, 0, shape.width + 2 * shadowMargin, shape.height + 2 * shadowMargin);
    const auto path = shapeOf (shape);

    juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) bounds.getWidth() * scale),
                        juce::roundToInt ((float) bounds.getHeight() * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));

    ZELNewShadows shadows;
    shadows.setShadowMode (shape.mode);
    shadows.mMarginX = shadows.mMarginY = shadowMargin;
    shadows.renderForPath (g, bounds, path);

    for (auto _ : state)
    {
        shadows.mCacheValid = cached;
        shadows.renderForPath (g, bounds, path);
        benchmark::ClobberMemory();
    }
}

void ShadowUncachedPill (benchmark::State& state) { renderShadow (state, pill, false, 1.0f); }
void ShadowUncachedCard (benchmark::State& state) { renderShadow (state, card, false, 1.0f); }
void ShadowCachedPill (benchmark::State& state)   { renderShadow (state, pill, true, (float) state.range (0)); }
void ShadowCachedCard (benchmark::State& state)   { renderShadow (state, card, true, (float) state.range (0)); }

//==============================================================================
/** A knob sheen: a four-stop sweep over a 24 x 24 knob. */
void AngleGradientKnob (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::Image target (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (target);

    juce::ColourGradient sheen (juce::Colours::grey, 0.0f, 0.0f, juce::Colours::grey, 24.0f, 0.0f, false);
    sheen.addColour (0.25, juce::Colours::white);
    sheen.addColour (0.75, juce::Colours::white);
    float rotation = 0.0f;

    for (auto _ : state)
    {
        ZELGraphicHelpers::fillAngleGradient (g, sheen, { 0, 0, 24, 24 }, rotation);
        rotation += 0.01f;
        benchmark::ClobberMemory();
    }
}

void PopupBackground (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ZELLookAndFeel lookAndFeel;
    const auto scale = (float) state.range (0);
    juce::Image target (juce::Image::ARGB, juce::roundToInt (200 * scale), juce::roundToInt (300 * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));

    for (auto _ : state)
    {
        lookAndFeel.drawPopupMenuBackground (g, 200, 300);
        benchmark::ClobberMemory();
    }
}

//==============================================================================
void CPUMeterPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELCPUMeter meter (&processor);
    meter.setSize (80, 18);
    meter.mIsActive = true;

    const auto scale = (float) state.range (0);
    juce::Image target (juce::Image::ARGB, juce::roundToInt (80 * scale), juce::roundToInt (18 * scale), true);
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    float load = 0.0f;

    for (auto _ : state)
    {
        meter.mUsage = load;
        meter.paintEntireComponent (g, false);
        load = load >= 1.0f ? 0.0f : load + 0.013f;
        benchmark::ClobberMemory();
    }
}

/** A widget whose frame hook is due only far in the future. */
struct IdleWidget : ZELComponent
{
    using ZELComponent::ZELComponent;
    using ZELComponent::handleVBlank;
};

void SkippedVBlank (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    IdleWidget widget (&processor);
    widget.mLastVBlankCallbackTime = juce::Time::getMillisecondCounterHiRes() + 1.0e12;

    allocationCount = 0;
    countingAllocations = true;

    for (auto _ : state)
        widget.handleVBlank();

    countingAllocations = false;
    state.counters["allocations"] = (double) allocationCount.load();
}

//==============================================================================
/** An image of the logical size at the scale, with a Graphics that draws in logical units. */
struct ScaledCanvas
{
    ScaledCanvas (int width, int height, float scale)
        : image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true),
          g (image)
    {
        g.addTransform (juce::AffineTransform::scale (scale));
    }

    juce::Image image;
    juce::Graphics g;
};

constexpr float frameScale = 2.0f;   // the editor at twice its size: the costly case

/** Times one paint into a canvas of the size at scale 2, again and again. */
template <typename Paint>
void timePaints (benchmark::State& state, int width, int height, Paint&& paint)
{
    ScaledCanvas canvas (width, height, frameScale);

    for (auto _ : state)
    {
        paint (canvas.g);
        benchmark::ClobberMemory();
    }
}

/** One button painter's whole paint (off, not hovered) at scale 2. */
void paintButtonStyle (benchmark::State& state, ZELButtonStyle style, int width, int height, const juce::String& text, bool withIcon)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELButton button (&processor);
    button.setButtonStyle (style);
    button.setButtonText (text);
    button.setBounds (0, 0, width, height);

    if (withIcon)
        button.getButtonStyle().mIcon1.setData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);

    auto& painter = button.getButtonStyle();
    timePaints (state, width, height, [&] (juce::Graphics& g) { painter.paint (g, false, false); });
}

/** The default button, 80 x 24 with a short text: its pill and text (the shadow is cached apart). */
void ButtonBodyStyle0 (benchmark::State& state)
{
    paintButtonStyle (state, ZELButtonStyle::NeumorphicText, 80, 24, "Tune", false);
}

/** The filter-mode dropdown's default look at 174 x 22, repainted whole without the image caches
    (what a hover or a selection change costs): container, both arrows and the text box. */
void DropdownPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELDropdown dropdown (&processor);
    dropdown.setBounds (0, 0, 174, 22);
    dropdown.mDropdownBase->addItem ("Morph 24", 19);
    dropdown.mDropdownBase->setSelectedId (19, juce::dontSendNotification);

    dropdown.setBufferedToImage (false);
    dropdown.mLeftArrow->setBufferedToImage (false);
    dropdown.mRightArrow->setBufferedToImage (false);

    for (auto* child : dropdown.mDropdownBase->getChildren())
        child->setBufferedToImage (false);

    timePaints (state, 174, 22, [&] (juce::Graphics& g) { dropdown.paintEntireComponent (g, false); });
}

void LabelPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELLabel label (&processor);
    label.setBounds (0, 0, 104, 22);
    label.setText ("Morph 24", juce::dontSendNotification);
    timePaints (state, 104, 22, [&] (juce::Graphics& g) { label.paintLabel (g, false); });
}

/** One frame of the loading button's spinner: eight dots, seven colour mixes. */
void SpinnerFrame (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    ZELLoadingAnimation spinner (&processor);
    spinner.mDotSize = 3.0f;
    spinner.setBounds (0, 0, 16, 16);

    timePaints (state, 16, 16, [&] (juce::Graphics& g)
    {
        spinner.paint (g);
        spinner.mAnimationTime = std::fmod (spinner.mAnimationTime + 16.67f, 1000.0f);
    });
}

/** An icon of about 1.5 KB: fourteen shapes, each with its own fill and stroke. */
const juce::String& mediumIcon()
{
    static const juce::String text = []
    {
        juce::String svg (R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none">)");

        for (int i = 0; i < 14; ++i)
            svg << R"(<path d="M)" << i << " " << i << " L" << (24 - i) << " " << i << " L12 " << (24 - i)
                << R"( Z" fill="#E4E4EB" fill-opacity="0.5" stroke="#E4E4EB" stroke-width="1"/>)";

        return svg + "</svg>";
    }();

    return text;
}

void IconRecolour (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto& text = mediumIcon();
    ZELSvg icon;
    icon.setData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    icon.setColour (juce::Colours::white);

    const auto forced = state.range (0) != 0;
    const juce::Colour colours[] = { juce::Colours::white, juce::Colours::black };
    int n = 0;

    for (auto _ : state)
    {
        // Forced: the document is rewritten and parsed again every time. Unchanged: one comparison.
        icon.setColour (colours[forced ? (n++ & 1) : 0], forced);
        benchmark::ClobberMemory();
    }

    state.counters["bytes"] = (double) text.getNumBytesAsUTF8();
}

/** Every style's paint, registered by the style table's names. */
const bool everyButtonStyleRegistered = []
{
    for (const auto& row : ZELButtonStyleTable::getRows())
    {
        const auto style = row.value;
        benchmark::RegisterBenchmark ((juce::String ("ButtonStyle/") + juce::String ((int) style).paddedLeft ('0', 2) + "_" + row.className).toRawUTF8(),
                                      [style] (benchmark::State& state) { paintButtonStyle (state, style, 120, 40, "Test", true); })
            ->Unit (benchmark::kMicrosecond);
    }

    return true;
}();
} // namespace

BENCHMARK (StackBlurCard)->Arg (2)->Arg (32)->Arg (254)->Unit (benchmark::kMicrosecond);
BENCHMARK (ShadowUncachedPill)->Unit (benchmark::kMicrosecond);
BENCHMARK (ShadowUncachedCard)->Unit (benchmark::kMicrosecond);
BENCHMARK (ShadowCachedPill)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (ShadowCachedCard)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (AngleGradientKnob)->Unit (benchmark::kMicrosecond);
BENCHMARK (PopupBackground)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (CPUMeterPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (SkippedVBlank);
BENCHMARK (ButtonBodyStyle0)->Unit (benchmark::kMicrosecond);
BENCHMARK (DropdownPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (LabelPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (SpinnerFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (IconRecolour)->Arg (1)->Arg (0)->Unit (benchmark::kNanosecond);
