/*
 * Google Test checks that pin the program's constant tables: special characters, text-case words,
 * parameter, node and channel names, property identifiers, state names, keys and numeric tables.
 * Most tests compare a table with a literal copy of its expected contents, so reordering,
 * renaming, adding or removing an entry fails here and must be mirrored in the test. Parameterised
 * suites use small structs that hold a pointer to each constant next to its expected text or
 * bytes, and each case is named after its constant. The last tests compare the addresses returned
 * by the constanttwin functions with the addresses seen here, and check that the logger's file
 * lock can be re-entered on one thread but not taken from another.
 */
#include "constants/ZELAudioGraphManagerStatics.h"
#include "constants/ZELBrowserSortType.h"
#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELLoggerStatics.h"
#include "constants/ZELNodeDefines.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELParameterIdentifiers.h"
#include "constants/ZELParameterManagerStatics.h"
#include "constants/ZELPresetSections.h"
#include "constants/ZELProcessorNodeBaseStatics.h"
#include "constants/ZELProcessorNodePlaybackResetHelper.h"
#include "constants/ZELProcessorProfilingStatics.h"
#include "constants/ZELProcessorSettingsStatics.h"
#include "constants/ZELProcessorTestAudioStatics.h"
#include "constants/ZELSessionInfoDefines.h"
#include "constants/ZELSessionInfoStatics.h"
#include "constants/ZELSpecialCharacters.h"
#include "constants/ZELTextCaseSpecialWords.h"
#include "constants/ZELThreadPoolTypeStrings.h"
#include "constants/ZELVersionConstants.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace constanttwin
{
// Together these return the addresses that OneDefinition compares with the addresses taken in this
// unit.
const void* revisionNumberAddress();
const void* logLevelKeyAddress();
const void* fileLockAddress();
const void* sharpSymbolAddress();
const void* filterModeIdentifierAddress();
// Returns an identifier value rather than an address, for comparison with the one built here.
juce::Identifier filterModeMadeHere();
} // namespace constanttwin

namespace
{
// Copies the raw UTF-8 bytes into a std::string so gtest compares and prints bytes. The copy stops
// at the first zero byte.
std::string bytesOf (const juce::String& s)
{
    return std::string (s.toRawUTF8());
}

// Keeps the literals in the given order, so EXPECT_EQ against a table checks its length and every
// position.
juce::StringArray toStringArray (std::initializer_list<const char*> entries)
{
    juce::StringArray result;
    for (auto* e : entries)
        result.add (e);
    return result;
}

//==============================================================================
struct SymbolCase
{
    const char* name;
    // Holds a pointer, so the test reads the constant object itself rather than a copy made when
    // the cases are built.
    const juce::String* constant;
    // The expected encoding, written as a byte string literal.
    const char* utf8;
    // The single code point that the constant should decode to.
    juce::juce_wchar codePoint;
};

class SpecialCharacterTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P (SpecialCharacterTest, IsOneCodePointWithTheseUTF8Bytes)
{
    const auto& c = GetParam();
    // Byte equality pins the exact encoding, and the two checks after it confirm that those bytes
    // form exactly one character.
    EXPECT_EQ (bytesOf (*c.constant), std::string (c.utf8)) << c.name;
    // length counts characters, not bytes, so 1 means that the bytes decode to one code point.
    EXPECT_EQ (c.constant->length(), 1) << c.name;
    // Indexing the char pointer decodes the first code point from the UTF-8 text.
    EXPECT_EQ (c.constant->getCharPointer()[0], c.codePoint) << c.name;
}

// The one #name both labels the case and names the ZELSpecialCharacters member, so a case name can
// never drift from the constant it tests.
#define ZEL_SYMBOL(name, bytes, cp) SymbolCase { #name, &ZELSpecialCharacters::name, bytes, cp }

// The generator turns each case's name into its gtest name. These names must stay unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (AllSymbols, SpecialCharacterTest, ::testing::Values (
    ZEL_SYMBOL (BulletPoint, "\xe2\x80\xa2", 0x2022),
    ZEL_SYMBOL (EmDash, "\xe2\x80\x94", 0x2014),
    ZEL_SYMBOL (LightIcon, "\xe2\x98\x80", 0x2600),
    ZEL_SYMBOL (WarningIcon, "\xee\x84\xb1", 0xE131),
    ZEL_SYMBOL (SolidStar, "\xe2\x98\x85", 0x2605),
    ZEL_SYMBOL (SolidHeart, "\xe2\x99\xa5", 0x2665),
    ZEL_SYMBOL (DegreesSymbol, "\xc2\xb0", 0x00B0),
    ZEL_SYMBOL (MultiplySymbol, "\xc3\x97", 0x00D7),
    ZEL_SYMBOL (InfinitySymbol, "\xe2\x88\x9e", 0x221E),
    ZEL_SYMBOL (PlusMinusSign, "\xc2\xb1", 0x00B1),
    ZEL_SYMBOL (LeftArrow, "\xe2\x86\x90", 0x2190),
    ZEL_SYMBOL (UpArrow, "\xe2\x86\x91", 0x2191),
    ZEL_SYMBOL (RightArrow, "\xe2\x86\x92", 0x2192),
    ZEL_SYMBOL (DownArrow, "\xe2\x86\x93", 0x2193),
    ZEL_SYMBOL (UpRightArrow, "\xe2\x86\x97", 0x2197),
    ZEL_SYMBOL (RightLongArrow, "\xe2\x9f\xb6", 0x27F6),
    ZEL_SYMBOL (LeftLongArrow, "\xe2\x9f\xb5", 0x27F5),
    ZEL_SYMBOL (RightLeftArrow, "\xe2\x86\x94", 0x2194),
    ZEL_SYMBOL (RightLeftLongArrow, "\xe2\x9f\xb7", 0x27F7),
    ZEL_SYMBOL (UpDownArrow, "\xe2\x86\x95", 0x2195),
    ZEL_SYMBOL (SharpSymbol, "\xe2\x99\xaf", 0x266F),
    ZEL_SYMBOL (DoubleSharpSymbol, "\xf0\x9d\x84\xaa", 0x1D12A),
    ZEL_SYMBOL (FlatSymbol, "\xe2\x99\xad", 0x266D),
    ZEL_SYMBOL (DoubleFlatSymbol, "\xf0\x9d\x84\xab", 0x1D12B)),
    [] (const auto& info) { return std::string (info.param.name); });

