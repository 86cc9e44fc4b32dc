/*
 * Runs a stereo morphing filter whose numStages biquad stages are wired by the engine mode.
 * setParameters resets the stage states when the mode changes, calls the mode's set-up method from
 * engineModes to set each stage's kind, frequency, Q and gain, and passes the morph and the
 * returned working Q to two smoothers. processBlock maps the mode to a group id and, through
 * withGroup, to the runGroup instantiation for that group's topology. That instantiation takes one
 * smoothed morph per sample and runs each frame through the topology's stage wiring.
 * getComplexResponseForFrequency feeds the per-stage complex responses through the same topology
 * to get the combined response.
 */
#include "dsp/morph/ZELMorphFilter.h"

#include "dsp/morph/ZELFilterHelpersFormant.h"
#include "dsp/morph/ZELMorphTopologies.h"

#include <cmath>
#include <tuple>
#include <type_traits>

using namespace ZELMorphModes;
using namespace ZELFilterLaws;

namespace
{
using namespace ZELMorphTopologies;


// Maps a group id, at compile time, to the topology type whose static run (and, for some, levelsAt
// and runWithLevels) wires the stages. An id with no specialisation is an incomplete type, so
// using it fails to compile.
template <int Group>
struct GroupTopology;

template <> struct GroupTopology<BankOfFour> { using Type = BankOfFourTopology; };
template <> struct GroupTopology<TwoBanks> { using Type = TwoBanksTopology; };
template <> struct GroupTopology<FourPairsInThirds> { using Type = FourPairsInThirdsTopology; };
template <> struct GroupTopology<BassMorphPairs> { using Type = BassMorphTopology; };
template <> struct GroupTopology<ShiftyChain> { using Type = ShiftyTopology; };
template <> struct GroupTopology<TransferPairs> { using Type = TransferTopology; };
template <> struct GroupTopology<ScatterPairs> { using Type = ScatterTopology; };
template <> struct GroupTopology<SummedPairs> { using Type = SummedPairsTopology; };
template <> struct GroupTopology<VowelMid12Formants> { using Type = Vowel12Topology<true>; };
template <> struct GroupTopology<VowelLP12Formants> { using Type = Vowel12Topology<false>; };
// The template argument 0, 1, 2 follows the LP, Mid, Full order of the rows in setVowel24Stages'
// tables.
template <> struct GroupTopology<VowelLP24Branches> { using Type = Vowel24Topology<0>; };
template <> struct GroupTopology<VowelMid24Branches> { using Type = Vowel24Topology<1>; };
template <> struct GroupTopology<VowelFull24Branches> { using Type = Vowel24Topology<2>; };
template <> struct GroupTopology<BarberChains> { using Type = BarberTopology; };
template <> struct GroupTopology<LPBarberChains> { using Type = LPBarberTopology; };
template <> struct GroupTopology<FlutterChains> { using Type = FlutterTopology; };
template <> struct GroupTopology<SevenInSeries> { using Type = SevenInSeriesTopology; };
template <> struct GroupTopology<LowPassAndBandPairs> { using Type = LowPassAndBandPairsTopology; };

/** Calls fn.template operator()<Group> () for the group id (fn receives the group as a type). */
template <typename Fn>
bool withGroup (int group, Fn&& fn)
{
    // The switch turns a runtime id into an integral_constant, so fn can instantiate one template
    // per group. Ids with no group, such as the -1 from groupFor, return false without calling fn.
    switch (group)
    {
        case BankOfFour: fn (std::integral_constant<int, BankOfFour>()); return true;
        case TwoBanks: fn (std::integral_constant<int, TwoBanks>()); return true;
        case FourPairsInThirds: fn (std::integral_constant<int, FourPairsInThirds>()); return true;
        case BassMorphPairs: fn (std::integral_constant<int, BassMorphPairs>()); return true;
        case ShiftyChain: fn (std::integral_constant<int, ShiftyChain>()); return true;
        case TransferPairs: fn (std::integral_constant<int, TransferPairs>()); return true;
        case ScatterPairs: fn (std::integral_constant<int, ScatterPairs>()); return true;
        case SummedPairs: fn (std::integral_constant<int, SummedPairs>()); return true;
        case VowelMid12Formants: fn (std::integral_constant<int, VowelMid12Formants>()); return true;
        case VowelLP12Formants: fn (std::integral_constant<int, VowelLP12Formants>()); return true;
        case VowelLP24Branches: fn (std::integral_constant<int, VowelLP24Branches>()); return true;
        case VowelMid24Branches: fn (std::integral_constant<int, VowelMid24Branches>()); return true;
        case VowelFull24Branches: fn (std::integral_constant<int, VowelFull24Branches>()); return true;
        case BarberChains: fn (std::integral_constant<int, BarberChains>()); return true;
        case LPBarberChains: fn (std::integral_constant<int, LPBarberChains>()); return true;
        case FlutterChains: fn (std::integral_constant<int, FlutterChains>()); return true;
        case SevenInSeries: fn (std::integral_constant<int, SevenInSeries>()); return true;
        case LowPassAndBandPairs: fn (std::integral_constant<int, LowPassAndBandPairs>()); return true;
        default: return false;
    }
}

/** Whether a topology computes per-sample levels from the morph (Topology::morphLevels). */
template <typename T, typename = void>
struct DerivesLevelsFromMorph : std::false_type
{
};

// Chosen when T has a static morphLevels, which must then be a constant expression. The trait
// takes its value; without the member the trait is false.
template <typename T>
struct DerivesLevelsFromMorph<T, std::void_t<decltype (T::morphLevels)>> : std::bool_constant<T::morphLevels>
{
};

/** Whether a topology splits its levels from its per-sample work (Topology::levelsAt and
    Topology::runWithLevels), so a still morph derives them once for a whole run. */
template <typename T, typename = void>
struct HasLevels : std::false_type
{
};

// Chosen only from the nested type Levels. Code that sees this trait true also calls levelsAt and
// runWithLevels, so a topology that declares Levels must supply both.
template <typename T>
struct HasLevels<T, std::void_t<typename T::Levels>> : std::true_type
{
};

template <typename Topology>
std::complex<float> composeResponse (const std::complex<float>* h, float m, const Aux& aux) noexcept
{
    // Each stage multiplies by its own response h[k - 1] (stages are numbered from 1). Running the
    // topology on the complex value 1 then combines the stage responses with the same sums and
    // series used for audio.
    auto stage = [h] (int k, std::complex<float> x) noexcept { return h[k - 1] * x; };
    return Topology::run (std::complex<float> (1.0f, 0.0f), m, stage, aux);
}

} // namespace

