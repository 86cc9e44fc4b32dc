// The 11 host parameters as the table describes them, and as a parameter built from each row
// starts out.
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "constants/ZELParameterIdentifiers.h"

#include <gtest/gtest.h>

namespace
{
// The expected record for one table row. start through defaultValue describe the first mapping,
// normalisedDefault is that default's 0..1 position, and an empty currentMappingProperty marks a
// row without switchable mappings.
struct RowCase
{
    int row;
    const char* name;
    const char* id;
    int numMappings;
    const char* firstMappingName;
    float start, end, interval, skew, defaultValue;
    double normalisedDefault;
    const char* defaultText;
    const char* currentMappingProperty;

    friend void PrintTo (const RowCase& c, std::ostream* os) { *os << c.id; }
};

class ParameterRow : public ::testing::TestWithParam<RowCase> {};

TEST_P (ParameterRow, HasItsNamesIdsAndFirstMapping)
{
    const auto& c = GetParam();
    const auto info = ZELParameters::getParameterInfo (c.row);

    EXPECT_EQ (info.name, c.name);
    EXPECT_EQ (info.hostName, c.name);
    EXPECT_EQ (info.id, c.id);
    // A host id is the row id under the filter node's prefix, and StringID must hold the same
    // strings in row order.
    EXPECT_EQ (info.hostId, juce::String ("ZELOrvelFilterNode_Main_") + c.id);
    EXPECT_EQ (info.hostId, ZELParameters::StringID[c.row]);
    EXPECT_EQ (info.nodeId, 3);
    EXPECT_EQ (info.nodeParameterIndex, c.row);
    EXPECT_EQ (info.versionHint, 1);
    EXPECT_TRUE (info.isModulatable);
    EXPECT_EQ (info.modulationChannelBase, -1);
    EXPECT_EQ (info.defaultMappingIndex, 0);
    // A row has switchable mappings exactly when it names a current-mapping property, which is
    // checked by the property's first character.
    EXPECT_EQ (info.hasSwitchableMappings, c.currentMappingProperty[0] != 0);
    EXPECT_EQ (info.currentMappingPropertyId.toString(), c.currentMappingProperty);
    EXPECT_TRUE (info.modulationNameOverrides.empty());

    ASSERT_EQ (info.mappings.size(), c.numMappings);
    const auto& m = info.mappings.getReference (0);
    EXPECT_EQ (m.name.toString(), c.firstMappingName);
    EXPECT_EQ (m.start, c.start);
    EXPECT_EQ (m.end, c.end);
    EXPECT_EQ (m.interval, c.interval);
    EXPECT_EQ (m.skew, c.skew);
    EXPECT_EQ (m.defaultValue, c.defaultValue);
    EXPECT_EQ (m.range.start, c.start);
    EXPECT_EQ (m.range.end, c.end);
    EXPECT_EQ (m.range.skew, 1.0) << "the curve constant lives in skew, not in the range";
}

TEST_P (ParameterRow, ParameterStartsAtItsDefault)
{
    const auto& c = GetParam();
    // Construction here is given a null processor interface.
    ZELParameter parameter (c.row, nullptr, ZELParameters::getParameterInfo (c.row));

    EXPECT_EQ (parameter.getParameterIndex(), c.row);
    EXPECT_EQ (parameter.paramID, ZELParameters::StringID[c.row]);
    EXPECT_EQ (parameter.getName (100), c.name);
    EXPECT_EQ (parameter.getLabel(), "");
    EXPECT_EQ (parameter.getVersionHint(), 1);
    EXPECT_TRUE (parameter.isAutomatable());
    EXPECT_FALSE (parameter.isMetaParameter());
    EXPECT_EQ (parameter.getCurrentMappingIndex(), 0);
    // A freshly built parameter starts with its new-value flag raised.
    EXPECT_TRUE (parameter.hasNewValue());
    EXPECT_FALSE (parameter.keepsValueAcrossMappings());

    EXPECT_EQ (parameter.getMappedValue(), c.defaultValue);
    EXPECT_NEAR (parameter.getValue(), c.normalisedDefault, 1.0e-5);
    EXPECT_NEAR (parameter.getDefaultValue(), c.normalisedDefault, 1.0e-5);
    EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 100), c.defaultText);
    // With no interval in the first mapping, the step count is the library's default.
    EXPECT_EQ (parameter.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
}