#undef ZEL_SYMBOL

TEST (SpecialCharacters, IndentIsExactlyThreeBlanks)
{
    // Three spaces exactly, checked both by bytes and by length.
    EXPECT_EQ (bytesOf (ZELSpecialCharacters::Indent), "   ");
    EXPECT_EQ (ZELSpecialCharacters::Indent.length(), 3);
}

TEST (SpecialCharacters, DoubleAccidentalsLieOutsideTheBasicPlane)
{
    // Each symbol takes four UTF-8 bytes but still counts as one character. This shows that the
    // length is counted in code points even for the longest UTF-8 sequence.
    for (const auto* symbol : { &ZELSpecialCharacters::DoubleSharpSymbol, &ZELSpecialCharacters::DoubleFlatSymbol })
    {
        EXPECT_EQ (symbol->length(), 1);
        EXPECT_EQ (symbol->getNumBytesAsUTF8(), 4u);
    }
}

//==============================================================================
TEST (TextCaseSpecialWords, HoldsTheThirtyWordsInOrder)
{
    // The comparison goes position by position, so inserting a word anywhere but the end shifts
    // every later entry and fails.
    EXPECT_EQ (ZELTextCaseSpecialWords, toStringArray ({
        "dB", "Hz", "kHz", "ADSR", "LFO", "SFX", "FX", "FM", "EQ", "AM",
        "EFX", "HP", "BP", "LP", "HPF", "BPF", "LPF", "WT", "MP3", "OTT",
        "MIDI", "BPM", "KBD", "PB", "MW", "PWM", "LR", "MS", "UI", "DC" }));
}

TEST (TextCaseSpecialWords, AreDistinctIgnoringCaseAndHoldNoBlank)
{
    // Lower-cased copies fold together words that differ only in case. For example, "FX" and "fx"
    // would leave a single entry.
    std::set<juce::String> lowered;

    for (const auto& word : ZELTextCaseSpecialWords)
    {
        // Each entry must be a single word with no space in it.
        EXPECT_FALSE (word.containsChar (' ')) << word;
        lowered.insert (word.toLowerCase());
    }

    // The set has as many entries as the table only when no two words match ignoring case. With
    // the 30 words above, both sizes are 30.
    EXPECT_EQ ((int) lowered.size(), ZELTextCaseSpecialWords.size());
}

