#pragma once

/** The morph engine's 30 modes. The filter-mode table names the one each morph filter mode runs;
    the engine's own table (ZELMorphFilter.cpp) gives each its topology and its stage set-up. */
namespace ZELMorphModes
{
enum Mode : int
{
    Morph12 = 0,
    Morph12x2 = 1,
    Morph24 = 2,
    CrestSingleQ = 3,
    Crest = 4,
    BassMorphSingleQ = 5,
    BassMorph = 6,
    ShiftySingleQ = 7,
    Shifty = 8,
    TransferSingleQ = 9,
    Transfer = 10,
    ScatterSingleQ = 11,
    Scatter = 12,
    GapSingleQ = 13,
    VariNotch = 14,
    DualBP = 15,
    VowelMid12 = 16,
    VowelLP12 = 17,
    VowelLP24 = 18,
    VowelMid24 = 19,
    VowelFull24 = 20,
    Barber = 21,
    LPBarber = 22,
    Flutter = 23,
    Snarl = 24,
    Howl = 25,
    Series = 26,
    Unselected27 = 27,
    Unselected28 = 28,
    Unselected29 = 29,
    numModes = 30,
    noMode = 30
};
/** The per-sample topologies (ZELMorphTopologies) the engine modes run. */
enum Topology : int
{
    BankOfFour,
    TwoBanks,
    FourPairsInThirds,
    BassMorphPairs,
    ShiftyChain,
    TransferPairs,
    ScatterPairs,
    SummedPairs,
    VowelMid12Formants,
    VowelLP12Formants,
    VowelLP24Branches,
    VowelMid24Branches,
    VowelFull24Branches,
    BarberChains,
    LPBarberChains,
    FlutterChains,
    SevenInSeries,
    LowPassAndBandPairs,
    noTopology
};
} // namespace ZELMorphModes
