/*
 * Builds, once per process, the host parameter records of the filter node from a fixed table. Each
 * row gives a parameter's name, id and one or two mapping rows, and each mapping row becomes a
 * Mapping with a range, a host unit and text conversions. The row's kind picks the mapping's name
 * and host unit in kindRow and its text conversion class in makeMapping. getParameterInfo builds
 * every record on its first valid call and hands out copies, and the text conversions behind those
 * copies sit in per-type deques that every copy shares.
 */
#include "parameters/ZELParameterTable.h"
#include "constants/ZELNodeDefines.h"
#include "parameters/ZELParameterCustomCurve_Hz.h"
#include "parameters/ZELTextToValue.h"
#include "constants/ZELOrvelFilterNodeInfo.h"

#include <array>
#include <deque>

namespace
{
// These values index the kinds array in kindRow directly, so a new kind needs a row there in the
// same position.
enum class Kind { Decibel, Percent, Hz, NoteNameToMidiNote };

struct MappingRow
{
    Kind kind;
    // For a Hz row, skew is the constant of its custom curve; for the other kinds the range is
    // built with skew 1 and interval as its step (1 for MIDI notes).
    float start, end, interval, skew, defaultValue;
};

struct TableRow
{
    const char* name;
    const char* id;
    std::vector<MappingRow> mappings;
    // Null for a parameter with a single mapping; otherwise it names the property that stores
    // which mapping is in force, and the parameter becomes switchable.
    const juce::Identifier* currentMappingPropertyId;
};

/** Each kind's mapping name and the unit a host that shows plain numbers shows it in: the
    editor's (decibels, per cent, hertz on a logarithmic scale, MIDI notes). */
struct KindRow
{
    Kind kind;
    const char* name;
    // The 100 of Percent scales a stored fraction to per cent for the host, so 0.25 shows as 25.
    Mapping::HostUnit hostUnit;
};

const KindRow& kindRow (Kind kind)
{
    // In the order of Kind.
    static const KindRow kinds[] {
        { Kind::Decibel,            "Decibel",            { "db", 1.0f, false } },
        { Kind::Percent,            "Percent",            { "pc", 100.0f, false } },
        { Kind::Hz,                 "Hz",                 { "hz", 1.0f, true } },
        { Kind::NoteNameToMidiNote, "NoteNameToMidiNote", { "midiNote", 1.0f, false } }
    };

    return kinds[(size_t) kind];
}

/** A text conversion kept for the rest of the process. Called only while the table is built. */
template <typename Record>
const Record* keepForever (Record record)
{
    // A deque never moves its elements when one is appended, so every pointer handed out stays
    // valid for the rest of the process; there is one deque per conversion type.
    static std::deque<Record> kept;
    return &kept.emplace_back (std::move (record));
}

template <typename Record>
void installTexts (Mapping& mapping, Record record)
{
    // The functions hold a pointer to one shared conversion: it fits inside them, where a copy
    // of the conversion would be allocated three times for every parameter of every instance.
    const auto* shared = keepForever (std::move (record));
    mapping.valueToText = [shared] (float value, bool withUnit) { return (*shared) (value, withUnit); };
    mapping.unitName = [shared] (float value) { return (*shared) (value); };
    mapping.textToValue = [shared] (const juce::String& text) { return (*shared) (text); };
}

Mapping makeMapping (const MappingRow& row)
{
    Mapping mapping;
    mapping.name = kindRow (row.kind).name;
    mapping.hostUnit = kindRow (row.kind).hostUnit;
    mapping.start = row.start;
    mapping.end = row.end;
    mapping.interval = row.interval;
    mapping.skew = row.skew;
    mapping.defaultValue = row.defaultValue;

    if (row.kind == Kind::Hz)
    {
        // The float skew holds the curve constant; the range itself stays unskewed.
        const ZELParameterCustomCurve_Hz curve (row.skew);
        // The curve supplies the range's two mapping functions, so a frequency's normalised
        // position follows the curve rather than a JUCE skew.
        mapping.range = juce::NormalisableRange<double> (row.start, row.end, curve.from0to1(), curve.to0to1());
    }
    else
    {
        // A linear range stepped by interval; an interval of 0 leaves values continuous.
        mapping.range = juce::NormalisableRange<double> (row.start, row.end, row.interval, 1.0, false);
    }

    // This must follow the range assignment, because each conversion is built from mapping.range
    // and clamps typed values to it.
    switch (row.kind)
    {
        case Kind::Decibel:            installTexts (mapping, ZELTextToValue_Decibel (mapping.range)); break;
        case Kind::Percent:            installTexts (mapping, ZELTextToValue_Percent (mapping.range)); break;
        case Kind::Hz:                 installTexts (mapping, ZELTextToValue_Hz (mapping.range)); break;
        case Kind::NoteNameToMidiNote: installTexts (mapping, ZELTextToValue_NoteNameToMidiNote (mapping.range)); break;
    }

    return mapping;
}

const std::vector<TableRow>& rows()
{
    // The fields are kind, start, end, interval, skew and default. Percent values are fractions,
    // so Resonance's second mapping spans -100 % to 100 %, while Cutoff starts in its hertz
    // mapping because defaultMappingIndex is set to 0.
    static const std::vector<TableRow> table {
        { "Input",      "InputGain",        { { Kind::Decibel, -60.0f, 12.0f, 0.0f, 1.0f, 0.0f } }, nullptr },
        { "Output",     "OutputGain",       { { Kind::Decibel, -60.0f, 12.0f, 0.0f, 1.0f, 0.0f } }, nullptr },
        { "Dry Wet",    "DryWet",           { { Kind::Percent, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f } }, nullptr },
        { "Cutoff",     "Cutoff",           { { Kind::Hz, 20.0f, 20000.0f, 0.0f, 3.0f, 2500.0f },
                                              { Kind::NoteNameToMidiNote, 0.0f, 127.0f, 1.0f, 1.0f, 96.0f } },
                                            &ZELOrvelFilterNodeInfo::CutoffCurrentMappingPropertyIdentifier },
        { "Resonance",  "NormResonance",    { { Kind::Percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.25f },
                                              { Kind::Percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.25f } },
                                            &ZELOrvelFilterNodeInfo::NormResonanceCurrentMappingPropertyIdentifier },
        { "Spread",     "Spread",           { { Kind::Percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f } }, nullptr },
        { "Morph",      "Morph",            { { Kind::Percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
                                              { Kind::Percent, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f } },
                                            &ZELOrvelFilterNodeInfo::MorphCurrentMappingPropertyIdentifier },
        { "Amp Mod",    "AmpMod",           { { Kind::Percent, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f } }, nullptr },
        { "Low Band",   "LowCrossoverFreq", { { Kind::Hz, 20.0f, 20000.0f, 0.0f, 3.0f, 160.0f } }, nullptr },
        { "Cutoff Mod", "CutoffFollow",     { { Kind::Percent, -2.0f, 2.0f, 0.0f, 1.0f, 0.0f } }, nullptr },
        { "Morph Mod",  "MorphFollow",      { { Kind::Percent, -2.0f, 2.0f, 0.0f, 1.0f, 0.0f } }, nullptr }
    };

    return table;
}

ZELParamInfo buildParameterInfo (int index)
{
    ZELParamInfo info;
    // The index is not checked here; the only caller passes 0 to NumParameters - 1.
    const auto& row = rows()[(size_t) index];
    info.name = row.name;
    info.hostName = row.name;
    // For example, the Cutoff row gives "ZELOrvelFilterNode_Main_Cutoff".
    info.hostId = juce::String ("ZELOrvelFilterNode_Main_") + row.id;
    info.nodeId = ZELNodeDefines::OrvelFilterNodeID;
    info.nodeParameterIndex = index;
    info.id = row.id;
    info.versionHint = 1;
    info.isModulatable = true;

    // Only rows that name a property get switchable mappings, and they start in their first
    // mapping.
    if (row.currentMappingPropertyId != nullptr)
    {
        info.hasSwitchableMappings = true;
        info.defaultMappingIndex = 0;
        info.currentMappingPropertyId = *row.currentMappingPropertyId;
    }

    for (const auto& mappingRow : row.mappings)
        info.mappings.add (makeMapping (mappingRow));

    return info;
}
} // namespace

namespace ZELParameters
{
ZELParamInfo getParameterInfo (int index)
{
    // The check comes before the static table, so an out-of-range index never triggers the build
    // and gets an empty record.
    if (index < 0 || index >= NumParameters)
        return {};

    // Built once per process: every instance copies the same records.
    static const auto infos = []
    {
        std::array<ZELParamInfo, NumParameters> table;

        for (int row = 0; row < NumParameters; ++row)
            table[(size_t) row] = buildParameterInfo (row);

        return table;
    }();

    // A copied juce::Array keeps room for eight mappings; a parameter has one or two.
    auto info = infos[(size_t) index];
    info.mappings.minimiseStorageOverheads();
    return info;
}
} // namespace ZELParameters