//==============================================================================
TEST (ParameterIdentifiers, ElevenHostIdsInTableOrder)
{
    // Checks the order as well as the content; all eleven entries share the same prefix.
    EXPECT_EQ (ZELParameters::StringID, toStringArray ({
        "ZELOrvelFilterNode_Main_InputGain",
        "ZELOrvelFilterNode_Main_OutputGain",
        "ZELOrvelFilterNode_Main_DryWet",
        "ZELOrvelFilterNode_Main_Cutoff",
        "ZELOrvelFilterNode_Main_NormResonance",
        "ZELOrvelFilterNode_Main_Spread",
        "ZELOrvelFilterNode_Main_Morph",
        "ZELOrvelFilterNode_Main_AmpMod",
        "ZELOrvelFilterNode_Main_LowCrossoverFreq",
        "ZELOrvelFilterNode_Main_CutoffFollow",
        "ZELOrvelFilterNode_Main_MorphFollow" }));
}

TEST (ParameterIdentifiers, IdsAreDistinctAndCarryTheFilterNodePrefix)
{
    // The set drops duplicates, so a size of 11 shows that all eleven ids differ.
    std::set<juce::String> unique (ZELParameters::StringID.begin(), ZELParameters::StringID.end());
    EXPECT_EQ (unique.size(), 11u);

    for (const auto& id : ZELParameters::StringID)
        EXPECT_TRUE (id.startsWith ("ZELOrvelFilterNode_Main_")) << id;
}

struct OutOfRangeCase
{
    const char* name;
    // Points at the table under test.
    const juce::StringArray* list;
    // May be negative, so both ends of the range can be probed.
    int index;
};

class ListReadOutOfRangeTest : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P (ListReadOutOfRangeTest, GivesTheEmptyText)
{
    const auto& c = GetParam();
    // juce::StringArray's operator[] gives an empty string for an index outside the range 0 to
    // size-1 instead of failing. Probing at the size itself therefore checks that the table has no
    // extra entry.
    EXPECT_TRUE ((*c.list)[c.index].isEmpty()) << c.name << "[" << c.index << "]";
}

// Each upper index equals the table's size (11, 1, 6, 6 and 30), which matches the counts pinned
// by the other tests.
INSTANTIATE_TEST_SUITE_P (Lists, ListReadOutOfRangeTest, ::testing::Values (
    OutOfRangeCase { "StringID", &ZELParameters::StringID, 11 },
    OutOfRangeCase { "StringID", &ZELParameters::StringID, -1 },
    OutOfRangeCase { "NodeTypeString", &ZELNodeDefines::NodeTypeString, 1 },
    OutOfRangeCase { "PresetSectionStrings", &PresetSectionStrings, 6 },
    OutOfRangeCase { "PresetSectionStrings", &PresetSectionStrings, -1 },
    OutOfRangeCase { "ZELThreadPoolTypeStrings", &ZELThreadPoolTypeStrings, 6 },
    OutOfRangeCase { "ZELTextCaseSpecialWords", &ZELTextCaseSpecialWords, 30 }));

//==============================================================================
TEST (NodeDefines, NodeTypeAndBaseProperties)
{
    // The node type table holds exactly one name.
    EXPECT_EQ (ZELNodeDefines::NodeTypeString, toStringArray ({ "ZELOrvelFilterNode" }));

    // ASSERT ends the test before the two index reads below could go out of range.
    ASSERT_EQ (ZELNodeBasePropertyIdentifiers.size(), 2u);
    EXPECT_EQ (ZELNodeBasePropertyIdentifiers[0].toString(), "Bypassed");
    EXPECT_EQ (ZELNodeBasePropertyIdentifiers[1].toString(), "SubPresetName");
}

struct NodeNameCase
{
    // The name as looked up, with any case or padding it has.
    const char* name;
    int expectedId;   // -1: not in the map
};

class NodeNameLookupTest : public ::testing::TestWithParam<NodeNameCase> {};

// Only exact, case-sensitive names may be found.
TEST_P (NodeNameLookupTest, FindsOnlyExactNames)
{
    const auto& c = GetParam();
    const auto& map = ZELNodeDefines::NodeStringToIDMap;
    // find compares juce::String keys case-sensitively, so a name with different case or extra
    // blanks misses.
    const auto found = map.find (juce::String (c.name));
    // A miss becomes -1, so found and missing names share one expectation.
    EXPECT_EQ (found == map.end() ? -1 : found->second, c.expectedId) << "'" << c.name << "'";
}

