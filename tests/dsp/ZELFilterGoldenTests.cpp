// Regression guard for every filter mode: the measured steady-state gain at a handful of
// frequencies must match the stored table, and the engine's own complex response must agree
// with what it measurably does. Set ORVEL_REGENERATE_GOLDEN=1 to rewrite the table after an
// intended change of sound.

#include "FilterMeasurement.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace test_zel_filter_golden_tests
{
namespace
{
using namespace filtertest;

const float goldenFrequencies[] = { 80.0f, 200.0f, 1000.0f, 5000.0f, 15000.0f };

struct GoldenCase
{
    std::string label;
    Settings settings;
};

std::string labelFor (const Settings& s)
{
    char text[96];
    if (s.engineMode >= 0)
        std::snprintf (text, sizeof (text), "engine%02d_morph%.4f", s.engineMode, (double) s.morph);
    else
        std::snprintf (text, sizeof (text), "mode%02d_morph%.4f", s.mode, (double) s.morph);
    return text;
}

/** Morph positions that tell the settings of a morph mode apart. */
std::vector<float> morphPositionsFor (int mode)
{
    // The formant modes move through five vowels: their quarters are told apart too.
    if (ZELFilterModes::infoFor (mode).qLaw == ZELFilterModes::QLaw::Vowel)
        return { 0.0f, 0.125f, 0.25f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 0.75f, 1.0f };
    return { 0.0f, 0.125f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 1.0f };
}

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;

    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
    {
        Settings s;
        s.mode = mode;

        const auto family = ZELFilterModes::familyOf (mode);

        if (family == ZELFilterModes::Family::Comb)
        {
            // Whole-sample delays (64 and 24 samples, or half that when doubled), so the
            // interpolated delay line and the response's exact delay agree.
            s.resonance = 0.5f;
            s.spread = 0.5f;
            cases.push_back ({ labelFor (s), s });
        }
        else if (family == ZELFilterModes::Family::Phaser)
        {
            s.resonance = 0.5f;
            for (float morph : { -0.5f, 0.25f })
            {
                s.morph = morph;
                cases.push_back ({ labelFor (s), s });
            }
        }
        else if (family == ZELFilterModes::Family::Morph)
        {
            for (float morph : morphPositionsFor (mode))
            {
                s.morph = morph;
                cases.push_back ({ labelFor (s), s });
            }
        }
        else
        {
            cases.push_back ({ labelFor (s), s });
        }
    }

    // The morph engine's modes that no filter mode selects, run on the bare engine.
    using namespace ZELMorphModes;

    for (int engineMode : { Morph12x2, CrestSingleQ, BassMorphSingleQ, ShiftySingleQ, TransferSingleQ, ScatterSingleQ,
                            GapSingleQ, Unselected27, Unselected28, Unselected29 })
    {
        Settings s;
        s.engineMode = engineMode;

        for (float morph : morphPositionsFor (ZELFilterModes::defaultMode))
        {
            s.morph = morph;
            cases.push_back ({ labelFor (s), s });
        }
    }

    return cases;
}

// The table lives beside these tests, in tests/dsp/data.
std::string goldenPath()
{
    return ORVEL_FILTER_GOLDEN_FILE;
}

bool regenerating()
{
    const char* value = std::getenv ("ORVEL_REGENERATE_GOLDEN");
    return value != nullptr && std::string (value) == "1";
}

using GoldenTable = std::map<std::string, std::pair<double, double>>;

GoldenTable readGolden()
{
    GoldenTable table;
    std::ifstream in (goldenPath());
    std::string line;

    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;

        std::istringstream fields (line);
        std::string label;
        double frequency, left, right;

        if (fields >> label >> frequency >> left >> right)
            table[label + "@" + std::to_string ((int) frequency)] = { left, right };
    }

    return table;
}

void expectAgreesInDb (double expected, double actual, double toleranceDb, const std::string& what)
{
    // Deep notches are compared as amplitudes: their decibels say little.
    if (expected < 1.0e-3 && actual < 1.0e-3)
    {
        EXPECT_NEAR (expected, actual, 2.0e-5) << what;
        return;
    }

    EXPECT_NEAR (toDb (expected), toDb (actual), toleranceDb) << what;
}
void expectMatchesGolden (double goldenDb, double measuredDb, const std::string& what)
{
    // Far below the noise floor of any use only "still far below" is kept.
    if (goldenDb < -120.0)
        EXPECT_LT (measuredDb, -100.0) << what;
    else
        EXPECT_NEAR (goldenDb, measuredDb, 0.01) << what;
}
} // namespace

TEST (FilterGolden, EveryModeMatchesItsTableAndItsOwnResponse)
{
    const auto cases = goldenCases();
    const bool regenerate = regenerating();
    const GoldenTable golden = regenerate ? GoldenTable() : readGolden();
    std::ostringstream out;
    out << "# label frequency_hz left_db right_db (48 kHz, cutoff 1000 Hz)\n";

    if (! regenerate)
    {
        ASSERT_FALSE (golden.empty()) << "missing " << goldenPath();
    }

    for (const auto& c : cases)
    {
        for (float frequency : goldenFrequencies)
        {
            StereoGain response;
            const StereoGain measured = measureGain (c.settings, frequency, &response);
            const std::string what = c.label + " at " + std::to_string ((int) frequency) + " Hz";

            expectAgreesInDb (measured.left, response.left, 0.05, what + " (left response)");
            expectAgreesInDb (measured.right, response.right, 0.05, what + " (right response)");

            char line[160];
            std::snprintf (line, sizeof (line), "%s %d %.6f %.6f\n", c.label.c_str(), (int) frequency,
                           toDb (measured.left), toDb (measured.right));
            out << line;

            if (regenerate)
                continue;

            const auto found = golden.find (c.label + "@" + std::to_string ((int) frequency));

            if (found == golden.end())
            {
                ADD_FAILURE() << "no golden entry for " << what;
                continue;
            }

            expectMatchesGolden (found->second.first, toDb (measured.left), what + " (left)");
            expectMatchesGolden (found->second.second, toDb (measured.right), what + " (right)");
        }
    }

    if (regenerate)
    {
        std::ofstream file (goldenPath());
        file << out.str();
        ASSERT_TRUE (file.good()) << "could not write " << goldenPath();
    }
}
} // namespace test_zel_filter_golden_tests
