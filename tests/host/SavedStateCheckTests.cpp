// What JUCE's hosting of each format hands a plug-in of a saved state, as orvel-host tells it
// before a restore: a state the format's hosting saved goes on whole; no cut of it that loses any
// of its content goes on (not at all, or not whole, as lilv reads a damaged document), nor
// does noise.
#include "host/SavedStateCheck.h"
#include "plugin/shared/ZELWrapperStateIntake.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string_view>

namespace test_saved_state_check_tests
{
namespace
{
struct SavedStateCase
{
    const char* name;
    const char* bundle;
    bool isVST3;
    friend void PrintTo (const SavedStateCase& c, std::ostream* os) { *os << c.name; }
};

class SavedStates : public ::testing::TestWithParam<SavedStateCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-saved-state-check");

    ~SavedStates() override { folder.deleteRecursively(); }

    /** The plug-in's state as its format's hosting saves it after a render. */
    juce::MemoryBlock save()
    {
        folder.createDirectory();
        const auto in = folder.getChildFile ("in.wav");
        const auto state = folder.getChildFile ("saved.state");
        orveltest::writeFloatWav (in, orveltest::makeNoise (2, 480), 48000.0);

        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "render", "--plugin", GetParam().bundle, "--in", in.getFullPathName(),
                                                                  "--out", folder.getChildFile ("out.wav").getFullPathName(),
                                                                  "--state-out", state.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        juce::MemoryBlock saved;
        state.loadFileAsData (saved);
        return saved;
    }
};

/** The shortest cut of a saved state that still holds all the plug-in is handed: a VST3 state's
    XML up to the end of its last element's text (the component's or the controller's state,
    closed by "</IComponent>" or "</IEditController>"), an LV2 state's Turtle up to its closing
    full stop. Only closing tags, a zero byte or a line ending follow. */
size_t contentLength (const juce::MemoryBlock& saved, bool isVST3)
{
    const std::string_view bytes (static_cast<const char*> (saved.getData()), saved.getSize());
    return isVST3 ? bytes.rfind ("</I") : bytes.rfind ('.') + 1;
}

TEST_P (SavedStates, GoOnWholeAndNoCutOfThemDoes)
{
    const auto saved = save();
    ASSERT_GT (saved.getSize(), 16u);
    EXPECT_EQ (orvelhost::SavedStateCheck::whyHostingDrops (saved, GetParam().isVST3), "");

    // Every cut that loses content is tried; those that go on are gathered, to be named at once.
    const auto content = contentLength (saved, GetParam().isVST3);
    ASSERT_LT (content, saved.getSize());
    juce::StringArray goOn;

    for (size_t length = 0; length < content; ++length)
        if (orvelhost::SavedStateCheck::whyHostingDrops (juce::MemoryBlock (saved.getData(), length), GetParam().isVST3).isEmpty())
            goOn.add (juce::String ((juce::uint64) length));

    EXPECT_TRUE (goOn.isEmpty()) << "cuts of a state of " << saved.getSize() << " bytes whose content ends at " << content
                                 << " that go on: " << goOn.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Formats, SavedStates, ::testing::Values (SavedStateCase { "OrvelFilter_VST3", ORVEL_VST3_BUNDLE, true },
                                                                   SavedStateCase { "OrvelFilter_LV2", ORVEL_LV2_BUNDLE, false },
                                                                   SavedStateCase { "OtherVendor_LV2", ORVEL_TEST_LV2_BUNDLE, false }),
                         [] (const auto& info) { return std::string (info.param.name); });

TEST (SavedStateNoise, GoesOnInNeitherFormat)
{
    juce::Random random (63);

    for (int i = 0; i < 500; ++i)
    {
        juce::MemoryBlock noise (64);
        random.fillBitsRandomly (noise.getData(), noise.getSize());

        EXPECT_NE (orvelhost::SavedStateCheck::whyHostingDrops (noise, true), "") << "VST3, noise " << i;
        EXPECT_NE (orvelhost::SavedStateCheck::whyHostingDrops (noise, false), "") << "LV2, noise " << i;
    }
}
//==============================================================================
// The LV2 state a plug-in is given, whatever else a document holds: lilv takes the first subject
// of the type pset:Preset in its index as the state, and that subject's first state node, where
// Orvel Filter's wrapper retrieves exactly its own keys. Each row changes the document the LV2
// bundle saved in the mode LP 12 (so that a state the plug-in takes changes a default instance).
// The check's answer is that of the plug-in: every row is also restored into the plug-in itself
// (orvel-host restore --check hosting) and must change it exactly when the check takes it.

const juce::String ourUri = ORVEL_LV2_URI;
const juce::String stateStringKey = "<" + ourUri + ":StateString>";

/** The LV2 bundle's state in a filter mode, saved once a mode. */
const juce::String& savedLV2 (const juce::String& mode)
{
    static std::map<juce::String, juce::String> saved;
    auto& text = saved[mode];

    if (text.isEmpty())
    {
        const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-saved-lv2");
        folder.createDirectory();
        orveltest::writeFloatWav (folder.getChildFile ("in.wav"), orveltest::makeNoise (2, 480), 48000.0);
        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "render", "--plugin", ORVEL_LV2_BUNDLE, "--mode", mode,
                                                                  "--in", folder.getChildFile ("in.wav").getFullPathName(),
                                                                  "--out", folder.getChildFile ("out.wav").getFullPathName(),
                                                                  "--state-out", folder.getChildFile ("saved.state").getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        text = folder.getChildFile ("saved.state").loadFileAsString();
        folder.deleteRecursively();
    }

    return text;
}

const juce::String& savedLowpassLV2() { return savedLV2 ("LP 12"); }

/** The saved state string's literal in a document: from its opening quote to its closing one. */
juce::Range<int> stateStringLiteral (const juce::String& turtle)
{
    const int start = turtle.indexOf (stateStringKey + " \"") + stateStringKey.length() + 1;
    return { start, turtle.indexOfChar (start + 1, '"') + 1 };
}

const juce::String damagedStateString = "\"12.abc\"";

struct DocumentCase
{
    const char* name;
    std::function<juce::String (const juce::String& saved)> change;
    const char* says; // nullptr: the plug-in takes the state; else what the refusal starts with
    friend void PrintTo (const DocumentCase& c, std::ostream* os) { *os << c.name; }
};

const DocumentCase documentCases[] = {
    { "as_saved", [] (const juce::String& saved)
      { return saved; },
      nullptr },
    { "second_preset_after_ours_in_the_index_with_a_damaged_state_string", [] (const juce::String& saved)
      { return saved + "<urn:orvel:another> a pset:Preset ; lv2:appliesTo <" + ourUri + "> ; state:state [ " + stateStringKey + " " + damagedStateString + " ] .\n"; },
      nullptr },
    { "damaged_state_string_on_another_subject", [] (const juce::String& saved)
      { return saved + "<urn:orvel:elsewhere> " + stateStringKey + " " + damagedStateString + " .\n"; },
      nullptr },
    { "damaged_state_string_of_the_preset", [] (const juce::String& saved)
      { return saved.replaceSection (stateStringLiteral (saved).getStart(), stateStringLiteral (saved).getLength(), damagedStateString); },
      "Orvel Filter does not take it: its text holds 3 characters where a count of 12 bytes needs 16" },
    { "second_preset_before_ours_in_the_index_with_a_damaged_state_string", [] (const juce::String& saved)
      { return "<http://a.example/preset> a pset:Preset ; state:state [ " + stateStringKey + " " + damagedStateString + " ] .\n" + saved; },
      "Orvel Filter does not take it: its text holds 3 characters" },
    { "state_string_under_another_plugins_key", [] (const juce::String& saved)
      { return saved.replace (stateStringKey, "<urn:another:plugin:StateString>"); },
      "Orvel Filter does not take it: it holds no state string" },
    { "state_string_with_a_language_tag", [] (const juce::String& saved)
      { return saved.replaceSection (stateStringLiteral (saved).getEnd(), 0, "@en"); },
      "Orvel Filter does not take it: its state string is not of the type atom:String" },
    { "program_number_beside_the_state_string", [] (const juce::String& saved)
      { return saved.replaceSection (stateStringLiteral (saved).getEnd(), 0, " ; <" + ourUri + ":Program> \"0\"^^xsd:int"); },
      "Orvel Filter does not take it: it holds a program number" },
    { "statements_and_no_preset", [] (const juce::String&)
      { return juce::String ("<urn:a> <urn:b> <urn:c> .\n"); },
      "not an LV2 state: it names no preset" }
};

class LV2StateDocuments : public ::testing::TestWithParam<DocumentCase>
{
};

/** The check's answer on an LV2 document against a row's: taken (says is null), or refused with
    a reason that starts as says. */
void expectLV2Answer (const juce::String& document, bool isOrvelFilter, const char* says)
{
    const auto why = orvelhost::SavedStateCheck::whyNotTaken (juce::MemoryBlock (document.toRawUTF8(), document.getNumBytesAsUTF8()), false, isOrvelFilter);

    if (says == nullptr)
        EXPECT_EQ (why, "") << document;
    else
        EXPECT_TRUE (why.startsWith (says)) << why;
}

TEST_P (LV2StateDocuments, AreTakenExactlyWhenTheStateThePluginIsGivenIs)
{
    expectLV2Answer (GetParam().change (savedLowpassLV2()), true, GetParam().says);
}

INSTANTIATE_TEST_SUITE_P (Rows, LV2StateDocuments, ::testing::ValuesIn (documentCases), [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (LV2StateDocumentsInThePlugin, ChangeItExactlyWhenTheCheckTakesThem)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-lv2-documents");
    const auto states = folder.getChildFile ("states");
    ASSERT_TRUE (states.createDirectory());
    std::map<juce::String, bool> checkTakes;
    int index = 0;

    // Each row after a default state, so that a row the plug-in takes changes the instance.
    for (const auto& row : documentCases)
    {
        const auto document = row.change (savedLowpassLV2());
        const auto name = juce::String (++index).paddedLeft ('0', 2) + "-" + row.name;
        ASSERT_TRUE (states.getChildFile (name + "-a-default").replaceWithText (savedLV2 ("Morph 24")));
        ASSERT_TRUE (states.getChildFile (name).replaceWithText (document));
        checkTakes[name] = orvelhost::SavedStateCheck::whyNotTaken (juce::MemoryBlock (document.toRawUTF8(), document.getNumBytesAsUTF8()), false, true).isEmpty();
    }

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "restore", "--plugin", ORVEL_LV2_BUNDLE, "--check", "hosting", "--states", states.getFullPathName() });
    int rows = 0;

