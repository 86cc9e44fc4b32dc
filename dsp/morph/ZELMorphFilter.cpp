#include "dsp/morph/ZELMorphFilter.h"

#include "dsp/morph/ZELMorphTopologies.h"

#include <cmath>

namespace
{
using namespace ZELMorphTopologies;

/** The per-sample group of each mode; -1 for a mode that passes audio through. */
constexpr int groupOfMode[ZELMorphFilter::numModes] = {
    0, 1, 1, 3, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3, 3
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

template <typename Topology>
std::complex<float> composeResponse (const std::complex<float>* h, float m, const Aux& aux) noexcept
{
    auto stage = [h] (int k, std::complex<float> x) noexcept { return h[k - 1] * x; };
    return Topology::run (std::complex<float> (1.0f, 0.0f), m, stage, aux);
}

template <typename Topology>
unsigned stageMaskOf() noexcept { return Topology::stageMask; }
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

void ZELMorphFilter::setParameters (int mode, float cutoff, float q, float spread, float morph, bool) noexcept
{
    if (mode != mMode)
    {
        mMode = mode;
        resetStageStates();
    }

    mSpread = spread;

    if ((unsigned) mode <= 29u)
        setStagesForMode (mode, cutoff, q, morph);

    mSmoothed[0].setTarget (morph, mSmoothingOn);
    mSmoothed[1].setTarget (q, mSmoothingOn);
}

void ZELMorphFilter::setStagesForMode (int mode, float c, float q, float m) noexcept
{
    (void) m;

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
            scaledButterworthPair (q, mSectionQ[0], mSectionQ[1]);
            const float q1 = mSectionQ[0];
            const float q2 = mSectionQ[1];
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
            scaledButterworthPair (q, mSectionQ[0], mSectionQ[1]);
            const float q1 = mSectionQ[0];
            const float q2 = mSectionQ[1];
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

        default:
            break;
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
        const Frame y = Topology::run (Frame { left[i], right[i] }, m, stage, aux);
        left[i] = y.l;
        right[i] = y.r;
    }
}

void ZELMorphFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    switch (groupFor (mMode))
    {
        case 0: runGroup<0> (left, right, numSamples); break;
        case 1: runGroup<1> (left, right, numSamples); break;
        case 3: runGroup<3> (left, right, numSamples); break;
        default:
            for (int i = 0; i < numSamples; ++i)
                nextMorph();
            break;
    }
}

void ZELMorphFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                     std::complex<float>& right) const noexcept
{
    left = right = std::complex<float> (1.0f, 0.0f);

    const int group = groupFor (mMode);

    if (group < 0)
        return;

    unsigned mask = 0;

    switch (group)
    {
        case 0: mask = stageMaskOf<Group0>(); break;
        case 1: mask = stageMaskOf<Group1>(); break;
        case 3: mask = stageMaskOf<Group3>(); break;
        default: break;
    }

    std::complex<float> h[2][numStages];

    for (int k = 0; k < numStages; ++k)
    {
        if ((mask & (1u << k)) != 0)
            mStages[(size_t) k].getComplexResponseForFrequency (frequency, h[0][k], h[1][k]);
        else
            h[0][k] = h[1][k] = std::complex<float> (1.0f, 0.0f);
    }

    Aux aux;
    aux.mode = mMode;
    aux.workingQ = mSmoothed[1].getCurrentValue();
    const float m = mLastMorph;
    std::complex<float>* outputs[2] = { &left, &right };

    for (int c = 0; c < 2; ++c)
    {
        switch (group)
        {
            case 0: *outputs[c] = composeResponse<Group0> (h[c], m, aux); break;
            case 1: *outputs[c] = composeResponse<Group1> (h[c], m, aux); break;
            case 3: *outputs[c] = composeResponse<Group3> (h[c], m, aux); break;
            default: break;
        }
    }
}