/** One row per engine mode: the per-sample group (its topology, ZELMorphTopologies) and the
    stage set-up. */
const ZELMorphFilter::EngineModeRow ZELMorphFilter::engineModes[ZELMorphFilter::numModes] = {
    { BankOfFour, &ZELMorphFilter::setMorph12Stages }, // Morph12
    { TwoBanks, &ZELMorphFilter::setMorph12x2Stages }, // Morph12x2
    { TwoBanks, &ZELMorphFilter::setMorph24Stages }, // Morph24
    { FourPairsInThirds, &ZELMorphFilter::setCrestSingleQStages }, // CrestSingleQ
    { FourPairsInThirds, &ZELMorphFilter::setCrestStages }, // Crest
    { BassMorphPairs, &ZELMorphFilter::setBassMorphStages }, // BassMorphSingleQ
    { BassMorphPairs, &ZELMorphFilter::setBassMorphStages }, // BassMorph
    { ShiftyChain, &ZELMorphFilter::setShiftyStages }, // ShiftySingleQ
    { ShiftyChain, &ZELMorphFilter::setShiftyStages }, // Shifty
    { TransferPairs, &ZELMorphFilter::setTransferStages }, // TransferSingleQ
    { TransferPairs, &ZELMorphFilter::setTransferStages }, // Transfer
    { ScatterPairs, &ZELMorphFilter::setScatterStages }, // ScatterSingleQ
    { ScatterPairs, &ZELMorphFilter::setScatterStages }, // Scatter
    { SummedPairs, &ZELMorphFilter::setGapStages }, // GapSingleQ
    { SummedPairs, &ZELMorphFilter::setVariNotchStages }, // VariNotch
    { SummedPairs, &ZELMorphFilter::setVariNotchStages }, // DualBP
    { VowelMid12Formants, &ZELMorphFilter::setVowel12Stages }, // VowelMid12
    { VowelLP12Formants, &ZELMorphFilter::setVowel12Stages }, // VowelLP12
    { VowelLP24Branches, &ZELMorphFilter::setVowel24Stages }, // VowelLP24
    { VowelMid24Branches, &ZELMorphFilter::setVowel24Stages }, // VowelMid24
    { VowelFull24Branches, &ZELMorphFilter::setVowel24Stages }, // VowelFull24
    { BarberChains, &ZELMorphFilter::setBarberStages }, // Barber
    { LPBarberChains, &ZELMorphFilter::setBarberStages }, // LPBarber
    { FlutterChains, &ZELMorphFilter::setFlutterStages }, // Flutter
    { SevenInSeries, &ZELMorphFilter::setSnarlHowlStages }, // Snarl
    { SevenInSeries, &ZELMorphFilter::setSnarlHowlStages }, // Howl
    { SevenInSeries, &ZELMorphFilter::setSeriesStages }, // Series
    { LowPassAndBandPairs, &ZELMorphFilter::setUnselected27Stages }, // Unselected27
    { FourPairsInThirds, &ZELMorphFilter::setPairBankStages }, // Unselected28
    { FourPairsInThirds, &ZELMorphFilter::setPairBankStages }, // Unselected29
};

// The unsigned casts make any negative mode a huge value, so one compare rejects both negative and
// too-large modes. Both yield -1, which withGroup treats as no group.
int ZELMorphFilter::groupFor (int mode) noexcept
{
    return (unsigned) mode < (unsigned) numModes ? engineModes[mode].group : -1;
}

void ZELMorphFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    // The base is prepared before the stages, and every stage gets the same rate and block size.
    prepareBase (sampleRate, maxBlockSize);

    for (auto& stage : mStages)
        stage.prepareToPlay (sampleRate, maxBlockSize);
}

