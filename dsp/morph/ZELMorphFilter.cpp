#include "dsp/morph/ZELMorphFilter.h"

#include "dsp/morph/ZELFilterHelpersFormant.h"
#include "dsp/morph/ZELMorphTopologies.h"

#include <cmath>
#include <tuple>

namespace
{
using namespace ZELMorphTopologies;

/** The per-sample group of each mode; -1 for a mode that passes audio through. */
constexpr int groupOfMode[ZELMorphFilter::numModes] = {
    0, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13,
    13, 16, 17, 18, 19, 20, 21, 22, 23, 24, 24, 24, 27, 3, 3
};

int groupFor (int mode) noexcept
{
    return (unsigned) mode < (unsigned) ZELMorphFilter::numModes ? groupOfMode[mode] : -1;
}

template <int Group>
struct GroupTopology;

template <> struct GroupTopology<0> { using Type = Group0; };
template <> struct GroupTopology<1> { using Type = Group1; };
template <> struct GroupTopology<3> { using Type = Group3; };
template <> struct GroupTopology<5> { using Type = Group5; };
template <> struct GroupTopology<7> { using Type = Group7; };
template <> struct GroupTopology<9> { using Type = Group9; };
template <> struct GroupTopology<11> { using Type = Group11; };
template <> struct GroupTopology<13> { using Type = Group13; };
template <> struct GroupTopology<16> { using Type = GroupVowel12<true>; };
template <> struct GroupTopology<17> { using Type = GroupVowel12<false>; };
template <> struct GroupTopology<18> { using Type = GroupVowel24<18>; };
template <> struct GroupTopology<19> { using Type = GroupVowel24<19>; };
template <> struct GroupTopology<20> { using Type = GroupVowel24<20>; };
template <> struct GroupTopology<21> { using Type = Group21; };
template <> struct GroupTopology<22> { using Type = Group22; };
template <> struct GroupTopology<23> { using Type = Group23; };
template <> struct GroupTopology<24> { using Type = Group24; };
template <> struct GroupTopology<27> { using Type = Group27; };

/** Calls fn.template operator()<Group> () for the group id (fn receives the group as a type). */
template <typename Fn>
bool withGroup (int group, Fn&& fn)
{
    switch (group)
    {
        case 0: fn (std::integral_constant<int, 0>()); return true;
        case 1: fn (std::integral_constant<int, 1>()); return true;
        case 3: fn (std::integral_constant<int, 3>()); return true;
        case 5: fn (std::integral_constant<int, 5>()); return true;
        case 7: fn (std::integral_constant<int, 7>()); return true;
        case 9: fn (std::integral_constant<int, 9>()); return true;
        case 11: fn (std::integral_constant<int, 11>()); return true;
        case 13: fn (std::integral_constant<int, 13>()); return true;
        case 16: fn (std::integral_constant<int, 16>()); return true;
        case 17: fn (std::integral_constant<int, 17>()); return true;
        case 18: fn (std::integral_constant<int, 18>()); return true;
        case 19: fn (std::integral_constant<int, 19>()); return true;
        case 20: fn (std::integral_constant<int, 20>()); return true;
        case 21: fn (std::integral_constant<int, 21>()); return true;
        case 22: fn (std::integral_constant<int, 22>()); return true;
        case 23: fn (std::integral_constant<int, 23>()); return true;
        case 24: fn (std::integral_constant<int, 24>()); return true;
        case 27: fn (std::integral_constant<int, 27>()); return true;
        default: return false;
    }
}

template <typename Topology>
std::complex<float> composeResponse (const std::complex<float>* h, float m, const Aux& aux) noexcept
{
    auto stage = [h] (int k, std::complex<float> x) noexcept { return h[k - 1] * x; };
    return Topology::run (std::complex<float> (1.0f, 0.0f), m, stage, aux);
}

} // namespace

void ZELMorphFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    for (auto& stage : mStages)
        stage.prepareToPlay (sampleRate, maxBlockSize);
}

