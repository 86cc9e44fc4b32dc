/*
 * Checks the guarded preset XML reader against JUCE's own parser. Every document it accepts must
 * parse to elements equivalent to what juce::XmlDocument builds. Malformed text, DOCTYPE text,
 * unknown or out-of-range references, invalid UTF-8, and text nested too deep must be refused with
 * a reason. The helper nested builds text of a chosen depth and depthOf measures a parsed tree, so
 * the nesting limit is pinned from both sides and also checked under random damage. File tests use
 * the fixture's folder to check a round trip, missing and oversized files, a FIFO, a symlinked
 * device and the case-insensitive Meta lookup.
 */
#include "presets/ZELPresetXmlReader.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Builds depth opening tags followed by as many closing ones, so the tree is exactly depth levels
// deep. For example, nested (2) gives "<a><a></a></a>".
juce::String nested (int depth)
{
    juce::String text;
    // Each level costs seven characters: three for the opening tag and four for the closing one.
    // Reserving eight per level up front avoids repeated regrowth when depth is as large as
    // 200000.
    text.preallocateBytes ((size_t) depth * 8);

    for (int i = 0; i < depth; ++i)
        text << "<a>";

    for (int i = 0; i < depth; ++i)
        text << "</a>";

    return text;
}

// Counts levels recursively, the element itself included, so a leaf gives 1 and the tree from
// nested (n) gives n. It is only called on trees the reader accepted, so its own recursion depth
// stays within the limit these tests check.
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;

    for (const auto* child : element.getChildIterator())
        deepest = juce::jmax (deepest, depthOf (*child));

    return deepest + 1;
}

//==============================================================================
struct AcceptedCase
{
    const char* name;
    const char* text;
};