void ZELMorphFilter::scaledButterworthPair (float q, float& q1, float& q2) noexcept
{
    // The maps ahead of the square root give a single scale j. sectionPair applies j to both
    // section constants, so q1:q2 keeps the ratio butterworth4D1:butterworth4D2 for every q.
    const float j = std::sqrt (pairRadicand ((q - 0.707f) * 3.535641f / 5.293f + 0.707f));
    sectionPair (j, q1, q2);
}

float ZELMorphFilter::pairRadicand (float x) noexcept
{
    // Linear in x. At x = butterworthQ it gives 0.49999997, whose square root is about 0.7071.
    return (x - butterworthQ) * 3.742641f / 3.5355341f + 0.49999997f;
}

void ZELMorphFilter::sectionPair (float j, float& q1, float& q2) noexcept
{
    // The same j scales both constants, so the two sections keep a fixed relation.
    q1 = j * butterworth4D1;
    q2 = j * butterworth4D2;
}

std::pair<float, float> ZELMorphFilter::storeSectionPair (float q) noexcept
{
    // Also writes mSectionQ[0] and [1], so those slots hold the pair last set up. setVowel24Stages
    // instead fills all six slots itself through sectionPair.
    scaledButterworthPair (q, mSectionQ[0], mSectionQ[1]);
    return { mSectionQ[0], mSectionQ[1] };
}

void ZELMorphFilter::resetStageStates() noexcept
{
    // Called by setParameters on a mode change, so filter memory built under one wiring is not
    // carried into another.
    for (auto& stage : mStages)
        stage.resetStates();
}

bool ZELMorphFilter::hasNonFiniteState() const noexcept
{
    // Stops at the first stage that reports a non-finite state.
    for (const auto& stage : mStages)
        if (stage.hasNonFiniteState())
            return true;

    return false;
}

// Order matters: states are reset before the set-up places the new stages, and the smoother
// targets come last. The set-up's return value becomes the working Q. Most set-ups return q, while
// Snarl/Howl return sq and Series returns s2. In this file, the working Q smoother is read only
// for VowelMid12Formants and for the response.
void ZELMorphFilter::setParameters (int mode, float cutoff, float q, float spread, float morph) noexcept
{
    // Only a real change resets, so sending the same mode again keeps the filter states.
    if (mode != mMode)
    {
        mMode = mode;
        resetStageStates();
    }

    mSpread = spread;
    float workingQ = q;

    // Guards the table index. An unknown mode leaves the stages as they were, and the working Q
    // target becomes q.
    if ((unsigned) mode < (unsigned) numModes)
        workingQ = (this->*engineModes[mode].setUp) (mode, cutoff, q, morph);

    mSmoothed[0].setTarget (morph, mSmoothingOn);
    mSmoothed[1].setTarget (workingQ, mSmoothingOn);
}

/** Morph 12: low-pass, band-pass, high-pass and notch at the cutoff, in parallel. */
float ZELMorphFilter::setMorph12Stages (int, float c, float q, float) noexcept
{
    setStage (1, LowPass, c, q);
    setStage (2, BandPass, c, q);
    setStage (3, HighPass, c, q);
    setStage (4, Notch, c, q);
    return q;
}

/** Two banks of the Morph 12 stages. */
float ZELMorphFilter::setMorph12x2Stages (int, float c, float q, float) noexcept
{
    // Bank 0 sets stages 1..4 and bank 1 sets stages 5..8, each with identical cutoff and Q.
    for (int bank = 0; bank < 2; ++bank)
    {
        setStage (4 * bank + 1, LowPass, c, q);
        setStage (4 * bank + 2, BandPass, c, q);
        setStage (4 * bank + 3, HighPass, c, q);
        setStage (4 * bank + 4, Notch, c, q);
    }
    return q;
}

/** Morph 24: the Morph 12 bank at each of the scaled Butterworth pair's Qs. */
float ZELMorphFilter::setMorph24Stages (int, float c, float q, float) noexcept
{
    // Stages 1..4 take the first section Q and stages 5..8 the second.
    const auto [q1, q2] = storeSectionPair (q);
    setStage (1, LowPass, c, q1);
    setStage (2, BandPass, c, q1);
    setStage (3, HighPass, c, q1);
    setStage (4, Notch, c, q1);
    setStage (5, LowPass, c, q2);
    setStage (6, BandPass, c, q2);
    setStage (7, HighPass, c, q2);
    setStage (8, Notch, c, q2);
    return q;
}

/** Crest at one Q: low-pass, peak, high-pass and band-pass pairs. */
float ZELMorphFilter::setCrestSingleQStages (int, float c, float q, float) noexcept
{
    // Peak gain is linear in q. At q = 0.707 it is 1.25; with q 5.293 higher it is 1.25 + 14.75 =
    // 16.0. The peaks run at half Q.
    const float gp = (q - 0.707f) * 14.75f / 5.293f + 1.25f;
    setStage (1, LowPass, c, q);
    setStage (2, LowPass, c, q);
    setStage (3, Peak, c, 0.5f * q, gp);
    setStage (4, Peak, c, 0.5f * q, gp);
    setStage (5, HighPass, c, q);
    setStage (6, HighPass, c, q);
    setStage (7, BandPass, c, q);
    setStage (8, BandPass, c, q);
    return q;
}

