// Damaged saved states through the plug-in formats themselves, as a host hands them over: states
// saved by the built VST3 and LV2 bundles, damaged (size fields, truncation, byte flips, length
// prefixes, text damage), then restored one after another into one running instance by
// orvel-host (JUCE's VST3 and LV2 hosting; restore --check hosting, so that the plug-in, not the
// tool's own check, meets the damage) and by a small C host on lilv. No restore may end the
// host (crash, abort, or an exception out of a plug-in callback); damage that breaks a size or
// the state's text is refused with one log line and leaves the instance as it was.
//
// CI runs a few cases of every kind of damage; ORVEL_STATE_FUZZ_CASES (cases per kind) and
// ORVEL_STATE_FUZZ_SEED make the longer runs of scripts/state-fuzz.sh.
#include "tests/support/HostRunner.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
using Bytes = juce::MemoryBlock;
using Mutation = std::function<Bytes (const Bytes& original, juce::Random& random)>;

/** One kind of damage. mustBeRefused: every case of it breaks a size, a count or the text, so
    the plug-in refuses it and keeps its state. */
struct Damage
{
    const char* name;
    bool mustBeRefused;
    Mutation mutate;
};

int casesPerDamage()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORVEL_STATE_FUZZ_CASES", {}).getIntValue();
    return fromEnvironment > 0 ? fromEnvironment : 4;
}

juce::int64 fuzzSeed()
{
    return juce::SystemStats::getEnvironmentVariable ("ORVEL_STATE_FUZZ_SEED", "38").getLargeIntValue();
}

//==============================================================================
// Damage of bytes and of JUCE's text form of bytes ("<count>.<characters>").

Bytes withBytesAt (Bytes bytes, size_t offset, const void* value, size_t size)
{
    if (offset + size <= bytes.getSize())
        bytes.copyFrom (value, (int) offset, size);

    return bytes;
}

Bytes flipBytes (const Bytes& original, juce::Random& random)
{
    auto bytes = original;
    auto* data = static_cast<juce::uint8*> (bytes.getData());

    for (int flips = 1 + random.nextInt (4); --flips >= 0 && ! bytes.isEmpty();)
        data[random.nextInt ((int) bytes.getSize())] ^= (juce::uint8) (1 + random.nextInt (255));

    return bytes;
}

Bytes truncate (const Bytes& original, juce::Random& random)
{
    Bytes bytes (original);
    bytes.setSize ((size_t) random.nextInt ((int) original.getSize()));
    return bytes;
}

/** The sizes a damaged field may hold: the top bits, the largest values, off by one, random. */
juce::uint64 hostileSize (juce::uint64 trueSize, juce::Random& random)
{
    const juce::uint64 sizes[] = { 0x80000000u, 0x7fffffff, ~(juce::uint64) 0, 0xffffffffu, trueSize + 1, trueSize - 1,
                                   trueSize + 1000, (juce::uint64) random.nextInt64() };
    return sizes[random.nextInt ((int) std::size (sizes))];
}

const char marker[] = "JUCEPrivateData";
constexpr size_t markerSize = sizeof (marker) - 1;

/** The VST3 component stream: the chunk ("VC2!", its length, its XML, a zero byte), then the
    wrapper's zero bytes, private data, private data size and marker. */
std::vector<Damage> componentStreamDamage()
{
    return {
        { "PrivateDataSize", true, [] (const Bytes& s, juce::Random& random)
          {
        const auto at = s.getSize() - markerSize - 8;
        juce::uint64 trueSize = 0;
        std::memcpy (&trueSize, static_cast<const char*> (s.getData()) + at, 8);
        auto size = hostileSize (trueSize, random);
        return withBytesAt (s, at, &size, 8);
         } },
        { "ChunkLength", false, [] (const Bytes& s, juce::Random& random)
          {
        auto length = (juce::uint32) hostileSize (juce::ByteOrder::littleEndianInt (static_cast<const char*> (s.getData()) + 4), random);
        return withBytesAt (s, 4, &length, 4);
         } },
        { "Truncated", false, truncate },
        { "ByteFlips", false, flipBytes },
        { "NotAState", true, [] (const Bytes&, juce::Random& random)
          {
        Bytes bytes ((size_t) (1 + random.nextInt (4095)));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());
        return bytes;
         } },
        };
}