// Five exact names map to ids 1 to 5. The lower-case, upper-case, leading-blank, trailing-blank
// and empty variants must all miss.
INSTANTIATE_TEST_SUITE_P (Names, NodeNameLookupTest, ::testing::Values (
    NodeNameCase { "AudioInputNode", 1 },
    NodeNameCase { "MidiInputNode", 2 },
    NodeNameCase { "ZELOrvelFilterNode_Main", 3 },
    NodeNameCase { "AudioOutputNode", 4 },
    NodeNameCase { "MidiOutputNode", 5 },
    NodeNameCase { "zelorvelfilternode_main", -1 },
    NodeNameCase { "MIDIOUTPUTNODE", -1 },
    NodeNameCase { " ZELOrvelFilterNode_Main", -1 },
    NodeNameCase { "ZELOrvelFilterNode_Main ", -1 },
    NodeNameCase { "", -1 }));

TEST (NodeDefines, NodeMapHoldsExactlyFiveNodes)
{
    // Together with the five hits above, a size of 5 rules out any extra node name.
    EXPECT_EQ (ZELNodeDefines::NodeStringToIDMap.size(), 5u);
}

//==============================================================================
TEST (FilterNodeChannelMaps, HoldTheirEntriesAndMissOthers)
{
    using Info = ZELOrvelFilterNodeInfo;

    // Both maps are compared whole, so an extra or missing channel fails. The MIDI name sits at
    // index 4096 on both sides.
    EXPECT_EQ (Info::InputIDToNameMap, (std::map<int, juce::String> { { 0, "AudioIn0" }, { 1, "AudioIn1" }, { 4096, "MidiChannelIndex" } }));
    EXPECT_EQ (Info::OutputIDToNameMap, (std::map<int, juce::String> { { 0, "AudioOut0" }, { 1, "AudioOut1" }, { 4096, "MidiChannelIndex" } }));

    // at throws for a missing key, which gtest reports as a failure, so these lines also check
    // that the entry is present.
    EXPECT_EQ (Info::OutputIDToNameMap.at (1), "AudioOut1");
    EXPECT_EQ (Info::OutputIDToNameMap.at (4096), "MidiChannelIndex");
    // Index 2 and index -1 are both absent, so the audio channels stop at 0 and 1.
    EXPECT_EQ (Info::OutputIDToNameMap.count (2), 0u);
    EXPECT_EQ (Info::OutputIDToNameMap.count (-1), 0u);

    EXPECT_EQ (Info::InputNameToIDMap.at ("MidiChannelIndex"), 4096);
    EXPECT_EQ (Info::OutputNameToIDMap.at ("MidiChannelIndex"), 4096);
    // Input and output names never cross over, and lookup by name is case-sensitive.
    EXPECT_EQ (Info::OutputNameToIDMap.count ("AudioIn0"), 0u);
    EXPECT_EQ (Info::InputNameToIDMap.count ("AudioOut0"), 0u);
    EXPECT_EQ (Info::InputNameToIDMap.count ("audioin0"), 0u);
}

TEST (FilterNodeChannelMaps, NameMapsAreTheExactInversesOfTheIndexMaps)
{
    using Info = ZELOrvelFilterNodeInfo;

    // Pairs each index-to-name map with its name-to-index map so that one loop checks both sides.
    const std::pair<const std::map<int, juce::String>*, const std::map<juce::String, int>*> sides[] {
        { &Info::InputIDToNameMap, &Info::InputNameToIDMap },
        { &Info::OutputIDToNameMap, &Info::OutputNameToIDMap }
    };

    for (const auto& [byIndex, byName] : sides)
    {
        // Equal sizes, plus each name mapping back to its own index, mean that neither map has an
        // entry the other lacks.
        ASSERT_EQ (byIndex->size(), byName->size());

        for (const auto& [index, name] : *byIndex)
            EXPECT_EQ (byName->at (name), index) << name;
    }
}