/** Crest: the pairs at the scaled Butterworth pair's Qs, the peaks at gain half the resonance. */
float ZELMorphFilter::setCrestStages (int, float c, float q, float) noexcept
{
    const auto [q1, q2] = storeSectionPair (q);
    // Half of q in decibels, floored at 0. For example q = 4 gives 20 * log10 (4) = 12.04 dB, so
    // gc = 6.02; any q at or below 1 gives 0.
    const float gc = std::max (0.0f, 20.0f * std::log10 (q)) * 0.5f;
    const float p1 = q1 / butterworthQ * 0.25f;
    const float p2 = q2 / butterworthQ * 0.25f;
    setStage (1, LowPass, c, q1);
    setStage (2, LowPass, c, q2);
    setStage (3, Peak, c, p1, gc);
    setStage (4, Peak, c, p2, gc);
    setStage (5, HighPass, c, q1);
    setStage (6, HighPass, c, q2);
    setStage (7, BandPass, c, q1);
    setStage (8, BandPass, c, q2);
    return q;
}

/** Bass Morph: a valley cutoff that falls to c/8 mid-range and returns. */
float ZELMorphFilter::setBassMorphStages (int mode, float c, float q, float m) noexcept
{
    // The valley cutoff falls to c/8 at the middle of the range and returns to c.
    const float v = m < 0.5f ? c + (0.125f * c - c) * (2.0f * m)
                             : 0.125f * c + (c - 0.125f * c) * (m - 0.5f) * 2.0f;

    // Only BassMorph uses the section pair. Its low-pass Qs glide from the section Q at m = 0 to
    // butterworth4Q1/Q2 at m = 0.5 and back. Example for v: c = 800 and m = 0.25 give 800 + (100 -
    // 800) * 0.5 = 450 Hz.
    if (mode == BassMorph)
    {
        const auto [q1, q2] = storeSectionPair (q);
        auto towardsButterworth = [m] (float sectionQ, float butterworth)
        {
            return m < 0.5f ? sectionQ + (butterworth - sectionQ) * (2.0f * m)
                            : butterworth + (sectionQ - butterworth) * (m - 0.5f) * 2.0f;
        };
        setStage (1, LowPass, v, towardsButterworth (q1, butterworth4Q1));
        setStage (2, LowPass, v, towardsButterworth (q2, butterworth4Q2));
        setStage (3, BandPass, c, q1);
        setStage (4, BandPass, c, q2);
        setStage (5, HighPass, c, q1);
        setStage (6, HighPass, c, q2);
        // The notch Q is linear in q and equals butterworthQ when q = butterworthQ.
        setStage (7, Notch, v, (q - butterworthQ) * 5.2928934f / qSpan + butterworthQ);
    }
    else
    {
        // lowQ goes from q at m = 0 to 0.707 at m = 0.5, then back to q at m = 1, following the
        // same valley as v.
        const float lowQ = m < 0.5f ? (0.707f - q) * m * 2.0f + q : (q - 0.707f) * (m - 0.5f) * 2.0f + 0.707f;
        setStage (1, LowPass, v, lowQ);
        setStage (2, LowPass, v, lowQ);
        setStage (3, BandPass, c, q);
        setStage (4, BandPass, c, q);
        setStage (5, HighPass, c, q);
        setStage (6, HighPass, c, q);
        setStage (7, Notch, v, 0.5f * q);
    }
    return q;
}

