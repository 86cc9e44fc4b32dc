// Help texts: every group against the reference help texts (tests/constants/data, the texts as
// the product's writers gave them, kept apart from the code), the form every text follows, and
// the order in which the headers define them.
#include "constants/ZELEnvelopeFollowerTooltips.h"
#include "constants/ZELGlobalTooltips.h"
#include "constants/ZELModuleTooltips.h"
#include "constants/ZELOrvelFilterTooltips.h"
#include "constants/ZELSharedEffectTooltips.h"
#include "constants/ZELSharedModTooltips.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

namespace helptexttwin
{
// Must be declared exactly as in ZELHelpTextTwinUnitTests.cpp, where the copies are made, since
// both units share this type.
struct CopiedAtLoad
{
    const juce::String* constant;
    juce::String copy;
};

// Returns every composite copied during the other unit's static initialisation, paired with the
// address of its constant.
std::vector<CopiedAtLoad> compositesCopiedAtLoad();
juce::String typeSamplerCopiedAtLoad();
} // namespace helptexttwin

namespace
{
// key is the constant's name as written in code; text points at the constant itself, not at a
// copy.
struct HelpTextRow
{
    const char* key;
    const juce::String* text;
};

struct HelpTextGroup
{
    const char* name;
    std::vector<HelpTextRow> rows;
};

// Makes gtest name a failing group instead of printing its rows.
void PrintTo (const HelpTextGroup& group, std::ostream* os) { *os << group.name; }

// Turns a name into a row: ZEL_ROW (F, FilterMode) gives { "FilterMode", &F::FilterMode }, so the
// key always matches the constant's spelling.
#define ZEL_ROW(group, key) HelpTextRow { #key, &group::key }

// Row order must match both the reference file's order and the header's definition order; the
// tests below check both.
std::vector<HelpTextGroup> editorGroups()
{
    namespace F = ZELOrvelFilterTooltips;
    namespace E = ZELSharedEffectTooltips;
    namespace G = ZELGlobalTooltips;
    namespace V = ZELEnvelopeFollowerTooltips;
    namespace M = ZELSharedModTooltips;

    // Each group's name is also the namespace and header file name used to find its definitions.
    return {
        { "ZELOrvelFilterTooltips", {
            ZEL_ROW (F, FilterMode), ZEL_ROW (F, FilterCutoff), ZEL_ROW (F, FilterMorph), ZEL_ROW (F, Resonance),
            ZEL_ROW (F, Spread), ZEL_ROW (F, FilterMix), ZEL_ROW (F, CutoffTune), ZEL_ROW (F, AmpMod),
            ZEL_ROW (F, LowCrossoverFreq), ZEL_ROW (F, LowBandBypass), ZEL_ROW (F, MonoLowBandActive),
            ZEL_ROW (F, CutoffFollow), ZEL_ROW (F, MorphFollow), ZEL_ROW (F, Keytrack), ZEL_ROW (F, Series),
            ZEL_ROW (F, Parallel) } },
        { "ZELSharedEffectTooltips", {
            ZEL_ROW (E, ModBypass), ZEL_ROW (E, ModStereoRandom), ZEL_ROW (E, ModStereoOffset), ZEL_ROW (E, RackBypass),
            ZEL_ROW (E, RackEffectBypass), ZEL_ROW (E, RackEffectSelector), ZEL_ROW (E, EffectDryWet),
            ZEL_ROW (E, EffectInputGain), ZEL_ROW (E, EffectInputSend), ZEL_ROW (E, EffectOutputGain),
            ZEL_ROW (E, SoftClipLimiterButton), ZEL_ROW (E, AutoDuckAmount), ZEL_ROW (E, AutoDuckRelease) } },
        { "ZELGlobalTooltips", {
            ZEL_ROW (G, TooltipMode), ZEL_ROW (G, SavePreset), ZEL_ROW (G, SaveSubPreset), ZEL_ROW (G, RandomPreset),
            ZEL_ROW (G, RandomSubPreset), ZEL_ROW (G, SkarnBrowsingMode) } },
        { "ZELEnvelopeFollowerTooltips", {
            ZEL_ROW (V, Description), ZEL_ROW (V, InvertLevel), ZEL_ROW (V, Attack), ZEL_ROW (V, AttackSync),
            ZEL_ROW (V, Release), ZEL_ROW (V, ReleaseSync), ZEL_ROW (V, Sync), ZEL_ROW (V, Gain), ZEL_ROW (V, Source) } },
        { "ZELSharedModTooltips", {
            ZEL_ROW (M, ModSliderDepth), ZEL_ROW (M, ModSliderDepthMod), ZEL_ROW (M, ModConnectionDropdown),
            ZEL_ROW (M, ModType), ZEL_ROW (M, ModDragSource), ZEL_ROW (M, LevelBipolar), ZEL_ROW (M, LevelUnipolar),
            ZEL_ROW (M, TriggerMode) } },
    };
}

// Module groups all live in ZELModuleTooltips.h; their keys are compared against the reference's
// "keys" list.
std::vector<HelpTextGroup> moduleGroups()
{
    namespace AMFM = ZELAMFMTooltips;
    namespace GS = ZELGranularSamplerTooltips;
    namespace S = ZELSamplerTooltips;
    namespace SE = ZELSharedEngineTooltips;
    namespace SUB = ZELSmartSubTooltips;
    namespace WT = ZELWavetableTooltips;
    namespace ARP = ZELArpeggiatorTooltips;
    namespace CG = ZELChordGenTooltips;
    namespace VO = ZELVoicingTooltips;
    namespace ST = ZELStreamTooltips;
    namespace ENV = ZELADSRTooltips;
    namespace CU = ZELCurveTooltips;
    namespace KM = ZELKeyModTooltips;
    namespace LFO = ZELMorphingLFOTooltips;
    namespace FX = ZELSimpleEffectTooltips;

    return {
        { "ZELAMFMTooltips", { ZEL_ROW (AMFM, Type), ZEL_ROW (AMFM, TypeSampler) } },
        { "ZELGranularSamplerTooltips", {
            ZEL_ROW (GS, StartPosition), ZEL_ROW (GS, ScrubSpeed), ZEL_ROW (GS, ScrubSpeedSync), ZEL_ROW (GS, Offset),
            ZEL_ROW (GS, OffsetLink), ZEL_ROW (GS, Rate), ZEL_ROW (GS, RateMode), ZEL_ROW (GS, Span),
            ZEL_ROW (GS, SpanBipolar), ZEL_ROW (GS, Spray), ZEL_ROW (GS, GrainSize), ZEL_ROW (GS, WindowShape),
            ZEL_ROW (GS, WindowSkew), ZEL_ROW (GS, NumLayers), ZEL_ROW (GS, LayerMode), ZEL_ROW (GS, Punch),
            ZEL_ROW (GS, GrainDirectionMode), ZEL_ROW (GS, BrowseIcon) } },
        { "ZELSamplerTooltips", {
            ZEL_ROW (S, WarpMode), ZEL_ROW (S, FadeIn), ZEL_ROW (S, FadeOut), ZEL_ROW (S, Crossfade),
            ZEL_ROW (S, StartPhase), ZEL_ROW (S, EndPhase), ZEL_ROW (S, LoopStartPhase), ZEL_ROW (S, LockPhases),
            ZEL_ROW (S, FlexSpeed), ZEL_ROW (S, FlexSpeedMode), ZEL_ROW (S, FlexProcessingMode),
            ZEL_ROW (S, FlexSourceBPM), ZEL_ROW (S, RandomSprayAmount) } },
        { "ZELSharedEngineTooltips", {
            ZEL_ROW (SE, EngineSolo), ZEL_ROW (SE, EngineDirectOut), ZEL_ROW (SE, EngineOutputLevel), ZEL_ROW (SE, Octave),
            ZEL_ROW (SE, Semitone), ZEL_ROW (SE, FreeTuningNote), ZEL_ROW (SE, TuningRatio),
            ZEL_ROW (SE, ScaleTuningOffset), ZEL_ROW (SE, TuningMode), ZEL_ROW (SE, Pitch), ZEL_ROW (SE, FineTune),
            ZEL_ROW (SE, Pan), ZEL_ROW (SE, Level), ZEL_ROW (SE, OscPhase), ZEL_ROW (SE, OscRandomPhase),
            ZEL_ROW (SE, SamplerRootNote), ZEL_ROW (SE, SamplerReverse), ZEL_ROW (SE, SamplerGain),
            ZEL_ROW (SE, FilterMode), ZEL_ROW (SE, FilterCutoff), ZEL_ROW (SE, UnisonVoices),
            ZEL_ROW (SE, UnisonDetune), ZEL_ROW (SE, UnisonWidth) } },
        { "ZELSmartSubTooltips", {
            ZEL_ROW (SUB, OscConfig), ZEL_ROW (SUB, Width), ZEL_ROW (SUB, SpectrumType), ZEL_ROW (SUB, Spectrum),
            ZEL_ROW (SUB, DriveType), ZEL_ROW (SUB, Drive), ZEL_ROW (SUB, PunchAmount), ZEL_ROW (SUB, PunchDecay),
            ZEL_ROW (SUB, DetuneAmount), ZEL_ROW (SUB, DetuneRate), ZEL_ROW (SUB, DirectOut),
            ZEL_ROW (SUB, SubRangeActive), ZEL_ROW (SUB, SubRangeWrapNote), ZEL_ROW (SUB, NumPartials),
            ZEL_ROW (SUB, AlwaysMono) } },
        { "ZELWavetableTooltips", {
            ZEL_ROW (WT, WavetablePosition), ZEL_ROW (WT, TimeWarpMode), ZEL_ROW (WT, WavetableTimeWarp),
            ZEL_ROW (WT, SpectralWarpMode), ZEL_ROW (WT, WavetableSpectralWarp), ZEL_ROW (WT, InterpolateFrames),
            ZEL_ROW (WT, WindowShape), ZEL_ROW (WT, FundamentalActive), ZEL_ROW (WT, SlicingMenu),
            ZEL_ROW (WT, BrowseWavetables), ZEL_ROW (WT, ImportInstrument), ZEL_ROW (WT, ImportSynth),
            ZEL_ROW (WT, ImportExistingWavetable), ZEL_ROW (WT, ImportWithPitch),
            ZEL_ROW (WT, ImportWithPitchTextEditor) } },
        { "ZELArpeggiatorTooltips", {
            ZEL_ROW (ARP, Arpeggiator), ZEL_ROW (ARP, PatternType), ZEL_ROW (ARP, Oneshot), ZEL_ROW (ARP, StepCount),
            ZEL_ROW (ARP, Shift), ZEL_ROW (ARP, AlternateShiftMode), ZEL_ROW (ARP, Offset), ZEL_ROW (ARP, StepMode),
            ZEL_ROW (ARP, NoteLength), ZEL_ROW (ARP, Rate), ZEL_ROW (ARP, RateSync), ZEL_ROW (ARP, SkipAmount),
            ZEL_ROW (ARP, Swing), ZEL_ROW (ARP, RhythmStart), ZEL_ROW (ARP, ExpCurve) } },
        { "ZELChordGenTooltips", {
            ZEL_ROW (CG, Chord), ZEL_ROW (CG, ChordPreset), ZEL_ROW (CG, ChordScaleDegree), ZEL_ROW (CG, ChordType),
            ZEL_ROW (CG, VoicingType), ZEL_ROW (CG, Strum), ZEL_ROW (CG, RandomizeChord), ZEL_ROW (CG, DropRoot),
            ZEL_ROW (CG, DropThird), ZEL_ROW (CG, DropFifth), ZEL_ROW (CG, AddSeventh), ZEL_ROW (CG, AddNinth),
            ZEL_ROW (CG, AddRootAbove), ZEL_ROW (CG, AddThirdAbove), ZEL_ROW (CG, AddFifthAbove),
            ZEL_ROW (CG, AddSeventhAbove), ZEL_ROW (CG, AddNinthAbove), ZEL_ROW (CG, AddRootBelow),
            ZEL_ROW (CG, AddThirdBelow), ZEL_ROW (CG, AddFifthBelow), ZEL_ROW (CG, AddSeventhBelow),
            ZEL_ROW (CG, AddNinthBelow) } },
        { "ZELVoicingTooltips", {
            ZEL_ROW (VO, ScaleRoot), ZEL_ROW (VO, ScaleType), ZEL_ROW (VO, ScaleLock), ZEL_ROW (VO, GlobalPitch),
            ZEL_ROW (VO, Glide), ZEL_ROW (VO, MaxNumVoices), ZEL_ROW (VO, LegatoMode) } },
        { "ZELStreamTooltips", {
            ZEL_ROW (ST, CloudMode), ZEL_ROW (ST, CloudStatus), ZEL_ROW (ST, UserContent), ZEL_ROW (ST, Favorites),
            ZEL_ROW (ST, Downloads), ZEL_ROW (ST, Owned) } },
        { "ZELADSRTooltips", {
            ZEL_ROW (ENV, EnvelopeMode), ZEL_ROW (ENV, EnvelopeSync), ZEL_ROW (ENV, Attack), ZEL_ROW (ENV, Hold),
            ZEL_ROW (ENV, Decay), ZEL_ROW (ENV, Sustain), ZEL_ROW (ENV, Release), ZEL_ROW (ENV, TimeScale),
            ZEL_ROW (ENV, AutoTimeScale) } },
        { "ZELCurveTooltips", {
            ZEL_ROW (CU, Description), ZEL_ROW (CU, MainEditor), ZEL_ROW (CU, Rate), ZEL_ROW (CU, RateSync),
            ZEL_ROW (CU, Retrigger), ZEL_ROW (CU, Randomize), ZEL_ROW (CU, SavePreset), ZEL_ROW (CU, OpenView),
            ZEL_ROW (CU, Slope), ZEL_ROW (CU, InvertShape), ZEL_ROW (CU, HorizontalDivs), ZEL_ROW (CU, VerticalDivs),
            ZEL_ROW (CU, Clear), ZEL_ROW (CU, SnapToGrid), ZEL_ROW (CU, Undo), ZEL_ROW (CU, Redo) } },
        { "ZELKeyModTooltips", {
            ZEL_ROW (KM, InputMin), ZEL_ROW (KM, InputMax), ZEL_ROW (KM, OutputMin), ZEL_ROW (KM, OutputMax),
            ZEL_ROW (KM, MPEStandardMode) } },
        { "ZELMorphingLFOTooltips", {
            ZEL_ROW (LFO, Description), ZEL_ROW (LFO, Rate), ZEL_ROW (LFO, RateSync), ZEL_ROW (LFO, Retrigger),
            ZEL_ROW (LFO, Shape), ZEL_ROW (LFO, Snap), ZEL_ROW (LFO, Randomize), ZEL_ROW (LFO, RateMapping),
            ZEL_ROW (LFO, Phase), ZEL_ROW (LFO, Fade) } },
        { "ZELSimpleEffectTooltips", {
            ZEL_ROW (FX, InputGain), ZEL_ROW (FX, OutputGain), ZEL_ROW (FX, Mix), ZEL_ROW (FX, Bypass),
            ZEL_ROW (FX, SettingsDropdown), ZEL_ROW (FX, ChorusDescription), ZEL_ROW (FX, ChorusVoiceCount),
            ZEL_ROW (FX, ChorusSizeNorm), ZEL_ROW (FX, ChorusFeedbackNorm), ZEL_ROW (FX, ChorusWidth),
            ZEL_ROW (FX, ChorusRate), ZEL_ROW (FX, DistortionDescription), ZEL_ROW (FX, DriveDb),
            ZEL_ROW (FX, CrushNorm), ZEL_ROW (FX, BiasNorm), ZEL_ROW (FX, Tone), ZEL_ROW (FX, CrushFilterFrequency),
            ZEL_ROW (FX, CrushFilterBandWidth), ZEL_ROW (FX, DelayDescription), ZEL_ROW (FX, DelayTime),
            ZEL_ROW (FX, DelayTimeMapping), ZEL_ROW (FX, DelayFeedbackNorm), ZEL_ROW (FX, DelayWidth),
            ZEL_ROW (FX, DelayFilterFrequency), ZEL_ROW (FX, DelayFilterBandWidth), ZEL_ROW (FX, DelayDuckDepth),
            ZEL_ROW (FX, DelayDuckTime), ZEL_ROW (FX, ShifterDescription), ZEL_ROW (FX, ShifterMode),
            ZEL_ROW (FX, ShifterFrequency), ZEL_ROW (FX, ShifterFrequencyMapping), ZEL_ROW (FX, ShifterFeedback),
            ZEL_ROW (FX, ShifterFM), ZEL_ROW (FX, ShifterPhase), ZEL_ROW (FX, CompressorDescription),
            ZEL_ROW (FX, CompressorAttackSec), ZEL_ROW (FX, CompressorReleaseSec), ZEL_ROW (FX, CompressorDepth),
            ZEL_ROW (FX, CompressorCrossover), ZEL_ROW (FX, CompressorBand), ZEL_ROW (FX, CompressorBandGain),
            ZEL_ROW (FX, CompressorNumberOfBands), ZEL_ROW (FX, EqDescription), ZEL_ROW (FX, EqSoloModeActive),
            ZEL_ROW (FX, EqAdaptiveQActive), ZEL_ROW (FX, EqFilterBypass), ZEL_ROW (FX, EqFilterType),
            ZEL_ROW (FX, EqFilterFreq), ZEL_ROW (FX, EqFilterQ), ZEL_ROW (FX, EqFilterGain),
            ZEL_ROW (FX, ReverbDescription), ZEL_ROW (FX, ReverbFilterFrequency), ZEL_ROW (FX, ReverbFilterWidth),
            ZEL_ROW (FX, ReverbSize), ZEL_ROW (FX, ReverbDecay), ZEL_ROW (FX, ReverbModulation),
            ZEL_ROW (FX, ReverbDuckDepth), ZEL_ROW (FX, ReverbDuckTime), ZEL_ROW (FX, FilterDescription),
            ZEL_ROW (FX, FilterOrder), ZEL_ROW (FX, FilterCutoff), ZEL_ROW (FX, FilterResonanceNorm),
            ZEL_ROW (FX, FilterSpread), ZEL_ROW (FX, FilterMorph) } },
    };
}

#undef ZEL_ROW

//==============================================================================
juce::File sourceRoot()
{
    // Paths for the reference data and the headers are resolved against ORVEL_SOURCE_DIR.
    return juce::File (ORVEL_SOURCE_DIR);
}

/** The reference help texts, read once. */
const juce::var& reference()
{
    // A function-local static, so the file is read and parsed once, on first use, and shared by
    // every test.
    static const juce::var data = juce::JSON::parse (sourceRoot().getChildFile ("tests/constants/data/reference_help_texts.json"));
    return data;
}

// listName picks the top-level array ("editorGroups" or "moduleGroups"); the first group with a
// matching name is returned, or an empty var when none matches.
juce::var referenceGroup (const char* listName, const juce::String& groupName)
{
    if (auto* groups = reference()[listName].getArray())
        for (const auto& group : *groups)
            if (group["name"].toString() == groupName)
                return group;

    return {};
}

// Keys in row order, for comparison with the header and reference order.
std::vector<juce::String> keysOf (const HelpTextGroup& group)
{
    std::vector<juce::String> keys;
    for (const auto& row : group.rows)
        keys.emplace_back (row.key);
    return keys;
}

// Finds the row by key name. An unknown key records a test failure and returns a reference to a
// static empty string, so the calling check can still run.
const juce::String& textOf (const HelpTextGroup& group, const juce::String& key)
{
    for (const auto& row : group.rows)
        if (key == row.key)
            return *row.text;

    static const juce::String none;
    ADD_FAILURE() << group.name << " has no key " << key;
    return none;
}

/** The text with line breaks and everything outside 7-bit ASCII spelled out, for failure messages. */
std::string visible (const juce::String& text)
{
    std::string out;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c > 0x7e)
            out += "\\u" + juce::String::toHexString ((int) c).paddedLeft ('0', 4).toStdString();
        else
            out += (char) c;
    }
    return out;
}

