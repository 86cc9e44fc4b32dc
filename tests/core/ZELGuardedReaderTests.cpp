/*
 * Checks ZELGuardedReader against JUCE's own XML parser and against hostile input. Text cases go
 * through parseText. Accepted ones must parse to the same elements as juce::XmlDocument, and
 * refused ones must return null with a reason. Limits on depth, attributes and nodes are probed at
 * and just past their values. File cases use the GuardedFiles fixture, whose ScopedVarnockRoot
 * gives each test a folder, to drive readFile, readText, readTree and parseFile through sizes,
 * encodings, links and special files. The last group compares the tag scan of readMetaAttribute
 * with findMetaElement run on JUCE's parsed tree.
 */
#include "core/ZELGuardedReader.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using Limits = ZELGuardedReader::Limits;
using orveltest::nestedElements;

// Counts levels from this element down its deepest branch, the element itself included. A
// childless element gives 1, and <r><a/></r> gives 2, since a's call returns 1 and r adds one. It
// recurses once per level and is only called on trees the reader accepted, so the depth it walks
// stays within maxNestingDepth.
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
    // UTF-8 text of the document, turned into a juce::String by fromUTF8 in the test so multibyte
    // cases keep their characters.
    const char* text;
};

// gtest prints parameters in failure messages; with this overload a failure names the case instead
// of dumping the struct's bytes.
void PrintTo (const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class AcceptedDocuments : public ::testing::TestWithParam<AcceptedCase> {};

// What the reader accepts, JUCE's parser reads to the very same elements.
TEST_P (AcceptedDocuments, ParseExactlyAsJuceDoes)
{
    const juce::String text = juce::String::fromUTF8 (GetParam().text);
    juce::String reason;
    const auto ours = ZELGuardedReader::parseText (text, reason);
    const auto juces = juce::XmlDocument::parse (text);

    ASSERT_NE (ours, nullptr) << reason;
    ASSERT_NE (juces, nullptr);
    // Passing false to isEquivalentTo keeps attribute order significant, so the reader must also
    // keep JUCE's attribute order, not just the same names and values.
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
}

// Each case is a construct both parsers must agree on: comments and instructions holding angle
// brackets, CDATA holding markup, predefined and numeric character references, a space before an
// end tag's closing bracket, attributes with no gap between them, and text after the root element,
// which both ignore.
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
    // A std::string rather than a C string, so a case such as binary can hold a zero byte without
    // its length being cut there.
    std::string text;
};

void PrintTo (const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedDocuments : public ::testing::TestWithParam<RefusedCase> {};

TEST_P (RefusedDocuments, AreRefusedWithAReason)
{
    // Passing the size keeps any zero byte, and everything after it, in the text handed to the
    // reader.
    const auto text = juce::String::fromUTF8 (GetParam().text.data(), (int) GetParam().text.size());
    juce::String reason;

    EXPECT_EQ (ZELGuardedReader::parseText (text, reason), nullptr);
    // A refusal must explain itself: a null result with an empty reason fails too.
    EXPECT_TRUE (reason.isNotEmpty());
}

// The limit cases use one more than maxNestingDepth or maxAttributes. The last three put maxNodes
// comments, instructions or CDATA sections inside the root, so nodes that are not elements must
// count toward the node limit too.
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
    RefusedCase { "too_deep", nestedElements (Limits::maxNestingDepth + 1).toStdString() },
    // Each attribute name goes through JUCE's global string pool, each node costs a parse step.
    RefusedCase { "too_many_attributes", orveltest::elementWithAttributes (Limits::maxAttributes + 1).toStdString() },
    RefusedCase { "too_many_nodes", orveltest::elementWithNodes (Limits::maxNodes + 1).toStdString() },
    RefusedCase { "too_many_comments", ("<r>" + juce::String::repeatedString ("<!---->", Limits::maxNodes) + "</r>").toStdString() },
    RefusedCase { "too_many_instructions", ("<r>" + juce::String::repeatedString ("<?p?>", Limits::maxNodes) + "</r>").toStdString() },
    RefusedCase { "too_many_cdata_sections", ("<r>" + juce::String::repeatedString ("<![CDATA[]]>", Limits::maxNodes) + "</r>").toStdString() }));