void ZELMorphFilter::scaledButterworthPair (float q, float& q1, float& q2) noexcept
{
    const float u = ((q - 0.707f) * 3.535641f / 5.293f + 0.707f - 0.70710677f) * 3.742641f / 3.5355341f + 0.49999997f;
    const float j = std::sqrt (u);
    q1 = j * 0.76536691f;
    q2 = j * 1.8477591f;
}

std::pair<float, float> ZELMorphFilter::storeSectionPair (float q) noexcept
{
    scaledButterworthPair (q, mSectionQ[0], mSectionQ[1]);
    return { mSectionQ[0], mSectionQ[1] };
}

void ZELMorphFilter::resetStageStates() noexcept
{
    for (auto& stage : mStages)
        stage.resetStates();
}

bool ZELMorphFilter::hasNonFiniteState() const noexcept
{
    for (const auto& stage : mStages)
        if (stage.hasNonFiniteState())
            return true;

    return false;
}

void ZELMorphFilter::setParameters (int mode, float cutoff, float q, float spread, float morph) noexcept
{
    if (mode != mMode)
    {
        mMode = mode;
        resetStageStates();
    }

    mSpread = spread;
    float workingQ = q;

    if ((unsigned) mode <= 29u)
        workingQ = setStagesForMode (mode, cutoff, q, morph);

    mSmoothed[0].setTarget (morph, mSmoothingOn);
    mSmoothed[1].setTarget (workingQ, mSmoothingOn);
}