/** The keys that the header defines inside the group's namespace, in order of definition. */
std::vector<juce::String> keysDefinedIn (const juce::File& header, const juce::String& group)
{
    // Only the text between the namespace's opening line and its closing "} // namespace" comment
    // is searched; if the opening is not found, the body is empty and no keys are returned.
    const auto source = header.loadFileAsString();
    const auto body = source.fromFirstOccurrenceOf ("namespace " + group + "\n{", false, false)
                            .upToFirstOccurrenceOf ("} // namespace " + group, false, false)
                            .toStdString();

    std::vector<juce::String> keys;
    // Only definitions written as "inline const juce::String Name" are counted; the capture group
    // holds the name.
    const std::regex definition (R"(inline const juce::String (\w+))");
    for (std::sregex_iterator it (body.begin(), body.end(), definition), end; it != end; ++it)
        keys.emplace_back ((*it)[1].str());
    return keys;
}

//==============================================================================
// The form of a help text.

enum class Shape
{
    Titled,     // a title alone, or a title, one empty line and the body
    BareLabel,  // the key's words, each capitalised
    Paragraph   // one paragraph without a title
};

// Defaults to a titled text with no trailing line break and no title-case check; the tests switch
// these per key.
struct FormRules
{
    Shape shape = Shape::Titled;
    bool endsWithBreak = false;
    bool titleCase = false;
};