//==============================================================================
TEST (FilterNodePropertyIdentifiers, TextsAreTheStoredPropertyNames)
{
    using Info = ZELOrvelFilterNodeInfo;

    // Each identifier paired with the exact text it must hold.
    const std::pair<const juce::Identifier*, const char*> rows[] {
        { &Info::CutoffCurrentMappingPropertyIdentifier, "CutoffCurrentMapping" },
        { &Info::NormResonanceCurrentMappingPropertyIdentifier, "NormResonanceCurrentMapping" },
        { &Info::MorphCurrentMappingPropertyIdentifier, "MorphCurrentMapping" },
        { &Info::FilterModePropertyIdentifier, "FilterMode" },
        { &Info::FollowAttackPropertyIdentifier, "FollowAttack" },
        { &Info::FollowReleasePropertyIdentifier, "FollowRelease" },
        { &Info::LowBandBypassPropertyIdentifier, "LowBandBypass" },
        { &Info::MonoLowBandActivePropertyIdentifier, "MonoLowBandActive" },
        { &Info::InputSendModePropertyIdentifier, "InputSendMode" },
        { &Info::OutputLimiterModePropertyIdentifier, "OutputLimiterMode" }
    };

    for (const auto& [identifier, text] : rows)
        EXPECT_EQ (identifier->toString(), text);
}

TEST (FilterNodePropertyIdentifiers, PropertiesParsedFromXmlMatchOnlyByExactName)
{
    // The attributes keep their order, so FilterMode is property 0 and "filtermode", which differs
    // only in case, becomes a separate property 2.
    const auto xml = juce::parseXML ("<ZELOrvelFilterNode_Main FilterMode=\"12\" OutputLimiterMode=\"2\" filtermode=\"4\"/>");
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);

    // The values come from attribute text; converting the var to int gives 12 and 2.
    EXPECT_EQ ((int) tree[ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier], 12);
    EXPECT_EQ ((int) tree[ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier], 2);
    // Property 0 carries the identifier itself. Property 2, the lower-case name, must compare
    // unequal to it.
    EXPECT_EQ (tree.getPropertyName (0), ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier);
    EXPECT_NE (tree.getPropertyName (2), ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier);
    // A trailing blank also fails to match.
    EXPECT_FALSE (tree.hasProperty (juce::Identifier ("FilterMode ")));
}

TEST (FilterNodePropertyIdentifiers, FiftyFiveModulationNamesFollowTheRuleWithoutExceptions)
{
    // Each entry pairs a constant with the text it should hold.
    std::vector<std::pair<const juce::String*, juce::String>> names;

   // Pastes the parameter and the suffix into the member name and also into the expected text. For
   // example, (Cutoff, ModAmount) reads CutoffModAmountPropertyString and expects
   // "CutoffModAmount".
   #define ZEL_NAME(p, s) names.push_back ({ &ZELOrvelFilterNodeInfo::p##s##PropertyString, #p #s });
   // Five suffixes for each parameter, so the eleven parameters below give 55 names.
   #define ZEL_PARAMETER(p) ZEL_NAME (p, ModAmount) ZEL_NAME (p, ModBypass) ZEL_NAME (p, ModBiPolar) \
                            ZEL_NAME (p, ModRemapSkew) ZEL_NAME (p, DepthModRange)
    ZEL_PARAMETER (InputGain)
    ZEL_PARAMETER (OutputGain)
    ZEL_PARAMETER (DryWet)
    ZEL_PARAMETER (Cutoff)
    ZEL_PARAMETER (NormResonance)
    ZEL_PARAMETER (Spread)
    ZEL_PARAMETER (Morph)
    ZEL_PARAMETER (AmpMod)
    ZEL_PARAMETER (LowCrossoverFreq)
    ZEL_PARAMETER (CutoffFollow)
    ZEL_PARAMETER (MorphFollow)
   #undef ZEL_PARAMETER
   #undef ZEL_NAME

    ASSERT_EQ (names.size(), 55u);

    std::set<juce::String> unique;
    for (const auto& [constant, expected] : names)
    {
        // Each constant must equal its pasted name exactly, with no hand-made spelling.
        EXPECT_EQ (*constant, expected);
        unique.insert (*constant);
    }

    // 55 distinct values show that no two constants hold the same text.
    EXPECT_EQ (unique.size(), 55u);
    // Two names spelled out in full that do not rely on the macros, including the doubled "Mod" in
    // AmpModModAmount.
    EXPECT_EQ (ZELOrvelFilterNodeInfo::AmpModModAmountPropertyString, "AmpModModAmount");
    EXPECT_EQ (ZELOrvelFilterNodeInfo::MorphFollowDepthModRangePropertyString, "MorphFollowDepthModRange");
}