Bytes textBytes (const juce::String& text) { return Bytes (text.toRawUTF8(), text.getNumBytesAsUTF8()); }

juce::String countOf (const Bytes& text) { return text.toString().upToFirstOccurrenceOf (".", false, false); }
juce::String charactersOf (const Bytes& text) { return text.toString().fromFirstOccurrenceOf (".", false, false); }

/** Decodes, damages the bytes and encodes again: the text stays well formed. */
Mutation inDecodedBytes (Mutation mutation)
{
    return [mutation] (const Bytes& text, juce::Random& random)
    {
        Bytes decoded;
        decoded.fromBase64Encoding (text.toString()); // our own saved text
        return textBytes (mutation (decoded, random).toBase64Encoding());
        };
}

/** The LV2 state text, JUCE's text form of the chunk. Every kind stays ASCII, so that it can
    stand in a Turtle string too. */
std::vector<Damage> stateTextDamage()
{
    return {
        { "LengthPrefix", true, [] (const Bytes& text, juce::Random& random)
          {
        const auto count = countOf (text).getLargeIntValue();
        const juce::String prefixes[] = { "-1", "-2147483648", "99999999999999999999", juce::String (count + 1),
                                          juce::String (count - 1), "0", "", "1e3", "0x10", " " + juce::String (count),
                                          "+" + juce::String (count), juce::String (random.nextInt64()) };
        const auto& prefix = prefixes[random.nextInt ((int) std::size (prefixes))];
        return textBytes (prefix + "." + charactersOf (text));
         } },
        { "OnlyMinusOne", true, [] (const Bytes&, juce::Random&)
          { return textBytes ("-1."); } },
        { "TextDamage", true, [] (const Bytes& text, juce::Random& random)
          {
        auto characters = charactersOf (text);
        const auto at = random.nextInt (characters.length());
        const juce::String foreign[] = { "=", "-", " ", "\n", "\\", "\"", "*", "_" };

        switch (random.nextInt (3))
        {
            case 0: characters = characters.replaceSection (at, 1, foreign[random.nextInt ((int) std::size (foreign))]); break;
            case 1: characters = characters.replaceSection (at, 1 + random.nextInt (20), {}); break;
            default: characters = characters + characters.substring (at, at + 1 + random.nextInt (3)); break;
        }

        return textBytes (countOf (text) + "." + characters);
         } },
        { "TruncatedText", true, [] (const Bytes& text, juce::Random& random)
          {
        const auto dot = text.toString().indexOfChar ('.');
        Bytes cut (text);
        cut.setSize ((size_t) (dot + 1 + random.nextInt ((int) text.getSize() - dot - 1)));
        return cut;
         } },
        { "ChunkSizeInsideTheText", false, inDecodedBytes ([] (const Bytes& chunk, juce::Random& random)
                                                           {
              auto length = (juce::uint32) hostileSize (juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4), random);
              return withBytesAt (chunk, 4, &length, 4); }) },
        { "TruncatedInsideTheText", false, inDecodedBytes (truncate) },
        { "ByteFlipsInsideTheText", false, inDecodedBytes (flipBytes) },
        };
}

/** Only for hosts that hand the text as raw bytes: any byte anywhere, zero bytes too. */
Damage rawTextDamage() { return { "RawByteFlips", false, flipBytes }; }

