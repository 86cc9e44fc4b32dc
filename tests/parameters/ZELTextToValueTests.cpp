// What the user sees for a value, and what typed text becomes.
#include "parameters/ZELTextToValue.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Built from UTF-8 byte escapes and used only as parts of expected and typed texts.
const juce::String infinity { juce::CharPointer_UTF8 ("\xe2\x88\x9e") };
const juce::String sharp { juce::CharPointer_UTF8 ("\xe2\x99\xaf") };

// A skew of 1.0 gives a linear range, and an interval of 0 leaves values continuous.
juce::NormalisableRange<double> linear (double start, double end, double interval = 0.0)
{
    return { start, end, interval, 1.0 };
}

// Picks which of the five converters show and read build.
enum class Record { Decibel, Percent, Hz, Time, Note };

// Used only by PrintTo, to label parameter cases in test output.
const char* nameOf (Record r)
{
    switch (r)
    {
        case Record::Decibel: return "Decibel";
        case Record::Percent: return "Percent";
        case Record::Hz:      return "Hz";
        case Record::Time:    return "Time";
        case Record::Note:    return "Note";
    }
    return "";
}

// Builds a fresh converter for the range on each call and uses its (value, withUnit) overload to
// get the display text.
juce::String show (Record record, juce::NormalisableRange<double> range, float value, bool withUnit)
{
    switch (record)
    {
        case Record::Decibel: return ZELTextToValue_Decibel (range) (value, withUnit);
        case Record::Percent: return ZELTextToValue_Percent (range) (value, withUnit);
        case Record::Hz:      return ZELTextToValue_Hz (range) (value, withUnit);
        case Record::Time:    return ZELTextToValue_Time (range) (value, withUnit);
        case Record::Note:    return ZELTextToValue_NoteNameToMidiNote (range) (value, withUnit);
    }
    return {};
}

// Uses the converter's String overload, which turns typed text into a value for the range.
float read (Record record, juce::NormalisableRange<double> range, const juce::String& text)
{
    switch (record)
    {
        case Record::Decibel: return ZELTextToValue_Decibel (range) (text);
        case Record::Percent: return ZELTextToValue_Percent (range) (text);
        case Record::Hz:      return ZELTextToValue_Hz (range) (text);
        case Record::Time:    return ZELTextToValue_Time (range) (text);
        case Record::Note:    return ZELTextToValue_NoteNameToMidiNote (range) (text);
    }
    return 0.0f;
}

//==============================================================================
struct ShowCase
{
    Record record;
    double start, end;
    float value;
    bool withUnit;
    juce::String expected;

    // Lets gtest name a failing case by record, value and unit flag instead of dumping raw bytes.
    friend void PrintTo (const ShowCase& c, std::ostream* os)
    {
        *os << nameOf (c.record) << " " << c.value << (c.withUnit ? " with unit" : " without unit");
    }
};

class ValueToText : public ::testing::TestWithParam<ShowCase> {};

TEST_P (ValueToText, ShowsTheValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (show (c.record, linear (c.start, c.end), c.value, c.withUnit), c.expected);
}

// Values at or below the threshold show as minus infinity. Just above it, -59.96 still rounds to
// -60.0 with one decimal. -0.04 shows as 0.0, not -0.0. With a start of -100.5 the threshold is
// -100, so -100.2 is below it. A start of -12 is above -24, so the threshold falls back to -60 and
// -12 shows as a number.
INSTANTIATE_TEST_SUITE_P (Decibel, ValueToText, ::testing::Values (
    ShowCase { Record::Decibel, -60, 12, -60.0f, true, "-" + infinity + " dB" },
    ShowCase { Record::Decibel, -60, 12, -75.0f, true, "-" + infinity + " dB" },
    ShowCase { Record::Decibel, -60, 12, -60.0f, false, "-" + infinity },
    ShowCase { Record::Decibel, -60, 12, -59.96f, true, "-60.0 dB" },
    ShowCase { Record::Decibel, -60, 12, -0.04f, true, "0.0 dB" },
    ShowCase { Record::Decibel, -60, 12, -12.5f, true, "-12.5 dB" },
    ShowCase { Record::Decibel, -60, 12, -12.5f, false, "-12.5" },
    ShowCase { Record::Decibel, -60, 12, 12.0f, true, "12.0 dB" },
    // The threshold follows a start of -24 or lower, truncated toward zero; otherwise -60.
    ShowCase { Record::Decibel, -24, 12, -24.0f, true, "-" + infinity + " dB" },
    ShowCase { Record::Decibel, -100.5, 0, -100.2f, true, "-" + infinity + " dB" },
    ShowCase { Record::Decibel, -12, 12, -12.0f, true, "-12.0 dB" }));