// Allowed beyond printable ASCII: each listed special character, matched by its first character
// only.
bool isHelpTextSymbol (juce::juce_wchar c)
{
    for (const auto* symbol : { &ZELSpecialCharacters::BulletPoint, &ZELSpecialCharacters::LightIcon,
                                &ZELSpecialCharacters::WarningIcon, &ZELSpecialCharacters::DegreesSymbol,
                                &ZELSpecialCharacters::PlusMinusSign })
        if (symbol->getCharPointer()[0] == c)
            return true;

    return false;
}

// True when the line is the symbol, exactly one blank and then a non-blank, so "X Label" passes
// while "X  Label" and a bare "X " fail.
bool startsWithWord (const juce::String& line, const juce::String& symbol)
{
    return line.startsWith (symbol + " ") && line.length() > symbol.length() + 1
        && line[symbol.length() + 1] != ' ';
}

/** Everything in the text that breaks the form; empty when it holds. */
std::vector<std::string> formProblems (const juce::String& text, FormRules rules)
{
    // Collects every problem instead of stopping at the first, so one failure message lists them
    // all.
    std::vector<std::string> problems;
    auto fail = [&problems] (const std::string& what) { problems.push_back (what); };

    // An empty text gets this one problem only; no other check runs on it.
    if (text.isEmpty())
        return { "empty" };

    // Each character must be a newline, printable 7-bit ASCII or one of the help-text symbols;
    // tabs, carriage returns and other characters are reported by code point.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (! (*p == '\n' || (*p >= 0x20 && *p < 0x7f) || isHelpTextSymbol (*p)))
            fail ("character U+" + juce::String::toHexString ((int) *p).toStdString() + " comes from no symbol");

    // The trailing line break must be present exactly when the rules ask for it.
    if (text.endsWith ("\n") != rules.endsWithBreak)
        fail (rules.endsWithBreak ? "does not end with a line break" : "ends with a line break");
    if (text.endsWith ("\n\n") || text.endsWith (" "))
        fail ("ends with an empty line or a blank");
    if (text.contains ("\n\n\n"))
        fail ("two empty lines in a row");

    // A required trailing break is dropped first so it adds no empty last line; the title and
    // blank-line checks below rely on empty lines between two breaks staying as empty entries.
    auto lines = juce::StringArray::fromTokens (rules.endsWithBreak ? text.dropLastCharacters (1) : text, "\n", {});
    // The first line is the title for titled texts, or the whole text for a single-line one.
    const auto& first = lines[0];

    switch (rules.shape)
    {
        // A bare label is one line, with no outer blanks, no "." or ":" and every word
        // capitalised; it returns here and skips the title and body rules.
        case Shape::BareLabel:
            if (lines.size() != 1 || first != first.trim() || first.containsAnyOf (".:"))
                fail ("not a bare label");
            for (const auto& word : juce::StringArray::fromTokens (first, " ", {}))
                if (! juce::CharacterFunctions::isUpperCase (word[0]))
                    fail ("label word not capitalised: " + word.toStdString());
            return problems;

        // A paragraph is one line ending in a full stop; it also returns before the title rules.
        case Shape::Paragraph:
            if (lines.size() != 1 || ! first.endsWith ("."))
                fail ("not a single paragraph");
            return problems;

        case Shape::Titled:
            break;
    }

    // The title must be non-empty, carry no outer blanks and not end in any of . : ; , ! ?
    if (first.isEmpty() || first != first.trim() || juce::String (".:;,!?").containsChar (first.getLastCharacter()))
        fail ("title \"" + first.toStdString() + "\" is empty, padded or ends with punctuation");
    if (rules.titleCase)
        for (const auto& word : juce::StringArray::fromTokens (first, " ", {}))
            if (! juce::CharacterFunctions::isUpperCase (word[0]))
                fail ("title word not capitalised: " + word.toStdString());
    // A text longer than its title needs at least three lines with the second empty:
    // "Title\n\nBody" passes, while "Title\nBody" does not.
    if (lines.size() > 1 && (lines.size() < 3 || lines[1].isNotEmpty()))
        fail ("the title is not followed by exactly one empty line and a body");

    const auto& bullet = ZELSpecialCharacters::BulletPoint;
    // Whether the lines now read belong to a bullet item, which decides whether an indented line
    // is allowed.
    bool inItem = false;

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        const auto where = " in line " + std::to_string (i + 1);

        // An empty line ends the current item.
        if (line.isEmpty())
        {
            inItem = false;
        }
        else if (line.startsWith (bullet))
        {
            // "<bullet> Label: description"
            const auto item = line.substring (bullet.length());
            // item begins with the blank after the bullet, so ": " found at index 2 or later means
            // there is a label of at least one character before the colon.
            if (! startsWithWord (line, bullet) || item.indexOf (": ") < 2)
                fail ("a bullet is not followed by one blank, a label and a colon" + where);
            inItem = true;
        }
        else if (line.startsWith (ZELSpecialCharacters::LightIcon) || line.startsWith (ZELSpecialCharacters::WarningIcon))
        {
            // An icon line must follow an empty line and have one blank and then a word after its
            // icon.
            if (lines[i - 1].isNotEmpty() || ! (startsWithWord (line, ZELSpecialCharacters::LightIcon)
                                                || startsWithWord (line, ZELSpecialCharacters::WarningIcon)))
                fail ("an icon does not open a paragraph followed by one blank" + where);
            inItem = false;
        }
        else if (line.startsWith (" "))
        {
            // An indented line is only allowed inside an item, must start with the Indent constant
            // and must not have a blank at index 3, so the indent is exactly three characters.
            if (! inItem || ! line.startsWith (ZELSpecialCharacters::Indent) || line[3] == ' ')
                fail ("a line starts with blanks that are not one item's three-blank indent" + where);
        }
        else if (inItem)
        {
            // An item's continuation lines must be indented; an unindented line right after a
            // bullet line fails here.
            fail ("an item continues without its indent" + where);
        }

        // Any bullet or icon found past the first character of a body line is reported; title
        // lines are not checked here.
        for (const auto* symbol : { &bullet, &ZELSpecialCharacters::LightIcon, &ZELSpecialCharacters::WarningIcon })
            if (line.lastIndexOf (*symbol) > 0)
                fail ("a bullet or icon stands inside a line" + where);
    }

    return problems;
}