    for (const auto& line : juce::StringArray::fromLines (run.output))
    {
        const auto name = line.upToFirstOccurrenceOf (": ", false, false);

        if (checkTakes.count (name) == 0)
            continue;

        ++rows;
        EXPECT_EQ (line.endsWith (": changed"), checkTakes[name]) << line;
    }

    EXPECT_EQ (rows, (int) std::size (documentCases)) << run.output;
    folder.deleteRecursively();
}

//==============================================================================
// Values lilv hands sratom, which follows them node by node: what would make it crash (a node it
// dereferences that is not there, a vector of no fixed child size), recurse for ever or for
// longer than a reading may take, or make JUCE's hosting read a port value past its end, is
// refused before lilv reads the document, for any plug-in; values it reads are handed on.

struct ValueCase
{
    const char* name;
    const char* turtle; // after the preset's subject
    const char* says; // nullptr: handed on
    friend void PrintTo (const ValueCase& c, std::ostream* os) { *os << c.name; }
};

const ValueCase valueCases[] = {
    { "atoms_it_reads",
      "lv2:port [ lv2:symbol \"p\" ; pset:value 0.5 ] ; state:state [ <urn:v> [ a atom:Vector ; atom:childType atom:Float ; "
      "rdf:value ( \"1\"^^xsd:float ) ] ; <urn:t> [ a atom:Tuple ; rdf:value ( 1 [ <urn:k> 2 ] ) ] ; "
      "<urn:q> [ a atom:Sequence ; rdf:value ( [ atom:frameTime 0 ; rdf:value \"x\" ] ) ] ] .",
      nullptr },
    { "value_that_refers_to_itself", "state:state [ <urn:p> _:loop ] . _:loop <urn:q> _:loop .",
      "not an LV2 state lilv reads safely: its values nest deeper than 1024 levels or refer to themselves" },
    { "list_that_never_ends", "state:state [ <urn:p> [ a atom:Tuple ; rdf:value _:cell ] ] . _:cell rdf:first 1 ; rdf:rest _:cell .",
      "not an LV2 state lilv reads safely: its values nest deeper" },
    { "values_that_share_a_value_on_every_level", nullptr, "not an LV2 state lilv reads safely: its values nest deeper" },
    { "vector_without_a_child_type", "state:state [ <urn:p> [ a atom:Vector ; rdf:value ( 1 2 ) ] ] .",
      "not an LV2 state lilv reads safely: an atom:Vector has no child type of a fixed size" },
    { "vector_of_strings", "state:state [ <urn:p> [ a atom:Vector ; atom:childType atom:String ; rdf:value ( \"a\" ) ] ] .",
      "not an LV2 state lilv reads safely: an atom:Vector has no child type of a fixed size" },
    { "tuple_without_a_value", "state:state [ <urn:p> [ a atom:Tuple ] ] .",
      "not an LV2 state lilv reads safely: an atom list refers to a value that is missing" },
    { "sequence_event_without_a_value", "state:state [ <urn:p> [ a atom:Sequence ; rdf:value ( [ atom:frameTime 0 ] ) ] ] .",
      "not an LV2 state lilv reads safely: a value it refers to is missing" },
    { "port_value_shorter_than_its_number", "lv2:port [ lv2:symbol \"p\" ; pset:value [ a atom:Float ; rdf:value \"AA==\"^^xsd:base64Binary ] ] .",
      "not an LV2 state lilv reads safely: its value of the port \"p\" holds 1 bytes of a 4-byte number" },
    { "turtle_nested_65_deep", nullptr, "not an LV2 state lilv reads safely: its Turtle nests deeper than 64 levels" },
    { "turtle_nested_64_deep", nullptr, nullptr },
    { "a_hundred_brackets_in_strings_iris_and_comments", nullptr, nullptr }
};