// The value is multiplied by 100 and shown with no decimals. A negative value that rounds to zero
// keeps its sign, so -0.004 shows as -0%.
INSTANTIATE_TEST_SUITE_P (Percent, ValueToText, ::testing::Values (
    ShowCase { Record::Percent, 0, 1, 0.25f, true, "25%" },
    ShowCase { Record::Percent, 0, 1, 0.25f, false, "25" },
    ShowCase { Record::Percent, -1, 1, -1.0f, true, "-100%" },
    ShowCase { Record::Percent, 0, 1, 0.004f, true, "0%" },
    ShowCase { Record::Percent, -1, 1, -0.004f, true, "-0%" },
    ShowCase { Record::Percent, -2, 2, 2.0f, true, "200%" }));

// Decimals depend on the unrounded magnitude: two below 10, one below 100, none below 1000, and
// the same steps again in kHz. So 9.999 shows as 10.00 Hz, and 999.6 shows as 1000 Hz rather than
// kHz. Negative zero and the tiny 1e-40 both show as 0.00 Hz.
INSTANTIATE_TEST_SUITE_P (Hertz, ValueToText, ::testing::Values (
    ShowCase { Record::Hz, 0, 20000, 0.0f, true, "0.00 Hz" },
    ShowCase { Record::Hz, 0, 20000, -0.0f, true, "0.00 Hz" },
    ShowCase { Record::Hz, 0, 20000, 1.0e-40f, true, "0.00 Hz" },
    ShowCase { Record::Hz, 0, 20000, 9.999f, true, "10.00 Hz" },
    ShowCase { Record::Hz, 0, 20000, 20.0f, true, "20.0 Hz" },
    ShowCase { Record::Hz, 0, 20000, 160.0f, true, "160 Hz" },
    ShowCase { Record::Hz, 0, 20000, 999.6f, true, "1000 Hz" },
    ShowCase { Record::Hz, 0, 20000, 1000.0f, true, "1.00 kHz" },
    ShowCase { Record::Hz, 0, 20000, 2500.0f, true, "2.50 kHz" },
    ShowCase { Record::Hz, 0, 20000, 2500.0f, false, "2.50" },
    ShowCase { Record::Hz, 0, 20000, 20000.0f, true, "20.0 kHz" }));

INSTANTIATE_TEST_SUITE_P (Time, ValueToText, ::testing::Values (
    ShowCase { Record::Time, 0, 1000, 0.005f, true, "5.00 ms" },
    ShowCase { Record::Time, 0, 1000, 0.05f, true, "50.0 ms" },
    ShowCase { Record::Time, 0, 1000, 0.25f, true, "250 ms" },
    ShowCase { Record::Time, 0, 1000, 0.25f, false, "250" },
    ShowCase { Record::Time, 0, 1000, 1.5f, true, "1.50 sec" },
    ShowCase { Record::Time, 0, 1000, 1.5f, false, "1.50" },
    ShowCase { Record::Time, 0, 1000, 25.0f, true, "25.0 sec" },
    ShowCase { Record::Time, 0, 1000, 25.0f, false, "25.00" },
    ShowCase { Record::Time, 0, 1000, 150.0f, true, "150 sec" }));