// JUCE steps over a character by its first byte alone: text that is not valid UTF-8 would make
// the scanner (and JUCE's parser) read past its end, so it is refused before either looks at it.
class InvalidUtf8 : public ::testing::TestWithParam<RefusedCase> {};

// Unlike RefusedDocuments, the reason is compared exactly, so invalid UTF-8 must be caught before
// any rule that would give another reason.
TEST_P (InvalidUtf8, IsRefusedBeforeAnyScanning)
{
    const auto text = juce::String::fromUTF8 (GetParam().text.data(), (int) GetParam().text.size());
    juce::String reason;

    EXPECT_EQ (ZELGuardedReader::parseText (text, reason), nullptr);
    EXPECT_EQ (reason, "not valid UTF-8 text");
}

// The cases cover a lead byte with too few continuation bytes (cut at the end or before ASCII), a
// continuation byte with no lead, a lead byte no well-formed form uses, an overlong form, an
// encoded surrogate and a value past the last code point.
INSTANTIATE_TEST_SUITE_P (Xml, InvalidUtf8, ::testing::Values (
    RefusedCase { "character_cut_at_the_end", "<r/><!-- \xc3" },
    RefusedCase { "two_byte_lead_before_ascii", "<?xml version=\"1.0\" e\xdb\xdb=\"\xc1\xc1\"?><r/>" },
    RefusedCase { "stray_continuation_byte", "<r a=\"\x80\"/>" },
    RefusedCase { "five_byte_lead", "<r>\xf8\x88\x80\x80\x80</r>" },
    RefusedCase { "three_byte_character_cut_short", "<r>\xe2\x99</r>" },
    // JUCE decodes these too, "\xc0\xbc" as '<': well-formed UTF-8 has one form per character.
    RefusedCase { "overlong_form", "<r a=\"\xc0\xbc\"/>" },
    RefusedCase { "surrogate", "<r>\xed\xa0\x80</r>" },
    RefusedCase { "beyond_the_last_code_point", "<r>\xf4\x90\x80\x80</r>" }));

// Inside an element JUCE's parser goes back to an instruction to read the text that follows it,
// and from there skips the instruction again, for ever: text after an instruction (past white
// space, comments and further instructions) is refused, markup after one still accepted.
struct InstructionCase
{
    const char* name;
    const char* text;
    // Whether parseText should return an element; when false, the reason must be the one for text
    // after an instruction.
    bool accepted;
};

void PrintTo (const InstructionCase& c, std::ostream* os) { *os << c.name; }

class InstructionsInsideElements : public ::testing::TestWithParam<InstructionCase> {};

TEST_P (InstructionsInsideElements, AreAcceptedOnlyBeforeMarkup)
{
    juce::String reason;
    // The C string is converted to juce::String implicitly; no fromUTF8 is needed, as every case
    // here is ASCII.
    const auto element = ZELGuardedReader::parseText (GetParam().text, reason);

    EXPECT_EQ (element != nullptr, GetParam().accepted) << reason;

    // Only refusals have a reason to check; for accepted text the reason is printed only if the
    // element is missing.
    if (! GetParam().accepted)
    {
        EXPECT_EQ (reason, "text after a processing instruction inside an element");
    }
}