/** The Turtle of the rows made rather than written: 20 levels of values that each refer to the
    next twice (a million paths for sratom to follow), blank nodes nested levels deep, and
    brackets where they nest nothing. */
juce::String turtleOf (const ValueCase& c)
{
    const juce::String name (c.name);

    if (name == "values_that_share_a_value_on_every_level")
    {
        juce::String turtle = "state:state [ <urn:p> _:n0 ] .";

        for (int level = 0; level < 20; ++level)
            turtle << " _:n" << level << " <urn:a> _:n" << (level + 1) << " ; <urn:b> _:n" << (level + 1) << " .";

        return turtle;
    }

    if (name.startsWith ("turtle_nested_"))
    {
        const int levels = name.fromFirstOccurrenceOf ("nested_", false, false).getIntValue();
        return "state:state " + juce::String::repeatedString ("[ <urn:p> ", levels) + "1" + juce::String::repeatedString (" ]", levels) + " .";
    }

    if (name.contains ("brackets"))
    {
        const auto brackets = juce::String::repeatedString ("[(", 50);
        return "rdfs:comment \"" + brackets + "\" , '''" + brackets + "''' ; <urn:x> <urn:" + brackets + "> # " + brackets + "\n .";
    }

    return c.turtle;
}

class LV2StateValues : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P (LV2StateValues, AreRefusedBeforeLilvReadsThemWhenItCannotReadThemSafely)
{
    expectLV2Answer ("<urn:orvel:preset> a pset:Preset ; lv2:appliesTo <urn:another:plugin> ; " + turtleOf (GetParam()) + "\n", false,
                     GetParam().says);
}