// 60 is C3, which puts 0 at C-2. The unit flag does not change the text, and 59.6 rounds to 60.
// Values outside 0 to 127, NaN and huge values give an empty string.
INSTANTIATE_TEST_SUITE_P (Note, ValueToText, ::testing::Values (
    ShowCase { Record::Note, 0, 127, 60.0f, true, "C3" },
    ShowCase { Record::Note, 0, 127, 60.0f, false, "C3" },
    ShowCase { Record::Note, 0, 127, 61.0f, true, "C" + sharp + "3" },
    ShowCase { Record::Note, 0, 127, 59.6f, true, "C3" },
    ShowCase { Record::Note, 0, 127, 127.0f, true, "G8" },
    ShowCase { Record::Note, 0, 127, 0.0f, true, "C-2" },
    ShowCase { Record::Note, 0, 127, 128.0f, true, "" },
    ShowCase { Record::Note, 0, 127, -1.0f, true, "" },
    ShowCase { Record::Note, 0, 127, std::numeric_limits<float>::quiet_NaN(), true, "" },
    ShowCase { Record::Note, 0, 127, 1.0e30f, true, "" }));

//==============================================================================
struct ReadCase
{
    Record record;
    double start, end;
    juce::String text;
    float expected;

    friend void PrintTo (const ReadCase& c, std::ostream* os)
    {
        *os << nameOf (c.record) << " \"" << c.text.toStdString() << "\"";
    }
};

class TextToValue : public ::testing::TestWithParam<ReadCase> {};

TEST_P (TextToValue, ReadsTheText)
{
    const auto& c = GetParam();
    // Note ranges get an interval of 1 so read values land on whole notes. The other records read
    // continuously.
    const auto value = read (c.record, linear (c.start, c.end, c.record == Record::Note ? 1.0 : 0.0), c.text);
    EXPECT_TRUE (std::isfinite (value));
    EXPECT_FLOAT_EQ (value, c.expected);
}

// Leading spaces and any trailing unit are ignored, and results are clamped to the range: 20
// becomes 12 and -100 becomes -60. Minus infinity reads as the range start, which is -60 or -24.
INSTANTIATE_TEST_SUITE_P (Decibel, TextToValue, ::testing::Values (
    ReadCase { Record::Decibel, -60, 12, "6 dB", 6.0f },
    ReadCase { Record::Decibel, -60, 12, "  -3.5", -3.5f },
    ReadCase { Record::Decibel, -60, 12, "20", 12.0f },
    ReadCase { Record::Decibel, -60, 12, "-100", -60.0f },
    // The minimum shows as minus infinity; reading it back gives the minimum, not 0 dB.
    ReadCase { Record::Decibel, -60, 12, "-" + infinity, -60.0f },
    ReadCase { Record::Decibel, -60, 12, " -" + infinity + " dB", -60.0f },
    ReadCase { Record::Decibel, -24, 12, "-" + infinity, -24.0f }));

// The number is divided by 100 and then clamped: 150 gives 1.0, and -20 gives 0 on a 0 to 1 range.
// So ".5" reads as 0.005.
INSTANTIATE_TEST_SUITE_P (Percent, TextToValue, ::testing::Values (
    ReadCase { Record::Percent, 0, 1, "25", 0.25f },
    ReadCase { Record::Percent, 0, 1, "50%", 0.5f },
    ReadCase { Record::Percent, 0, 1, "150", 1.0f },
    ReadCase { Record::Percent, 0, 1, "-20", 0.0f },
    ReadCase { Record::Percent, -2, 2, "-150 %", -1.5f },
    ReadCase { Record::Percent, -1, 1, ".5", 0.005f }));