//==============================================================================
/** The saved states of both formats, and the files a host is given. */
class StateFuzz : public ::testing::Test
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("state-fuzz");

    ~StateFuzz() override { folder.deleteRecursively(); }

    /** A state saved by the bundle through orvel-host, with settings away from the defaults. */
    Bytes saveState (const char* bundle)
    {
        const auto input = folder.getChildFile ("in.wav");
        orveltest::writeFloatWav (input, orveltest::makeNoise (2, 4800), 48000.0);
        const auto state = folder.getChildFile ("saved.state");

        const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "render", "--plugin", bundle, "--in", input.getFullPathName(),
                                                                  "--out", folder.getChildFile ("out.wav").getFullPathName(),
                                                                  "--param", "Dry Wet=40", "--mode", "Bass Morph",
                                                                  "--state-out", state.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        Bytes saved;
        state.loadFileAsData (saved);
        return saved;
    }

    /** A folder of state files: first the undamaged state (so the instance leaves its defaults),
        then cases of every kind of damage, named "<kind>-<case>". */
    struct Batch
    {
        juce::File folder;
        juce::StringArray mustBeRefused;
        int cases = 0;
    };

    Batch makeBatch (const juce::String& name, const Bytes& original, const std::vector<Damage>& damage,
                     const std::function<Bytes (const Bytes& damaged)>& toFile, const juce::String& extension = {})
    {
        Batch batch { folder.getChildFile (name), {}, 0 };
        batch.folder.createDirectory();
        batch.folder.getChildFile ("000-undamaged" + extension).replaceWithData (toFile (original).getData(), toFile (original).getSize());

        juce::Random random (fuzzSeed());

        for (const auto& kind : damage)
        {
            for (int i = 0; i < casesPerDamage(); ++i)
            {
                const auto fileName = juce::String (kind.name) + "-" + juce::String (i).paddedLeft ('0', 6) + extension;
                const auto contents = toFile (kind.mutate (original, random));
                batch.folder.getChildFile (fileName).replaceWithData (contents.getData(), contents.getSize());
                ++batch.cases;

                if (kind.mustBeRefused)
                    batch.mustBeRefused.add (fileName);
            }
        }

        return batch;
    }

    /** Runs a host over the batch and checks what every restore did. ORVEL_STATE_FUZZ_TOOL, when
        set, names a program the host runs under (its full path), with its arguments (the longer runs' memory
        check: valgrind's memcheck, which also sees reads outside a state inside the plug-in and
        then ends the host with an exit code of its own). */
    void expectEveryRestoreSurvived (const Batch& batch, const juce::String& binary, const juce::StringArray& arguments)
    {
        auto command = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("ORVEL_STATE_FUZZ_TOOL", {}), false);
        command.removeEmptyStrings();
        command.add (binary);
        command.addArray (arguments);

        const auto refusalsBefore = countRefusalLines();
        const auto run = orveltest::runHost (command[0], juce::StringArray (command.strings.begin() + 1, command.size() - 1), 3600000);
        ASSERT_EQ (run.exitCode, 0) << "the host ended during the restore of the last state it names:\n"
                                    << run.output.getLastCharacters (2000);

        juce::StringArray lines;
        lines.addLines (run.output);
        int restored = 0, unchanged = 0;

        for (const auto& line : lines)
        {
            const auto file = line.upToFirstOccurrenceOf (": ", false, false).fromLastOccurrenceOf ("/", false, false);

            if (! line.contains (": ") || file.isEmpty())
                continue;

            ++restored;
            const bool keptItsState = line.endsWith ("unchanged");
            unchanged += keptItsState ? 1 : 0;

            if (file.startsWith ("000-"))
            {
                EXPECT_TRUE (line.endsWith (" changed")) << "the undamaged state did not restore: " << line;
            }
            else if (batch.mustBeRefused.contains (file))
            {
                EXPECT_TRUE (keptItsState) << "a damaged state changed the instance: " << line;
            }
        }

        EXPECT_EQ (restored, batch.cases + 1) << run.output.getLastCharacters (2000);
        EXPECT_FALSE (run.output.containsIgnoreCase ("exception")) << run.output.getLastCharacters (2000);

        // One log line for each refusal, and a refusal never changes the instance.
        const auto refusals = countRefusalLines() - refusalsBefore;
        EXPECT_GE (refusals, batch.mustBeRefused.size());
        EXPECT_LE (refusals, unchanged);
    }

    static int countRefusalLines()
    {
        int count = 0;

        for (const auto& line : orveltest::readLogLines())
            count += line.text.contains ("state was not restored") ? 1 : 0;

        return count;
    }
};

//==============================================================================
// VST3: the component stream inside the state JUCE's VST3 hosting saves (an XML document whose
// IComponent element holds the stream as JUCE's text).

Bytes vst3StateWithStream (const Bytes& hostedState, const Bytes& stream)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());
    auto* component = xml->getChildByName ("IComponent");
    component->deleteAllChildElements();
    component->addTextElement (stream.toBase64Encoding());

    Bytes result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

Bytes vst3Stream (const Bytes& hostedState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());
    Bytes stream;

    if (xml != nullptr && xml->getChildByName ("IComponent") != nullptr)
        stream.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText().trim());

    return stream;
}

