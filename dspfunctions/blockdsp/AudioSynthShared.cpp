#include "dspfunctions/blockdsp/AudioSynthShared.h"
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

namespace zdsp
{
namespace
{
// The class mutexes of the five table-owning unit generators, constant-initialised when the
// library is loaded in this order and destroyed at exit in the reverse order.
std::mutex csSampleOsc;
std::mutex csChambFilter;
std::mutex csMoogFilter;
std::mutex csFMOsc;
std::mutex csVAOsc;
} // namespace

namespace synthdetail
{
std::mutex& sampleOscMutex() { return csSampleOsc; }
std::mutex& chambFilterMutex() { return csChambFilter; }
std::mutex& moogFilterMutex() { return csMoogFilter; }
std::mutex& fmOscMutex() { return csFMOsc; }
std::mutex& vaOscMutex() { return csVAOsc; }

void PhaseReset::request (float p)
{
    phase = resetPhaseOf (p);
    ++count;
}

bool PhaseReset::take (uint32_t& target)
{
    if (count == seen)
        return false;
    seen = count;
    target = phase;
    return true;
}

void makeGuardTable (float* guard)
{
    // Even entries in [1e-15, 1.5e-15), odd ones in (-4e-16, 1e-16]: never subnormal, never
    // adding up to an audible offset.
    BlkDsp::unoise (guard, 16);
    BlkDsp::abs (guard, 16);
    BlkDsp::add (guard, 0.9f, 16);
    BlkDsp::cpxconj (guard, 8);
    BlkDsp::add (guard, 1.1f, 16);
    BlkDsp::mul (guard, 5e-16f, 16);
}

void makePinkNoiseTable (float* table)
{
    BlkDsp::unoise (table, 4096);
    float w1 = 0.0f, w2 = 0.0f, w3 = 0.0f;
    for (int i = 0; i < 4096; ++i)
        table[i] = pink (table[i], w1, w2, w3);
    BlkDsp::mul (table, 3e-15f, 4096);
}
} // namespace synthdetail
} // namespace zdsp