// Each problem becomes a separate failure naming group and key, with the text shown by visible.
void expectForm (const char* group, const char* key, const juce::String& text, FormRules rules)
{
    for (const auto& problem : formProblems (text, rules))
        ADD_FAILURE() << group << "::" << key << ": " << problem << "\n  text: " << visible (text);
}

//==============================================================================
// The groups the editor shows.

class EditorHelpTextGroupTest : public ::testing::TestWithParam<HelpTextGroup> {};

// The reference lists each group's texts as [key, text] pairs in order; the count is asserted
// first so indexing cannot run past either list.
TEST_P (EditorHelpTextGroupTest, EveryTextIsTheReferenceTextByteForByte)
{
    const auto& group = GetParam();
    const auto expected = referenceGroup ("editorGroups", group.name);
    auto* texts = expected["texts"].getArray();
    ASSERT_NE (texts, nullptr) << "reference help texts lack " << group.name;
    ASSERT_EQ ((size_t) texts->size(), group.rows.size());

    for (size_t i = 0; i < group.rows.size(); ++i)
    {
        const auto& row = group.rows[i];
        const auto& entry = texts->getReference ((int) i);
        EXPECT_EQ (entry[0].toString(), row.key) << group.name << " entry " << i;

        const auto want = entry[1].toString();
        // Raw UTF-8 bytes are compared so that any byte-level difference fails, with both texts
        // spelled out by visible.
        EXPECT_EQ (std::string (row.text->toRawUTF8()), std::string (want.toRawUTF8()))
            << group.name << "::" << row.key << "\n  code:      " << visible (*row.text)
            << "\n  reference: " << visible (want);
    }
}