//==============================================================================
TEST (StateNames, PresetSectionsAndSessionMetadata)
{
    // Six sections in fixed order.
    EXPECT_EQ (PresetSectionStrings, toStringArray ({ "Node_Properties", "Processor_Group_States",
                                                      "Processor_Group_Bank_States", "Parameters",
                                                      "Global_Properties", "Connections" }));
    // Indexing through the enum passes only if PresetSection::Parameters casts to 3,
    // Global_Properties to 4 and Connections to 5.
    EXPECT_EQ (PresetSectionStrings[(int) PresetSection::Parameters], "Parameters");
    EXPECT_EQ (PresetSectionStrings[(int) PresetSection::Global_Properties], "Global_Properties");
    EXPECT_EQ (PresetSectionStrings[(int) PresetSection::Connections], "Connections");

    // The session preset metadata tag and its attribute names.
    EXPECT_EQ (session_meta_xml_tag, "session_preset_meta");
    EXPECT_EQ (session_meta_file_path, "preset_file_path");
    EXPECT_EQ (session_meta_file_pack, "preset_file_pack");
    EXPECT_EQ (session_meta_file_name, "preset_file_name");
    EXPECT_EQ (session_meta_file_uid, "preset_file_uid");
    EXPECT_EQ (ZELSessionInfoStatics::mSessionInfoChunkName, "SessionInfo");
}

TEST (StateNames, BrowserSortTypesMapZeroToTheEmptyText)
{
    EXPECT_EQ (BROWSER_SORT_TYPE_PROP.toString(), "BROWSER_SORT_TYPE");
    // ASSERT stops the test before the at calls if the map size is wrong.
    ASSERT_EQ (BROWSER_SORT_TYPE_STRINGS.size(), 3u);
    ASSERT_EQ (BROWSER_SORT_TYPE_STRINGS.count (BrowserSortNone), 1u);
    // The count check just before this tells an empty value apart from an absent key:
    // BrowserSortNone is present and maps to "".
    EXPECT_EQ (BROWSER_SORT_TYPE_STRINGS.at (BrowserSortNone), "");
    EXPECT_EQ (BROWSER_SORT_TYPE_STRINGS.at (BrowserSortAlpha), "alpha");
    EXPECT_EQ (BROWSER_SORT_TYPE_STRINGS.at (BrowserSortRecent), "recent");
    // An int key past the three listed types is absent.
    EXPECT_EQ (BROWSER_SORT_TYPE_STRINGS.count (3), 0u);
}

TEST (StateNames, VersionAndThreadPoolTypes)
{
    EXPECT_EQ (ZELVersion::REVISION_NUMBER, "13");
    EXPECT_EQ (ZELVersion::PRODUCT_VERSION, "1.4.0");
    // Six pool types in order, which matches the out-of-range probe at index 6.
    EXPECT_EQ (ZELThreadPoolTypeStrings, toStringArray ({ "Primary Action", "Primary Download",
                                                          "Background Download", "Bulk Download Job",
                                                          "Preset Content Download", "Local File Manipulation" }));
}

//==============================================================================
struct IdentifierCase
{
    const char* name;
    // Points at the identifier under test, so the test checks the object itself.
    const juce::Identifier* identifier;
    const char* text;
};

class KeyIdentifierTest : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P (KeyIdentifierTest, HasItsStoredText)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.identifier->toString(), c.text) << c.name;
    // Made from the same text anywhere, an identifier is the same pooled string.
    EXPECT_EQ (juce::Identifier (c.text), *c.identifier) << c.name;
    // Equal addresses are stronger than equal texts. JUCE compares Identifiers through these
    // pointers, so separate copies of the same text would break equality checks.
    EXPECT_EQ (juce::Identifier (c.text).getCharPointer().getAddress(), c.identifier->getCharPointer().getAddress()) << c.name;
}

// The label joins scope and name with "::" for failure messages.
#define ZEL_KEY(scope, name, text) IdentifierCase { #scope "::" #name, &scope::name, text }