// Normalised defaults follow each curve. Decibel is linear over -60..12, so 0 dB sits at 60/72.
// The Hz rows sit at log10(f/20)/3: 2500 Hz gives log10(125)/3 ≈ 0.69897 and 160 Hz gives
// log10(8)/3 ≈ 0.30103. Bipolar ranges of -1..1 and -2..2 put 0 at 0.5.
INSTANTIATE_TEST_SUITE_P (Table, ParameterRow, ::testing::Values (
    RowCase { 0, "Input", "InputGain", 1, "Decibel", -60, 12, 0, 1, 0, 60.0 / 72.0, "0.0 dB", "" },
    RowCase { 1, "Output", "OutputGain", 1, "Decibel", -60, 12, 0, 1, 0, 60.0 / 72.0, "0.0 dB", "" },
    RowCase { 2, "Dry Wet", "DryWet", 1, "Percent", 0, 1, 0, 1, 1, 1.0, "100%", "" },
    RowCase { 3, "Cutoff", "Cutoff", 2, "Hz", 20, 20000, 0, 3, 2500, 0.69897, "2.50 kHz", "CutoffCurrentMapping" },
    RowCase { 4, "Resonance", "NormResonance", 2, "Percent", 0, 1, 0, 1, 0.25f, 0.25, "25%", "NormResonanceCurrentMapping" },
    RowCase { 5, "Spread", "Spread", 1, "Percent", -1, 1, 0, 1, 0, 0.5, "0%", "" },
    RowCase { 6, "Morph", "Morph", 2, "Percent", 0, 1, 0, 1, 0, 0.0, "0%", "MorphCurrentMapping" },
    RowCase { 7, "Amp Mod", "AmpMod", 1, "Percent", 0, 1, 0, 1, 0, 0.0, "0%", "" },
    RowCase { 8, "Low Band", "LowCrossoverFreq", 1, "Hz", 20, 20000, 0, 3, 160, 0.30103, "160 Hz", "" },
    RowCase { 9, "Cutoff Mod", "CutoffFollow", 1, "Percent", -2, 2, 0, 1, 0, 0.5, "0%", "" },
    RowCase { 10, "Morph Mod", "MorphFollow", 1, "Percent", -2, 2, 0, 1, 0, 0.5, "0%", "" }),
    [] (const auto& info) { return std::string (info.param.id); });

struct SecondMappingCase
{
    int row;
    const char* name;
    float start, end, interval, defaultValue;
};

TEST (ParameterTable, SwitchableRowsHaveTheirSecondMapping)
{
    // Rows 3, 4 and 6 are the only rows with two mappings. Cutoff's second mapping is MIDI notes
    // 0..127 in steps of 1 with default 96; Resonance and Morph switch to bipolar percent over
    // -1..1.
    for (const auto& c : { SecondMappingCase { 3, "NoteNameToMidiNote", 0, 127, 1, 96 },
                           SecondMappingCase { 4, "Percent", -1, 1, 0, 0.25f },
                           SecondMappingCase { 6, "Percent", -1, 1, 0, 0 } })
    {
        const auto info = ZELParameters::getParameterInfo (c.row);
        ASSERT_EQ (info.mappings.size(), 2);
        const auto& m = info.mappings.getReference (1);
        EXPECT_EQ (m.name.toString(), c.name) << c.row;
        EXPECT_EQ (m.start, c.start) << c.row;
        EXPECT_EQ (m.end, c.end) << c.row;
        EXPECT_EQ (m.interval, c.interval) << c.row;
        // The interval must reach the range object as well as the mapping's own field.
        EXPECT_EQ (m.range.interval, c.interval) << c.row;
        EXPECT_EQ (m.defaultValue, c.defaultValue) << c.row;
    }
}

TEST (ParameterTable, IndicesOutsideTheTableGiveTheEmptyRecord)
{
    // Negative and past-end indices, including 11, which equals the row count, return an empty
    // default record.
    for (int index : { -1, 11, 1000 })
    {
        const auto info = ZELParameters::getParameterInfo (index);
        EXPECT_TRUE (info.name.isEmpty());
        EXPECT_TRUE (info.hostId.isEmpty());
        EXPECT_TRUE (info.id.isEmpty());
        EXPECT_EQ (info.nodeId, 0);
        EXPECT_EQ (info.versionHint, 0);
        EXPECT_FALSE (info.isModulatable);
        // Even the empty record keeps -1 as its modulation channel base, like the real rows.
        EXPECT_EQ (info.modulationChannelBase, -1);
        EXPECT_FALSE (info.hasSwitchableMappings);
        EXPECT_TRUE (info.currentMappingPropertyId.isNull());
        EXPECT_TRUE (info.mappings.isEmpty());
    }
}

TEST (ParameterTable, CopiesAreIndependent)
{
    // The original is changed after the copy is made; the copy keeps its name and both mappings,
    // so a change to one record does not reach another.
    auto a = ZELParameters::getParameterInfo (3);
    const auto b = a;
    a.name = "Changed";
    a.mappings.clear();
    EXPECT_EQ (b.name, "Cutoff");
    EXPECT_EQ (b.mappings.size(), 2);
}

TEST (ParameterTable, ModulationIdentifiersAreTheSlotNumbersWithoutBaseNames)
{
    auto info = ZELParameters::getParameterInfo (0);
    // With no base names set, a modulation identifier is just the slot number.
    EXPECT_EQ (info.getModIdentifier (ZELParamInfo::ModAmount, 3).toString(), "3");
    EXPECT_EQ (info.getModIdentifier (ZELParamInfo::DepthModRange, 12).toString(), "12");

    // An override applies only to its own slot and field. Slot 0's bypass becomes FirstBypass
    // while its amount still falls back to the number. Slot 1 has no override entry and gets the
    // base name plus its number, and -1 is written as is.
    info.modBypassBaseName = "Bypass";
    info.modulationNameOverrides.push_back ({});
    info.modulationNameOverrides[0].modBypassName = "FirstBypass";
    EXPECT_EQ (info.getModIdentifier (ZELParamInfo::ModBypass, 0).toString(), "FirstBypass");
    EXPECT_EQ (info.getModIdentifier (ZELParamInfo::ModAmount, 0).toString(), "0");
    EXPECT_EQ (info.getModIdentifier (ZELParamInfo::ModBypass, 1).toString(), "Bypass1");
    EXPECT_EQ (info.getModIdentifier (ZELParamInfo::ModBypass, -1).toString(), "Bypass-1");
}
} // namespace