// Lets gtest print only the case name in test names and failure messages, instead of the raw
// document bytes.
void PrintTo (const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class AcceptedDocuments : public ::testing::TestWithParam<AcceptedCase> {};

// What the reader accepts, JUCE's parser reads to the very same elements.
TEST_P (AcceptedDocuments, ParseExactlyAsJuceDoes)
{
    // Decodes the raw literal as UTF-8 so multi-byte cases such as utf8_text reach both parsers as
    // proper characters.
    const juce::String text = juce::String::fromUTF8 (GetParam().text);
    juce::String reason;
    const auto ours = ZELPresetXmlReader::parseText (text, reason);
    const auto juces = juce::XmlDocument::parse (text);

    ASSERT_NE (ours, nullptr) << reason;
    ASSERT_NE (juces, nullptr);
    // The false argument means attributes must also match in order, not only in names and values.
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
}

// The last case shows that content after the root element is ignored rather than refused, while
// text before the root is refused (see text_before_root below).
INSTANTIATE_TEST_SUITE_P (Xml, AcceptedDocuments, ::testing::Values (
    AcceptedCase { "preset_as_written", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<OrvelFilter>\n  <Meta VERSION=\"1.4.0\" UUID=\"NA\"/>\n"
                                        "  <App_State>\n    <Parameters>\n      <Cutoff unmapped_value=\"0.5\" mapped_value=\"1000.0\"/>\n"
                                        "    </Parameters>\n  </App_State>\n</OrvelFilter>\n" },
    AcceptedCase { "comments_and_instructions", "<!-- head --><?pi x?><r><!-- a <b> -->text<?pi <c>?></r>" },
    AcceptedCase { "cdata", "<r><![CDATA[<not><an><element>]]></r>" },
    AcceptedCase { "entities", "<r a=\"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;\" b='\"'>&lt;x&gt; &#x1D12A;</r>" },
    AcceptedCase { "end_tag_with_space", "<r><a></a ></r>" },
    AcceptedCase { "attributes_without_gap", "<r a=\"1\"b=\"2\"/>" },
    AcceptedCase { "utf8_text", "<r><Name x=\"C\xe2\x99\xaf\">Gr\xc3\xbc\xc3\x9f" "e</Name></r>" },
    AcceptedCase { "trailing_text_ignored", "<r/> trailing <junk" }));

//==============================================================================
struct RefusedCase
{
    const char* name;
    // A std::string rather than a pointer, so a case can hold embedded NUL bytes (binary) or text
    // generated at run time (too_deep).
    std::string text;
};

void PrintTo (const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedDocuments : public ::testing::TestWithParam<RefusedCase> {};

TEST_P (RefusedDocuments, AreRefusedWithAReason)
{
    // The explicit length keeps bytes after an embedded NUL; a plain C-string conversion would
    // stop at the first NUL.
    const auto text = juce::String::fromUTF8 (GetParam().text.data(), (int) GetParam().text.size());
    juce::String reason;

    EXPECT_EQ (ZELPresetXmlReader::parseText (text, reason), nullptr);
    // Only the presence of a reason is checked here; the exact wording is pinned only by the UTF-8
    // and instruction suites.
    EXPECT_TRUE (reason.isNotEmpty());
}

// too_deep is one level past kMaxNestingDepth. Together with NestingUpToTheLimitIsAccepted it
// fixes the boundary exactly.
INSTANTIATE_TEST_SUITE_P (Xml, RefusedDocuments, ::testing::Values (
    RefusedCase { "empty", "" },
    RefusedCase { "plain_text", "this is not a preset" },
    RefusedCase { "binary", std::string ("\x01\xff\xfe<\x00\x80 r>", 9) },
    RefusedCase { "doctype_with_entity", "<!DOCTYPE r [<!ENTITY e \"<a><a><a>\">]><r>&e;</r>" },
    RefusedCase { "doctype_system", "<!DOCTYPE r SYSTEM \"/etc/passwd\"><r/>" },
    RefusedCase { "unknown_entity", "<r>&nbsp;</r>" },
    // JUCE's parser would read past the first closing quote here and open <b> elements that a
    // naive count keeps inside the second value.
    RefusedCase { "reference_swallowing_a_quote", "<r x=\"&#1\" y=\"><b><b><b>\"/>" },
    RefusedCase { "reference_out_of_range", "<r>&#x110000;</r>" },
    RefusedCase { "reference_to_nul", "<r>&#0;</r>" },
    RefusedCase { "mismatched_end_tag", "<r><a></b></r>" },
    RefusedCase { "unclosed", "<r><a>" },
    RefusedCase { "angle_in_attribute", "<r a=\"<b>\"/>" },
    RefusedCase { "unquoted_attribute", "<r a=1/>" },
    RefusedCase { "gap_after_angle", "< r/>" },
    RefusedCase { "text_before_root", "hello <r/>" },
    RefusedCase { "unterminated_comment", "<r><!-- </r>" },
    RefusedCase { "unterminated_comment_after_an_instruction", "<r><?pi?> <!-- </r>" },
    RefusedCase { "unterminated_instruction_after_an_instruction", "<r><?pi?><?pi </r>" },
    RefusedCase { "too_deep", nested (ZELPresetXmlReader::kMaxNestingDepth + 1).toStdString() }));

// JUCE steps over a character by its first byte alone: text that is not valid UTF-8 would make
// the scanner (and JUCE's parser) read past its end, so it is refused before either looks at it.
class InvalidUtf8 : public ::testing::TestWithParam<RefusedCase> {};

TEST_P (InvalidUtf8, IsRefusedBeforeAnyScanning)
{
    const auto text = juce::String::fromUTF8 (GetParam().text.data(), (int) GetParam().text.size());
    juce::String reason;

    EXPECT_EQ (ZELPresetXmlReader::parseText (text, reason), nullptr);
    // The exact reason shows these cases are stopped by the encoding check rather than by any
    // later markup check.
    EXPECT_EQ (reason, "not valid UTF-8 text");
}

INSTANTIATE_TEST_SUITE_P (Xml, InvalidUtf8, ::testing::Values (
    RefusedCase { "character_cut_at_the_end", "<r/><!-- \xc3" },
    RefusedCase { "two_byte_lead_before_ascii", "<?xml version=\"1.0\" e\xdb\xdb=\"\xc1\xc1\"?><r/>" },
    RefusedCase { "stray_continuation_byte", "<r a=\"\x80\"/>" },
    RefusedCase { "five_byte_lead", "<r>\xf8\x88\x80\x80\x80</r>" },
    RefusedCase { "three_byte_character_cut_short", "<r>\xe2\x99</r>" }));

// Inside an element JUCE's parser goes back to an instruction to read the text that follows it,
// and from there skips the instruction again, for ever: text after an instruction (past white
// space, comments and further instructions) is refused, markup after one still accepted.
struct InstructionCase
{
    const char* name;
    const char* text;
    // True when the reader must return an element, false when it must refuse with the instruction
    // reason.
    bool accepted;
};

void PrintTo (const InstructionCase& c, std::ostream* os) { *os << c.name; }

class InstructionsInsideElements : public ::testing::TestWithParam<InstructionCase> {};

TEST_P (InstructionsInsideElements, AreAcceptedOnlyBeforeMarkup)
{
    juce::String reason;
    // The case text is ASCII, so the implicit conversion from const char* to juce::String is
    // enough here.
    const auto element = ZELPresetXmlReader::parseText (GetParam().text, reason);

    EXPECT_EQ (element != nullptr, GetParam().accepted) << reason;

    if (! GetParam().accepted)
    {
        // The reason is checked only for refusals; accepted cases may leave it empty.
        EXPECT_EQ (reason, "text after a processing instruction inside an element");
    }
}

INSTANTIATE_TEST_SUITE_P (Xml, InstructionsInsideElements, ::testing::Values (
    InstructionCase { "text_after", "<r>a<?pi x?>b</r>", false },
    InstructionCase { "text_after_white_space", "<r><?pi x?>  b</r>", false },
    InstructionCase { "text_after_a_comment", "<r><!-- c --><?pi?><!-- d -->b</r>", false },
    InstructionCase { "declaration_inside", "<r>\n  [Meta VERS<?xml version=\"1.0\"?>resetName=\"x\"</r>", false },
    InstructionCase { "end_tag_after", "<r>a<?pi x?></r>", true },
    InstructionCase { "element_after", "<r><?pi x?> <b/>tail</r>", true },
    InstructionCase { "cdata_after", "<r><?pi?><![CDATA[x]]></r>", true }));

// Exactly kMaxNestingDepth levels parse, and the measured depth equals the limit, so the limit is
// inclusive.
TEST (PresetXmlReader, NestingUpToTheLimitIsAccepted)
{
    juce::String reason;
    const auto element = ZELPresetXmlReader::parseText (nested (ZELPresetXmlReader::kMaxNestingDepth), reason);

    ASSERT_NE (element, nullptr) << reason;
    EXPECT_EQ (depthOf (*element), ZELPresetXmlReader::kMaxNestingDepth);
}

// A hundred thousand nested elements overflow the stack of JUCE's recursive parser.
TEST (PresetXmlReader, DeeplyNestedTextIsRefusedWithoutParsing)
{
    juce::String reason;
    // 200000 is far above the limit. The reason is matched by substring only.
    EXPECT_EQ (ZELPresetXmlReader::parseText (nested (200000), reason), nullptr);
    EXPECT_TRUE (reason.contains ("nested deeper"));
}

// Damaging a preset anywhere never crashes, and whatever is accepted stays within the limit.
TEST (PresetXmlReader, DamagedPresetTextNeverGoesDeeperThanTheLimit)
{
    // The base document; each round edits a fresh copy of it, so damage never accumulates across
    // rounds.
    const juce::String original = "<?xml version=\"1.0\"?><OrvelFilter><Meta VERSION=\"1.4.0\"/>"
                                  "<App_State><Parameters><Cutoff unmapped_value=\"0.5\"/></Parameters>"
                                  "<Connections><Connection SourceNode=\"AudioInputNode\"/></Connections>"
                                  "</App_State></OrvelFilter>";
    // The fragments open and close tags, quotes, references, comments and CDATA, which are the
    // places where scanning can lose track of structure.
    const char* insertions[] = { "<", ">", "<a>", "/>", "\"", "'", "&", "&#", ";", "<!--", "-->", "<![CDATA[", "]]>", "</a>" };
    // The fixed seed makes all 3000 rounds reproducible, so a failing text can be found again.
    juce::Random random (1234);

    for (int round = 0; round < 3000; ++round)
    {
        auto text = original;

        // Applies one to four edits per round.
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
        {
            const int at = random.nextInt (text.length() + 1);
            juce::String insert = insertions[random.nextInt (juce::numElementsInArray (insertions))];

            // Half the time a fragment is repeated up to 300 times, so repeated openers such as
            // "<a>" can build deep nesting.
            if (random.nextBool())
                insert = juce::String::repeatedString (insert, 1 + random.nextInt (300));

            // Also drops 0 to 2 characters at the insertion point, so an edit can cut existing
            // markup as well as add to it.
            text = text.substring (0, at) + insert + text.substring (at + random.nextInt (3));
        }

        juce::String reason;

        // Refusal is an acceptable outcome; only accepted trees are measured, and the printed text
        // identifies the offending round.
        if (const auto element = ZELPresetXmlReader::parseText (text, reason))
        {
            ASSERT_LE (depthOf (*element), ZELPresetXmlReader::kMaxNestingDepth) << text;
        }
    }
}

//==============================================================================
class PresetXmlFiles : public presettest::PresetFixture {};

TEST_F (PresetXmlFiles, TreeSurvivesAFileRoundTrip)
{
    juce::ValueTree tree ("OrvelFilter");
    juce::ValueTree meta ("Meta");
    meta.setProperty ("VERSION", "1.4.0", nullptr);
    // The value holds <, >, & and quotes, so toXmlString must escape them and the reader must
    // decode the entities back for the trees to match.
    meta.setProperty ("TAGS", "a<b>&\"c\"", nullptr);
    tree.appendChild (meta, nullptr);
    juce::ValueTree state ("App_State");
    state.appendChild (juce::ValueTree ("Parameters"), nullptr);
    tree.appendChild (state, nullptr);

    const auto file = presettest::writeText (root.getFolder().getChildFile ("p.xml"), tree.toXmlString());
    juce::String reason;
    const auto read = ZELPresetXmlReader::readTree (file, reason);

    EXPECT_TRUE (read.isEquivalentTo (tree)) << reason;
}

TEST_F (PresetXmlFiles, MissingAndOversizedFilesAreRefused)
{
    juce::String reason;
    // A missing file yields an invalid tree and the reason "no such file".
    EXPECT_FALSE (ZELPresetXmlReader::readTree (root.getFolder().getChildFile ("missing.xml"), reason).isValid());
    EXPECT_EQ (reason, "no such file");

    const auto big = root.getFolder().getChildFile ("big.xml");
    {
        juce::FileOutputStream out (big);
        ASSERT_TRUE (out.openedOk());
        out << "<r>";
        // kMaxFileSize spaces plus the seven bytes of "<r></r>" make the file strictly larger than
        // the limit.
        out.writeRepeatedByte (' ', (size_t) ZELPresetXmlReader::kMaxFileSize);
        out << "</r>";
    }

    EXPECT_FALSE (ZELPresetXmlReader::readTree (big, reason).isValid());
    // Only the start of the message is pinned.
    EXPECT_TRUE (reason.startsWith ("larger than"));
}

// A FIFO named like a preset would block the reader (and the tag scan at start) for ever.
TEST_F (PresetXmlFiles, SpecialFilesAreNotOpened)
{
    const auto fifo = root.getFolder().getChildFile ("pipe.xml");
    // Creates a FIFO owned by the test user with read and write access. Opening it for reading
    // would block until a writer appeared, so it must be refused before any open.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto device = root.getFolder().getChildFile ("zero.xml");
    // A symlink with a preset name pointing at a character device; the check has to look through
    // the link to the target's type.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, false));

    juce::String reason;
    // Both special files get the same reason from parseFile, without being read.
    EXPECT_EQ (ZELPresetXmlReader::parseFile (fifo, reason), nullptr);
    EXPECT_EQ (reason, "not a regular file");
    EXPECT_EQ (ZELPresetXmlReader::parseFile (device, reason), nullptr);
    EXPECT_EQ (reason, "not a regular file");
}

TEST (PresetXmlReader, FindsTheFirstMetaIgnoringCase)
{
    // Builds the tree with JUCE's parser directly, so this test depends only on findMetaElement.
    const auto root = juce::parseXML ("<r><x/><mETA n=\"1\"/><Meta n=\"2\"/></r>");
    ASSERT_NE (root, nullptr);

    const auto* meta = ZELPresetXmlReader::findMetaElement (*root);
    ASSERT_NE (meta, nullptr);
    // The first match in document order wins: "mETA" comes before "Meta", so n is "1".
    EXPECT_EQ (meta->getStringAttribute ("n"), "1");

    // The whole tag name must match, so "Metadata" is not treated as Meta.
    EXPECT_EQ (ZELPresetXmlReader::findMetaElement (*juce::parseXML ("<r><Metadata/></r>")), nullptr);
}
} // namespace