float ZELMorphFilter::setStagesForMode (int mode, float c, float q, float m) noexcept
{
    switch (mode)
    {
        case Morph12:
            setStage (1, LowPass, c, q);
            setStage (2, BandPass, c, q);
            setStage (3, HighPass, c, q);
            setStage (4, Notch, c, q);
            break;

        case Morph12x2:
            for (int bank = 0; bank < 2; ++bank)
            {
                setStage (4 * bank + 1, LowPass, c, q);
                setStage (4 * bank + 2, BandPass, c, q);
                setStage (4 * bank + 3, HighPass, c, q);
                setStage (4 * bank + 4, Notch, c, q);
            }
            break;

        case Morph24:
        {
            const auto [q1, q2] = storeSectionPair (q);
            setStage (1, LowPass, c, q1);
            setStage (2, BandPass, c, q1);
            setStage (3, HighPass, c, q1);
            setStage (4, Notch, c, q1);
            setStage (5, LowPass, c, q2);
            setStage (6, BandPass, c, q2);
            setStage (7, HighPass, c, q2);
            setStage (8, Notch, c, q2);
            break;
        }

        case CrestSingleQ:
        {
            const float gp = (q - 0.707f) * 14.75f / 5.293f + 1.25f;
            setStage (1, LowPass, c, q);
            setStage (2, LowPass, c, q);
            setStage (3, Peak, c, 0.5f * q, gp);
            setStage (4, Peak, c, 0.5f * q, gp);
            setStage (5, HighPass, c, q);
            setStage (6, HighPass, c, q);
            setStage (7, BandPass, c, q);
            setStage (8, BandPass, c, q);
            break;
        }

        case Crest:
        {
            const auto [q1, q2] = storeSectionPair (q);
            const float gc = std::max (0.0f, 20.0f * std::log10 (q)) * 0.5f;
            const float p1 = q1 / 0.70710677f * 0.25f;
            const float p2 = q2 / 0.70710677f * 0.25f;
            setStage (1, LowPass, c, q1);
            setStage (2, LowPass, c, q2);
            setStage (3, Peak, c, p1, gc);
            setStage (4, Peak, c, p2, gc);
            setStage (5, HighPass, c, q1);
            setStage (6, HighPass, c, q2);
            setStage (7, BandPass, c, q1);
            setStage (8, BandPass, c, q2);
            break;
        }

        case BassMorphSingleQ:
        case BassMorph:
        {
            // The valley cutoff falls to c/8 at the middle of the range and returns to c.
            const float v = m < 0.5f ? c + (0.125f * c - c) * (2.0f * m)
                                     : 0.125f * c + (c - 0.125f * c) * (m - 0.5f) * 2.0f;

            if (mode == BassMorph)
            {
                const auto [q1, q2] = storeSectionPair (q);
                auto towardsButterworth = [m] (float sectionQ, float butterworth)
                {
                    return m < 0.5f ? sectionQ + (butterworth - sectionQ) * (2.0f * m)
                                    : butterworth + (sectionQ - butterworth) * (m - 0.5f) * 2.0f;
                };
                setStage (1, LowPass, v, towardsButterworth (q1, 0.5411961f));
                setStage (2, LowPass, v, towardsButterworth (q2, 1.306563f));
                setStage (3, BandPass, c, q1);
                setStage (4, BandPass, c, q2);
                setStage (5, HighPass, c, q1);
                setStage (6, HighPass, c, q2);
                setStage (7, Notch, v, (q - 0.70710677f) * 5.2928934f / 35.292892f + 0.70710677f);
            }
            else
            {
                const float lowQ = m < 0.5f ? (0.707f - q) * m * 2.0f + q : (q - 0.707f) * (m - 0.5f) * 2.0f + 0.707f;
                setStage (1, LowPass, v, lowQ);
                setStage (2, LowPass, v, lowQ);
                setStage (3, BandPass, c, q);
                setStage (4, BandPass, c, q);
                setStage (5, HighPass, c, q);
                setStage (6, HighPass, c, q);
                setStage (7, Notch, v, 0.5f * q);
            }
            break;
        }

        case ShiftySingleQ:
        case Shifty:
        {
            const float top = std::min (8.0f * c, 22000.0f);
            const float closing = (2.0f * c - top) * m + top;

            if (mode == Shifty)
            {
                const auto [q1, q2] = storeSectionPair (q);
                setStage (1, LowPass, c, q1);
                setStage (2, LowPass, c, q2);
                setStage (3, Notch, 1.5f * c, 0.707f);
                setStage (4, Notch, 1.5f * c, 0.707f);
                setStage (5, Peak, c, (q - 0.70710677f) * 2.1213202f / 35.292892f + 0.70710677f,
                          std::max (0.0f, 20.0f * std::log10 (q)) * 1.25f);
                setStage (6, LowPass, closing, q1 * 0.875f);
                setStage (7, LowPass, closing, q2 * 0.875f);
            }
            else
            {
                setStage (1, LowPass, c, q);
                setStage (2, LowPass, c, q);
                setStage (3, Notch, 1.5f * c, 0.707f);
                setStage (4, Notch, 1.5f * c, 0.707f);
                setStage (5, Peak, c, (0.25f * q - q) * m + q, (q - 0.707f) * 38.0f / 5.293f);
                setStage (6, LowPass, closing, q);
                setStage (7, LowPass, closing, q);
            }
            break;
        }

        case TransferSingleQ:
        case Transfer:
        {
            const float o = std::max (2.0f * m - 1.0f, 0.0f);
            const float a = m < 0.5f ? c + (0.25f * c - c) * m : (c - 0.25f * c) * o + 0.25f * c;
            const float notch = (4.0f * c - c) * m + c;
            const float high = c + (0.25f * c - c) * o;

            if (mode == Transfer)
            {
                const auto [q1, q2] = storeSectionPair (q);
                setStage (1, LowPass, a, q1);
                setStage (2, LowPass, a, q2);
                setStage (3, Notch, notch, 0.5411961f);
                setStage (4, Notch, notch, 1.306563f);
                setStage (5, HighPass, high, q1);
                setStage (6, HighPass, high, q2);
            }
            else
            {
                const float notchQ = (q - 0.707f) * 0.3535f / 5.293f + 0.3535f;
                setStage (1, LowPass, a, q);
                setStage (2, LowPass, a, q);
                setStage (3, Notch, notch, notchQ);
                setStage (4, Notch, notch, notchQ);
                setStage (5, HighPass, high, q);
                setStage (6, HighPass, high, q);
            }
            break;
        }

        case ScatterSingleQ:
        case Scatter:
        {
            const float o = std::max (2.0f * m - 1.0f, 0.0f);
            float q1 = q;
            float q2 = q;

            if (mode == Scatter)
                std::tie (q1, q2) = storeSectionPair (q);

            const float f12 = c + (0.25f * c - c) * m;
            const float f34 = (4.0f * c - c) * m + c;
            const float f56 = (0.125f * c - c) * o + c;
            const float f78 = (8.0f * c - c) * o + c;
            setStage (1, LowPass, f12, q1);
            setStage (2, LowPass, f12, q2);
            setStage (3, HighPass, f34, q1);
            setStage (4, HighPass, f34, q2);
            setStage (5, LowPass, f56, q1);
            setStage (6, LowPass, f56, q2);
            setStage (7, HighPass, f78, q1);
            setStage (8, HighPass, f78, q2);
            break;
        }

        case GapSingleQ:
        {
            const float low = (0.25f * c - 0.5f * c) * m + 0.5f * c;
            const float high = (4.0f * c - 1.5f * c) * m + 1.5f * c;
            setStage (1, LowPass, low, q);
            setStage (2, LowPass, low, q);
            setStage (3, HighPass, high, q);
            setStage (4, HighPass, high, q);
            break;
        }

        case VariNotch:
        case DualBP:
        {
            const auto [q1, q2] = storeSectionPair (q);

            // Edges symmetric about the cutoff on a skewed logarithmic scale of 10 Hz .. 40 kHz.
            const float k = c > 40000.0f ? 40000.0f : c;
            const float r = c < 10.0f ? 0.0f : (k - 10.0f) / 39990.0f;
            const float p = std::log10 (r * 999.0f + 1.0f) / 3.0f;
            const float d = 0.20000002f * m + 0.1f;
            auto clampPosition = [] (float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
            const float lo = clampPosition (p - d);
            const float hi = clampPosition (p + d);
            const float fLow = (std::pow (1000.0f, lo) - 1.0f) / 999.0f * 39990.0f + 10.0f;
            const float fHigh = (std::pow (1000.0f, hi) - 1.0f) / 999.0f * 39990.0f + 10.0f;
            const ZELFilterMode lowKind = mode == VariNotch ? LowPass : BandPass;
            const ZELFilterMode highKind = mode == VariNotch ? HighPass : BandPass;
            setStage (1, lowKind, fLow, q1);
            setStage (2, lowKind, fLow, q2);
            setStage (3, highKind, fHigh, q1);
            setStage (4, highKind, fHigh, q2);
            break;
        }

        case VowelMid12:
        case VowelLP12:
            setVowel12Stages (mode, c, q, m);
            break;

        case VowelLP24:
        case VowelMid24:
        case VowelFull24:
            setVowel24Stages (mode, c, q, m);
            break;

        case Barber:
        case LPBarber:
            setBarberStages (mode, c, q, m);
            break;

        case Flutter:
        {
            const float g = ((q - 0.707f) * 12.5f / 5.293f + 2.5f) * std::sin (2.0f * (6.2831855f * m));
            const float qP = 0.125f * q;
            float fA, fB, qL;

            if (m < 0.5f)
            {
                fA = 2.0f * (0.75f * m) + 0.25f;
                fB = 2.0f * (3.0f * m) + 1.0f;
                qL = lin (0.5f * q, 0.707f, 2.0f * m);
            }
            else
            {
                fA = 2.0f * (3.0f * (m - 0.5f)) + 1.0f;
                fB = 2.0f * (0.75f * (m - 0.5f)) + 0.25f;
                qL = lin (0.707f, 0.5f * q, 2.0f * m - 1.0f);
            }

            const float h = 0.5f * c;
            setStage (1, Peak, 0.5f * (fA * h), qP, g);
            setStage (2, Peak, 0.5f * (fA * h), qP, g);
            setStage (3, LowPass, fA * h, qL);
            setStage (4, LowPass, fA * h, qL);
            setStage (5, Peak, 0.5f * (fB * h), qP, -g);
            setStage (6, Peak, 0.5f * (fB * h), qP, -g);
            setStage (7, LowPass, 2.0f * (fB * h), qL);
            setStage (8, LowPass, 2.0f * (fB * h), qL);
            break;
        }

        case Snarl:
        case Howl:
        {
            const float sq = (q - 0.707f) * 8.293f / 5.293f + 0.707f;
            const float g = ((q - 0.707f) * 13.5f / 5.293f + 2.5f) * m;
            auto slide = [m] (float low, float high) { return (high - low) * m + low; };

            if (mode == Snarl)
            {
                setStage (1, Peak, slide (c / 5.0f, c), 0.25f * sq, 2.0f * g);
                setStage (2, Peak, slide (0.25f * c, c + c), sq / 3.0f, -1.5f * g);
                setStage (3, Peak, slide (c / 3.0f, 3.0f * c), 0.5f * sq, 1.5f * g);
                setStage (4, Peak, slide (0.5f * c, 4.0f * c), sq, -1.125f * g);
                setStage (5, LowPass, slide (c, 5.0f * c), sq);
                setStage (6, Peak, slide (c + c, 6.0f * c), sq, -g);
                setStage (7, LowPass, slide (3.0f * c, 7.0f * c), sq);
            }
            else
            {
                setStage (1, Peak, slide (0.25f * c, c), 0.5f * sq, -2.0f * g);
                setStage (2, Peak, slide (c / 3.0f, c + c), sq / 3.0f, 2.0f * g);
                setStage (3, Peak, slide (0.5f * c, 3.0f * c), 0.5f * sq, -2.0f * g);
                setStage (4, LowPass, slide (c, 4.0f * c), sq);
                setStage (5, Peak, slide (c + c, 5.0f * c), sq, -g);
                setStage (6, LowPass, slide (3.0f * c, 6.0f * c), sq);
                setStage (7, Peak, slide (4.0f * c, 7.0f * c), sq, -g);
            }

            return sq;
        }

        case Series:
        {
            const float p = 1.0f - (m + m);
            const float a = (q - 0.707f) * 30.5f / 5.293f + 2.5f;
            const float kOdd = m < 0.5f ? 2.0f * m + 1.0f : 2.0f - 2.0f * (m - 0.5f);
            const float kEven = m < 0.5f ? 2.0f * m + 1.0f : 2.0f - 2.0f * (0.775f * (m - 0.5f));
            const float gEven = ((-p) * a) * kEven;
            const float s2 = (q - 0.707f) * 2.293f / 5.293f + 0.707f;
            const float gOdd = (p * a) * kOdd;
            setStage (1, Peak, c, s2, gOdd);
            setStage (2, Peak, 2.0f * c, s2, gEven);
            setStage (3, Peak, 3.0f * c, s2, 1.125f * gOdd);
            setStage (4, Peak, 4.0f * c, s2, gEven);
            setStage (5, Peak, 5.0f * c, s2, 1.25f * gOdd);
            setStage (6, Peak, 6.0f * c, s2, gEven);
            setStage (7, Peak, 7.0f * c, s2, 0.5f * gOdd);
            return s2;
        }

        case Unselected27:
            setStage (1, LowPass, c, q);
            setStage (2, LowPass, c, q);
            setStage (3, BandPass, 2.0f * c, q);
            setStage (4, BandPass, 2.0f * c, q);
            setStage (5, BandPass, 3.0f * c, q);
            setStage (6, BandPass, 3.0f * c, q);
            setStage (7, BandPass, 4.0f * c, q);
            setStage (8, BandPass, 4.0f * c, q);
            break;

        case Unselected28:
        case Unselected29:
        {
            const bool peaks = mode == Unselected28;
            const float gp = (q - 0.707f) * 14.45f / 5.293f + 1.25f;

            for (int pair = 0; pair < 4; ++pair)
            {
                const float f = (float) (pair + 1) * c;

                for (int k = 2 * pair + 1; k <= 2 * pair + 2; ++k)
                {
                    if (peaks)
                        setStage (k, Peak, f, 0.5f * q, gp);
                    else
                        setStage (k, BandPass, f, q);
                }
            }
            break;
        }

        default:
            break;
    }

    return q;
}

void ZELMorphFilter::setVowel12Stages (int mode, float c, float q, float m) noexcept
{
    using namespace ZELFilterHelpers::Formant;
    const float (*const frequencies[2][5])[5] = {
        { &Soprano_FreqScalar_E, &Soprano_FreqScalar_O, &Soprano_FreqScalar_A, &Soprano_FreqScalar_I, &Soprano_FreqScalar_U },
        { &Bass_FreqScalar_A, &Bass_FreqScalar_E, &Bass_FreqScalar_I, &Bass_FreqScalar_O, &Bass_FreqScalar_U },
    };
    const auto& points = frequencies[mode == VowelMid12 ? 0 : 1];
    const float r = (q - 0.707f) / 5.293f;
    int segment;
    float x;
    ZELMorphTopologies::quarters (m, segment, x);

    for (int k = 0; k < 5; ++k)
    {
        const float f = ((1.0f - x) * (*points[segment])[k] + x * (*points[segment + 1])[k]) * c;
        const float formantQ = Q_Min[k] * (1.0f - r) + Q_Max[k] * r;
        const ZELFilterMode kind = (k == 0 && mode == VowelLP12) ? LowPass : BandPass;
        setStage (k + 1, kind, f, formantQ);
    }
}

void ZELMorphFilter::setVowel24Stages (int mode, float c, float q, float m) noexcept
{
    static constexpr float qMin[3] = { 0.70710677f, 0.7427141f, 1.0225742f };
    static constexpr float qMax[3] = { 14.424063f, 21.432383f, 29.508259f };
    static constexpr float factors[3][3][5] = {
        { { 1.5f, 1.0f, 1.0f, 0.875f, 0.625f }, { 2.6f, 4.05f, 1.875f, 1.5f, 4.375f }, { 6.125f, 7.75f, 6.0f, 6.6875f, 8.35f } },
        { { 1.0f, 1.0f, 1.625f, 0.725f, 0.875f }, { 4.25f, 2.0f, 2.7f, 4.675f, 1.5f }, { 8.95f, 6.5f, 7.25f, 8.125f, 7.25f } },
        { { 1.0f, 1.125f, 2.0f, 0.875f, 0.8125f }, { 4.0f, 2.0f, 2.875f, 4.25f, 1.75f }, { 6.75f, 12.375f, 8.75f, 9.25f, 8.75f } },
    };
    static constexpr ZELFilterMode kinds[3][3] = {
        { LowPass, BandPass, BandPass },   // Vowel LP 24
        { BandPass, BandPass, BandPass },  // Vowel Mid 24
        { LowPass, BandPass, HighPass },   // Vowel Full 24
    };

    const int index = mode - VowelLP24;
    const float r = (q - 0.707f) / 5.293f;

    for (int k = 0; k < 3; ++k)
    {
        const float blended = qMin[k] * (1.0f - r) + qMax[k] * r;
        const float u = ((blended - 0.70710677f) * 3.5355341f / 5.2928934f + 0.70710677f - 0.70710677f) * 3.742641f / 3.5355341f
                      + 0.49999997f;
        const float j = std::pow (u, 0.5f);
        mSectionQ[(size_t) (2 * k)] = j * 0.76536691f;
        mSectionQ[(size_t) (2 * k + 1)] = j * 1.8477591f;
    }

    int segment;
    float x;
    ZELMorphTopologies::quarters (m, segment, x);

    for (int k = 0; k < 3; ++k)
    {
        const float f = ZELMorphTopologies::vowelValue (factors[index][k], segment, x) * c;
        setStage (2 * k + 1, kinds[index][k], f, mSectionQ[(size_t) (2 * k)]);
        setStage (2 * k + 2, kinds[index][k], f, mSectionQ[(size_t) (2 * k + 1)]);
    }
}

void ZELMorphFilter::barberFrequencies (float phi, float c, float& fA, float& fB) noexcept
{
    if (phi < 0.5f)
    {
        fA = (1.5f * phi + 0.25f) * c;
        fB = (6.0f * phi + 1.0f) * c;
    }
    else
    {
        const float psi = phi - 0.5f;
        fA = (6.0f * psi + 1.0f) * c;
        fB = (1.5f * psi + 0.25f) * c;
    }
}

void ZELMorphFilter::setBarberStages (int mode, float c, float q, float m) noexcept
{
    float fA, fB;
    barberFrequencies (ZELMorphTopologies::barberCycle (m), c, fA, fB);

    if (mode == Barber)
    {
        const float notchQ = (q - 0.707f) * -0.3535f / 5.293f + 0.707f;
        const float peakGain = 29.5f * (q - 0.707f) / 5.293f + 2.5f;
        setStage (1, Notch, 0.5f * fA, notchQ);
        setStage (2, Notch, 0.5f * fB, notchQ);
        setStage (3, Notch, 2.0f * fA, notchQ);
        setStage (4, Notch, 2.0f * fB, notchQ);
        setStage (5, Peak, fA, 0.5f * q, peakGain);
        setStage (6, Peak, fB, 0.5f * q, peakGain);
        setStage (7, Peak, 0.25f * fA, 0.5f * q, peakGain);
        setStage (8, Peak, 0.25f * fB, 0.5f * q, peakGain);
    }
    else
    {
        const float notchQ = (q - 0.707f) * -1.0605f / 5.293f + 1.414f;
        setStage (1, Notch, 0.5f * fA, notchQ);
        setStage (2, Notch, 0.5f * fA, notchQ);
        setStage (3, LowPass, fA, q);
        setStage (4, LowPass, fA, q);
        setStage (5, Notch, 0.5f * fB, notchQ);
        setStage (6, Notch, 0.5f * fB, notchQ);
        setStage (7, LowPass, fB, q);
        setStage (8, LowPass, fB, q);
    }
}

float ZELMorphFilter::nextMorph() noexcept
{
    const float m = mSmoothed[0].getNextValue();

    if (m != mLastMorph)
    {
        mLastMorph = m;
        mMorphChanged = true;
    }

    return m;
}

template <int Group>
void ZELMorphFilter::runGroup (float* left, float* right, int numSamples) noexcept
{
    using Topology = typename GroupTopology<Group>::Type;
    Aux aux;
    aux.mode = mMode;
    auto stage = [this] (int k, Frame x) noexcept { return step (k, x); };

    for (int i = 0; i < numSamples; ++i)
    {
        const float m = nextMorph();

        // Only "Vowel Mid 12" advances the working Q, once per sample.
        if constexpr (Group == 16)
            aux.workingQ = mSmoothed[1].getNextValue();

        const Frame y = Topology::run (Frame { left[i], right[i] }, m, stage, aux);
        left[i] = y.l;
        right[i] = y.r;
    }
}

void ZELMorphFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    const bool ran = withGroup (groupFor (mMode), [&] (auto group)
                                { runGroup<decltype (group)::value> (left, right, numSamples); });

    if (! ran)
        for (int i = 0; i < numSamples; ++i)
            nextMorph();
}

void ZELMorphFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                     std::complex<float>& right) const noexcept
{
    left = right = std::complex<float> (1.0f, 0.0f);

    Aux aux;
    aux.mode = mMode;
    aux.workingQ = mSmoothed[1].getCurrentValue();
    const float m = mLastMorph;

    withGroup (groupFor (mMode), [&] (auto group)
    {
        using Topology = typename GroupTopology<decltype (group)::value>::Type;
        std::complex<float> h[2][numStages];

        // Only the stages the topology steps are evaluated.
        for (int k = 0; k < numStages; ++k)
        {
            if ((Topology::stageMask & (1u << k)) != 0)
                mStages[(size_t) k].getComplexResponseForFrequency (frequency, h[0][k], h[1][k]);
            else
                h[0][k] = h[1][k] = std::complex<float> (1.0f, 0.0f);
        }

        left = composeResponse<Topology> (h[0], m, aux);
        right = composeResponse<Topology> (h[1], m, aux);
    });
}
