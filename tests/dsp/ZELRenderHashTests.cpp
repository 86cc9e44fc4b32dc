// Bit-exact regression guard for the filter engines: every filter mode (and every morph engine
// mode on the bare engine) rendered at 44.1, 48 and 96 kHz, steady, with cutoff, resonance,
// spread and morph moving every block, and with only the cutoff moving (as a host automates it
// at the other settings' defaults), through the filter object and through the filter node,
// in blocks of changing sizes. A hash of each render's output bits is compared with the table in
// data/render_hashes.txt: a change of arithmetic anywhere (operation order, rounding, a fused
// multiply-add) changes a hash. Set ORVEL_REGENERATE_RENDER_HASHES=1 to rewrite the table after
// an intended change of sound.

#include "FilterMeasurement.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/RecordedHashes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace test_zel_render_hash_tests
{
namespace
{
using Node = ZELOrvelFilterNode;
using Family = ZELFilterModes::Family;

constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };
constexpr int renderLength = 6144;
constexpr int maxBlock = 512;

/** Block sizes the renders cycle through: whole blocks, short ones, odd ones. */
constexpr int blockPattern[] = { 512, 64, 17, 300, 128, 1, 511, 96 };

/** Noise plus a sine, different in each channel; the same on every machine (own generator). */
void makeInput (std::vector<float>& left, std::vector<float>& right, double rate)
{
    std::uint32_t state = 12345u;
    auto noise = [&state]
    {
        state = state * 1664525u + 1013904223u;
        return (float) (state >> 8) / 16777216.0f - 0.5f;
    };

    left.resize ((size_t) renderLength);
    right.resize ((size_t) renderLength);

    for (int i = 0; i < renderLength; ++i)
    {
        const float tone = 0.3f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * i / rate);
        left[(size_t) i] = 0.5f * noise() + tone;
        right[(size_t) i] = 0.4f * noise() - tone;
    }
}

/** The control values of block b: fixed when steady, moving every block when swept, only the
    cutoff moving when automated. */
struct Controls
{
    float cutoff, resonance, spread, morph;
};

enum class Motion
{
    steady,
    swept,
    cutoffOnly
};

Controls controlsFor (int mode, Motion motion, float steadySpread, int b)
{
    const auto family = ZELFilterModes::familyOf (mode);
    const bool bipolarResonance = family == Family::Comb || family == Family::Phaser;
    const bool bipolarMorph = family == Family::Phaser;

    // A triangle over 23 blocks and sines of other periods, so the values keep moving and
    // their ramps overlap the block boundaries in every way.
    const float t = (float) b;
    const float tri = std::abs ((float) ((b % 23) - 11)) / 11.0f;

    if (motion != Motion::swept)
    {
        Controls c { 1000.0f, bipolarResonance ? -0.4f : 0.5f, steadySpread, bipolarMorph ? -0.3f : 0.4f };

        if (motion == Motion::cutoffOnly)
            c.cutoff = 80.0f * std::pow (200.0f, tri);

        return c;
    }

    Controls c;
    c.cutoff = 80.0f * std::pow (200.0f, tri);
    c.resonance = bipolarResonance ? 0.9f * std::sin (0.37f * t) : 0.5f + 0.45f * std::sin (0.29f * t);
    c.spread = 0.6f * std::sin (0.21f * t);
    c.morph = bipolarMorph ? std::sin (0.17f * t) : 0.5f + 0.5f * std::sin (0.17f * t);
    return c;
}

std::string hashText (std::uint64_t value)
{
    char text[24];
    std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) value);
    return text;
}

/** The filter object (mode >= 0) or the bare morph engine (engineMode >= 0). */
std::uint64_t renderEngine (int mode, int engineMode, double rate, Motion motion, float steadySpread)
{
    std::vector<float> left, right;
    makeInput (left, right, rate);

    ZELOrvelFilter filter;
    ZELMorphFilter engine;
    filter.prepareToPlay ((float) rate, (float) maxBlock);
    engine.prepareToPlay ((float) rate, (float) maxBlock);

    int b = 0;

    for (int start = 0; start < renderLength; ++b)
    {
        const int n = std::min (blockPattern[b % 8], renderLength - start);
        const auto c = controlsFor (engineMode >= 0 ? ZELFilterModes::defaultMode : mode, motion, steadySpread, b);
        float* l = left.data() + start;
        float* r = right.data() + start;

        if (engineMode >= 0)
        {
            engine.setParameters (engineMode, c.cutoff, ZELFilterLaws::resonanceToQ (c.resonance), c.spread, c.morph);
            engine.processBlock (l, r, n);
        }
        else
        {
            filter.process (mode, c.cutoff, c.resonance, c.spread, c.morph, l, r, n);
        }

        start += n;
    }

    orveltest::Fnv1a hash;
    hash.add (left.data(), sizeof (float) * (size_t) renderLength);
    hash.add (right.data(), sizeof (float) * (size_t) renderLength);
    return hash.value;
}