// declaration_inside shows an XML declaration in element content is treated as an instruction. The
// accepted cases follow the instruction with an end tag, an element (text may come after that
// element) or a CDATA section.
INSTANTIATE_TEST_SUITE_P (Xml, InstructionsInsideElements, ::testing::Values (
    InstructionCase { "text_after", "<r>a<?pi x?>b</r>", false },
    InstructionCase { "text_after_white_space", "<r><?pi x?>  b</r>", false },
    InstructionCase { "text_after_a_comment", "<r><!-- c --><?pi?><!-- d -->b</r>", false },
    InstructionCase { "declaration_inside", "<r>\n  [Meta VERS<?xml version=\"1.0\"?>resetName=\"x\"</r>", false },
    InstructionCase { "end_tag_after", "<r>a<?pi x?></r>", true },
    InstructionCase { "element_after", "<r><?pi x?> <b/>tail</r>", true },
    InstructionCase { "cdata_after", "<r><?pi?><![CDATA[x]]></r>", true }));

// Each limit must be reachable exactly: documents sitting on maxNestingDepth, maxAttributes and
// maxNodes are accepted. reason is shared across the calls and only read when one fails.
TEST (GuardedReader, DocumentsUpToEveryLimitAreAccepted)
{
    juce::String reason;
    const auto deep = ZELGuardedReader::parseText (nestedElements (Limits::maxNestingDepth), reason);
    ASSERT_NE (deep, nullptr) << reason;
    // nestedElements (n) must read back as exactly n levels, which also ties the helper to
    // depthOf's counting.
    EXPECT_EQ (depthOf (*deep), Limits::maxNestingDepth);

    const auto attributes = ZELGuardedReader::parseText (orveltest::elementWithAttributes (Limits::maxAttributes), reason);
    ASSERT_NE (attributes, nullptr) << reason;
    EXPECT_EQ (attributes->getNumAttributes(), Limits::maxAttributes);

    const auto nodes = ZELGuardedReader::parseText (orveltest::elementWithNodes (Limits::maxNodes), reason);
    ASSERT_NE (nodes, nullptr) << reason;
    // The root takes one of the maxNodes, which leaves maxNodes - 1 child elements.
    EXPECT_EQ (nodes->getNumChildElements(), Limits::maxNodes - 1);

    // Instructions, each followed by markup, up to the node limit: the same as JUCE reads them.
    const auto text = "<r>" + juce::String::repeatedString ("<?p?> <!-- c --><b/>", Limits::maxNodes / 3) + "</r>";
    // Each repeat adds an instruction, a comment and an element, hence maxNodes divided by 3 as
    // the number of repeats.
    const auto instructions = ZELGuardedReader::parseText (text, reason);
    ASSERT_NE (instructions, nullptr) << reason;
    // Comparing with juce::parseXML shows that instructions passing the guard are read the same
    // way by JUCE.
    EXPECT_TRUE (instructions->isEquivalentTo (juce::parseXML (text).get(), false));
}

// A hundred thousand nested elements overflow the stack of JUCE's recursive parser.
TEST (GuardedReader, DeeplyNestedTextIsRefusedWithoutParsing)
{
    juce::String reason;
    // 200000 levels is far past maxNestingDepth. The reason must name the depth, showing the text
    // was refused for nesting and not for another rule met first.
    EXPECT_EQ (ZELGuardedReader::parseText (nestedElements (200000), reason), nullptr);
    EXPECT_TRUE (reason.contains ("nested deeper"));
}