/** Shifty: low-pass pair, notch pair and peak, and a closing low-pass pair. */
float ZELMorphFilter::setShiftyStages (int mode, float c, float q, float m) noexcept
{
    // The top is capped at 22 kHz, and closing falls linearly from top at m = 0 to 2c at m = 1.
    // Example: c = 1000 gives top 8000, so m = 0.5 gives 5000. With c = 5000 the cap holds top at
    // 22000.
    const float top = std::min (8.0f * c, 22000.0f);
    const float closing = (2.0f * c - top) * m + top;

    if (mode == Shifty)
    {
        const auto [q1, q2] = storeSectionPair (q);
        setStage (1, LowPass, c, q1);
        setStage (2, LowPass, c, q2);
        // Both notches sit at 1.5c with Q 0.707 whatever q is.
        setStage (3, Notch, 1.5f * c, 0.707f);
        setStage (4, Notch, 1.5f * c, 0.707f);
        // The peak Q equals butterworthQ when q does. Its gain is 1.25 times q in decibels,
        // floored at 0.
        setStage (5, Peak, c, (q - butterworthQ) * 2.1213202f / qSpan + butterworthQ,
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
        // The peak Q falls from q at m = 0 to q/4 at m = 1. Its gain is 0 at q = 0.707 and 38 with
        // q 5.293 higher.
        setStage (5, Peak, c, (0.25f * q - q) * m + q, (q - 0.707f) * 38.0f / 5.293f);
        setStage (6, LowPass, closing, q);
        setStage (7, LowPass, closing, q);
    }
    return q;
}

/** Transfer: low-pass, notch and high-pass pairs moving apart with the morph. */
float ZELMorphFilter::setTransferStages (int mode, float c, float q, float m) noexcept
{
    // o stays 0 up to m = 0.5, then rises to 1 at m = 1. The notch moves from c to 4c across the
    // whole range. The high-pass stays at c until m = 0.5, then falls to 0.25c.
    const float o = std::max (2.0f * m - 1.0f, 0.0f);
    const float a = m < 0.5f ? c + (0.25f * c - c) * m : (c - 0.25f * c) * o + 0.25f * c;
    const float notch = (4.0f * c - c) * m + c;
    const float high = c + (0.25f * c - c) * o;

    if (mode == Transfer)
    {
        const auto [q1, q2] = storeSectionPair (q);
        setStage (1, LowPass, a, q1);
        setStage (2, LowPass, a, q2);
        setStage (3, Notch, notch, butterworth4Q1);
        setStage (4, Notch, notch, butterworth4Q2);
        setStage (5, HighPass, high, q1);
        setStage (6, HighPass, high, q2);
    }
    else
    {
        // 0.3535 at q = 0.707, rising by 0.3535 over the next 5.293 of q.
        const float notchQ = (q - 0.707f) * 0.3535f / 5.293f + 0.3535f;
        setStage (1, LowPass, a, q);
        setStage (2, LowPass, a, q);
        setStage (3, Notch, notch, notchQ);
        setStage (4, Notch, notch, notchQ);
        setStage (5, HighPass, high, q);
        setStage (6, HighPass, high, q);
    }
    return q;
}

/** Scatter: four pairs whose cutoffs scatter from c with the morph. */
float ZELMorphFilter::setScatterStages (int mode, float c, float q, float m) noexcept
{
    // Here the single-Q mode uses q for both sections and leaves mSectionQ untouched.
    const float o = std::max (2.0f * m - 1.0f, 0.0f);
    float q1 = q;
    float q2 = q;

    if (mode == Scatter)
        std::tie (q1, q2) = storeSectionPair (q);

    // Pairs 1-2 and 3-4 spread over the whole range, from c to c/4 and from c to 4c. Pairs 5-6 and
    // 7-8 hold at c until m = 0.5, then reach c/8 and 8c.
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
    return q;
}

/** Two low-pass and two high-pass stages opening a gap about the cutoff. */
float ZELMorphFilter::setGapStages (int, float c, float q, float m) noexcept
{
    // Low-pass edges go from 0.5c to 0.25c and high-pass edges from 1.5c to 4c. Example: c = 1000
    // and m = 0.5 give 375 Hz and 2750 Hz.
    const float low = (0.25f * c - 0.5f * c) * m + 0.5f * c;
    const float high = (4.0f * c - 1.5f * c) * m + 1.5f * c;
    setStage (1, LowPass, low, q);
    setStage (2, LowPass, low, q);
    setStage (3, HighPass, high, q);
    setStage (4, HighPass, high, q);
    return q;
}

/** Vari-Notch and Dual BP: edges symmetric about the cutoff on a skewed log scale. */
float ZELMorphFilter::setVariNotchStages (int mode, float c, float q, float m) noexcept
{
    const auto [q1, q2] = storeSectionPair (q);

    // Edges symmetric about the cutoff on a skewed logarithmic scale of 10 Hz .. 40 kHz.
    const float k = c > 40000.0f ? 40000.0f : c;
    // r is c's linear position in 10 Hz..40 kHz, with 0 below 10 Hz. The log map turns r = 0 into
    // p = 0 and r = 1 into log10 (1000) / 3 = 1.
    const float r = c < 10.0f ? 0.0f : (k - 10.0f) / 39990.0f;
    const float p = std::log10 (r * 999.0f + 1.0f) / 3.0f;
    // The half-width grows from 0.1 at m = 0 to 0.3 at m = 1.
    const float d = 0.20000002f * m + 0.1f;
    auto clampPosition = [] (float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    const float lo = clampPosition (p - d);
    const float hi = clampPosition (p + d);
    // Inverse of the p map, so an unclamped edge returns to hertz. Example: c = 40 kHz and m = 0
    // give p = 1, hi = 1 (fHigh = 40000) and lo = 0.9. Then fLow = (501.19 - 1) / 999 * 39990 +
    // 10, about 20 kHz.
    const float fLow = (std::pow (1000.0f, lo) - 1.0f) / 999.0f * 39990.0f + 10.0f;
    const float fHigh = (std::pow (1000.0f, hi) - 1.0f) / 999.0f * 39990.0f + 10.0f;
    // VariNotch puts a low-pass at the lower edge and a high-pass at the upper; Dual BP uses
    // band-passes at both.
    const ZELFilterMode lowKind = mode == VariNotch ? LowPass : BandPass;
    const ZELFilterMode highKind = mode == VariNotch ? HighPass : BandPass;
    setStage (1, lowKind, fLow, q1);
    setStage (2, lowKind, fLow, q2);
    setStage (3, highKind, fHigh, q1);
    setStage (4, highKind, fHigh, q2);
    return q;
}

/** Flutter: peaks and low-passes of two chains sweeping in opposite directions. */
float ZELMorphFilter::setFlutterStages (int, float c, float q, float m) noexcept
{
    // The gain's size is linear in q (2.5 at q = 0.707), times sin (4 pi m). That is two full
    // cycles over the morph, zero at m = 0, 0.25, 0.5, 0.75 and 1. Chain B takes the opposite
    // sign.
    const float g = ((q - 0.707f) * 12.5f / 5.293f + 2.5f) * std::sin (2.0f * (6.2831855f * m));
    const float qP = 0.125f * q;
    float fA, fB, qL;

    // Below m = 0.5, fA runs 0.25..1 and fB runs 1..4. Above it, the two swap paths. qL's lin
    // endpoints 0.5q and 0.707 also swap between the halves.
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

    // Stage frequencies are multiples of h = c/2. Example: m = 0 gives fA = 0.25, so the chain A
    // low-passes sit at 0.125c.
    const float h = 0.5f * c;
    setStage (1, Peak, 0.5f * (fA * h), qP, g);
    setStage (2, Peak, 0.5f * (fA * h), qP, g);
    setStage (3, LowPass, fA * h, qL);
    setStage (4, LowPass, fA * h, qL);
    setStage (5, Peak, 0.5f * (fB * h), qP, -g);
    setStage (6, Peak, 0.5f * (fB * h), qP, -g);
    setStage (7, LowPass, 2.0f * (fB * h), qL);
    setStage (8, LowPass, 2.0f * (fB * h), qL);
    return q;
}

/** Snarl and Howl: seven peaks and low-passes sliding up with the morph. */
float ZELMorphFilter::setSnarlHowlStages (int mode, float c, float q, float m) noexcept
{
    // sq is 0.707 at q = 0.707 and 9.0 with q 5.293 higher. g grows with m from 0 at m = 0. slide
    // is linear, so Snarl stage 2 moves from c/4 at m = 0 to 2c at m = 1.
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

    // Returned as the working Q in place of q.
    return sq;
}

/** Series: seven peaks at the harmonics of the cutoff, odd and even gains apart. */
float ZELMorphFilter::setSeriesStages (int, float c, float q, float m) noexcept
{
    // p runs 1, 0, -1 at m = 0, 0.5 and 1, so odd and even gains have opposite signs and both are
    // 0 at m = 0.5. At m = 1, kOdd is 1 and kEven is 1.225, so gOdd = -a and gEven = 1.225a. a is
    // 2.5 at q = 0.707.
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
    // s2 (0.707 at q = 0.707, 3.0 with q 5.293 higher) becomes the working Q.
    return s2;
}

/** A low-pass pair and band-pass pairs at the harmonics. */
float ZELMorphFilter::setUnselected27Stages (int, float c, float q, float) noexcept
{
    // Stages 1-2 low-pass at c, then pairs band-pass at 2c, 3c and 4c.
    setStage (1, LowPass, c, q);
    setStage (2, LowPass, c, q);
    setStage (3, BandPass, 2.0f * c, q);
    setStage (4, BandPass, 2.0f * c, q);
    setStage (5, BandPass, 3.0f * c, q);
    setStage (6, BandPass, 3.0f * c, q);
    setStage (7, BandPass, 4.0f * c, q);
    setStage (8, BandPass, 4.0f * c, q);
    return q;
}

/** Peak or band-pass pairs at the first four harmonics. */
float ZELMorphFilter::setPairBankStages (int mode, float c, float q, float) noexcept
{
    // Unselected28 uses peaks at half Q with gain gp (1.25 at q = 0.707). The other mode routed
    // here uses band-passes.
    const bool peaks = mode == Unselected28;
    const float gp = (q - 0.707f) * 14.45f / 5.293f + 1.25f;

    for (int pair = 0; pair < 4; ++pair)
    {
        const float f = (float) (pair + 1) * c;

        // Pair p sets stages 2p+1 and 2p+2 at (p+1)c. For example, pair 2 sets stages 5 and 6 at
        // 3c.
        for (int k = 2 * pair + 1; k <= 2 * pair + 2; ++k)
        {
            if (peaks)
                setStage (k, Peak, f, 0.5f * q, gp);
            else
                setStage (k, BandPass, f, q);
        }
    }
    return q;
}

// Sets only stages 1..5, one per formant. Any other stages keep their earlier settings.
float ZELMorphFilter::setVowel12Stages (int mode, float c, float q, float m) noexcept
{
    using namespace ZELFilterHelpers::Formant;
    // Row 0 (soprano) serves VowelMid12 and row 1 (bass) serves VowelLP12. Each row holds five
    // vowel tables in the order blended by segment.
    const float (*const frequencies[2][5])[5] = {
        { &Soprano_FreqScalar_E, &Soprano_FreqScalar_O, &Soprano_FreqScalar_A, &Soprano_FreqScalar_I, &Soprano_FreqScalar_U },
        { &Bass_FreqScalar_A, &Bass_FreqScalar_E, &Bass_FreqScalar_I, &Bass_FreqScalar_O, &Bass_FreqScalar_U },
    };
    const auto& points = frequencies[mode == VowelMid12 ? 0 : 1];
    // r is 0 at q = 0.707 and 1 with q 5.293 higher. Each formant's Q blends Q_Min and Q_Max by r;
    // formant 1 at r = 0.5 gets about 7.57.
    const float r = (q - 0.707f) / 5.293f;
    int segment;
    float x;
    // The loop reads points[segment + 1], so quarters must keep segment at or below 3.
    ZELMorphTopologies::quarters (m, segment, x);

    for (int k = 0; k < 5; ++k)
    {
        // Linear blend of two neighbouring vowels, times c. Example: VowelMid12 with segment 0, x
        // = 0.5 and k = 1 gives (5.714286 + 2.2857144) / 2 = 4.0, so the stage sits at 4c.
        const float f = ((1.0f - x) * (*points[segment])[k] + x * (*points[segment + 1])[k]) * c;
        const float formantQ = Q_Min[k] * (1.0f - r) + Q_Max[k] * r;
        // Only the first formant of VowelLP12 becomes a low-pass.
        const ZELFilterMode kind = (k == 0 && mode == VowelLP12) ? LowPass : BandPass;
        setStage (k + 1, kind, f, formantQ);
    }

    return q;
}

float ZELMorphFilter::setVowel24Stages (int mode, float c, float q, float m) noexcept
{
    // Three formants, each run as two sections. Per formant, the Q blended by r passes through a
    // map of the same shape as scaledButterworthPair's, with its own constants.
    static constexpr float qMin[3] = { butterworthQ, 0.7427141f, 1.0225742f };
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

    // Assumes VowelLP24, VowelMid24 and VowelFull24 are consecutive, in the row order of factors
    // and kinds.
    const int index = mode - VowelLP24;
    const float r = (q - 0.707f) / 5.293f;

    for (int k = 0; k < 3; ++k)
    {
        const float blended = qMin[k] * (1.0f - r) + qMax[k] * r;
        const float u = pairRadicand ((blended - butterworthQ) * 3.5355341f / 5.2928934f + butterworthQ);
        const float j = std::pow (u, 0.5f);
        // Writes slots 0..5 of mSectionQ, so it must hold at least six values. Stages 2k+1 and
        // 2k+2 read them back below.
        sectionPair (j, mSectionQ[(size_t) (2 * k)], mSectionQ[(size_t) (2 * k + 1)]);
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

    return q;
}

void ZELMorphFilter::barberFrequencies (float phi, float c, float& fA, float& fB) noexcept
{
    // Below phi = 0.5, fA runs 0.25c..c and fB runs c..4c; above it the two take each other's
    // path. Example: phi = 0.25 gives fA = 0.625c and fB = 2.5c.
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

float ZELMorphFilter::setBarberStages (int mode, float c, float q, float m) noexcept
{
    float fA, fB;
    barberFrequencies (ZELMorphTopologies::barberCycle (m), c, fA, fB);

    if (mode == Barber)
    {
        // The notch Q falls from 0.707 at q = 0.707 to 0.3535 with q 5.293 higher. The peak gain
        // rises from 2.5 to 32.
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
        // The notch Q falls from 1.414 to 0.3535 over the same span of q.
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

    return q;
}

float ZELMorphFilter::nextMorph() noexcept
{
    // Takes exactly one smoother step per call. mMorphChanged is only set here and is never
    // cleared in this file.
    const float m = mSmoothed[0].getNextValue();

    if (m != mLastMorph)
    {
        // mLastMorph also supplies the morph used by getComplexResponseForFrequency.
        mLastMorph = m;
        mMorphChanged = true;
    }

    return m;
}

bool ZELMorphFilter::anyStageTicking (unsigned stageMask) const noexcept
{
    // Bit k of the mask stands for mStages[k], which is stage k+1. Stages outside the mask are
    // ignored, and the shift needs numStages no greater than 32.
    for (int k = 0; k < numStages; ++k)
        if ((stageMask & (1u << k)) != 0 && mStages[(size_t) k].needsTick())
            return true;

    return false;
}

template <int Group>
void ZELMorphFilter::runGroup (float* left, float* right, int numSamples) noexcept
{
    using Topology = typename GroupTopology<Group>::Type;
    // workingQ is set only for VowelMid12Formants, the one topology here that is given a
    // per-sample Q.
    Aux aux;
    aux.mode = mMode;

    // Each sample takes one morph step (and one Q step for Vowel Mid 12). The smoothers thus
    // advance at the same rate on every path.
    auto runSample = [&] (int i, auto&& stage) noexcept
    {
        const float m = nextMorph();

        // Only "Vowel Mid 12" advances the working Q, once per sample.
        if constexpr (Group == VowelMid12Formants)
            aux.workingQ = mSmoothed[1].getNextValue();

        Topology::run (Frame (left[i], right[i]), m, stage, aux).store (left + i, right + i);
    };

    // While coefficients glide, the designs of a run of samples come first (they do not depend
    // on the audio, so the processor overlaps them instead of waiting for each in the audio's
    // recursion), then the run's audio with each sample's coefficients.
    int i = 0;

    // With the morph (and the working Q) standing still, every sample sees the same values: a
    // ramp that has ended returns its target and changes nothing more, so one step stands for
    // all, and what the topology derives from them stays out of the loops.
    const bool morphStill = ! mSmoothed[0].isSmoothing() && (Group != VowelMid12Formants || ! mSmoothed[1].isSmoothing());

    // Runs of at most designRun samples continue while any masked stage still needs ticking. The
    // settled path below handles the rest.
    while (i < numSamples && anyStageTicking (Topology::stageMask))
    {
        const int count = std::min (designRun, numSamples - i);
        ZELStageRunDesigner::Designs<designRun, numStages> designs;
        mRunDesigner->design (mStages.data(), Topology::stageMask, count, designs);

        // The stage kernels (their recursion state) are copied into locals for the run and written
        // back after it.
        ZELStereoBiquad f[numStages];

        for (int k = 0; k < numStages; ++k)
            f[k] = mStages[(size_t) k].getStereoKernel();

        // designedAt (j) builds the stage function for sample j. Stage k's coefficients start
        // (k-1) * vectorsPerPair vectors into that sample's terms. The frame's low two lanes are
        // widened to double, filtered, then narrowed back.
        auto designedAt = [&f, &designs] (int j) noexcept
        {
            const __m128d* c = designs.of (j, 0).terms;
            return [c, &f] (int k, Frame x) noexcept
            {
                const ZELRunCoefficients at { c + (k - 1) * ZELRunColumn::vectorsPerPair };
                return Frame (_mm_cvtpd_ps (f[k - 1].process (at, _mm_cvtps_pd (x.v))));
            };
        };

        // With the morph still, one step stands for the whole run.
        if (morphStill)
        {
            const float m = nextMorph();

            if constexpr (Group == VowelMid12Formants)
                aux.workingQ = mSmoothed[1].getNextValue();

            if constexpr (HasLevels<Topology>::value)
            {
                const auto levels = Topology::levelsAt (m, aux);

                for (int j = 0; j < count; ++j)
                    Topology::runWithLevels (Frame (left[i + j], right[i + j]), levels, designedAt (j))
                        .store (left + i + j, right + i + j);
            }
            else
            {
                for (int j = 0; j < count; ++j)
                    Topology::run (Frame (left[i + j], right[i + j]), m, designedAt (j), aux).store (left + i + j, right + i + j);
            }
        }
        else
        {
            for (int j = 0; j < count; ++j)
                runSample (i + j, designedAt (j));
        }

        for (int k = 0; k < numStages; ++k)
            mStages[(size_t) k].getStereoKernel() = f[k];

        i += count;
    }

    // The design loop may have covered the whole block.
    if (i >= numSamples)
        return;

    // Settled: the stages' coefficients and states as locals for the rest of the block.
    ZELStereoCoefficients c[numStages];
    ZELStereoBiquad f[numStages];

    for (int k = 0; k < numStages; ++k)
    {
        c[k] = mStages[(size_t) k].getStereoCoefficients();
        f[k] = mStages[(size_t) k].getStereoKernel();
    }

    // With coefficients settled, every sample uses the same c[k]. Only the kernel state in f
    // changes.
    auto settled = [&c, &f] (int k, Frame x) noexcept
    { return Frame (_mm_cvtpd_ps (f[k - 1].process (c[k - 1], _mm_cvtps_pd (x.v)))); };

    // Levels derived once for the settled rest: only the topologies that derive levels from
    // the morph gain from it (for the others the second loop costs more than it saves).
    if (DerivesLevelsFromMorph<Topology>::value && morphStill && i < numSamples)
    {
        const float m = nextMorph();

        if constexpr (Group == VowelMid12Formants)
            aux.workingQ = mSmoothed[1].getNextValue();

        if constexpr (HasLevels<Topology>::value)
        {
            const auto levels = Topology::levelsAt (m, aux);

            for (; i < numSamples; ++i)
                Topology::runWithLevels (Frame (left[i], right[i]), levels, settled).store (left + i, right + i);
        }
        else
        {
            for (; i < numSamples; ++i)
                Topology::run (Frame (left[i], right[i]), m, settled, aux).store (left + i, right + i);
        }
    }

    for (; i < numSamples; ++i)
        runSample (i, settled);

    // Writes back the states so the next block continues the recursion.
    for (int k = 0; k < numStages; ++k)
        mStages[(size_t) k].getStereoKernel() = f[k];
}

void ZELMorphFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    // The generic lambda's argument type carries the group as a constant, which selects the
    // runGroup instantiation.
    const bool ran = withGroup (groupFor (mMode), [&] (auto group)
                                { runGroup<decltype (group)::value> (left, right, numSamples); });

    // With no group the buffers are left as they are. The morph still advances one step per
    // sample, so its glide keeps time.
    if (! ran)
        for (int i = 0; i < numSamples; ++i)
            nextMorph();
}

void ZELMorphFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                     std::complex<float>& right) const noexcept
{
    // These unit values stay if the mode has no group.
    left = right = std::complex<float> (1.0f, 0.0f);

    Aux aux;
    aux.mode = mMode;
    // Reads the smoothers without advancing them, so drawing a response does not disturb the
    // audio's glide.
    aux.workingQ = mSmoothed[1].getCurrentValue();
    const float m = mLastMorph;

    withGroup (groupFor (mMode), [&] (auto group)
    {
        using Topology = typename GroupTopology<decltype (group)::value>::Type;
        std::complex<float> h[2][numStages];

        // Only the stages the topology steps are evaluated.
        for (int k = 0; k < numStages; ++k)
        {
            // Unmasked stages get response 1, so they add nothing where responses are multiplied.
            if ((Topology::stageMask & (1u << k)) != 0)
                mStages[(size_t) k].getComplexResponseForFrequency (frequency, h[0][k], h[1][k]);
            else
                h[0][k] = h[1][k] = std::complex<float> (1.0f, 0.0f);
        }

        // Left and right are composed separately from each channel's stage responses.
        left = composeResponse<Topology> (h[0], m, aux);
        right = composeResponse<Topology> (h[1], m, aux);
    });
}
