// NaN in the signal, the spectra, the coefficients or the parameters of the analysis functions
// and the reverb: it propagates through the arithmetic (or is limited where a function limits
// values), never becomes an index, and nothing outside the blocks is touched. Under the
// undefined-behaviour sanitizer with float-cast-overflow (see README.md) a NaN converted to an
// int stops the run.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/reverb/PlateVerb.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace test_zdsp_analysis_nan_tests
{
namespace
{
using zdsp::AudioAnalysis;
using zdsp::BlkDsp;
using zdsptest::GuardedBlock;

// The single quiet NaN written into frames, spectra and parameters.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
// A power of two, the frame size the spectral functions take; sizes such as 24 are refused in the
// bad-input table.
constexpr int n = 64;

/** n samples of a sine with a NaN a third of the way in. */
GuardedBlock<float> nanFrame (int size = n)
{
    GuardedBlock<float> x (size, 0.0f);
    for (int i = 0; i < size; ++i)
        x.data()[i] = (float) std::sin (0.3 * i);
    // For the default size the NaN sits at sample 64 / 3 = 21.
    x.data()[size / 3] = nan;
    return x;
}

/** A positive spectrum of the given size with one NaN bin. */
GuardedBlock<float> nanSpectrum (int size)
{
    GuardedBlock<float> s (size, 0.0f);
    // Bins run from 1 to 5: i = 0 gives 1, i = 1 gives 1 + 7 % 5 = 3, i = 2 gives 1 + 14 % 5 = 5,
    // so every bin but the NaN is positive.
    for (int i = 0; i < size; ++i)
        s.data()[i] = 1.0f + (float) ((i * 7) % 5);
    // The NaN bin is size / 2: bin 32 for a 65-value spectrum.
    s.data()[size / 2] = nan;
    return s;
}

template <typename T>
bool anyNaN (const GuardedBlock<T>& b)
{
    // Each value is cast to double so the same check works for float, double and int blocks.
    for (T v : b.contents())
        if (std::isnan ((double) v))
            return true;
    return false;
}

template <typename T>
bool allFinite (const GuardedBlock<T>& b)
{
    // Any NaN or infinity fails the check, not only NaN.
    for (T v : b.contents())
        if (! std::isfinite ((double) v))
            return false;
    return true;
}

// An index outside [lo, hi], or a broken guard, means a NaN has reached an index.
bool allIn (const GuardedBlock<int>& b, int lo, int hi)
{
    for (int v : b.contents())
        if (v < lo || v > hi)
            return false;
    return b.guardsIntact();
}

/** A Hann window of n + 1 values prepared for spec. */
struct Windows
{
    // w, dw and tw take n + 1 values, corr 4 values, and tmp is the n-value scratch spec uses.
    GuardedBlock<float> w { n + 1 }, dw { n + 1 }, tw { n + 1 }, corr { 4 }, tmp { n };

    Windows()
    {
        // The Hann window is made first; prespec then derives dw, tw and corr from it, all of
        // which spec reads.
        BlkDsp::hann (w.data(), n + 1);
        AudioAnalysis::prespec (w.data(), dw.data(), tw.data(), corr.data(), n);
    }
};

// One row of the NaN table.
struct NaNCase
{
    // Used as the test name.
    std::string name;
    /** Runs the function on NaN input; true when the documented outcome holds and every guard
        is intact. */
    std::function<bool()> check;
};

std::vector<NaNCase> cases()
{
    // Each case builds its own blocks, so no state passes between cases.
    return {
        { "specSpreadsNaNAndFindsNoPeak", []
          {
              Windows k;
              auto x = nanFrame();
              GuardedBlock<float> fdev (n), amp (n / 2), tdev (n);
              // The NaN at sample 21 of the 64-sample frame must reach the spectrum and the
              // deviation blocks.
              AudioAnalysis::spec (x.data(), fdev.data(), amp.data(), tdev.data(), n, k.w.data(), k.dw.data(), k.tw.data(), k.tmp.data(), k.corr.data());
              // amp has n / 2 bins; bins 1 to 31 must all be 0, meaning no peak was found.
              bool noPeak = true;
              for (int i = 1; i < n / 2; ++i)
                  noPeak = noPeak && amp.data()[i] == 0.0f;
              // amp[0], fdev[3] and tdev[3] must carry the NaN.
              return noPeak && std::isnan (amp.data()[0]) && std::isnan (fdev.data()[3]) && std::isnan (tdev.data()[3])
                     && x.guardsIntact() && fdev.guardsIntact() && amp.guardsIntact() && tdev.guardsIntact() && k.tmp.guardsIntact();
          } },
        { "cepstrumLimitsNaNToTheMaximum", []
          {
              // A size-n call gets an n + 1 value spectrum with the NaN at bin 32.
              auto s = nanSpectrum (n + 1);
              AudioAnalysis::magspectorceps (s.data(), n);
              // Every value must be finite: the NaN is limited, not spread.
              return allFinite (s) && s.guardsIntact();
          } },
        { "magnitudeSpectrumOfANaNCepstrum", []
          {
              auto c = nanSpectrum (n + 1);
              AudioAnalysis::rcepstomagspec (c.data(), n);
              // The inverse path does not limit, so some NaN must remain in c.
              return anyNaN (c) && c.guardsIntact();
          } },
        { "mfccLimitsANaNBandToTheMaximum", []
          {
              auto s = nanSpectrum (n + 1);
              GuardedBlock<float> c (6);
              // Order of arguments as in the bad-input table: 8 filters, then 6 coefficients;
              // every coefficient must come out finite.
              AudioAnalysis::spectomfcc (s.data(), c.data(), n, 8, 6, 8000.0f, 3500.0f, 100.0f);
              return allFinite (c) && c.guardsIntact() && s.guardsIntact();
          } },
        { "durbinPassesNaNToTheCoefficientsAndTheError", []
          {
              GuardedBlock<float> r (3);
              // r[0] = 1, r[1] = NaN and r[2] = 0.2 for an order-2 recursion: a gets 3 values and
              // k gets 2.
              r.data()[0] = 1.0f;
              r.data()[1] = nan;
              r.data()[2] = 0.2f;
              GuardedBlock<double> a (3), k (2);
              // The NaN must reach the error in result.im, a[1] and the first k.
              const auto result = AudioAnalysis::lpdurbin (a.data(), k.data(), r.data(), 2);
              return std::isnan (result.im) && std::isnan (a.data()[1]) && std::isnan (k.data()[0]) && a.guardsIntact() && k.guardsIntact();
          } },
        { "lineSpectralFrequenciesOfNaNCoefficientsFail", []
          {
              GuardedBlock<double> a (5);
              a.data()[0] = 1.0;
              a.data()[2] = std::nan ("");
              GuardedBlock<float> lsf (4);
              // lpctolsf must report failure and write nothing around lsf.
              return ! AudioAnalysis::lpctolsf (lsf.data(), a.data(), 4, 256) && lsf.guardsIntact();
          } },
        { "predictionFiltersCarryNaN", []
          {
              // Order-2 coefficient sets: a with its leading 1, k with two values, lsf with two.
              std::vector<double> a { 1.0, -0.5, 0.1 }, k { -0.4, 0.1 };
              std::vector<float> lsf { 0.1f, 0.2f };
              auto analysed = nanFrame(), direct = nanFrame(), lattice = nanFrame(), gliding = nanFrame(), spectral = nanFrame();
              GuardedBlock<float> analysisState (2, 0.0f);
              GuardedBlock<double> directState (2, 0.0), latticeState (2, 0.0), glidingState (2, 0.0), spectralState (5, 0.0);
              // Each filter keeps its own zeroed state block, so one filter's NaN cannot reach
              // another.
              AudioAnalysis::lpanalyze (analysed.data(), analysisState.data(), a.data(), n, 2);
              AudioAnalysis::lpdsynth (direct.data(), directState.data(), a.data(), n, 2);
              AudioAnalysis::lplsynth (lattice.data(), latticeState.data(), k.data(), n, 2);
              AudioAnalysis::lplsynth (gliding.data(), glidingState.data(), k.data(), k.data(), n, 2);
              AudioAnalysis::lpssynth (spectral.data(), lsf.data(), spectralState.data(), n, 2);
              // The analysis output is checked at sample 21, where the NaN enters; each synthesis
              // at the last sample, so its NaN must have travelled through the filter state to the
              // end.
              return std::isnan (analysed.data()[n / 3]) && std::isnan (direct.data()[n - 1]) && std::isnan (lattice.data()[n - 1])
                     && std::isnan (gliding.data()[n - 1]) && std::isnan (spectral.data()[n - 1]) && analysed.guardsIntact()
                     && direct.guardsIntact() && lattice.guardsIntact() && gliding.guardsIntact() && spectral.guardsIntact()
                     && analysisState.guardsIntact() && directState.guardsIntact() && latticeState.guardsIntact()
                     && glidingState.guardsIntact() && spectralState.guardsIntact();
          } },
        { "fundamentalOfANaNFrameIsUnreliable", []
          {
              // All four types of fundamental, each on a fresh frame.
              for (int type : { 0, 1, 2, 3 })
              {
                  auto x = nanFrame();
                  // The frame is copied before and after, to check the call leaves its input
                  // unchanged.
                  const auto before = x.contents();
                  const auto result = AudioAnalysis::fundamental (x.data(), n, type);
                  const auto after = x.contents();
                  // Bit patterns are compared because NaN never equals itself, so a value
                  // comparison would fail even on an untouched frame.
                  for (int i = 0; i < n; ++i)
                      if (zdsptest::bitsOf (before[(std::size_t) i]) != zdsptest::bitsOf (after[(std::size_t) i]))
                          return false;
                  // result.im of 0 marks the estimate as unreliable.
                  if (result.im != 0.0f || ! x.guardsIntact())
                      return false;
              }
              return true;
          } },
        { "octaveCheckOfANaNSpectrumStaysInside", []
          {
              // A 32-bin spectrum for frame size n; the bin returned must lie in [0, 32).
              auto s = nanSpectrum (n / 2);
              const int bin = AudioAnalysis::fundverify (s.data(), n, 0.05f);
              return bin >= 0 && bin < n / 2 && s.guardsIntact();
          } },
        { "harmonicsOfNaNSpectraAndFundamentalsStayInside", []
          {
              auto s = nanSpectrum (n / 2), fr = nanSpectrum (n / 2);
              GuardedBlock<int> idx (8);
              (void) AudioAnalysis::harmonics (idx.data(), 8, s.data(), fr.data(), n, 0.04f);
              if (! allIn (idx, 0, n / 2 - 1))
                  return false;
              // Then with a NaN tolerance: the result must be 0 and the indices still in range.
              const float B = AudioAnalysis::harmonics (idx.data(), 8, s.data(), fr.data(), n, nan);
              return B == 0.0f && allIn (idx, 0, n / 2 - 1) && s.guardsIntact() && fr.guardsIntact();
          } },
        { "partialOscillatorsCarryNaN", []
          {
              GuardedBlock<float> y (n, 0.0f), z (n, 0.0f);
              // A NaN third argument in the first form; a NaN last argument in the second form,
              // which returns a phase.
              AudioAnalysis::mqsyn (y.data(), n, nan, 0.1f, 1.0f, 1.0f, 0.0f, 1.0f);
              const float phase = AudioAnalysis::mqsyn (z.data(), n, 0.1f, 0.1f, 1.0f, 1.0f, nan);
              // The NaN must reach the last output sample of both, and the returned phase.
              return std::isnan (y.data()[n - 1]) && std::isnan (z.data()[n - 1]) && std::isnan (phase) && y.guardsIntact() && z.guardsIntact();
          } },
        { "nlmsCarriesNaNIntoTheWeights", []
          {
              auto x = nanFrame(), d = nanFrame();
              // Order 4: w has 5 weights and h 4 history samples, all zeroed.
              GuardedBlock<float> e (n), w (5, 0.0f), h (4, 0.0f);
              AudioAnalysis::nlms (e.data(), x.data(), d.data(), w.data(), h.data(), n, 4, 0.5f);
              // The NaN in x and d must reach the last error and the first weight.
              return std::isnan (e.data()[n - 1]) && std::isnan (w.data()[0]) && e.guardsIntact() && w.guardsIntact() && h.guardsIntact();
          } },
        { "carrierLoopCarriesNaNIntoItsFrequency", []
          {
              auto x = nanFrame();
              GuardedBlock<float> out (2 * n), s (2, 0.0f);
              float freq = 0.05f, phase = 0.0f;
              // costas returns the updated frequency, which must become NaN, as must the phase.
              const float f = AudioAnalysis::costas (x.data(), out.data(), n, 0.002f, 0.0f, freq, phase, s.data());
              return std::isnan (f) && std::isnan (phase) && out.guardsIntact() && s.guardsIntact();
          } },
        { "pursuitOfANaNSignalPicksAnAtom", []
          {
              // Four atoms of 16 samples: atom i is a unit impulse at sample i, making the
              // dictionary orthonormal.
              GuardedBlock<float> dictionary (4 * 16, 0.0f), c (2), r (16, 0.5f);
              for (int i = 0; i < 4; ++i)
                  dictionary.data()[i * 16 + i] = 1.0f;
              // r is 0.5 everywhere except a NaN at sample 2, atom 2's position.
              r.data()[2] = nan;
              GuardedBlock<int> idx (2);
              AudioAnalysis::matchingpursuit (c.data(), idx.data(), 2, dictionary.data(), 4, r.data(), 16);
              // Only the range of idx and the guards are checked; the weights in c are free to be
              // NaN.
              return allIn (idx, 0, 3) && dictionary.guardsIntact() && c.guardsIntact() && r.guardsIntact();
          } },
        { "envelopeAndTransientsCarryNaN", []
          {
              auto x = nanFrame();
              GuardedBlock<float> y (n), t (n), st (3, 0.0f);
              // Envelope state starts at 0 and must end as NaN.
              float s = 0.0f;
              AudioAnalysis::envelope (x.data(), y.data(), s, n, 5.0f, 50.0f, 0);
              // transamp keeps its own three-value state, whose first entry must pick up the NaN.
              AudioAnalysis::transamp (x.data(), t.data(), st.data(), n, 2.0f, 50.0f, 10.0f, 0.0f);
              return std::isnan (s) && std::isnan (y.data()[n - 1]) && std::isnan (st.data()[0]) && y.guardsIntact() && t.guardsIntact()
                     && st.guardsIntact();
          } },
        { "zeroCrossingsPassOverNaN", []
          {
              auto x = nanFrame();
              float last = 0.0f;
              // The NaN sample is passed over: the rate must be finite and positive, and last must
              // end as the final sample.
              const float rate = AudioAnalysis::zerocross (x.data(), last, n);
              return std::isfinite (rate) && rate > 0.0f && last == x.data()[n - 1] && x.guardsIntact();
          } },
        { "spectralFeaturesOfNaNSpectra", []
          {
              auto s = nanSpectrum (n);
              GuardedBlock<float> flux (n, 0.0f), trans (n, 0.0f);
              (void) AudioAnalysis::spectralflux (s.data(), flux.data(), n);
              const float f = AudioAnalysis::spectralflux (s.data(), flux.data(), n);
              (void) AudioAnalysis::transspec (s.data(), trans.data(), n);
              // Cutoffs must stay within [0, 0.5] despite the NaN bin.
              const float u = AudioAnalysis::ufc (s.data(), n, 0.5f), l = AudioAnalysis::lfc (s.data(), n, 0.5f);
              // The flux's product test fails on a NaN norm: 0, as for a first call.
              return std::isnan (AudioAnalysis::spectralflatness (s.data(), n, 0.1f, 0.4f)) && f == 0.0f && u >= 0.0f
                     && u <= 0.5f && l >= 0.0f && l <= 0.5f && s.guardsIntact() && flux.guardsIntact() && trans.guardsIntact();
          } },
        { "flatnessBandOfNaNFrequenciesIsTheFirstBin", []
          {
              // A constant spectrum of 2.0 everywhere.
              GuardedBlock<float> s (n, 2.0f);
              // With NaN band edges the band falls back to the first bin, whose flatness is 1.
              const float flat = AudioAnalysis::spectralflatness (s.data(), n, nan, nan);
              const float cutoff = AudioAnalysis::ufc (s.data(), n, nan);
              // The cutoff must stay within [0, 0.5] even for a NaN fraction.
              return std::fabs (flat - 1.0f) < 1e-6f && cutoff >= 0.0f && cutoff <= 0.5f && s.guardsIntact();
          } },
        { "reverbTankCarriesNaN", []
          {
              PlateVerb* verb = PlateVerb_create (29761.0);
              // Creation failure counts as a failed case.
              if (verb == nullptr)
                  return false;
              // The NaN reaches the outputs where an impulse would (calls 266 and 353).
              bool left = false, right = false;
              for (int i = 0; i < 400; ++i)
              {
                  // The NaN goes in only on the first of 400 calls; zeros follow.
                  PlateVerb_process (verb, i == 0 ? (double) nan : 0.0);
                  left = left || std::isnan (PlateVerb_getLeft (verb));
                  right = right || std::isnan (PlateVerb_getRight (verb));
              }
              // time counts the process calls, so 400 calls must leave it at 400.
              const bool carried = left && right && verb->time == 400;
              // The verb is deleted before the result is returned.
              PlateVerb_delete (verb);
              return carried;
          } },
    };
}

class AnalysisNaN : public ::testing::TestWithParam<NaNCase>
{
};

TEST_P (AnalysisNaN, PropagatesAndNeverBecomesAnIndex)
{
    // check runs the whole case and folds every condition into one result.
    EXPECT_TRUE (GetParam().check());
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P (Table, AnalysisNaN, ::testing::ValuesIn (cases()), [] (const auto& info) { return info.param.name; });
} // namespace
} // namespace test_zdsp_analysis_nan_tests