// Damaging a preset anywhere never crashes, and whatever is accepted stays within the limit.
TEST (GuardedReader, DamagedPresetTextNeverGoesDeeperThanTheLimit)
{
    // Shaped like a saved preset, so edits land among real element names, attributes and nesting.
    const juce::String original = "<?xml version=\"1.0\"?><OrvelFilter><Meta VERSION=\"1.4.0\"/>"
                                  "<App_State><Parameters><Cutoff unmapped_value=\"0.5\"/></Parameters>"
                                  "<Connections><Connection SourceNode=\"AudioInputNode\"/></Connections>"
                                  "</App_State></OrvelFilter>";
    // Fragments of markup syntax: tag brackets, quotes, reference starts, and the openings and
    // closings of comments, CDATA and an element.
    const char* insertions[] = { "<", ">", "<a>", "/>", "\"", "'", "&", "&#", ";", "<!--", "-->", "<![CDATA[", "]]>", "</a>" };
    // A fixed seed makes all 3000 rounds the same on each run, so a failing text can be reproduced
    // from its printed value.
    juce::Random random (1234);

    for (int round = 0; round < 3000; ++round)
    {
        auto text = original;

        // nextInt (4) gives 0 to 3, so each round makes 1 to 4 edits; the pre-decrement runs the
        // body exactly that many times.
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
        {
            // Up to text.length() inclusive, so an insertion can also land at the very end.
            const int at = random.nextInt (text.length() + 1);
            juce::String insert = insertions[random.nextInt (juce::numElementsInArray (insertions))];

            // Half the time the fragment is repeated 1 to 300 times, building runs such as
            // hundreds of opening tags that single edits never reach.
            if (random.nextBool())
                insert = juce::String::repeatedString (insert, 1 + random.nextInt (300));

            // The tail resumes 0 to 2 characters after the insertion point, so an edit may also
            // delete: with at = 5 and nextInt (3) giving 2, characters 5 and 6 of the old text are
            // dropped.
            text = text.substring (0, at) + insert + text.substring (at + random.nextInt (3));
        }

        juce::String reason;

        // A refusal passes silently; only an accepted tree is checked, and a crash in the reader
        // would end the whole run.
        if (const auto element = ZELGuardedReader::parseText (text, reason))
        {
            // The damaged text is printed on failure so the case can be rerun.
            ASSERT_LE (depthOf (*element), Limits::maxNestingDepth) << text;
        }
    }
}

//==============================================================================
class GuardedFiles : public ::testing::Test
{
protected:
    // Each test gets a folder from getFolder() for the files it writes.
    orveltest::ScopedVarnockRoot root;
};

TEST_F (GuardedFiles, TreeSurvivesAFileRoundTrip)
{
    juce::ValueTree tree ("OrvelFilter");
    juce::ValueTree meta ("Meta");
    meta.setProperty ("VERSION", "1.4.0", nullptr);
    // Angle brackets, an ampersand and quotes must be escaped by toXmlString and decoded by the
    // reader for the trees to match.
    meta.setProperty ("TAGS", "a<b>&\"c\"", nullptr);
    tree.appendChild (meta, nullptr);
    juce::ValueTree state ("App_State");
    state.appendChild (juce::ValueTree ("Parameters"), nullptr);
    tree.appendChild (state, nullptr);

    const auto file = root.getFolder().getChildFile ("p.xml");
    ASSERT_TRUE (orveltest::writeTextFile (file, tree.toXmlString()));
    juce::String reason;
    // readTree takes the file through reading, decoding and parsing; reason is printed if the
    // trees differ.
    const auto read = ZELGuardedReader::readTree (file, reason);

    EXPECT_TRUE (read.isEquivalentTo (tree)) << reason;
}

// The size limit is inclusive: a 10-byte file passes a limit of 10 and fails one of 9.
TEST_F (GuardedFiles, ReadsAFileWholeUpToItsLimit)
{
    const auto file = root.getFolder().getChildFile ("list");
    ASSERT_TRUE (orveltest::writeTextFile (file, "0123456789"));

    juce::MemoryBlock content;
    juce::String reason;
    ASSERT_TRUE (ZELGuardedReader::readFile (file, 10, content, reason)) << reason;
    EXPECT_EQ (content.toString(), "0123456789");

    EXPECT_FALSE (ZELGuardedReader::readFile (file, 9, content, reason));
    EXPECT_EQ (reason, "larger than 9 bytes");
    // content still held the 10 bytes of the first read, so this shows a refusal empties the
    // output rather than leaving old data.
    EXPECT_EQ (content.getSize(), 0u);
}

