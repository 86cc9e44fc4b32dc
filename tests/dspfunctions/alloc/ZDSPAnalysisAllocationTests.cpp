// Which analysis functions allocate: those their documentation names (the MFCC filter bank,
// the fundamental's buffers, partial tracking, matching pursuit, lpctolsf and the synthesis
// filters with coefficient tables). The frame spectra, the cepstrum, the adaptive filters, the
// features, the ring buffer's copies and the reverb's processing never do.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/CircBuffer.h"
#include "dspfunctions/reverb/PlateVerb.h"
#include "tests/support/allocation/CountingAllocator.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using orveltest::allocationsDuring;
using zdsp::AudioAnalysis;
using zdsp::BlkDsp;

TEST (AnalysisAllocations, OnlyTheDocumentedFunctionsAllocate)
{
    const int n = 1024;
    // The window, its two companion arrays and corr are prepared by prespec and reused by spec,
    // and amp and tdev hold n/2 values.
    std::vector<float> w (n + 1), dw (n + 1), tw (n + 1), corr (4), tmp (n), x (n), fdev (n), amp (n / 2), tdev (n);
    BlkDsp::hann (w.data(), n + 1);
    // x holds values from −1 to 1; for example, i = 1 gives (37 − 50)/50 = −0.26.
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) ((i * 37 % 101) - 50) / 50.0f;
    std::vector<float> spectrum (n + 1, 0.5f), e (n), weights (33, 0.0f), history (32, 0.0f), out (2 * n), state (n + 1, 0.0f);
    // a and r are order-2 sets (three values with a leading 1.0 in a), k gets two values, and
    // dstate is the shared synthesis state.
    std::vector<double> a { 1.0, -0.9, 0.2 }, k (2), dstate (8, 0.0);
    std::vector<float> r { 1.0f, 0.5f, 0.1f }, lsf { 0.1f, 0.2f };
    std::vector<int> idx (n / 2);
    float freq = 0.05f, phase = 0.0f, s = 0.0f, last = 0.0f;
    zdsp::CircBuffer ring (256);
    // The reverb is created before counting, since creation may allocate, and is deleted after the
    // checks at the end.
    PlateVerb* verb = PlateVerb_create (48000.0);
    ASSERT_NE (verb, nullptr);

    // prespec allocates, as the list below checks, so it runs before the quiet block to prepare w,
    // dw, tw and corr for spec.
    AudioAnalysis::prespec (w.data(), dw.data(), tw.data(), corr.data(), n);
    // frame is a separate copy of x, so the calls that work in place on frame leave x intact for
    // nlms, costas, envelope and transamp.
    auto frame = x;
    const long quiet = allocationsDuring ([&]
    {
        AudioAnalysis::spec (frame.data(), fdev.data(), amp.data(), tdev.data(), n, w.data(), dw.data(), tw.data(), tmp.data(), corr.data());
        AudioAnalysis::magspectorceps (spectrum.data(), n);
        AudioAnalysis::rcepstomagspec (spectrum.data(), n);
        AudioAnalysis::lpdurbin (a.data(), k.data(), r.data(), 2);
        AudioAnalysis::lpdsynth (frame.data(), dstate.data(), a.data(), n, 2);
        AudioAnalysis::lplsynth (frame.data(), dstate.data(), k.data(), n, 2);
        AudioAnalysis::mqsyn (frame.data(), n, 0.01f, 0.02f, 1, 1, 0, 1);
        (void) AudioAnalysis::mqsyn (frame.data(), n, 0.01f, 0.02f, 1, 1, 0);
        (void) AudioAnalysis::fundverify (amp.data(), n, 0.02f);
        (void) AudioAnalysis::harmonics (idx.data(), 8, amp.data(), fdev.data(), n, 0.02f);
        AudioAnalysis::nlms (e.data(), x.data(), frame.data(), weights.data(), history.data(), n, 32, 0.1f);
        (void) AudioAnalysis::costas (x.data(), out.data(), n, 0.002f, 0.0f, freq, phase, tmp.data());
        AudioAnalysis::envelope (x.data(), e.data(), s, n, 10, 100, 0);
        (void) AudioAnalysis::zerocross (x.data(), last, n);
        (void) AudioAnalysis::spectralflatness (amp.data(), n / 2, 0.05f, 0.3f);
        (void) AudioAnalysis::ufc (amp.data(), n / 2, 0.5f);
        (void) AudioAnalysis::lfc (amp.data(), n / 2, 0.5f);
        (void) AudioAnalysis::spectralflux (amp.data(), state.data(), n / 2);
        AudioAnalysis::transamp (x.data(), e.data(), tmp.data(), n, 2, 100, 50, 0);
        (void) AudioAnalysis::transspec (amp.data(), state.data(), n / 2);
        // Writing 200 samples into the 256-sample ring and then reading from it passively and
        // normally must copy without allocating.
        ring.Write (x.data(), 200);
        ring.ReadPassive (e.data(), 100, -20);
        ring.Read (e.data(), 200);
        // The reverb processes one sample per call, and each left-plus-right output is added into
        // s.
        for (int i = 0; i < n; ++i)
        {
            PlateVerb_process (verb, x[(std::size_t) i]);
            s += (float) (PlateVerb_getLeft (verb) + PlateVerb_getRight (verb));
        }
    });
    EXPECT_EQ (quiet, 0);

    int count = 0;
    // Each entry must allocate at least once, and a failure streams its index i to show which one
    // fell short. count is passed to mqtracks by reference and starts at 0.
    const std::vector<std::function<void()>> allocating = {
        [&] { AudioAnalysis::prespec (w.data(), dw.data(), tw.data(), corr.data(), n); },
        [&] { AudioAnalysis::spectomfcc (spectrum.data(), e.data(), n, 20, 13, 48000, 16000, 50); },
        [&] { (void) AudioAnalysis::fundamental (x.data(), n, 3); },
        [&] { AudioAnalysis::mqtracks (idx.data(), idx.data(), count, fdev.data(), amp.data(), state.data(), n); },
        [&] { AudioAnalysis::matchingpursuit (e.data(), idx.data(), 2, x.data(), 4, tmp.data(), 16); },
        [&] { (void) AudioAnalysis::lpctolsf (lsf.data(), a.data(), 2, 64); },
        [&] { AudioAnalysis::lpanalyze (e.data(), tmp.data(), a.data(), 64, 2); },
        [&] { AudioAnalysis::lplsynth (e.data(), dstate.data(), k.data(), k.data(), 64, 2); },
        [&] { AudioAnalysis::lpssynth (e.data(), lsf.data(), dstate.data(), 64, 2); },
        [&] { AudioAnalysis::lpssynth (e.data(), lsf.data(), lsf.data(), dstate.data(), 64, 2); },
    };
    for (std::size_t i = 0; i < allocating.size(); ++i)
        EXPECT_GT (allocationsDuring (allocating[i]), 0) << i;
    PlateVerb_delete (verb);
}
} // namespace
