// What the response display's picture costs per new pair of spectra, without threads or timing
// in the way: a seeded sequence of jagged outlines (as pink noise gives the analysers: held
// peaks that fall and jump by some pixels each window) set and rendered into the picture, with
// the curves' image over it, at scale 1 and 2. Deterministic, so callgrind counts the same
// instructions each run: `valgrind --tool=callgrind --toggle-collect='*ResponseSpectraNewOutlines*'
// build/bin/orvel_bench --benchmark_filter=ResponseSpectraNewOutlines`, divided by the 600 pairs.

#include "ui/views/response/ZELOrvelFilterResponseSpectra.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr float displayWidth = 374.0f, displayHeight = 171.0f;

/** An analyser's outline over time: one point per pixel across, each a held peak that falls by
    a fixed step each window unless a new peak, drawn from the level's spread, lies above it. */
class NoisyOutline
{
public:
    NoisyOutline (unsigned seed, float level, float spread) : mGenerator (seed),
                                                              mLevel (level),
                                                              mSpread (spread)
    {
        mHeights.assign ((size_t) displayWidth + 1, displayHeight);
        next();
    }

    const std::vector<juce::Point<float>>& next()
    {
        std::normal_distribution<float> jump (0.0f, mSpread);
        mLine.clear();

        for (size_t i = 0; i < mHeights.size(); ++i)
        {
            // Lower frequencies (left) jump further: one bin a point there.
            const auto peak = mLevel + 0.15f * (float) i + jump (mGenerator) * (1.5f - (float) i / displayWidth);
            mHeights[i] = std::min (mHeights[i] + 6.0f, peak);
            mLine.emplace_back ((float) i, mHeights[i]);
        }

        // The line runs level out past both sides, as the analysers' do.
        mLine.insert (mLine.begin(), { -8.0f, mHeights.front() });
        mLine.emplace_back (displayWidth + 8.0f, mHeights.back());
        return mLine;
    }

private:
    std::mt19937 mGenerator;
    const float mLevel, mSpread;
    std::vector<float> mHeights;
    std::vector<juce::Point<float>> mLine;
};

juce::Image curvesOverlay (float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (displayWidth * scale), juce::roundToInt (displayHeight * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    juce::Path fill;
    fill.startNewSubPath (0.0f, 90.0f);
    fill.quadraticTo (200.0f, 60.0f, displayWidth, 140.0f);
    fill.lineTo (displayWidth, displayHeight);
    fill.lineTo (0.0f, displayHeight);
    fill.closeSubPath();
    g.setGradientFill ({ juce::Colour (0x80b69cff), 0.0f, 0.0f, juce::Colour (0x00b69cff), 0.0f, displayHeight, false });
    g.fillPath (fill);
    return image;
}

void ResponseSpectraNewOutlines (benchmark::State& state)
{
    const auto scale = (float) state.range (0);
    ZELOrvelFilterResponseSpectra spectra;
    ZELOrvelFilterResponseSpectra::Look look;
    look.width = juce::roundToInt (displayWidth * scale);
    look.height = juce::roundToInt (displayHeight * scale);
    look.pixelScale = scale;
    look.gradient = { juce::Colour (0x80a0a0a8), 0.0f, 0.0f, juce::Colour (0x00a0a0a8), 0.0f, displayHeight, false };
    look.edgeColour = juce::Colour (0xffa0a0a8);
    look.background = juce::Colour (0xff16161a);
    look.outline.addRoundedRectangle (0.0f, 0.0f, displayWidth, displayHeight, 8.0f, 8.0f, false, false, true, true);
    spectra.setLook (look);
    spectra.setOverlay (curvesOverlay (scale));

    NoisyOutline input (1, 60.0f, 6.0f), output (2, 75.0f, 6.0f);
    const auto radius = std::ceil (displayWidth / 50.0f);
    spectra.setOutline (ZELOrvelFilterResponseSpectra::input, input.next(), radius);
    spectra.setOutline (ZELOrvelFilterResponseSpectra::output, output.next(), radius);
    spectra.render();

    for (auto _ : state)
    {
        spectra.setOutline (ZELOrvelFilterResponseSpectra::input, input.next(), radius);
        spectra.setOutline (ZELOrvelFilterResponseSpectra::output, output.next(), radius);
        benchmark::DoNotOptimize (spectra.render().getPixelData());
    }
}
} // namespace

BENCHMARK (ResponseSpectraNewOutlines)->Arg (1)->Arg (2)->Iterations (300)->Unit (benchmark::kMicrosecond);
