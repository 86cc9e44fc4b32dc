// What the plug-in wrappers read of a saved state before the processor sees it: every size,
// length prefix and count is checked against the bytes present, and whatever is refused reads
// nothing outside the state (each case holds its bytes in a heap block of exactly their size, so
// the sanitizer stage sees a read past them).
#include "plugin/shared/ZELWrapperStateIntake.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace
{
using IntakeLimits = ZELWrapperStateIntake::Limits;

/** Bytes in a heap block of exactly their size. */
struct ExactBytes
{
    // At least one byte is allocated so an empty input still has a pointer, and the copy is
    // skipped then; size keeps the true count, so any read at bytes[size] or later falls outside
    // the allocation.
    explicit ExactBytes (const void* data, size_t size) : bytes (new char[juce::jmax ((size_t) 1, size)]),
                                                          size (size)
    {
        if (size > 0)
            std::memcpy (bytes.get(), data, size);
    }

    explicit ExactBytes (const juce::MemoryBlock& block) : ExactBytes (block.getData(), block.getSize()) {}

    std::unique_ptr<char[]> bytes;
    size_t size;
};

// The same seed always gives the same bytes, so each case repeats exactly from run to run.
juce::MemoryBlock randomBlock (size_t size, juce::int64 seed)
{
    juce::MemoryBlock block (size);
    juce::Random (seed).fillBitsRandomly (block.getData(), size);
    return block;
}

// Uses ValueTree's binary form, the same bytes that ValueTree::readFromData reads back.
juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** The JUCE wrapper's private data as it writes it. */
juce::ValueTree wrapperPrivateData()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", true, nullptr);
    return tree;
}

/** A component state as the VST3 wrapper writes it: the chunk, eight zero bytes, the private
    data, its size and the marker; sizeField replaces the size when given. */
juce::MemoryBlock componentState (const juce::MemoryBlock& chunk, const juce::MemoryBlock& privateData,
                                  std::optional<juce::uint64> sizeField = {})
{
    // The bytes follow this order: chunk, eight zero bytes, private data, a 64-bit size field,
    // then the marker text.
    juce::MemoryOutputStream out;
    out.write (chunk.getData(), chunk.getSize());
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    // With no sizeField the true private-data length is written; a case passes its own value to
    // make the field disagree with the bytes that are really there.
    out.writeInt64 ((juce::int64) sizeField.value_or (privateData.getSize()));
    out << "JUCEPrivateData";
    return out.getMemoryBlock();
}

juce::MemoryBlock someChunk()
{
    juce::MemoryBlock chunk;
    // A small XML chunk in copyXmlToBinary's format, so the chunk part of a state holds real
    // content.
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OrvelFilter"), chunk);
    return chunk;
}

//==============================================================================
TEST (WrapperStateText, DecodesWhatJuceEncodesForEverySizeUpToAFewBlocks)
{
    // The sizes from 0 to 7 give every short tail a text can end with, and the larger sizes give
    // long texts.
    for (size_t size : { (size_t) 0, (size_t) 1, (size_t) 2, (size_t) 3, (size_t) 4, (size_t) 5, (size_t) 6,
                         (size_t) 7, (size_t) 64, (size_t) 1000, (size_t) 4097 })
    {
        // Seeding with the size gives each size its own bytes while keeping them repeatable.
        const auto original = randomBlock (size, (juce::int64) size);
        const auto text = original.toBase64Encoding();

        // LV2 hands the text with its zero byte; a host may also hand exactly its characters.
        for (const auto withZero : { true, false })
        {
            // With withZero the block ends on the terminating zero byte; without it the block ends
            // on the last character, so decodeText must stop at the size it is given.
            const ExactBytes input (text.toRawUTF8(), text.getNumBytesAsUTF8() + (withZero ? 1 : 0));
            juce::MemoryBlock decoded;
            juce::String reason;

            ASSERT_TRUE (ZELWrapperStateIntake::decodeText (input.bytes.get(), input.size, decoded, reason)) << size << ": " << reason;
            EXPECT_EQ (decoded, original) << size;
        }
    }
}

// PrintTo prints only the case name, so gtest names a failing case without dumping its text.
struct TextCase
{
    const char* name;
    juce::String text;
    friend void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }
};