TEST_F (StateFuzz, DamagedVST3StatesThroughOrvelHost)
{
    const auto saved = saveState (ORVEL_VST3_BUNDLE);
    const auto stream = vst3Stream (saved);
    ASSERT_GT (stream.getSize(), markerSize + 16);
    ASSERT_EQ (std::memcmp (static_cast<const char*> (stream.getData()) + stream.getSize() - markerSize, marker, markerSize), 0)
        << "the VST3 state holds no wrapper data to damage";

    const auto batch = makeBatch ("vst3", stream, componentStreamDamage(), [&] (const Bytes& s)
                                  { return vst3StateWithStream (saved, s); });
    expectEveryRestoreSurvived (batch, ORVEL_HOST_BINARY, { "restore", "--plugin", ORVEL_VST3_BUNDLE, "--check", "hosting", "--states", batch.folder.getFullPathName() });
}

//==============================================================================
// LV2: the state text inside the Turtle document lilv saves for JUCE's LV2 hosting.

juce::Range<int> stateLiteral (const juce::String& turtle)
{
    const auto key = turtle.indexOf ("StateString> \"");
    const auto start = key < 0 ? -1 : turtle.indexOfChar (key, '"') + 1;
    const auto end = start <= 0 ? -1 : turtle.indexOfChar (start, '"');
    return end < 0 ? juce::Range<int>() : juce::Range<int> (start, end);
}

juce::String escapedForTurtle (const juce::String& text)
{
    juce::String escaped;

    for (auto c : text)
    {
        if (c == '\\' || c == '"')
            escaped << "\\" << juce::String::charToString (c);
        else if (c == '\n')
            escaped << "\\n";
        else if (c < 0x20)
            escaped << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        else
            escaped << juce::String::charToString (c);
    }

    return escaped;
}

class LV2StateFuzz : public StateFuzz
{
protected:
    void SetUp() override
    {
        turtle = saveState (ORVEL_LV2_BUNDLE).toString();
        literal = stateLiteral (turtle);
        ASSERT_FALSE (literal.isEmpty()) << turtle;
        text = textBytes (turtle.substring (literal.getStart(), literal.getEnd()));
    }

    Bytes turtleWithText (const Bytes& stateText) const
    {
        return textBytes (turtle.replaceSection (literal.getStart(), literal.getLength(), escapedForTurtle (stateText.toString())));
    }

    juce::String turtle;
    juce::Range<int> literal;
    Bytes text;
};

TEST_F (LV2StateFuzz, DamagedLV2StatesThroughOrvelHost)
{
    const auto batch = makeBatch ("lv2", text, stateTextDamage(), [this] (const Bytes& t)
                                  { return turtleWithText (t); });
    expectEveryRestoreSurvived (batch, ORVEL_HOST_BINARY, { "restore", "--plugin", ORVEL_LV2_BUNDLE, "--check", "hosting", "--states", batch.folder.getFullPathName() });
}

TEST_F (LV2StateFuzz, DamagedLV2StatesThroughASmallCHostOnLilv)
{
    const auto stateKey = juce::String (ORVEL_LV2_URI) + ":StateString";

    // The whole Turtle document through lilv_state_restore, and the bare text through the
    // plug-in's state interface, exactly its bytes.
    const auto whole = makeBatch (
        "lv2-ttl", text, stateTextDamage(), [this] (const Bytes& t)
        { return turtleWithText (t); },
        ".ttl");
    auto rawDamage = stateTextDamage();
    rawDamage.push_back (rawTextDamage());
    const auto raw = makeBatch ("lv2-raw", text, rawDamage, [] (const Bytes& t)
                                { return t; });

    for (const auto* batch : { &whole, &raw })
    {
        SCOPED_TRACE (batch->folder.getFileName());
        juce::StringArray files;

        for (const auto& file : batch->folder.findChildFiles (juce::File::findFiles, false))
            files.add (file.getFullPathName());

        files.sort (false);
        juce::StringArray arguments { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI, stateKey };
        arguments.addArray (files);

        expectEveryRestoreSurvived (*batch, ORVEL_LV2_STATE_HOST, arguments);
    }
}
} // namespace