// A k or K after the number multiplies it by 1000, so 2.5k is 2500 and 0.5K is 500. 30k clamps to
// 20000, and 5 clamps up to 20. A bare "k" has no number, reads as 0 and clamps to 20.
INSTANTIATE_TEST_SUITE_P (Hertz, TextToValue, ::testing::Values (
    ReadCase { Record::Hz, 20, 20000, "440", 440.0f },
    ReadCase { Record::Hz, 20, 20000, "2.5k", 2500.0f },
    ReadCase { Record::Hz, 20, 20000, "2.5 kHz", 2500.0f },
    ReadCase { Record::Hz, 20, 20000, "0.5K", 500.0f },
    ReadCase { Record::Hz, 20, 20000, "30k", 20000.0f },
    ReadCase { Record::Hz, 20, 20000, "5", 20.0f },
    ReadCase { Record::Hz, 20, 20000, "k", 20.0f }));

// "1.5 sec" reads as 1.5 ms, giving 0.0015. "0.5" reads as 0.0005 s and is clamped up to the start
// of 0.001. "20000" is 20 s, clamped to 10.
INSTANTIATE_TEST_SUITE_P (Time, TextToValue, ::testing::Values (
    // A bare number is milliseconds, whatever unit follows it.
    ReadCase { Record::Time, 0, 10, "250", 0.25f },
    ReadCase { Record::Time, 0, 10, "1.5 sec", 0.0015f },
    ReadCase { Record::Time, 0.001, 10, "0.5", 0.001f },
    ReadCase { Record::Time, 0, 10, "20000", 10.0f }));

// Letters are case-insensitive, and # or + raises a note by one while b lowers it. So e#3 is 65
// and cb3 is 59, crossing letter names. G#8 would be 128 and Cb-2 would be -1. On the 24 to 100
// range, C-1 (12) and C9 (132) both fall outside, so each reads as 24.
INSTANTIATE_TEST_SUITE_P (Note, TextToValue, ::testing::Values (
    ReadCase { Record::Note, 0, 127, "C3", 60.0f },
    ReadCase { Record::Note, 0, 127, "db3", 61.0f },
    ReadCase { Record::Note, 0, 127, "C#3", 61.0f },
    ReadCase { Record::Note, 0, 127, "e#3", 65.0f },
    ReadCase { Record::Note, 0, 127, "cb3", 59.0f },
    ReadCase { Record::Note, 0, 127, "  a+3 ", 69.0f },
    ReadCase { Record::Note, 0, 127, "C-2", 0.0f },
    ReadCase { Record::Note, 0, 127, "G8", 127.0f },
    // Not a note name, or a note outside the range: the range start.
    ReadCase { Record::Note, 0, 127, "C" + sharp + "3", 0.0f },
    ReadCase { Record::Note, 0, 127, "C10", 0.0f },
    ReadCase { Record::Note, 0, 127, "H3", 0.0f },
    ReadCase { Record::Note, 0, 127, "G#8", 0.0f },
    ReadCase { Record::Note, 0, 127, "Cb-2", 0.0f },
    ReadCase { Record::Note, 0, 127, "C-9", 0.0f },
    ReadCase { Record::Note, 0, 127, "60", 0.0f },
    ReadCase { Record::Note, 24, 100, "C-1", 24.0f },
    ReadCase { Record::Note, 24, 100, "C9", 24.0f }));

//==============================================================================
// What a user might type into any field: text without a leading number reads as 0 and is then
// clamped; no text yields a value outside the range or a non-finite one.
struct TypedCase
{
    juce::String text;
    float decibel, percent, hertz;

    friend void PrintTo (const TypedCase& c, std::ostream* os) { *os << "\"" << c.text.toStdString() << "\""; }
};

class TypedText : public ::testing::TestWithParam<TypedCase> {};

// The same text goes to three converters. A result of 0 lies inside the decibel and percent
// ranges, so it stays 0 there, but it clamps up to 20 on the Hz range.
TEST_P (TypedText, ReadsAsZeroOrClampsToTheRange)
{
    const auto& c = GetParam();
    EXPECT_FLOAT_EQ (read (Record::Decibel, linear (-60, 12), c.text), c.decibel);
    EXPECT_FLOAT_EQ (read (Record::Percent, linear (-1, 1), c.text), c.percent);
    EXPECT_FLOAT_EQ (read (Record::Hz, linear (20, 20000), c.text), c.hertz);
}