class WrapperStateTextRefusal : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (WrapperStateTextRefusal, IsRefusedWithAReasonAndDecodesNothing)
{
    const auto& text = GetParam().text;
    const ExactBytes input (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The output starts out non-empty, so the check below proves that a refusal clears it and
    // leaves nothing behind.
    juce::MemoryBlock decoded ("left over", 9);
    juce::String reason;

    EXPECT_FALSE (ZELWrapperStateIntake::decodeText (input.bytes.get(), input.size, decoded, reason));
    EXPECT_TRUE (decoded.isEmpty());
    EXPECT_TRUE (reason.isNotEmpty());
}

// The form is the byte count, a dot, then the characters: 6 bytes are 48 bits, which is 8
// characters of 6 bits each.
const juce::String sixBytes = juce::MemoryBlock ("abcdef", 6).toBase64Encoding(); // "6.<8 characters>"

// The cases cover a bad count prefix (missing, negative, signed, blank, hex, overflowing, over the
// state limit), a count that disagrees with its characters, and damage inside the characters. For
// example, "7." with the 8 characters of six bytes needs ceil(56/6)=10 characters, and "5." needs
// ceil(40/6)=7. CountBeyondTheStateLimit has only four characters, so it must be refused on its
// count alone.
INSTANTIATE_TEST_SUITE_P (Damage, WrapperStateTextRefusal, ::testing::Values (TextCase { "Empty", "" }, TextCase { "NoDot", "12" }, TextCase { "NoCount", sixBytes.fromFirstOccurrenceOf (".", true, false) }, TextCase { "MinusOne", "-1." }, TextCase { "MinusOneWithText", "-1." + sixBytes.fromFirstOccurrenceOf (".", false, false) }, TextCase { "PlusSign", "+" + sixBytes }, TextCase { "BlankBeforeCount", " " + sixBytes }, TextCase { "HexCount", "0x6." + sixBytes.fromFirstOccurrenceOf (".", false, false) }, TextCase { "CountBeyondEveryLimit", "99999999999999999999999." + sixBytes.fromFirstOccurrenceOf (".", false, false) }, TextCase { "CountBeyondTheStateLimit", juce::String ((juce::uint64) IntakeLimits::maxStateBytes + 1) + ".AAAA" }, TextCase { "CountAboveItsCharacters", "7." + sixBytes.fromFirstOccurrenceOf (".", false, false) }, TextCase { "CountBelowItsCharacters", "5." + sixBytes.fromFirstOccurrenceOf (".", false, false) }, TextCase { "Truncated", sixBytes.dropLastCharacters (1) }, TextCase { "OneCharacterMore", sixBytes + "A" }, TextCase { "BlankInside", sixBytes.replaceSection (4, 1, " ") }, TextCase { "LineBreakInside", sixBytes.replaceSection (4, 1, "\n") }, TextCase { "CharacterOutsideTheAlphabet", sixBytes.replaceSection (4, 1, "-") }, TextCase { "StandardBase64Padding", sixBytes.replaceSection (sixBytes.length() - 1, 1, "=") }, TextCase { "TextBeyondTheLimit", juce::String::repeatedString ("A", (int) IntakeLimits::maxStateTextLength + 1) }));

TEST (WrapperStateText, ReadsNoFurtherThanTheLengthItIsGiven)
{
    // The zero byte lies beyond the given length: the text counts as cut there.
    const auto text = sixBytes + juce::String ("AAAA");
    juce::MemoryBlock decoded;
    juce::String reason;

    // The length stops exactly where sixBytes ends, so the following "AAAA" must be ignored; one
    // byte fewer cuts the last character and is refused as truncated.
    EXPECT_TRUE (ZELWrapperStateIntake::decodeText (text.toRawUTF8(), (size_t) sixBytes.length(), decoded, reason)) << reason;
    EXPECT_FALSE (ZELWrapperStateIntake::decodeText (text.toRawUTF8(), (size_t) sixBytes.length() - 1, decoded, reason));
}

//==============================================================================
TEST (WrapperComponentState, SplitsAStateOfTheWrapperIntoChunkAndPrivateData)
{
    const auto chunk = someChunk();
    const auto privateData = treeBytes (wrapperPrivateData());
    const ExactBytes state (componentState (chunk, privateData));

    ZELWrapperStateIntake::ComponentState parts;
    juce::String reason;
    ASSERT_TRUE (ZELWrapperStateIntake::splitComponentState (state.bytes.get(), state.size, parts, reason)) << reason;

    // The chunk is every byte before the eight zero bytes, and the private data must be the exact
    // tree that was written.
    EXPECT_EQ (parts.chunkSize, chunk.getSize());
    ASSERT_EQ (parts.privateDataSize, privateData.getSize());
    EXPECT_EQ (std::memcmp (parts.privateData, privateData.getData(), privateData.getSize()), 0);
}

TEST (WrapperComponentState, AStateWithoutPrivateDataIsAllChunk)
{
    // A state without the trailing marker is all chunk, and that includes an empty state and a
    // four-byte one.
    for (const auto& chunk : { someChunk(), juce::MemoryBlock ("VC2!", 4), juce::MemoryBlock() })
    {
        const ExactBytes state (chunk);
        ZELWrapperStateIntake::ComponentState parts;
        juce::String reason;

        ASSERT_TRUE (ZELWrapperStateIntake::splitComponentState (state.bytes.get(), state.size, parts, reason)) << reason;
        EXPECT_EQ (parts.chunkSize, chunk.getSize());
        EXPECT_EQ (parts.privateDataSize, 0u);
    }

    // Empty private data, as the wrapper writes it for a plug-in with a bypass parameter of its own.
    const ExactBytes state (componentState (someChunk(), {}));
    ZELWrapperStateIntake::ComponentState parts;
    juce::String reason;
    ASSERT_TRUE (ZELWrapperStateIntake::splitComponentState (state.bytes.get(), state.size, parts, reason)) << reason;
    EXPECT_EQ (parts.chunkSize, someChunk().getSize());
    EXPECT_EQ (parts.privateDataSize, 0u);
}

struct SizeFieldCase
{
    const char* name;
    // The lambda gets both the true private-data size and the length of the whole state, so a case
    // can derive its field from either one.
    std::function<juce::uint64 (juce::uint64 trueSize, juce::uint64 stateSize)> sizeField;
    friend void PrintTo (const SizeFieldCase& c, std::ostream* os) { *os << c.name; }
};

class WrapperComponentStateSizeField : public ::testing::TestWithParam<SizeFieldCase>
{
};

TEST_P (WrapperComponentStateSizeField, ThatDoesNotFitTheBytesIsRefused)
{
    const auto chunk = someChunk();
    const auto privateData = treeBytes (wrapperPrivateData());
    // Only the length is needed here, and it is the same for every field value because the field
    // always takes eight bytes.
    const auto stateSize = (juce::uint64) componentState (chunk, privateData).getSize();
    const ExactBytes state (componentState (chunk, privateData, GetParam().sizeField (privateData.getSize(), stateSize)));

    ZELWrapperStateIntake::ComponentState parts;
    juce::String reason;
    EXPECT_FALSE (ZELWrapperStateIntake::splitComponentState (state.bytes.get(), state.size, parts, reason));
    EXPECT_TRUE (reason.isNotEmpty());
}

// The values sit on the 32-bit signed and unsigned boundaries, at an all-ones 64-bit value, at the
// whole state's length, and one off either way from the true size; none of them matches the bytes
// that are present.
INSTANTIATE_TEST_SUITE_P (Damage, WrapperComponentStateSizeField, ::testing::Values (SizeFieldCase { "TopBitOfThirtyTwo", [] (auto, auto)
                                                                                                     { return (juce::uint64) 0x80000000u; } },
                                                                                     SizeFieldCase { "LargestInt", [] (auto, auto)
                                                                                                     { return (juce::uint64) 0x7fffffff; } },
                                                                                     SizeFieldCase { "LargestUnsigned", [] (auto, auto)
                                                                                                     { return ~(juce::uint64) 0; } },
                                                                                     SizeFieldCase { "NegativeOne", [] (auto, auto)
                                                                                                     { return (juce::uint64) (juce::int64) -1; } },
                                                                                     SizeFieldCase { "TheWholeState", [] (auto, juce::uint64 stateSize)
                                                                                                     { return stateSize; } },
                                                                                     SizeFieldCase { "OneMore", [] (juce::uint64 size, auto)
                                                                                                     { return size + 1; } },
                                                                                     SizeFieldCase { "OneLess", [] (juce::uint64 size, auto)
                                                                                                     { return size - 1; } },
                                                                                     SizeFieldCase { "Zero", [] (auto, auto)
                                                                                                     { return (juce::uint64) 0; } }));

TEST (WrapperComponentState, AStateBeyondTheLimitIsRefused)
{
    // This is one byte over maxStateBytes and all zero, so only its size can cause the refusal.
    juce::MemoryBlock big (IntakeLimits::maxStateBytes + 1, true);
    ZELWrapperStateIntake::ComponentState parts;
    juce::String reason;
    EXPECT_FALSE (ZELWrapperStateIntake::splitComponentState (big.getData(), big.getSize(), parts, reason));
}

TEST (WrapperComponentState, MarkerWithoutRoomForTheZeroBytesIsRefused)
{
    // The eight zero bytes sit where the size field goes and read as a size of 0, which leaves no
    // room in front of them for the zero bytes the layout needs.
    juce::MemoryOutputStream out;
    out.writeInt64 (0);
    out << "JUCEPrivateData";
    const ExactBytes state (out.getMemoryBlock());

    ZELWrapperStateIntake::ComponentState parts;
    juce::String reason;
    EXPECT_FALSE (ZELWrapperStateIntake::splitComponentState (state.bytes.get(), state.size, parts, reason));
}

// Random damage anywhere: whatever is accepted lies inside the state, and nothing is read
// outside it (the sanitizer stage).
TEST (WrapperComponentState, RandomDamageIsRefusedOrSplitsWithinTheState)
{
    // The fixed seed makes all 4000 damaged states repeat from run to run.
    const auto original = componentState (someChunk(), treeBytes (wrapperPrivateData()));
    juce::Random random (38);

    for (int i = 0; i < 4000; ++i)
    {
        auto damaged = original;
        auto* bytes = static_cast<juce::uint8*> (damaged.getData());

        // One to three bytes are each XORed with a value from 1 to 255, so every chosen byte is
        // really changed.
        for (int flips = 1 + random.nextInt (3); --flips >= 0;)
            bytes[random.nextInt ((int) damaged.getSize())] ^= (juce::uint8) (1 + random.nextInt (255));

        // Half the time a random prefix is cut off; nextInt(size) stays below size, so at least
        // one byte remains.
        if (random.nextBool())
            damaged.removeSection (0, (size_t) random.nextInt ((int) damaged.getSize()));

        const ExactBytes state (damaged);
        ZELWrapperStateIntake::ComponentState parts;
        juce::String reason;

        if (ZELWrapperStateIntake::splitComponentState (state.bytes.get(), state.size, parts, reason))
        {
            // Anything accepted must lie inside the state it came from.
            ASSERT_LE (parts.chunkSize + parts.privateDataSize, state.size);

            if (parts.privateDataSize > 0)
            {
                // Accepted private data must also read as a valid ValueTree, so the sizes alone do
                // not decide acceptance.
                EXPECT_TRUE (juce::ValueTree::readFromData (parts.privateData, parts.privateDataSize).isValid());
            }
        }
    }
}

//==============================================================================
juce::ValueTree treeOfEveryValueKind()
{
    // Holds one property of each kind, a binary value with an embedded zero byte, and two levels
    // of children, so every branch of the reader is used.
    juce::ValueTree tree ("Root");
    tree.setProperty ("int", 7, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("yes", true, nullptr);
    tree.setProperty ("no", false, nullptr);
    tree.setProperty ("double", 0.25, nullptr);
    tree.setProperty ("text", "some text", nullptr);
    tree.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);

    juce::ValueTree child ("Child");
    child.appendChild (juce::ValueTree ("Grandchild"), nullptr);
    tree.appendChild (child, nullptr);
    return tree;
}

TEST (WrapperBinaryTree, AcceptsWhatValueTreeWritesAndJuceReadsTheSameTree)
{
    for (const auto& tree : { wrapperPrivateData(), treeOfEveryValueKind() })
    {
        const ExactBytes bytes (treeBytes (tree));
        juce::String reason;

        ASSERT_TRUE (ZELWrapperStateIntake::isReadableBinaryTree (bytes.bytes.get(), bytes.size, reason)) << reason;
        // JUCE's own reader must rebuild an equivalent tree, so what intake accepts agrees with
        // what JUCE reads.
        EXPECT_TRUE (juce::ValueTree::readFromData (bytes.bytes.get(), bytes.size).isEquivalentTo (tree));
    }
}

TEST (WrapperBinaryTree, RefusesEveryCutTree)
{
    const auto whole = treeBytes (treeOfEveryValueKind());

    // Every cut from the empty block up to one byte short of the whole must be refused.
    for (size_t size = 0; size < whole.getSize(); ++size)
    {
        const ExactBytes bytes (whole.getData(), size);
        juce::String reason;
        EXPECT_FALSE (ZELWrapperStateIntake::isReadableBinaryTree (bytes.bytes.get(), bytes.size, reason)) << size;
    }
}

/** Raw bytes of a tree, written by hand where ValueTree would never write them. */
juce::MemoryBlock rawTree (std::initializer_list<int> bytes)
{
    // Each int is written as a single byte, so values up to 0xff are passed as they stand.
    juce::MemoryOutputStream out;

    for (auto b : bytes)
        out.writeByte ((char) b);

    return out.getMemoryBlock();
}

struct TreeCase
{
    const char* name;
    juce::MemoryBlock bytes;
    friend void PrintTo (const TreeCase& c, std::ostream* os) { *os << c.name; }
};

class WrapperBinaryTreeRefusal : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P (WrapperBinaryTreeRefusal, IsRefused)
{
    const ExactBytes bytes (GetParam().bytes);
    juce::String reason;
    EXPECT_FALSE (ZELWrapperStateIntake::isReadableBinaryTree (bytes.bytes.get(), bytes.size, reason));
}

/** Trees named "T" without properties, each the only child of the one before. */
juce::MemoryBlock nestedTrees (int depth)
{
    // Each level is five bytes: the name "T", its terminating zero, zero properties, then a child
    // count with a size byte of 1 and a value of 1. The last tree has a child count with a size
    // byte of 0, so depth levels give depth+1 trees.
    juce::MemoryBlock bytes;

    for (int i = 0; i < depth; ++i)
        bytes.append (rawTree ({ 'T', 0, 0, 1, 1 }).getData(), 5);

    bytes.append (rawTree ({ 'T', 0, 0, 0 }).getData(), 4);
    return bytes;
}

// As examples, HugeChildCount has a size byte of 4 and then ff ff ff 7f, which is 0x7fffffff
// children with no bytes after them; NegativeChildCount has the top bit set on its size byte;
// NameWithoutItsEnd never reaches a terminating zero.
INSTANTIATE_TEST_SUITE_P (Damage, WrapperBinaryTreeRefusal, ::testing::Values (
                                                                // Counts are a size byte (top bit: negative), then that many value bytes.
                                                                // Name "T", no properties, then a child count JUCE would reserve room for:
                                                                TreeCase { "HugeChildCount", rawTree ({ 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }) }, TreeCase { "NegativeChildCount", rawTree ({ 'T', 0, 0, 0x81, 1 }) }, TreeCase { "ChildCountWiderThanFourBytes", rawTree ({ 'T', 0, 0, 5, 1, 0, 0, 0, 0 }) }, TreeCase { "PropertyCountBeyondTheBytes", rawTree ({ 'T', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) }, TreeCase { "EmptyTypeName", rawTree ({ 0, 0, 0 }) }, TreeCase { "EmptyPropertyName", rawTree ({ 'T', 0, 1, 1, 0, 1, 1, 2, 0 }) }, TreeCase { "NameWithoutItsEnd", rawTree ({ 'T', 'T', 'T' }) },
                                                                // One property "p": its value's byte count, its kind, its bytes; then no children.
                                                                TreeCase { "BinaryLongerThanTheBytes", rawTree ({ 'T', 0, 1, 1, 'p', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 }) }, TreeCase { "IntOfTheWrongLength", rawTree ({ 'T', 0, 1, 1, 'p', 0, 1, 3, 1, 1, 2, 0 }) }, TreeCase { "ArrayValue", rawTree ({ 'T', 0, 1, 1, 'p', 0, 1, 2, 7, 0, 0 }) }, TreeCase { "UnknownValueKind", rawTree ({ 'T', 0, 1, 1, 'p', 0, 1, 1, 42, 0 }) }, TreeCase { "NestedBeyondTheLimit", nestedTrees (ZELWrapperStateIntake::Limits::maxTreeDepth + 1) }));

// A tree at exactly maxTreeDepth is accepted while one level more is refused among the cases
// above, which pins the limit at its boundary.
TEST (WrapperBinaryTree, AcceptsNestingUpToTheLimit)
{
    const ExactBytes bytes (nestedTrees (ZELWrapperStateIntake::Limits::maxTreeDepth));
    juce::String reason;
    EXPECT_TRUE (ZELWrapperStateIntake::isReadableBinaryTree (bytes.bytes.get(), bytes.size, reason)) << reason;
}
} // namespace