/** The whole processor with its filter node in a mode; swept renders also run the low-band
    split with a moving crossover. */
std::uint64_t renderNode (int mode, double rate, bool swept)
{
    std::vector<float> left, right;
    makeInput (left, right, rate);

    orveltest::ProcessorRig rig;

    if (swept)
    {
        rig.setProperty (ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier, false);
        rig.setMapped (Node::LowCrossoverFreqSlot, 150.0f);
    }

    rig.prepare (rate, maxBlock);
    rig.node->selectFilterMode (mode);

    orveltest::Fnv1a hash;
    int b = 0;

    for (int start = 0; start < renderLength; ++b)
    {
        const int n = std::min (blockPattern[b % 8], renderLength - start);
        const auto c = controlsFor (mode, swept ? Motion::swept : Motion::steady, 0.25f, b);
        rig.setMapped (Node::CutoffSlot, c.cutoff);
        rig.setMapped (Node::NormResonanceSlot, c.resonance);
        rig.setMapped (Node::SpreadSlot, c.spread);
        rig.setMapped (Node::MorphSlot, c.morph);

        if (swept)
            rig.setMapped (Node::LowCrossoverFreqSlot, 100.0f + 10.0f * (float) (b % 30));

        juce::AudioBuffer<float> buffer (2, n);
        buffer.copyFrom (0, 0, left.data() + start, n);
        buffer.copyFrom (1, 0, right.data() + start, n);
        rig.process (buffer);
        hash.add (buffer.getReadPointer (0), sizeof (float) * (size_t) n);
        hash.add (buffer.getReadPointer (1), sizeof (float) * (size_t) n);
        start += n;
    }

    return hash.value;
}

struct RenderCase
{
    std::string label;
    std::uint64_t hash;
};

std::vector<RenderCase> renderAll()
{
    std::vector<RenderCase> cases;

    for (double rate : rates)
    {
        const std::string at = "@" + std::to_string ((int) rate);

        for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        {
            const std::string name = std::string ("mode") + (mode < 10 ? "0" : "") + std::to_string (mode);
            cases.push_back ({ name + "_steady_nospread" + at, renderEngine (mode, -1, rate, Motion::steady, 0.0f) });
            cases.push_back ({ name + "_steady" + at, renderEngine (mode, -1, rate, Motion::steady, 0.25f) });
            cases.push_back ({ name + "_swept" + at, renderEngine (mode, -1, rate, Motion::swept, 0.0f) });
            cases.push_back ({ name + "_cutoff_automated" + at, renderEngine (mode, -1, rate, Motion::cutoffOnly, 0.0f) });
            cases.push_back ({ name + "_node_steady" + at, renderNode (mode, rate, false) });
            cases.push_back ({ name + "_node_swept" + at, renderNode (mode, rate, true) });
        }

        for (int engineMode = 0; engineMode < ZELMorphFilter::numModes; ++engineMode)
        {
            const std::string name = std::string ("engine") + (engineMode < 10 ? "0" : "") + std::to_string (engineMode);
            cases.push_back ({ name + "_steady" + at, renderEngine (-1, engineMode, rate, Motion::steady, 0.25f) });
            cases.push_back ({ name + "_swept" + at, renderEngine (-1, engineMode, rate, Motion::swept, 0.0f) });
            cases.push_back ({ name + "_cutoff_automated" + at, renderEngine (-1, engineMode, rate, Motion::cutoffOnly, 0.0f) });
        }
    }

    return cases;
}

bool regenerating()
{
    const char* value = std::getenv ("ORVEL_REGENERATE_RENDER_HASHES");
    return value != nullptr && std::string (value) == "1";
}
} // namespace

TEST (RenderHashes, EveryModeRendersBitForBitAsRecorded)
{
    const std::string path = ORVEL_RENDER_HASH_FILE;
    const auto cases = renderAll();

    if (regenerating())
    {
        std::ofstream file (path);
        file << "# label hash (FNV-1a 64 of the output bits; see ZELRenderHashTests.cpp)\n";

        for (const auto& c : cases)
            file << c.label << " " << hashText (c.hash) << "\n";

        ASSERT_TRUE (file.good()) << "could not write " << path;
        return;
    }

    const auto recorded = orveltest::readRecordedHashes (path);

    ASSERT_EQ (recorded.size(), cases.size()) << "missing or stale " << path;

    for (const auto& c : cases)
    {
        const auto found = recorded.find (c.label);

        if (found == recorded.end())
            ADD_FAILURE() << "no recorded hash for " << c.label;
        else
            EXPECT_EQ (found->second, hashText (c.hash)) << c.label;
    }
}
} // namespace test_zel_render_hash_tests