INSTANTIATE_TEST_SUITE_P (Rows, LV2StateValues, ::testing::ValuesIn (valueCases), [] (const auto& info)
                          { return std::string (info.param.name); });

// The reason of a damaged document quotes it, cut to the length of a message: a cut inside a
// character (found by the state check's fuzz target, where JUCE read past the message) is told
// all the same.
TEST (LV2StateDamage, IsToldWhereTheMessageCutsACharacter)
{
    for (const auto* prefix : { "x:", "xy:" })
    {
        const auto document = "<urn:s> a pset:Preset ; " + juce::String (prefix) + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 200) + " 1 .\n";
        const auto why = orvelhost::SavedStateCheck::whyHostingDrops (juce::MemoryBlock (document.toRawUTF8(), document.getNumBytesAsUTF8()), false);
        EXPECT_TRUE (why.startsWith ("not a whole LV2 state: failed to expand CURIE")) << why;
    }
}

//==============================================================================
// A VST3 component text's byte count: JUCE's hosting makes a block of the count before it reads
// a character, so a count its characters cannot fill is refused for any plug-in, and one above
// the largest state Orvel Filter takes for Orvel Filter, before anything is allocated.

juce::MemoryBlock vst3StateWithComponentText (const juce::String& text)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (text);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    return state;
}