// A file's bytes become text only as well-formed UTF-8 (after a byte-order mark or none) or as
// UTF-16 after its byte-order mark: JUCE's decoding would take anything else as Windows-1252.
struct EncodingCase
{
    const char* name;
    std::string bytes;
    const char* text;   // the text read, as UTF-8; null when refused
    const char* reason; // when refused

    friend void PrintTo (const EncodingCase& c, std::ostream* os) { *os << c.name; }
};

// Combines the file fixture with a parameter, so each encoding case gets its own folder.
class FileEncodings : public GuardedFiles,
                      public ::testing::WithParamInterface<EncodingCase> {};

TEST_P (FileEncodings, AreDecodedStrictlyOrRefused)
{
    const auto& c = GetParam();
    const auto file = root.getFolder().getChildFile ("text.xml");
    // (JUCE deletes a file it is told to replace by no data.)
    ASSERT_TRUE (c.bytes.empty() ? file.create().wasOk() : file.replaceWithData (c.bytes.data(), c.bytes.size()));

    juce::String text, reason;
    // maxXmlFileSize is far above every case's size, so only the encoding decides the outcome.
    const bool read = ZELGuardedReader::readText (file, Limits::maxXmlFileSize, text, reason);

    // A null expected text marks a case that must be refused with the given reason and leave text
    // empty.
    if (c.text != nullptr)
    {
        ASSERT_TRUE (read) << reason;
        EXPECT_EQ (text, juce::String::fromUTF8 (c.text));
    }
    else
    {
        EXPECT_FALSE (read);
        EXPECT_EQ (reason, c.reason);
        EXPECT_TRUE (text.isEmpty());
    }
}

// Test names come from each case's name, so names keep to letters, digits and underscores. In the
// UTF-16 cases lengths matter: the little-endian one is 10 bytes, a 2-byte mark and four 2-byte
// units, while utf16_odd_length is 5, the mark and one and a half units. A NUL is refused in
// either encoding with its own reason, not as an encoding error.
INSTANTIATE_TEST_SUITE_P (Bytes, FileEncodings, ::testing::Values (
    EncodingCase { "utf8", "<r>Gr\xc3\xbc\xc3\x9f" "e \xf0\x9d\x84\x9e</r>", "<r>Gr\xc3\xbc\xc3\x9f" "e \xf0\x9d\x84\x9e</r>", nullptr },
    EncodingCase { "utf8_after_its_mark", "\xef\xbb\xbf<r/>", "<r/>", nullptr },
    EncodingCase { "utf16_little_endian", std::string ("\xff\xfe<\0r\0/\0>\0", 10), "<r/>", nullptr },
    EncodingCase { "utf16_big_endian_with_a_pair", std::string ("\xfe\xff\0<\xd8\x34\xdd\x1e\0>", 10), "<\xf0\x9d\x84\x9e>", nullptr },
    EncodingCase { "empty", "", "", nullptr },
    EncodingCase { "windows_1252", "<r a=\"caf\xe9\"/>", nullptr, "not valid UTF-8 text" },
    EncodingCase { "overlong_form", "<r a=\"\xc0\xbc\"/>", nullptr, "not valid UTF-8 text" },
    EncodingCase { "surrogate", "<r>\xed\xb0\x80</r>", nullptr, "not valid UTF-8 text" },
    EncodingCase { "cut_at_the_end", "<r/>\xe2\x99", nullptr, "not valid UTF-8 text" },
    EncodingCase { "nul_inside", std::string ("<r/>\0<x", 7), nullptr, "holds a NUL character" },
    EncodingCase { "utf16_odd_length", std::string ("\xff\xfe<\0r", 5), nullptr, "not valid UTF-16 text" },
    EncodingCase { "utf16_high_surrogate_at_the_end", std::string ("\xff\xfe<\0\x34\xd8", 6), nullptr, "not valid UTF-16 text" },
    EncodingCase { "utf16_high_surrogate_before_text", std::string ("\xff\xfe\x34\xd8<\0", 6), nullptr, "not valid UTF-16 text" },
    EncodingCase { "utf16_low_surrogate_alone", std::string ("\xff\xfe\x1e\xdd<\0", 6), nullptr, "not valid UTF-16 text" },
    EncodingCase { "utf16_nul", std::string ("\xff\xfe<\0\0\0", 6), nullptr, "holds a NUL character" }),
    [] (const auto& info) { return std::string (info.param.name); });