// Cases are named by their index because the labels contain colons, which gtest does not accept in
// parameter names.
INSTANTIATE_TEST_SUITE_P (Keys, KeyIdentifierTest, ::testing::Values (
    ZEL_KEY (ZELGlobalInfoDefines, ENABLE_OPEN_GL, "ENABLE_OPEN_GL"),
    ZEL_KEY (ZELGlobalInfoDefines, POINT_TO_STAGING, "POINT_TO_STAGING"),
    ZEL_KEY (ZELGlobalInfoDefines, FRAME_RATE_INDEX, "FRAME_RATE_INDEX"),
    ZEL_KEY (ZELGlobalInfoDefines, EDITOR_SCALE_FACTOR, "EDITOR_SCALE_FACTOR"),
    ZEL_KEY (ZELGlobalInfoDefines, TOOLTIP_STATE, "TOOLTIP_STATE"),
    ZEL_KEY (ZELGlobalInfoDefines, ONBOARDING_FLOW_COMPLETED, "ONBOARDING_FLOW_COMPLETED"),
    ZEL_KEY (ZELGlobalInfoDefines, LOG_LEVEL, "LOG_LEVEL"),
    ZEL_KEY (ZELGlobalInfoDefines, CRASH_LOG, "CRASH_LOG"),
    ZEL_KEY (ZELGlobalInfoDefines, DEV_FEATURES_MODE, "DEV_FEATURES_MODE"),
    ZEL_KEY (ZELGlobalInfoDefines, DEV_FEATURES_VALUE_TREE, "DEV_FEATURES_VALUE_TREE"),
    ZEL_KEY (ZELSessionInfoDefines, GlobalBPMScalar, "GLOBAL_BPM_SCALAR"),
    ZEL_KEY (ZELSessionInfoDefines, IsNewSession, "IS_NEW_SESSION"),
    ZEL_KEY (ZELSessionInfoDefines, SessionID, "SESSION_ID"),
    ZEL_KEY (ZELParameterManagerStatics, unmapped_value_identifier, "unmapped_value"),
    ZEL_KEY (ZELParameterManagerStatics, mapped_value_identifier, "mapped_value"),
    ZEL_KEY (ZELAudioGraphManagerStatics, CONNECTION_IDENTIFIER, "Connection"),
    ZEL_KEY (ZELAudioGraphManagerStatics, SOURCE_NODE_IDENTIFIER, "SourceNode"),
    ZEL_KEY (ZELAudioGraphManagerStatics, SOURCE_CHANNEL_IDENTIFIER, "SourceChannel"),
    ZEL_KEY (ZELAudioGraphManagerStatics, DESTINATION_NODE_IDENTIFIER, "DestinationNode"),
    ZEL_KEY (ZELAudioGraphManagerStatics, DESTINATION_CHANNEL_IDENTIFIER, "DestinationChannel"),
    ZEL_KEY (ZELProcessorSettingsStatics, OVERSAMPLE_FACTOR_PROPERTY, "OversamplingFactor"),
    ZEL_KEY (ZELProcessorSettingsStatics, INTERNAL_BLOCK_SIZE, "InternalBlockSize"),
    ZEL_KEY (ZELProcessorProfilingStatics, PROCESSOR_PROFILING_ID, "PROCESSOR_PROFILING"),
    ZEL_KEY (ZELProcessorNodePlaybackResetHelper, NODE_START_RESET_IDENTIFIER, "NODE_START_RESET"),
    ZEL_KEY (ZELProcessorNodePlaybackResetHelper, NODE_STOP_RESET_IDENTIFIER, "NODE_STOP_RESET"),
    ZEL_KEY (ZELProcessorTestAudioStatics, PLAY_STANDALONE_TEST_SAMPLE_ID, "PLAY_STANDALONE_TEST_SAMPLE"),
    ZEL_KEY (ZELProcessorTestAudioStatics, STANDALONE_TEST_SAMPLE_PATH_ID, "STANDALONE_TEST_SAMPLE_PATH_ID")),
    [] (const auto& info) { return std::to_string (info.index); });

#undef ZEL_KEY

