// Bad counts, orders and null blocks of the analysis functions: nothing outside (and here
// nothing inside) the blocks is touched, and the documented value comes back. The same table
// runs under the address and undefined-behaviour sanitizers (see README.md).
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

namespace test_zdsp_analysis_bad_input_tests
{
namespace
{
using zdsp::AudioAnalysis;
using Blocks = zdsptest::BadInputBlocks;
using zdsptest::BadInputCase;

// Calls to functions without a result go through v; calls with a result are listed directly, and
// their returned value is compared with the case's expected value, which some entries give as a
// third field (1.0 for lpctolsfOrderZero and both spectralflatness cases, 0.5 for lfc).
const auto v = zdsptest::returnsNothing;

// Each case has a name, a call made on a fresh set of blocks and the expected result; the names
// become test names, so they must be unique and made only of letters, digits and underscores.
std::vector<BadInputCase> cases()
{
    // Each call gets one bad argument (a count or order that is zero, negative, odd, too short or
    // not a power of two, or a null window, scratch, history or coefficient block), and each is
    // listed so the function returns at once without writing anything.
    return {
        // Frame spectra: sizes the transforms cannot take, missing windows and scratch.
        { "prespecTooShort", v ([] (Blocks& k) { AudioAnalysis::prespec (k.A(), k.B(), k.C(), k.C(), 8); }) },
        { "prespecNotPowerOfTwo", v ([] (Blocks& k) { AudioAnalysis::prespec (k.A(), k.B(), k.C(), k.C(), 24); }) },
        { "prespecNoCorrection", v ([] (Blocks& k) { AudioAnalysis::prespec (k.A(), k.B(), k.C(), nullptr, 16); }) },
        { "specTooShort", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), k.B(), k.C(), nullptr, 2, k.B(), k.C(), k.C(), k.C(), k.C()); }) },
        { "specNotPowerOfTwo", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), nullptr, k.B(), nullptr, 12, k.C(), nullptr, nullptr, nullptr, k.C()); }) },
        { "specNegative", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), nullptr, nullptr, nullptr, -16, k.B(), nullptr, nullptr, nullptr, nullptr); }) },
        { "specNoWindow", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), nullptr, nullptr, nullptr, 16, nullptr, nullptr, nullptr, nullptr, nullptr); }) },
        { "specNoDerivativeWindow", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), k.B(), nullptr, nullptr, 16, k.C(), nullptr, k.C(), k.C(), k.C()); }) },
        { "specNoScratch", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), nullptr, nullptr, k.B(), 16, k.C(), k.C(), k.C(), nullptr, k.C()); }) },
        { "specNoCorrection", v ([] (Blocks& k) { AudioAnalysis::spec (k.A(), nullptr, k.B(), nullptr, 16, k.C(), k.C(), k.C(), k.C(), nullptr); }) },
        { "magspectorceps", v ([] (Blocks& k) { AudioAnalysis::magspectorceps (k.A(), 3); }) },
        { "magspectorcepsOne", v ([] (Blocks& k) { AudioAnalysis::magspectorceps (k.A(), 1); }) },
        { "rcepstomagspec", v ([] (Blocks& k) { AudioAnalysis::rcepstomagspec (k.A(), 0); }) },
        { "spectomfccNoCoefficients", v ([] (Blocks& k) { AudioAnalysis::spectomfcc (k.A(), k.B(), 16, 4, 0, 8000, 3000, 100); }) },
        { "spectomfccNoFilters", v ([] (Blocks& k) { AudioAnalysis::spectomfcc (k.A(), k.B(), 16, 0, 4, 8000, 3000, 100); }) },
        // Linear prediction.
        { "lpanalyzeNegativeOrder", v ([] (Blocks& k) { AudioAnalysis::lpanalyze (k.A(), k.B(), k.d.data(), 8, -1); }) },
        { "lpanalyzeEmpty", v ([] (Blocks& k) { AudioAnalysis::lpanalyze (k.A(), k.B(), k.d.data(), 0, 2); }) },
        { "lpdsynthOrderZero", v ([] (Blocks& k) { AudioAnalysis::lpdsynth (k.A(), k.e.data(), k.d.data(), 8, 0); }) },
        { "lpdsynthEmpty", v ([] (Blocks& k) { AudioAnalysis::lpdsynth (k.A(), k.e.data(), k.d.data(), -2, 2); }) },
        { "lplsynthOrderZero", v ([] (Blocks& k) { AudioAnalysis::lplsynth (k.A(), k.e.data(), k.d.data(), 8, 0); }) },
        { "lplsynthGlidingOrderZero", v ([] (Blocks& k) { AudioAnalysis::lplsynth (k.A(), k.e.data(), k.d.data(), k.d.data(), 8, -3); }) },
        { "lplsynthEmpty", v ([] (Blocks& k) { AudioAnalysis::lplsynth (k.A(), k.e.data(), k.d.data(), 0, 2); }) },
        { "lpssynthOddOrder", v ([] (Blocks& k) { AudioAnalysis::lpssynth (k.A(), k.B(), k.e.data(), 8, 3); }) },
        { "lpssynthNegativeOrder", v ([] (Blocks& k) { AudioAnalysis::lpssynth (k.A(), k.B(), k.e.data(), 8, -2); }) },
        { "lpssynthGlidingOddOrder", v ([] (Blocks& k) { AudioAnalysis::lpssynth (k.A(), k.B(), k.C(), k.e.data(), 8, 5); }) },
        { "lpctolsfOrderZero", [] (Blocks& k) { return AudioAnalysis::lpctolsf (k.A(), k.d.data(), 0, 64); }, 1.0 },
        { "lpctolsfNoCoefficients", [] (Blocks& k) { return AudioAnalysis::lpctolsf (k.A(), nullptr, 4, 64); } },
        { "lpssynthEmpty", v ([] (Blocks& k) { AudioAnalysis::lpssynth (k.A(), k.B(), k.e.data(), 0, 2); }) },
        // Pitch and partials.
        { "fundamentalTooShort", [] (Blocks& k) { return AudioAnalysis::fundamental (k.A(), 3, 3).re; } },
        { "fundamentalNegative", [] (Blocks& k) { return AudioAnalysis::fundamental (k.A(), -10, 0).im; } },
        { "fundverify", [] (Blocks& k) { return AudioAnalysis::fundverify (k.A(), 1, 0.1f); } },
        { "harmonicsNone", [] (Blocks& k) { return AudioAnalysis::harmonics (k.i.data(), 0, k.A(), k.B(), 32, 0.05f); } },
        { "harmonicsShort", [] (Blocks& k) { return AudioAnalysis::harmonics (k.i.data(), 4, k.A(), k.B(), 1, 0.05f); } },
        { "mqsyn", v ([] (Blocks& k) { AudioAnalysis::mqsyn (k.A(), 0, 0.1f, 0.2f, 1, 1, 0, 1); }) },
        { "mqsynGliding", [] (Blocks& k) { return AudioAnalysis::mqsyn (k.A(), -4, 0.1f, 0.2f, 1, 1, 0.0f); } },
        // Adaptive filters and matching pursuit.
        { "nlmsEmpty", v ([] (Blocks& k) { AudioAnalysis::nlms (k.A(), k.B(), k.C(), k.A(), k.B(), 0, 3, 0.5f); }) },
        { "nlmsNegativeOrder", v ([] (Blocks& k) { AudioAnalysis::nlms (k.A(), k.B(), k.C(), k.A(), k.B(), 8, -1, 0.5f); }) },
        { "nlmsNoHistory", v ([] (Blocks& k) { AudioAnalysis::nlms (k.A(), k.B(), k.C(), k.A(), nullptr, 8, 2, 0.5f); }) },
        { "costasNegative", v ([] (Blocks& k)
          {
              // freq and phase live in the lambda because costas updates them in place; only the
              // blocks are checked afterwards.
              float freq = 0.1f, phase = 0.0f;
              // A count of -5 must return before any of the blocks is read or written.
              AudioAnalysis::costas (k.A(), k.B(), -5, 0.01f, 0.0f, freq, phase, k.C());
          }) },
        { "pursuitNoSteps", v ([] (Blocks& k) { AudioAnalysis::matchingpursuit (k.A(), k.i.data(), 0, k.B(), 2, k.C(), 4); }) },
        { "pursuitNoAtoms", v ([] (Blocks& k) { AudioAnalysis::matchingpursuit (k.A(), k.i.data(), 2, k.B(), -1, k.C(), 4); }) },
        { "pursuitEmptyAtoms", v ([] (Blocks& k) { AudioAnalysis::matchingpursuit (k.A(), k.i.data(), 2, k.B(), 2, k.C(), 0); }) },
        // Features.
        { "envelope", v ([] (Blocks& k)
          {
              // The envelope state is a local, and the count is 0.
              float s = 0.5f;
              // Count 0: x, y and the blocks must stay untouched.
              AudioAnalysis::envelope (k.A(), k.B(), s, 0, 1, 1, 0);
          }) },
        { "zerocross", [] (Blocks& k)
          {
              // last starts at 1.0 and must survive a negative count.
              float last = 1.0f;
              // Negative count: nothing may be read and last may not change.
              AudioAnalysis::zerocross (k.A(), last, -1);
              // Returning last - 1.0 turns an unchanged last into 0.0 for the comparison with the
              // expected value.
              return (double) last - 1.0;
          } },
        { "spectralflatnessOneBin", [] (Blocks& k) { return AudioAnalysis::spectralflatness (k.A(), 1, 0.1f, 0.3f); }, 1.0 },
        { "spectralflatnessNull", [] (Blocks&) { return AudioAnalysis::spectralflatness (nullptr, 16, 0.1f, 0.3f); }, 1.0 },
        { "ufc", [] (Blocks& k) { return AudioAnalysis::ufc (k.A(), 0, 0.5f); } },
        { "lfc", [] (Blocks& k) { return AudioAnalysis::lfc (k.A(), -1, 0.5f); }, 0.5 },
        { "spectralflux", [] (Blocks& k) { return AudioAnalysis::spectralflux (k.A(), k.B(), 0); } },
        { "transamp", v ([] (Blocks& k) { AudioAnalysis::transamp (k.A(), k.B(), k.C(), 0, 1, 1, 1, 0); }) },
        { "transspec", [] (Blocks& k) { return AudioAnalysis::transspec (k.A(), k.B(), -2); } },
    };
}

// The parameter is one row of the bad-input table.
class AnalysisBadInput : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P (AnalysisBadInput, TouchesNothingAndReturnsTheDocumentedValue)
{
    // A fresh Blocks per case, so no case can see writes left by another.
    Blocks blocks;
    // The call's result must equal the expected value of its row.
    EXPECT_EQ (GetParam().call (blocks), GetParam().expected);
    // The blocks must show no change after the call, inside or around them.
    EXPECT_TRUE (blocks.untouched());
}

// Each instance is named after its case, so a failure names the bad call directly.
INSTANTIATE_TEST_SUITE_P (Table, AnalysisBadInput, ::testing::ValuesIn (cases()),
                          [] (const auto& info) { return info.param.name; });
} // namespace
} // namespace test_zdsp_analysis_bad_input_tests