// Each hostile thing where a preset or settings file should be: refused with its reason, never
// opened when it is no regular file (a FIFO would block, a device never end), and never handed
// to JUCE's parser when it is beyond a limit.
class HostileGuardedFiles : public GuardedFiles,
                            public ::testing::WithParamInterface<orveltest::HostileFile> {};

TEST_P (HostileGuardedFiles, AreRefusedWithTheirReason)
{
    const auto file = root.getFolder().getChildFile ("hostile.xml");
    // make puts the hostile thing at the path and returns false if it could not, which stops the
    // test before reading.
    ASSERT_TRUE (GetParam().make (file));

    juce::String reason;
    EXPECT_EQ (ZELGuardedReader::parseFile (file, reason), nullptr);
    // Only the start of the reason is fixed, leaving room for details after it.
    EXPECT_TRUE (reason.startsWith (GetParam().reason)) << reason;
}

// Cases come from hostileXmlFiles, each test named by its case's name.
INSTANTIATE_TEST_SUITE_P (Files, HostileGuardedFiles, ::testing::ValuesIn (orveltest::hostileXmlFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GuardedFiles, MissingFilesAndDanglingLinksAreNoSuchFile)
{
    const auto dangling = root.getFolder().getChildFile ("dangling.xml");
    // The link at dangling.xml points to gone.xml, which is never created, so following it finds
    // nothing.
    ASSERT_TRUE (root.getFolder().getChildFile ("gone.xml").createSymbolicLink (dangling, false));

    // A default-constructed juce::File has no path and must give the same reason as a missing
    // file.
    for (const auto& file : { root.getFolder().getChildFile ("missing.xml"), dangling, juce::File() })
    {
        juce::String reason;
        EXPECT_FALSE (ZELGuardedReader::readTree (file, reason).isValid());
        EXPECT_EQ (reason, "no such file") << file.getFullPathName();
    }
}

// The tag scan reads Meta's attribute without JUCE's parser: what it finds, JUCE's parser with
// findMetaElement finds too, entities decoded alike.
struct MetaAttributeCase
{
    const char* name;
    const char* text;

    friend void PrintTo (const MetaAttributeCase& c, std::ostream* os) { *os << c.name; }
};

class MetaAttributes : public ::testing::TestWithParam<MetaAttributeCase> {};

TEST_P (MetaAttributes, ReadAsJuceReadsThem)
{
    const auto text = juce::String::fromUTF8 (GetParam().text);
    // JUCE's parser plus findMetaElement give the reference answer the tag scan must match.
    const auto document = juce::parseXML (text);
    ASSERT_NE (document, nullptr);
    const auto* meta = ZELGuardedReader::findMetaElement (*document);

    juce::String reason;
    const auto ours = ZELGuardedReader::readMetaAttribute (text, "TAGS", reason);

    // Both must find a Meta element or both must not; when neither does, the scan's reason is
    // fixed.
    ASSERT_EQ (ours.has_value(), meta != nullptr) << reason;

    if (meta == nullptr)
    {
        EXPECT_EQ (reason, "no Meta element");
        return;
    }

    // getStringAttribute gives an empty string for a missing attribute, so an absent TAGS must
    // also come with an empty value.
    EXPECT_EQ (ours->present, meta->hasAttribute ("TAGS"));
    EXPECT_EQ (ours->value, meta->getStringAttribute ("TAGS"));
}

// Cases where the two could disagree: character references, single quotes around double ones,
// multibyte text, an empty value, the first Meta in any letter case with another Meta inside it, a
// repeated attribute, near-miss attribute names, TAGS only on the root, Meta only deeper down, a
// root named Meta and a look-alike element name.
INSTANTIATE_TEST_SUITE_P (Xml, MetaAttributes, ::testing::Values (
    MetaAttributeCase { "plain", "<r><Meta VERSION=\"1\" TAGS=\"bass;lead\"/><App_State/></r>" },
    MetaAttributeCase { "entities", "<r><Meta TAGS=\"a&amp;b;&lt;c&gt;;&quot;d&apos;;&#65;&#x1D11E;&#X42;\"/></r>" },
    MetaAttributeCase { "single_quotes", "<r><Meta TAGS='say \"hi\";x'/></r>" },
    MetaAttributeCase { "multibyte", "<r><Meta TAGS=\"Gr\xc3\xbc\xc3\x9f" "e;\xe2\x99\xaf\"/></r>" },
    MetaAttributeCase { "empty", "<r><Meta TAGS=\"\"/></r>" },
    MetaAttributeCase { "meta_any_case_with_children", "<r><x/><mETA TAGS=\"1\"><Meta TAGS=\"inner\"/></mETA><Meta TAGS=\"2\"/></r>" },
    MetaAttributeCase { "first_of_two_attributes", "<r><Meta TAGS=\"1\" TAGS=\"2\"/></r>" },
    MetaAttributeCase { "name_is_exact", "<r><Meta tags=\"lower\" TAGS2=\"x\"/></r>" },
    MetaAttributeCase { "attribute_on_the_root_only", "<r TAGS=\"root\"><Meta/></r>" },
    MetaAttributeCase { "meta_deeper_only", "<r><a><Meta TAGS=\"deep\"/></a></r>" },
    MetaAttributeCase { "root_called_meta", "<Meta TAGS=\"root\"><b/></Meta>" },
    MetaAttributeCase { "no_meta", "<r><Metadata TAGS=\"x\"/></r>" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (GuardedReader, MetaAttributeOfRefusedTextIsNotRead)
{
    juce::String reason;
    // A declaration placed after Meta still gets the whole text refused, so finding Meta early
    // does not skip the checks on what follows.
    EXPECT_FALSE (ZELGuardedReader::readMetaAttribute ("<r><Meta TAGS=\"x\"/><!DOCTYPE y></r>", "TAGS", reason).has_value());
    EXPECT_EQ (reason, "declarations are not accepted");

    // Text carrying an encoded surrogate in the Meta value is refused for its UTF-8, not read.
    EXPECT_FALSE (ZELGuardedReader::readMetaAttribute (juce::String::fromUTF8 ("<r><Meta TAGS=\"\xed\xa0\x80\"/></r>"), "TAGS", reason));
    EXPECT_EQ (reason, "not valid UTF-8 text");
}

TEST (GuardedReader, FindsTheFirstMetaIgnoringCase)
{
    const auto root = juce::parseXML ("<r><x/><mETA n=\"1\"/><Meta n=\"2\"/></r>");
    ASSERT_NE (root, nullptr);

    // The match ignores case, so mETA, the earlier of the two, is returned, and its n value tells
    // which one was found.
    const auto* meta = ZELGuardedReader::findMetaElement (*root);
    ASSERT_NE (meta, nullptr);
    EXPECT_EQ (meta->getStringAttribute ("n"), "1");

    // The name must match whole, so Metadata is no Meta; the parse result is dereferenced directly
    // because this text is well-formed.
    EXPECT_EQ (ZELGuardedReader::findMetaElement (*juce::parseXML ("<r><Metadata/></r>")), nullptr);
}
} // namespace