TEST (KeyTables, FrameRatesLabelsAndScaleFactors)
{
    // Compared as std::array, so both the count and each value are pinned.
    EXPECT_EQ (ZELGlobalInfoDefines::FRAME_RATES, (std::array<double, 3> { 15.0, 30.0, 60.0 }));
    // EXPECT_STREQ compares the C strings by content, not by pointer.
    EXPECT_STREQ (ZELGlobalInfoDefines::FRAME_RATE_STRINGS[0], "Low");
    EXPECT_STREQ (ZELGlobalInfoDefines::FRAME_RATE_STRINGS[1], "Medium");
    EXPECT_STREQ (ZELGlobalInfoDefines::FRAME_RATE_STRINGS[2], "High");
    // Eleven scale factors in ascending order.
    EXPECT_EQ (ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS,
               (std::array<double, 11> { 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0 }));
    // Five scalars in ascending order.
    EXPECT_EQ (ZELSessionInfoDefines::GlobalBPMScalars, (std::array<float, 5> { 0.25f, 0.5f, 1.0f, 2.0f, 4.0f }));
}

TEST (KeyTables, MeterKeys)
{
    // Each meter key is the same text as its member name.
    EXPECT_EQ (ZELProcessorNodeBaseStatics::INPUT_AMP_LEFT, "INPUT_AMP_LEFT");
    EXPECT_EQ (ZELProcessorNodeBaseStatics::INPUT_AMP_RIGHT, "INPUT_AMP_RIGHT");
    EXPECT_EQ (ZELProcessorNodeBaseStatics::OUTPUT_AMP_LEFT, "OUTPUT_AMP_LEFT");
    EXPECT_EQ (ZELProcessorNodeBaseStatics::OUTPUT_AMP_RIGHT, "OUTPUT_AMP_RIGHT");
}

TEST (KeyTables, TestSampleSwitchMatchesOnlyItsOwnText)
{
    // A tree of the dev-features type, built only to hold the probe properties.
    juce::ValueTree devFeatures (ZELGlobalInfoDefines::DEV_FEATURES_VALUE_TREE);
    // The _ID suffix matches the member's name but not its stored text, so a property written
    // under it is not seen through the constant.
    devFeatures.setProperty (juce::Identifier ("PLAY_STANDALONE_TEST_SAMPLE_ID"), true, nullptr);
    EXPECT_FALSE (devFeatures.hasProperty (ZELProcessorTestAudioStatics::PLAY_STANDALONE_TEST_SAMPLE_ID));

    // Only a property named with the exact stored text is found through the constant.
    devFeatures.setProperty (juce::Identifier ("PLAY_STANDALONE_TEST_SAMPLE"), true, nullptr);
    EXPECT_TRUE (devFeatures.hasProperty (ZELProcessorTestAudioStatics::PLAY_STANDALONE_TEST_SAMPLE_ID));
}

//==============================================================================
TEST (OneDefinition, EveryUnitSeesTheSameObjects)
{
    // Equal addresses show that the constant is one object and not a per-unit copy. A
    // namespace-scope const variable without inline or extern would give each unit its own copy.
    EXPECT_EQ (constanttwin::revisionNumberAddress(), &ZELVersion::REVISION_NUMBER);
    EXPECT_EQ (constanttwin::logLevelKeyAddress(), &ZELGlobalInfoDefines::LOG_LEVEL);
    EXPECT_EQ (constanttwin::fileLockAddress(), &ZELLoggerStatics::mFileLock);
    EXPECT_EQ (constanttwin::sharpSymbolAddress(), &ZELSpecialCharacters::SharpSymbol);
    EXPECT_EQ (constanttwin::filterModeIdentifierAddress(), &ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier);
    // An identifier built from the same text compares equal to the one defined here.
    EXPECT_EQ (constanttwin::filterModeMadeHere(), ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier);
}

TEST (OneDefinition, TheLogFileLockIsRecursive)
{
    // Taken twice on one thread, it must not block; probed from another thread while held.
    const juce::ScopedLock outer (ZELLoggerStatics::mFileLock);
    // Entering again on the same thread; if the lock were not recursive the test would hang here.
    const juce::ScopedLock inner (ZELLoggerStatics::mFileLock);

    // Starts true, so a false result can come only from tryEnter failing.
    bool otherThreadGotIt = true;
    // tryEnter returns at once rather than waiting. If it does get the lock, the lock is released
    // right away so it is not left held.
    std::thread other ([&] { otherThreadGotIt = ZELLoggerStatics::mFileLock.tryEnter();
                             if (otherThreadGotIt) ZELLoggerStatics::mFileLock.exit(); });
    // The join comes before the flag is read, so the thread has finished and its write is visible.
    other.join();
    // While this thread holds the lock, another thread must fail to take it.
    EXPECT_FALSE (otherThreadGotIt);
}
} // namespace