// The header is constants/<group name>.h, and its namespace carries the group name, so
// keysDefinedIn can find it.
TEST_P (EditorHelpTextGroupTest, HeaderDefinesTheKeysInReferenceOrder)
{
    const auto& group = GetParam();
    const auto header = sourceRoot().getChildFile ("constants").getChildFile (juce::String (group.name) + ".h");
    EXPECT_EQ (keysDefinedIn (header, group.name), keysOf (group));
}

TEST_P (EditorHelpTextGroupTest, EveryTextFollowsTheForm)
{
    const auto& group = GetParam();
    const juce::String name (group.name);

    for (const auto& row : group.rows)
    {
        FormRules rules;
        // ModSliderDepth is the only editor text that must end with a line break.
        rules.endsWithBreak = juce::String (row.key) == "ModSliderDepth";
        // Title case is required only in the filter and shared-effect groups.
        rules.titleCase = name == "ZELOrvelFilterTooltips" || name == "ZELSharedEffectTooltips";
        expectForm (group.name, row.key, *row.text, rules);
    }
}

// Groups are built once when the suite is registered; each instance is named after its group.
INSTANTIATE_TEST_SUITE_P (Groups, EditorHelpTextGroupTest, ::testing::ValuesIn (editorGroups()),
                          [] (const auto& info) { return std::string (info.param.name); });

