// The logarithmic frequency curve and the mapping record.
#include "parameters/ZELParameterCustomCurve_Hz.h"
#include "parameters/ZELParameterTable.h"

#include <gtest/gtest.h>

namespace
{
// Builds a JUCE range whose two conversion functions come from the frequency curve with constant
// 3. The listed points fit start + span × (1000^p − 1) / 999; for example, 0.5 over 20–20000 Hz
// gives 20 + 19980 × 30.62 / 999 ≈ 632.46.
juce::NormalisableRange<double> frequencyRange (double start, double end)
{
    const ZELParameterCustomCurve_Hz curve (3.0f);
    return { start, end, curve.from0to1(), curve.to0to1() };
}

// One expected point on the curve. The tolerance is used only for the proportion-to-hertz check;
// the hertz-to-proportion check uses a fixed 1e-5.
struct CurvePoint
{
    double hertz;
    double proportion;
    double tolerance;
};

class FrequencyCurve : public ::testing::TestWithParam<CurvePoint> {};

TEST_P (FrequencyCurve, MapsBothWays)
{
    const auto range = frequencyRange (20.0, 20000.0);
    const auto& p = GetParam();
    EXPECT_NEAR (range.convertTo0to1 (p.hertz), p.proportion, 1.0e-5);
    EXPECT_NEAR (range.convertFrom0to1 (p.proportion), p.hertz, p.tolerance);
}

// Worked cases: 0.25 gives 1000^0.25 ≈ 5.623, so 20 + 19980 × 4.623 / 999 ≈ 112.47. Likewise
// 0.30103 gives 1000^0.30103 = 8, so 20 + 19980 × 7 / 999 = 160.
INSTANTIATE_TEST_SUITE_P (Points, FrequencyCurve, ::testing::Values (
    CurvePoint { 20.0, 0.0, 1.0e-4 },
    CurvePoint { 112.47, 0.25, 0.01 },
    CurvePoint { 160.0, 0.30103, 0.01 },
    CurvePoint { 632.46, 0.5, 0.01 },
    CurvePoint { 2500.0, 0.69897, 0.05 },
    CurvePoint { 20000.0, 1.0, 1.0e-2 }));

TEST (FrequencyCurve, EndsAreExact)
{
    const auto range = frequencyRange (20.0, 20000.0);
    // Exact equality is used, so the ends must come out with no rounding from the curve.
    EXPECT_EQ (range.convertTo0to1 (20.0), 0.0);
    EXPECT_EQ (range.convertTo0to1 (20000.0), 1.0);
}

TEST (FrequencyCurve, RangeCrossingZeroHasZeroInTheMiddle)
{
    const auto range = frequencyRange (-100.0, 100.0);
    EXPECT_EQ (range.convertTo0to1 (0.0), 0.5);
    EXPECT_EQ (range.convertFrom0to1 (0.5), 0.0);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so only signbit shows that the middle comes back as
    // negative zero.
    EXPECT_TRUE (std::signbit (range.convertFrom0to1 (0.5)));
    EXPECT_NEAR (range.convertTo0to1 (100.0), 1.0, 1.0e-6);
    EXPECT_NEAR (range.convertTo0to1 (-100.0), 0.0, 1.0e-6);
    // Values mirror around zero: a quarter in from either end gives opposite values.
    EXPECT_NEAR (range.convertFrom0to1 (0.25), -range.convertFrom0to1 (0.75), 1.0e-3);
}

TEST (FrequencyCurve, RangeBelowZeroMapsEverythingToZero)
{
    // With both ends below zero, both directions give 0.
    EXPECT_EQ (ZELParameterCustomCurve_Hz::toProportion (3.0f, -100.0f, -10.0f, -50.0f), 0.0f);
    EXPECT_EQ (ZELParameterCustomCurve_Hz::fromProportion (3.0f, -100.0f, -10.0f, 0.5f), 0.0f);
}

TEST (FrequencyCurve, ValuesOutsideTheRangeNormaliseToItsEnds)
{
    const auto range = frequencyRange (20.0, 20000.0);
    // Zero, negative and huge inputs all lie outside the range and map to exactly 0 or 1.
    EXPECT_EQ (range.convertTo0to1 (0.0), 0.0);
    EXPECT_EQ (range.convertTo0to1 (-5.0), 0.0);
    EXPECT_EQ (range.convertTo0to1 (1.0e300), 1.0);
}

TEST (FrequencyCurve, OtherConstantsUseTheirOwnDecades)
{
    // k = 2 spans two decades (base 100): the middle lies one decade up the curve.
    EXPECT_NEAR (ZELParameterCustomCurve_Hz::toProportion (2.0f, 0.0f, 100.0f, 100.0f * 9.0f / 99.0f), 0.5f, 1.0e-6f);
    // The reverse of the line above: with base 100, 0.5 gives (100^0.5 − 1) / 99 × 100 = 9/99 ×
    // 100 ≈ 9.09.
    EXPECT_NEAR (ZELParameterCustomCurve_Hz::fromProportion (2.0f, 0.0f, 100.0f, 0.5f), 100.0f * 9.0f / 99.0f, 1.0e-4f);
}

TEST (Mapping, CopiedTextFunctionsOutliveTheOriginal)
{
    Mapping copy;
    {
        // The mapping is copied out of the parameter info for index 3 inside a scope, so that info
        // is destroyed before the copy is used. The copy's functions must therefore not rely on
        // it.
        auto info = ZELParameters::getParameterInfo (3);
        copy = info.mappings.getReference (0);
    }

    EXPECT_EQ (copy.valueToText (2500.0f, true), "2.50 kHz");
    // Text above the range yields the top value, 20000, not 30000.
    EXPECT_EQ (copy.textToValue ("30k"), 20000.0f);
    EXPECT_EQ (copy.unitName (1000.0f), "KiloHertz");
    // The copied range gives the same proportion that the curve table lists for 2500 Hz.
    EXPECT_NEAR (copy.range.convertTo0to1 (2500.0), 0.69897, 1.0e-5);
}
} // namespace
