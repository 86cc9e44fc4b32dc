// What the widget toolkit costs per frame: Stack Blur, shadows rendered and drawn from their
// cache, the sweep gradient of knob sheens, the popup-menu background, the CPU meter's paint and
// the frame pacing of a skipped vertical blank (with its allocations counted).

#include "processor/OrvelFilterAudioProcessor.h"
#include "ui/toolkit/ZELCPUMeter.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELLookAndFeel.h"
#include "ui/toolkit/ZELNewShadows.h"
#include "ui/toolkit/ZELStackBlur.h"

#include <benchmark/benchmark.h>

#include <atomic>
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

void operator delete (void* memory) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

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