// A text made from a single literal and its expected length in characters.
struct LengthCase
{
    const char* key;
    const juce::String* text;
    int length;
};

// A changed wording changes the length, so each text in this list is pinned by count even where no
// reference comparison covers its form.
TEST (HelpTexts, SingleLiteralTextsHaveTheirListedLengths)
{
    const LengthCase cases[] = {
        { "TooltipMode", &ZELGlobalTooltips::TooltipMode, 76 },
        { "SavePreset", &ZELGlobalTooltips::SavePreset, 70 },
        { "SaveSubPreset", &ZELGlobalTooltips::SaveSubPreset, 76 },
        { "Description", &ZELEnvelopeFollowerTooltips::Description, 188 },
        { "InvertLevel", &ZELEnvelopeFollowerTooltips::InvertLevel, 114 },
        { "Attack", &ZELEnvelopeFollowerTooltips::Attack, 118 },
        { "AttackSync", &ZELEnvelopeFollowerTooltips::AttackSync, 64 },
        { "Release", &ZELEnvelopeFollowerTooltips::Release, 137 },
        { "ReleaseSync", &ZELEnvelopeFollowerTooltips::ReleaseSync, 66 },
        { "Sync", &ZELEnvelopeFollowerTooltips::Sync, 89 },
        { "Gain", &ZELEnvelopeFollowerTooltips::Gain, 146 },
        { "Source", &ZELEnvelopeFollowerTooltips::Source, 503 },
        { "ModSliderDepth", &ZELSharedModTooltips::ModSliderDepth, 537 },
        { "ModSliderDepthMod", &ZELSharedModTooltips::ModSliderDepthMod, 638 },
        { "ModConnectionDropdown", &ZELSharedModTooltips::ModConnectionDropdown, 27 },
        { "ModType", &ZELSharedModTooltips::ModType, 141 },
        { "LevelBipolar", &ZELSharedModTooltips::LevelBipolar, 153 },
        { "LevelUnipolar", &ZELSharedModTooltips::LevelUnipolar, 142 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text->length(), c.length) << c.key;
}

TEST (HelpTexts, CompositesCopiedWhileAnotherUnitLoadsHoldTheirSymbols)
{
    // The copies were taken during the static initialisation of another translation unit; had a
    // text been built before its symbols, its copy would lack them.
    const auto copies = helptexttwin::compositesCopiedAtLoad();
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE (copies.empty());

    for (const auto& c : copies)
    {
        // The copy must equal the constant as it is now, and must hold at least one of the
        // help-text symbols.
        EXPECT_EQ (c.copy, *c.constant) << visible (c.copy);
        EXPECT_TRUE (c.copy.containsAnyOf (ZELSpecialCharacters::BulletPoint + ZELSpecialCharacters::DegreesSymbol
                                           + ZELSpecialCharacters::WarningIcon + ZELSpecialCharacters::LightIcon))
            << visible (c.copy);
    }

    // A text made from another text of its group follows it.
    EXPECT_TRUE (helptexttwin::typeSamplerCopiedAtLoad().startsWith (ZELAMFMTooltips::Type + "\n\nNote that"));
}

//==============================================================================
// The groups of modules that this product does not contain.

class ModuleHelpTextGroupTest : public ::testing::TestWithParam<HelpTextGroup>
{
protected:
    // Module groups are looked up in the reference's "moduleGroups" list.
    juce::var expected() const { return referenceGroup ("moduleGroups", GetParam().name); }
};

// The reference's key list must match both the row order here and the order of definition in
// ZELModuleTooltips.h; a missing list gives an empty expectation.
TEST_P (ModuleHelpTextGroupTest, HoldsTheReferenceKeysInOrder)
{
    const auto& group = GetParam();
    std::vector<juce::String> keys;
    if (auto* list = expected()["keys"].getArray())
        for (const auto& key : *list)
            keys.push_back (key.toString());

    EXPECT_EQ (keysOf (group), keys);
    EXPECT_EQ (keysDefinedIn (sourceRoot().getChildFile ("constants/ZELModuleTooltips.h"), group.name), keys);
}

// The reference object may hold three optional maps from key to text: exact texts, required
// beginnings and titles, where a title must be followed by an empty line.
TEST_P (ModuleHelpTextGroupTest, QuotedTextsAreExactAndQuotedBeginningsAndTitlesHold)
{
    const auto& group = GetParam();
    const auto ref = expected();

    // A missing map is skipped; every key it names must exist in the group, or textOf reports a
    // failure.
    auto forEachEntry = [&ref] (const char* field, auto check)
    {
        if (auto* object = ref[field].getDynamicObject())
            for (const auto& entry : object->getProperties())
                check (entry.name.toString(), entry.value.toString());
    };

    forEachEntry ("exact", [&] (const juce::String& key, const juce::String& want)
    {
        // Exact texts are compared as raw UTF-8 bytes, as in the editor groups.
        EXPECT_EQ (std::string (textOf (group, key).toRawUTF8()), std::string (want.toRawUTF8()))
            << group.name << "::" << key << "\n  code:      " << visible (textOf (group, key))
            << "\n  reference: " << visible (want);
    });

    forEachEntry ("prefixes", [&] (const juce::String& key, const juce::String& want)
    {
        EXPECT_TRUE (textOf (group, key).startsWith (want)) << group.name << "::" << key;
    });

    forEachEntry ("titles", [&] (const juce::String& key, const juce::String& title)
    {
        EXPECT_TRUE (textOf (group, key).startsWith (title + "\n\n")) << group.name << "::" << key;
    });
}

// The form is chosen per key: a single-line exact reference makes a bare label, a simple-effect
// key ending in "Description" makes a paragraph, and anything else is titled.
TEST_P (ModuleHelpTextGroupTest, EveryTextFollowsTheFormAndItsKeysShape)
{
    const auto& group = GetParam();
    const auto ref = expected();

    // Keys the reference marks as lists of options; these must have at least two bullets and all
    // others none.
    std::set<juce::String> bulleted;
    if (auto* list = ref["bulleted"].getArray())
        for (const auto& key : *list)
            bulleted.insert (key.toString());

    for (const auto& row : group.rows)
    {
        const juce::String key (row.key);
        const auto exact = ref["exact"][juce::Identifier (key)];

        FormRules rules;
        // Granular sampler's LayerMode is the only module text that must end with a line break.
        rules.endsWithBreak = juce::String (group.name) == "ZELGranularSamplerTooltips" && key == "LayerMode";
        if (exact.isString() && ! exact.toString().containsChar ('\n'))
            rules.shape = Shape::BareLabel;
        else if (juce::String (group.name) == "ZELSimpleEffectTooltips" && key.endsWith ("Description"))
            rules.shape = Shape::Paragraph;

        expectForm (group.name, row.key, *row.text, rules);

        // The number of characters removed when every bullet is deleted, which equals the bullet
        // count when the bullet is a single character.
        const auto bullets = row.text->length() - row.text->replace (ZELSpecialCharacters::BulletPoint, {}).length();
        if (bulleted.count (key) > 0)
            EXPECT_GE (bullets, 2) << group.name << "::" << key << " should list its options";
        else
            EXPECT_EQ (bullets, 0) << group.name << "::" << key << " is not a list";
    }
}

// Each module group becomes an instance named after the group.
INSTANTIATE_TEST_SUITE_P (Groups, ModuleHelpTextGroupTest, ::testing::ValuesIn (moduleGroups()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ModuleHelpTexts, CurveRandomizeCarriesTheLightIcon)
{
    // This text is checked for the icon on its own, apart from the general form rules.
    EXPECT_TRUE (ZELCurveTooltips::Randomize.contains (ZELSpecialCharacters::LightIcon));
}
} // namespace