TEST (VST3ComponentTexts, ThatClaimMoreThanTheyHoldAreRefusedForAnyPlugin)
{
    const auto twoGigabytes = vst3StateWithComponentText ("2000000000.xxxx");

    for (const bool ours : { false, true })
        EXPECT_EQ (orvelhost::SavedStateCheck::whyNotTaken (twoGigabytes, true, ours), "its VST3 component state claims 2000000000 bytes, its text holds 3");

    // A byte more than JUCE's own text of the bytes holds; the same count is handed on.
    juce::MemoryBlock bytes (2388);
    juce::Random (5).fillBitsRandomly (bytes.getData(), bytes.getSize());
    const auto text = bytes.toBase64Encoding();
    const auto oneMore = "2389" + text.fromFirstOccurrenceOf (".", true, false);

    EXPECT_EQ (orvelhost::SavedStateCheck::whyNotTaken (vst3StateWithComponentText (oneMore), true, false),
               "its VST3 component state claims 2389 bytes, its text holds 2388");
    EXPECT_EQ (orvelhost::SavedStateCheck::whyNotTaken (vst3StateWithComponentText (text), true, false), "");
}

TEST (VST3ComponentTexts, ThatClaimMoreThanOurLargestStateAreRefusedForOurs)
{
    const auto tooLarge = ZELWrapperStateIntake::Limits::maxStateBytes + 1;
    const auto state = vst3StateWithComponentText (juce::MemoryBlock (tooLarge, true).toBase64Encoding());

    EXPECT_EQ (orvelhost::SavedStateCheck::whyNotTaken (state, true, false), "");
    EXPECT_EQ (orvelhost::SavedStateCheck::whyNotTaken (state, true, true),
               "Orvel Filter does not take it: its component state claims " + juce::String ((juce::uint64) tooLarge) + " bytes, more than a state can");
}

} // namespace
} // namespace test_saved_state_check_tests