// Spellings of NaN and infinity read as 0 rather than as non-finite values. Overflowing numbers
// clamp to the range end with their sign. For "3abc", the leading 3 is read, so percent gives 3 /
// 100 = 0.03.
INSTANTIATE_TEST_SUITE_P (Cases, TypedText, ::testing::Values (
    TypedCase { "", 0.0f, 0.0f, 20.0f },
    TypedCase { "   ", 0.0f, 0.0f, 20.0f },
    TypedCase { "abc", 0.0f, 0.0f, 20.0f },
    TypedCase { "dB", 0.0f, 0.0f, 20.0f },
    TypedCase { "-", 0.0f, 0.0f, 20.0f },
    TypedCase { ".", 0.0f, 0.0f, 20.0f },
    TypedCase { "nan", 0.0f, 0.0f, 20.0f },
    TypedCase { "-NaN", 0.0f, 0.0f, 20.0f },
    TypedCase { "inf", 0.0f, 0.0f, 20.0f },
    TypedCase { "-infinity", 0.0f, 0.0f, 20.0f },
    TypedCase { infinity, 0.0f, 0.0f, 20.0f },
    TypedCase { "1e30", 12.0f, 1.0f, 20000.0f },
    TypedCase { "99999999999999999999999999999999999999999999", 12.0f, 1.0f, 20000.0f },
    TypedCase { "1e999", 12.0f, 1.0f, 20000.0f },
    TypedCase { "-1e999", -60.0f, -1.0f, 20.0f },
    TypedCase { "3abc", 3.0f, 0.03f, 20.0f }));

// The single-float overload returns a unit name. For Hz the name switches at 1000, matching the
// kHz display.
TEST (TextToValueUnits, NameTheUnit)
{
    const auto range = linear (0, 20000);
    EXPECT_EQ (ZELTextToValue_Decibel (range) (0.0f), "Decibels");
    EXPECT_EQ (ZELTextToValue_Percent (range) (0.0f), "Percent");
    EXPECT_EQ (ZELTextToValue_Hz (range) (999.0f), "Hertz");
    EXPECT_EQ (ZELTextToValue_Hz (range) (1000.0f), "KiloHertz");
    EXPECT_EQ (ZELTextToValue_NoteNameToMidiNote (range) (60.0f), "Midi To Hz");
}

//==============================================================================
// Shown and typed back on a range that starts at 0 Hz: within the rounding of the shown text.
class HertzRoundTrip : public ::testing::TestWithParam<std::pair<float, float>> {};

TEST_P (HertzRoundTrip, ComesBackWithinTheDisplayRounding)
{
    const auto [value, tolerance] = GetParam();
    const ZELTextToValue_Hz record (linear (0, 20000));
    // Shows the value with its unit, then reads that text back through the same converter.
    const auto text = record (value, true);
    EXPECT_NEAR (record (text), value, tolerance) << text;
}

// Each tolerance is half of the last shown digit. For example, 12345 shows as 12.3 kHz and reads
// back as 12300, off by 45, which is under 50. 9999.9 shows as 10.00 kHz and reads back as 10000.
// The ends, 0 and 20000, come back exactly.
INSTANTIATE_TEST_SUITE_P (Cases, HertzRoundTrip, ::testing::Values (
    std::make_pair (0.0f, 0.0f),
    std::make_pair (0.004f, 0.005f),
    std::make_pair (9.996f, 0.005f),
    std::make_pair (55.55f, 0.05f),
    std::make_pair (999.4f, 0.5f),
    std::make_pair (9999.9f, 5.0f),
    std::make_pair (12345.0f, 50.0f),
    std::make_pair (20000.0f, 0.0f)));
} // namespace
