// Filter design: prototype, frequency mapping, analog sections and the bilinear transform cascaded
// and compared as |H| with scipy.signal's designs; stoz against scipy.signal.bilinear; the
// direct digital designs against their defining responses.
#include "dspfunctions/blockdsp/SpecMath.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPMathReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

namespace test_zdsp_filter_design_tests
{
namespace
{
using zdsp::SpecMath;
using Complex = std::complex<double>;
// Pi in double; the reference responses are evaluated in double.
constexpr double pi = 3.141592653589793;

/** A digital section: denominator a and numerator b in ascending powers of z^-1. */
struct Section
{
    // a and b must be the same length, since at reads b[i] for every index of a.
    std::vector<double> a, b;
    // Multiplies the section's response; only band-pass designs write a gain other than 1.
    double gain = 1.0;

    Complex at (double f, double fs) const
    {
        // z^-1 on the unit circle at frequency f for sample rate fs.
        const Complex z1 = std::polar (1.0, -2.0 * pi * f / fs);
        Complex num = 0, den = 0, power = 1;
        // power is z^-i for term i, so num and den are the two polynomials evaluated at z^-1.
        for (std::size_t i = 0; i < a.size(); ++i, power *= z1)
        {
            num += b[i] * power;
            den += a[i] * power;
        }
        return gain * num / den;
    }
};

/** The design chain for one reference case, section by section. */
std::vector<Section> designChain (const zdspmathref::DesignCase& c)
{
    const std::string kind = c.kind;
    const float fs = (float) c.fs;
    // 2·order + 2 entries leave room for the band-pass doubling of (order + 1) / 2 sections; g
    // starts at 1, so sections the design gives no gain keep unit gain.
    std::vector<float> f (2 * (std::size_t) c.order + 2), q (f.size()), g (f.size(), 1.0f);
    if (kind == "cheby1")
        SpecMath::fqcheby (f.data(), q.data(), (float) c.ripple, c.order);
    else
        SpecMath::fqbutter (f.data(), q.data(), c.order);
    // One section per pole pair, plus a first-order one for odd orders: order 5 gives 3.
    int sections = (c.order + 1) / 2;
    int type = 0;
    if (kind == "butter_highpass")
    {
        SpecMath::fqhighpass (f.data(), (float) c.fc, sections, fs);
        // The type handed to the analog sections: 2 for high-pass, 1 for band-pass, 0 for
        // low-pass.
        type = 2;
    }
    else if (kind == "bandpass")
    {
        // The centre is the geometric mean of the band edges and the width their difference: edges
        // of 500 and 2000 Hz give 1000 Hz and 1500 Hz.
        const float centre = std::sqrt ((float) c.low * (float) c.high), width = (float) (c.high - c.low);
        SpecMath::fqbandpass (f.data(), q.data(), g.data(), centre, width, sections, fs);
        // Each low-pass section becomes two band-pass sections.
        sections *= 2;
        type = 1;
    }
    else
    {
        SpecMath::fqlowpass (f.data(), (float) c.fc, sections, fs);
    }

    std::vector<Section> chain;
    for (int i = 0; i < sections; ++i)
    {
        Section s;
        // A q of 0 marks a first-order section, as fqbutter writes for the odd section of order 3.
        const bool firstOrder = q[(std::size_t) i] == 0.0f;
        const int order = firstOrder ? 1 : 2;
        float as[3], bs[3];
        if (firstOrder)
            SpecMath::dsbilin (as, bs, f[(std::size_t) i], type, 0.0f);
        else
            SpecMath::dsbiquad (as, bs, f[(std::size_t) i], q[(std::size_t) i], type, 0.0f);
        s.a.resize ((std::size_t) order + 1);
        s.b.resize ((std::size_t) order + 1);
        // stoz maps the analog section to a digital one of the same order at rate fs.
        SpecMath::stoz (s.a.data(), s.b.data(), as, bs, order, fs);
        s.gain = g[(std::size_t) i];
        chain.push_back (s);
    }
    return chain;
}

class DesignReference : public ::testing::TestWithParam<zdspmathref::DesignCase>
{
};

TEST_P (DesignReference, CascadeMatchesScipyMagnitude)
{
    const auto& c = GetParam();
    const std::string kind = c.kind;
    const double tolerance = kind == "bandpass" ? 1e-4 : (kind == "cheby1" ? 5e-6 : 2e-6);
    const auto chain = designChain (c);
    for (int k = 0; k < c.count; ++k)
    {
        // Only points above 1e-4 are compared, each against a bound relative to its own magnitude.
        if (c.magnitude[k] <= 1e-4)
            continue;
        Complex h = 1.0;
        // The cascade's response is the product of its sections' responses.
        for (const auto& s : chain)
            h *= s.at (c.f[k], c.fs);
        EXPECT_NEAR (std::abs (h), c.magnitude[k], tolerance * c.magnitude[k]) << kind << " order " << c.order << " at " << c.f[k] << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Scipy, DesignReference, ::testing::ValuesIn (zdspmathref::designCases),
                          [] (const auto& info) { return std::string (info.param.kind) + "_" + std::to_string (info.param.order) + "_" + std::to_string (info.index); });

TEST (BilinearTransform, MatchesScipyBilinear)
{
    for (const auto& c : zdspmathref::bilinearCases)
    {
        std::vector<double> az ((std::size_t) c.n + 1), bz ((std::size_t) c.n + 1);
        // stoz takes non-const pointers, hence the casts on the table's analog coefficients.
        SpecMath::stoz (az.data(), bz.data(), const_cast<float*> (c.as), const_cast<float*> (c.bs), c.n, (float) c.fs);
        for (int i = 0; i <= c.n; ++i)
        {
            EXPECT_NEAR (az[(std::size_t) i], c.az[i], 1e-12 * (1 + std::fabs (c.az[i]))) << c.n << " a" << i;
            EXPECT_NEAR (bz[(std::size_t) i], c.bz[i], 1e-12 * (1 + std::fabs (c.bz[i]))) << c.n << " b" << i;
        }
    }
    // The first-order low-pass at 1 kHz and 48 kHz.
    const float w = 6.2831855f * 1000.0f;
    float as[2] = { w, 1 }, bs[2] = { w, 0 };
    double az[2], bz[2];
    // The plain bilinear map s = 2fs(1 - z^-1)/(1 + z^-1) gives a1 = (w - 2fs)/(w + 2fs) = (6283 -
    // 96000)/102283 ≈ -0.8771 and b0 = b1 = w/(w + 2fs) ≈ 0.0614, with a0 normalised to exactly 1.
    SpecMath::stoz (az, bz, as, bs, 1, 48000.0f);
    EXPECT_EQ (az[0], 1.0);
    EXPECT_NEAR (az[1], -0.8771414, 1e-7);
    EXPECT_NEAR (bz[0], 0.0614293, 1e-7);
    EXPECT_NEAR (bz[1], 0.0614293, 1e-7);
}

TEST (Prototypes, SectionsOfTheStandardDesigns)
{
    float f[8], q[8];
    // Order 2 is one section at f = 1 with q = 1/√2.
    SpecMath::fqbutter (f, q, 2);
    EXPECT_EQ (f[0], 1.0f);
    EXPECT_NEAR (q[0], 0.70710677f, 1e-7f);
    // Order 3 is a section of q 1, then a first-order one marked by q 0.
    SpecMath::fqbutter (f, q, 3);
    EXPECT_NEAR (q[0], 1.0f, 1e-6f);
    EXPECT_EQ (f[1], 1.0f);
    EXPECT_EQ (q[1], 0.0f);
    SpecMath::fqbutter (f, q, 4);
    // The two qualities of order 4.
    EXPECT_NEAR (q[0], 0.5412f, 1e-4f);
    EXPECT_NEAR (q[1], 1.3066f, 1e-4f);

    SpecMath::fqcheby (f, q, 3.0f, 1);
    EXPECT_NEAR (f[0], std::sinh (std::asinh (1.0 / 0.9976)), 1e-3);
    EXPECT_EQ (q[0], 0.0f);

    float fb[8], qb[8];
    // Order 11 is five second-order sections and a first-order one at index 5, whose q is 0.
    SpecMath::fqbessel (fb, qb, 11);
    EXPECT_EQ (fb[0], 1.949f);
    EXPECT_EQ (qb[4], 1.415f);
    EXPECT_EQ (fb[5], 3.4028235e38f);
    EXPECT_EQ (qb[5], 0.0f);
    SpecMath::fqbessel (fb, qb, 3);
    EXPECT_EQ (fb[1], 1.327f);
    EXPECT_EQ (qb[1], 0.0f);

    float l[2] = { 1, 2 };
    // With fs 0 the prototype frequencies are only scaled by fc: 1 and 2 become 100 and 200.
    SpecMath::fqlowpass (l, 100.0f, 2, 0.0f);
    EXPECT_EQ (l[0], 100.0f);
    EXPECT_EQ (l[1], 200.0f);
    float p[1] = { 1 };
    // At fc = fs / 4 the mapped value is fs / π rather than 12000, which is what (fs / π) tan(π fc
    // / fs) gives, since tan(π/4) = 1.
    SpecMath::fqlowpass (p, 12000.0f, 1, 48000.0f);
    EXPECT_NEAR (p[0], 48000.0f / 3.1415927f, 0.01f);
    float h[1] = { 2 };
    // The high-pass mapping divides fc by the prototype frequency, 100 / 2 = 50, with no warping
    // at fs of -1.
    SpecMath::fqhighpass (h, 100.0f, 1, -1.0f);
    EXPECT_EQ (h[0], 50.0f);

    // A second-order Butterworth becomes two band-pass sections of equal quality whose
    // frequencies have the (prewarped) centre as geometric mean.
    float bf[2], bq[2], bg[2];
    SpecMath::fqbutter (bf, bq, 2);
    SpecMath::fqbandpass (bf, bq, bg, 1000.0f, 200.0f, 1, 0.0f);
    EXPECT_EQ (bq[0], bq[1]);
    EXPECT_NEAR (std::sqrt (bf[0] * bf[1]), 1000.0f, 0.01f);
    EXPECT_EQ (bg[0], bg[1]);
}

TEST (Prototypes, OrdersBelowOneWriteNothing)
{
    // Mended: fqbessel with n < 1 wrote the order-10 table, fqbutter and fqcheby with a negative
    // odd n wrote f[(n - 1) / 2].
    for (int n : { 0, -1, -3, -7 })
    {
        // For each n, f must equal its first contents after all three calls, and the guards of
        // both blocks must be intact.
        zdsptest::GuardedBlock<float> f (4), q (4);
        const auto before = f.contents();
        SpecMath::fqbessel (f.data(), q.data(), n);
        SpecMath::fqbutter (f.data(), q.data(), n);
        SpecMath::fqcheby (f.data(), q.data(), 1.0f, n);
        EXPECT_EQ (f.contents(), before) << n;
        EXPECT_TRUE (f.guardsIntact() && q.guardsIntact()) << n;
    }
}

TEST (AnalogSections, IdentitiesAtZeroGain)
{
    float a[3], b[3];
    // Type 4 at zero gain gives matching numerator and denominator, a unit response.
    SpecMath::dsbilin (a, b, 500.0f, 4, 0.0f);
    EXPECT_EQ (a[0], b[0]);
    EXPECT_EQ (a[1], b[1]);
    SpecMath::dsbiquad (a, b, 500.0f, 0.7f, 6, 0.0f);
    EXPECT_EQ (std::vector<float> (a, a + 3), std::vector<float> (b, b + 3));
    SpecMath::dsbiquad (a, b, 500.0f, 0.7f, -2, 3.0f);
    EXPECT_EQ (std::vector<float> (b, b + 3), (std::vector<float> { 1, 1, 1 }));
    // q <= 0 is minus a bandwidth in octaves: one octave is q = 1.4142.
    float a1[3], b1[3], a2[3], b2[3];
    SpecMath::dsbiquad (a1, b1, 500.0f, -1.0f, 1, 0.0f);
    // One octave is q = 1 / (2 sinh(ln 2 / 2)) ≈ 1.4142, so both calls must give the same middle
    // denominator coefficient.
    SpecMath::dsbiquad (a2, b2, 500.0f, 1.4142136f, 1, 0.0f);
    EXPECT_NEAR (a1[1], a2[1], 1e-5f * a2[1]);
}

//==============================================================================================
// Direct digital designs

double magnitude (const double* a, const double* b, double f)
{
    // Evaluates a biquad at fs = 1, so f is a fraction of the sample rate and 0.5 is Nyquist.
    return std::abs (Section { { a[0], a[1], a[2] }, { b[0], b[1], b[2] } }.at (f, 1.0));
}

/** The audio-equaliser cookbook coefficients in double, from the bandwidth the library uses. */
void cookbook (double* a, double* b, double fc, double bw, int type, double gain)
{
    // fc is a fraction of the sample rate, so w0 is in radians per sample.
    const double w0 = 2 * pi * fc, sn = std::sin (w0), cs = std::cos (w0);
    // Types 1, 3, 6 and 7 (band-pass, notch, peaking and all-pass, as the coefficients below and
    // the checks in the next test show) take a bandwidth warped through w0 / sin w0; the other
    // types use bw as given.
    if (type == 1 || type == 3 || type == 6 || type == 7)
        bw = (w0 / sn) / (0.03225 * w0 * w0 * w0 + 1 / bw);
    const double alpha = sn * std::sinh (std::log (2.0) / 2 * bw);
    // A is the square root of the linear gain: 6 dB gives A ≈ 1.413.
    const double A = std::pow (10.0, gain / 40), sA = std::sqrt (A);
    double c[6];
    // 0 low-pass, 1 band-pass, 2 high-pass, 3 notch, 4 low shelf, 5 high shelf, 6 peaking, and any
    // other type all-pass.
    switch (type)
    {
        case 0: c[0] = (1 - cs) / 2; c[1] = 1 - cs; c[2] = c[0]; c[3] = 1 + alpha; c[4] = -2 * cs; c[5] = 1 - alpha; break;
        case 1: c[0] = alpha; c[1] = 0; c[2] = -alpha; c[3] = 1 + alpha; c[4] = -2 * cs; c[5] = 1 - alpha; break;
        case 2: c[0] = (1 + cs) / 2; c[1] = -(1 + cs); c[2] = c[0]; c[3] = 1 + alpha; c[4] = -2 * cs; c[5] = 1 - alpha; break;
        case 3: c[0] = 1; c[1] = -2 * cs; c[2] = 1; c[3] = 1 + alpha; c[4] = -2 * cs; c[5] = 1 - alpha; break;
        case 4:
            c[0] = A * ((A + 1) - (A - 1) * cs + 2 * sA * alpha); c[1] = 2 * A * ((A - 1) - (A + 1) * cs);
            c[2] = A * ((A + 1) - (A - 1) * cs - 2 * sA * alpha); c[3] = (A + 1) + (A - 1) * cs + 2 * sA * alpha;
            c[4] = -2 * ((A - 1) + (A + 1) * cs); c[5] = (A + 1) + (A - 1) * cs - 2 * sA * alpha;
            break;
        case 5:
            c[0] = A * ((A + 1) + (A - 1) * cs + 2 * sA * alpha); c[1] = -2 * A * ((A - 1) + (A + 1) * cs);
            c[2] = A * ((A + 1) + (A - 1) * cs - 2 * sA * alpha); c[3] = (A + 1) - (A - 1) * cs + 2 * sA * alpha;
            c[4] = 2 * ((A - 1) - (A + 1) * cs); c[5] = (A + 1) - (A - 1) * cs - 2 * sA * alpha;
            break;
        case 6: c[0] = 1 + alpha * A; c[1] = -2 * cs; c[2] = 1 - alpha * A; c[3] = 1 + alpha / A; c[4] = -2 * cs; c[5] = 1 - alpha / A; break;
        default: c[0] = 1 - alpha; c[1] = -2 * cs; c[2] = 1 + alpha; c[3] = 1 + alpha; c[4] = -2 * cs; c[5] = 1 - alpha; break;
    }
    // Every coefficient is divided by c[3], so the denominator's leading coefficient is exactly 1.
    for (int i = 0; i < 3; ++i)
        b[i] = c[i] / c[3];
    a[0] = 1;
    a[1] = c[4] / c[3];
    a[2] = c[5] / c[3];
}

TEST (DigitalBiquad, MatchesTheCookbookAndItsDefiningGains)
{
    for (int type = 0; type <= 7; ++type)
        for (float fc : { 0.01f, 0.1f, 0.3f })
            for (float q : { -1.0f, -0.25f, 0.5f, 0.7071f, 4.0f })
            {
                double a[3], b[3], ea[3], eb[3];
                SpecMath::eqzbiquad (a, b, fc, q, type, 6.0f);
                // Bandwidth in octaves: for q > 0 it is 2/ln 2 · asinh(1/(2q)), so q = 0.7071
                // gives about 1.9 octaves; for q ≤ 0 it is -q octaves.
                const double bw = q > 0 ? 2 / std::log (2.0) * std::asinh (0.5 / q) : -q;
                cookbook (ea, eb, fc, bw, type, 6.0f);
                // The q ≤ 0 path is matched to 1e-12, the q > 0 path only to 1e-6.
                const double tolerance = q > 0 ? 1e-6 : 1e-12;
                for (int i = 0; i < 3; ++i)
                {
                    EXPECT_NEAR (a[i], ea[i], tolerance * (1 + std::fabs (ea[i]))) << type << " " << fc << " " << q;
                    EXPECT_NEAR (b[i], eb[i], tolerance * (1 + std::fabs (eb[i]))) << type << " " << fc << " " << q;
                }
            }

    // 6 dB as a linear gain, about 1.995.
    const double gain = std::pow (10.0, 6.0 / 20);
    for (float fc : { 0.02f, 0.125f, 0.4f })
    {
        double a[3], b[3];
        // Peaking: the full gain at fc.
        SpecMath::eqzbiquad (a, b, fc, 1.5f, 6, 6.0f);
        EXPECT_NEAR (magnitude (a, b, fc), gain, 1e-9) << fc;
        // Low shelf: the full gain at DC and unity at Nyquist.
        SpecMath::eqzbiquad (a, b, fc, 0.8f, 4, 6.0f);
        EXPECT_NEAR (magnitude (a, b, 0.0), gain, 1e-9);
        EXPECT_NEAR (magnitude (a, b, 0.5), 1.0, 1e-9);
        // High shelf: the reverse.
        SpecMath::eqzbiquad (a, b, fc, 0.8f, 5, 6.0f);
        EXPECT_NEAR (magnitude (a, b, 0.0), 1.0, 1e-9);
        EXPECT_NEAR (magnitude (a, b, 0.5), gain, 1e-9);
        // Notch: zero magnitude at fc.
        SpecMath::eqzbiquad (a, b, fc, 2.0f, 3, 0.0f);
        EXPECT_NEAR (magnitude (a, b, fc), 0.0, 1e-9);
        // All-pass: unit magnitude at every checked frequency.
        SpecMath::eqzbiquad (a, b, fc, 2.0f, 7, 0.0f);
        for (double f = 0; f <= 0.5; f += 0.05)
            EXPECT_NEAR (magnitude (a, b, f), 1.0, 1e-12);
    }

    // Type 0 at a quarter of the rate: cs = 0.
    double a[3], b[3];
    // At fc = 0.25, cos w0 = cos(π/2) = 0, so b0 = (1/2)/c3, b1 = 1/c3 and a1 = -2 cs / c3 = 0.
    SpecMath::eqzbiquad (a, b, 0.25f, 0.7071f, 0, 0.0f);
    EXPECT_NEAR (b[0], b[1] / 2, 1e-15);
    EXPECT_EQ (b[0], b[2]);
    EXPECT_NEAR (a[1], 0.0, 1e-15);
}

TEST (DigitalBiquad, ZeroFrequencyTakesTheLimitOfTheWarping)
{
    // Mended: w0 / sin w0 was 0 / 0 at fc = 0 and types 1, 3, 6 and 7 gave NaN coefficients.
    for (int type : { 1, 3, 6, 7 })
        for (float q : { 0.7f, -1.0f })
        {
            double a[3], b[3];
            SpecMath::eqzbiquad (a, b, 0.0f, q, type, 6.0f);
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE (std::isfinite (a[i]) && std::isfinite (b[i])) << type << " " << q;
        }
}

TEST (DigitalFirstOrder, AllPassLowPassAndShelves)
{
    // First-order response at fs = 1 from two-term a and b in ascending powers of z^-1.
    auto response = [] (const float* a, const float* b, double f) {
        const Complex z1 = std::polar (1.0, -2 * pi * f);
        return std::abs (((double) b[0] + (double) b[1] * z1) / ((double) a[0] + (double) a[1] * z1));
    };
    float a[2], b[2];
    // Type 7 all-pass: unit magnitude at every checked frequency.
    SpecMath::dzbilin (a, b, 0.1f, 7, 0.0f);
    for (double f = 0; f <= 0.5; f += 0.05)
        EXPECT_NEAR (response (a, b, f), 1.0, 1e-6);
    // Type 0 low-pass: 1 at DC, 0 at Nyquist and √0.5, that is -3 dB, at fc.
    SpecMath::dzbilin (a, b, 0.1f, 0, 0.0f);
    EXPECT_NEAR (response (a, b, 0.0), 1.0, 1e-6);
    EXPECT_NEAR (response (a, b, 0.5), 0.0, 1e-6);
    EXPECT_NEAR (response (a, b, 0.1), std::sqrt (0.5), 1e-5);
    // Type 2 high-pass: the reverse.
    SpecMath::dzbilin (a, b, 0.1f, 2, 0.0f);
    EXPECT_NEAR (response (a, b, 0.0), 0.0, 1e-6);
    EXPECT_NEAR (response (a, b, 0.5), 1.0, 1e-6);
    // Low shelf of 12 dB: 10^(12/20) ≈ 3.98 at DC and unity at Nyquist.
    SpecMath::dzbilin (a, b, 0.05f, 4, 12.0f);
    EXPECT_NEAR (response (a, b, 0.0), std::pow (10.0, 12.0 / 20), 1e-4);
    EXPECT_NEAR (response (a, b, 0.5), 1.0, 1e-4);
    // High shelf of 12 dB: the reverse.
    SpecMath::dzbilin (a, b, 0.05f, 5, 12.0f);
    EXPECT_NEAR (response (a, b, 0.0), 1.0, 1e-4);
    EXPECT_NEAR (response (a, b, 0.5), std::pow (10.0, 12.0 / 20), 1e-4);
    // Type 3 yields the identity section, {1, 0} over {1, 0}.
    SpecMath::dzbilin (a, b, 0.05f, 3, 12.0f);
    EXPECT_EQ (std::vector<float> (a, a + 2), (std::vector<float> { 1, 0 }));
    EXPECT_EQ (std::vector<float> (b, b + 2), (std::vector<float> { 1, 0 }));
}
} // namespace
} // namespace test_zdsp_filter_design_tests
