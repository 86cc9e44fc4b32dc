/*
 * Tests a preset manager that, while being constructed with a processor, reads a favourites file,
 * scans every preset in the pack folders for tags in its Meta element, and lists the packs with a
 * type taken from each pack's pack.json. Each test writes files into the fixture's folders, builds
 * a ZELPresetManager (or a whole processor), then checks the manager's members and the log lines
 * it wrote. The parameterised suites feed in hostile files and limit cases from
 * ZELGuardedReader::Limits, so expected values and log text are derived from those limits rather
 * than fixed numbers. Everything is read in the constructor, so each test must write its files
 * before it builds the manager.
 */
#include "constants/ZELPresetViewModelHelpers.h"
#include "presets/ZELPresetManager.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "tests/presets/PresetTestSupport.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using presettest::presetText;
using presettest::writeText;
using Limits = ZELGuardedReader::Limits;

// Adds two path helpers to PresetFixture; both folders come from ZELFolderManager, so they sit
// under whatever root the base fixture sets up.
class PresetManagerTest : public presettest::PresetFixture
{
protected:
    // The favourites file lives in the app folder under the name "Favorites" with no extension; it
    // must be written before a manager is built because the constructor reads it.
    juce::File favoritesFile() const { return ZELFolderManager::getAppFolder().getChildFile ("Favorites"); }
    // A pack is a direct child folder of the presets folder; files lying directly in the presets
    // folder belong to no pack and are not scanned.
    juce::File pack (const juce::String& name) const { return ZELFolderManager::getPresetsFolder().getChildFile (name); }
};

//==============================================================================
TEST_F (PresetManagerTest, StartsWithTheDefaultRecordAndEveryMember)
{
    // No files are written here, so the manager has nothing to read and keeps its starting record.
    ZELPresetManager manager (&processor);

    // All five members exist even with empty folders, which lets the later tests dereference them
    // without checking.
    ASSERT_NE (manager.getPresetActions(), nullptr);
    ASSERT_NE (manager.getSubPresetActions(), nullptr);
    ASSERT_NE (manager.getPresetPacks(), nullptr);
    ASSERT_NE (manager.getPresetTags(), nullptr);
    ASSERT_NE (manager.getPresetFavorites(), nullptr);

    const auto* info = manager.getCurrentPresetInfo();
    ASSERT_NE (info, nullptr);
    // The starting record names no file and no pack and is not marked loaded.
    EXPECT_EQ (info->mPresetFile, juce::File());
    EXPECT_EQ (info->mPresetName, "Default");
    EXPECT_EQ (info->mPresetUid, "NA");
    EXPECT_EQ (info->mPresetPack, "");
    EXPECT_EQ (info->mPresetVersion, "1.4.0");
    EXPECT_FALSE (info->mIsLoaded);

    EXPECT_TRUE (manager.getPresetFavorites()->getFavorites().isEmpty());
    EXPECT_TRUE (manager.getPresetTags()->getTags().empty());
}

//==============================================================================
TEST_F (PresetManagerTest, FavoritesKeepEveryEntryInFileOrder)
{
    // An absolute path under the test root that is never written, so it names no existing file but
    // is still a well-formed favourite.
    const auto first = root.getFolder().getChildFile ("Presets/User/One.xml").getFullPathName();
    const juce::String gone = "/no/such/folder/Two.xml";
    // The trailing ";" leaves an empty piece after the split, which becomes a third entry holding
    // an empty File.
    writeText (favoritesFile(), first + ";" + gone + ";");

    ZELPresetManager manager (&processor);
    const auto& favorites = manager.getPresetFavorites()->getFavorites();

    ASSERT_EQ (favorites.size(), 3);
    EXPECT_EQ (favorites[0].getFullPathName(), first);
    EXPECT_EQ (favorites[1].getFullPathName(), gone); // kept: the drive may only be unmounted
    EXPECT_EQ (favorites[2], juce::File());
    // Entries that name no existing file keep their place in the list, so positions match the
    // file's order; the warning reports only how many there were.
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Favorites: 2 entries name no existing file" }));
}

// Relative entries would name files below whatever folder the host runs in.
TEST_F (PresetManagerTest, FavoritesThatAreNotAbsolutePathsBecomeEmptyAndAreLogged)
{
    // Only "/ok.xml" is absolute: "a" and "../../etc/passwd" are relative, and "~/b.xml" is taken
    // as written, with no home-folder expansion.
    writeText (favoritesFile(), "a;~/b.xml;../../etc/passwd;/ok.xml");

    ZELPresetManager manager (&processor);
    const auto& favorites = manager.getPresetFavorites()->getFavorites();

    // Each refused entry becomes an empty File in its own slot, so the list still has four entries
    // and "/ok.xml" stays at index 3.
    ASSERT_EQ (favorites.size(), 4);
    EXPECT_EQ (favorites[0], juce::File());
    EXPECT_EQ (favorites[1], juce::File());
    EXPECT_EQ (favorites[2], juce::File());
    EXPECT_EQ (favorites[3].getFullPathName(), "/ok.xml");
    // The log line is matched by two fragments, so the wording around "Favorites" and "3 entries"
    // may change without breaking the test.
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Favorites", "3 entries" }));
}

TEST_F (PresetManagerTest, BinaryFavoritesFileDoesNotCrash)
{
    juce::MemoryBlock noise;

    // The multiplier is odd, so every run of 256 values of i yields each byte value once; the data
    // therefore holds zero bytes and sequences that are not valid UTF-8.
    for (int i = 0; i < 4096; ++i)
        noise.append (std::string (1, (char) ((i * 7919) & 0xff)).data(), 1);

    ASSERT_TRUE (favoritesFile().replaceWithData (noise.getData(), noise.getSize()));

    ZELPresetManager manager (&processor);

    // The number of entries is left open: the test only requires that each survivor is either
    // empty or an absolute path.
    for (const auto& favorite : manager.getPresetFavorites()->getFavorites())
        EXPECT_TRUE (favorite == juce::File() || favorite.getFullPathName().startsWithChar ('/'));
}

// Hostile things in place of the favourites file, read while every instance is built: not
// opened unless a regular file (opening a FIFO for reading waits for a writer; a device never
// ends), not read beyond the size limit; refused, logged, and no favourites.
class HostileFavoritesTest : public PresetManagerTest,
                             public ::testing::WithParamInterface<orveltest::HostileFile> {};

TEST_P (HostileFavoritesTest, AreRefusedAndLogged)
{
    // The parameter's make() puts the hostile thing where the favourites file should be; the
    // ASSERT ensures a case that cannot be created fails instead of passing with no file at all.
    ASSERT_TRUE (GetParam().make (favoritesFile()));

    ZELPresetManager manager (&processor);

    EXPECT_TRUE (manager.getPresetFavorites()->getFavorites().isEmpty());
    // The expected log text is a fixed prefix followed by the case's own reason string.
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Favorites file not read: " + juce::String (GetParam().reason) }));
}

// Appends one size case to the shared special-file list: a regular file one byte over
// maxFavoritesFileSize.
std::vector<orveltest::HostileFile> hostileFavorites()
{
    // Static, so the pointer returned by toRawUTF8 below stays valid after this function returns,
    // since the case holds that raw pointer as its reason.
    static const auto sizeReason = "larger than " + juce::String (ZELGuardedReader::Limits::maxFavoritesFileSize) + " bytes";
    auto cases = orveltest::hostileSpecialFiles();

    cases.push_back ({ "larger_than_limit", [] (const juce::File& file)
                       { return orveltest::makeFileOfSize (file, ZELGuardedReader::Limits::maxFavoritesFileSize + 1); },
                       sizeReason.toRawUTF8() });
    return cases;
}

// Each case's name becomes the test name, so the names must be unique and usable as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P (Files, HostileFavoritesTest, ::testing::ValuesIn (hostileFavorites()),
                          [] (const auto& info) { return std::string (info.param.name); });

// JUCE's clean-up of "." and ".." in a path costs the square of its length: an entry longer
// than any path the system accepts is kept as an empty entry without being parsed.
TEST_F (PresetManagerTest, FavoritesLongerThanAnyPathAreIgnoredAndLogged)
{
    const int limit = ZELGuardedReader::Limits::maxFavoriteLength;
    // Worked example with a limit of 8: longest is "/" plus three "./" plus "a", which is 8
    // characters, and tooLong is "/" plus four "./", which is 9 characters, one over.
    const auto longest = "/" + juce::String::repeatedString ("./", limit / 2 - 1) + "a";
    const auto tooLong = "/" + juce::String::repeatedString ("./", limit / 2);
    // This only holds for an even limit; the check stops the test from silently building strings
    // of the wrong length.
    ASSERT_EQ (longest.length(), limit);
    writeText (favoritesFile(), tooLong + ";" + longest + ";/ok.xml");

    ZELPresetManager manager (&processor);
    const auto& favorites = manager.getPresetFavorites()->getFavorites();

    ASSERT_EQ (favorites.size(), 3);
    EXPECT_EQ (favorites[0], juce::File());
    // An entry exactly at the limit is parsed, so its "./" segments collapse and it resolves to
    // "/a".
    EXPECT_EQ (favorites[1].getFullPathName(), "/a");
    EXPECT_EQ (favorites[2].getFullPathName(), "/ok.xml");
    // The over-long entry becomes an empty File without being parsed, and only that one entry is
    // counted in the warning.
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Favorites: 1 entries are longer than " + juce::String (limit) }));
}

//==============================================================================
struct TagCase
{
    const char* name;
    // Raw attribute text placed inside the Meta element by presetText.
    const char* meta;  // Meta attributes; null for no Meta element
    std::vector<juce::String> tags;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo (const TagCase& c, std::ostream* os) { *os << c.name; }

class PresetTagsTest : public PresetManagerTest,
                       public ::testing::WithParamInterface<TagCase> {};

TEST_P (PresetTagsTest, AreReadFromMetaAtStart)
{
    // Each case writes a single preset into a "Factory" pack, so the scan at construction time
    // sees exactly this file.
    const auto file = writeText (pack ("Factory").getChildFile ("Lead.xml"), presetText (GetParam().meta));

    ZELPresetManager manager (&processor);

    juce::StringArray expected;
    for (const auto& tag : GetParam().tags)
        expected.add (tag);

    EXPECT_EQ (manager.getPresetTags()->getTagsForFile (file), expected);
}

// Taken together, these cases show tags are upper-cased, "Favorites" is dropped in any letter
// case, empty pieces are kept, a Meta element without TAGS yields the single tag "ERROR", and a
// missing Meta element yields no tags.
INSTANTIATE_TEST_SUITE_P (Presets, PresetTagsTest, ::testing::Values (
    TagCase { "upper_cased_without_favorites", "TAGS=\"bass;Favorites;lead\"", { "BASS", "LEAD" } },
    TagCase { "only_favorites", "TAGS=\"Favorites;favorites\"", {} },
    TagCase { "empty_tags_remain", "TAGS=\"pad;;\"", { "PAD", "", "" } },
    TagCase { "missing_tags_attribute", "VERSION=\"1.4.0\"", { "ERROR" } },
    TagCase { "no_meta", nullptr, {} }));

// Every instance keeps every preset's tags for its life: a pack's file holds at most so many tags
// of so many characters there, however many its TAGS text has, and each file that was cut gets
// one log line.
struct TagLimitCase
{
    const char* name;
    // Held as functions and called inside the test, so the strings are built from Limits only when
    // a case runs.
    std::function<juce::String()> tagsText;
    std::function<juce::StringArray()> kept;
    // Compared with the end of the single "Preset tags of" line for the file.
    juce::String logged; // the log line's end; empty when nothing was cut

    friend void PrintTo (const TagLimitCase& c, std::ostream* os) { *os << c.name; }
};

// Builds count distinct tags; for example numberedTags (3) gives "t0", "t1", "t2", and with a long
// prefix every tag is that prefix plus a number.
juce::StringArray numberedTags (int count, const juce::String& prefix = "t")
{
    juce::StringArray tags;

    for (int i = 0; i < count; ++i)
        tags.add (prefix + juce::String (i));

    return tags;
}

juce::StringArray copies (const juce::String& tag, int count)
{
    juce::StringArray tags;

    for (int i = 0; i < count; ++i)
        tags.add (tag);

    return tags;
}

juce::StringArray upperCased (juce::StringArray tags)
{
    for (auto& tag : tags)
        tag = tag.toUpperCase();

    return tags;
}

const std::vector<TagLimitCase>& tagLimitCases()
{
    const auto max = Limits::maxTagsPerPreset;
    const auto longest = juce::String::repeatedString ("x", Limits::maxTagLength);
    // For example, a count of 3001 gives "kept the first <maxTagsPerPreset> of 3001 tags".
    const auto keptOf = [] (int count) { return "kept the first " + juce::String (Limits::maxTagsPerPreset) + " of " + juce::String (count) + " tags"; };
    const auto shortened = [] (int count) { return "tags longer than " + juce::String (Limits::maxTagLength) + " characters shortened: " + juce::String (count); };
    // Built once and returned by reference, because ValuesIn and the name generator read the cases
    // after this function has returned.
    static const std::vector<TagLimitCase> cases {
        { "as_many_as_kept", [=] { return numberedTags (max).joinIntoString (";"); },
          [=] { return upperCased (numberedTags (max)); }, {} },
        { "one_more_than_kept", [=] { return numberedTags (max + 1).joinIntoString (";"); },
          [=] { return upperCased (numberedTags (max)); }, keptOf (max + 1) },
        { "favorites_are_not_counted", [=] { return "Favorites;" + numberedTags (max).joinIntoString (";") + ";favorites"; },
          [=] { return upperCased (numberedTags (max)); }, {} },
        // The kind of file that cost each instance 230 MB: the scan now never holds more than it keeps.
        { "thousands_of_short_tags", [] { return juce::String::repeatedString ("a;", 3000); },
          [=] { return copies ("A", max); }, keptOf (3001) },
        { "tag_as_long_as_kept", [=] { return longest; }, [=] { return juce::StringArray (longest.toUpperCase()); }, {} },
        { "tags_longer_than_kept", [=] { return "pad;" + longest + "yz;" + longest + "z"; },
          [=] { return juce::StringArray ("PAD", longest.toUpperCase(), longest.toUpperCase()); },
          shortened (2) },
        { "both", [=] { return numberedTags (max, longest).joinIntoString (";") + ";more"; },
          [=] { return copies (longest.toUpperCase(), max); },
          keptOf (max + 1) + "; " + shortened (max) },
    };

    return cases;
}

class PresetTagLimits : public PresetManagerTest,
                        public ::testing::WithParamInterface<TagLimitCase> {};

TEST_P (PresetTagLimits, KeepSoManyTagsOfSoManyCharactersAndLogEachFileCut)
{
    const auto& c = GetParam();
    const auto file = writeText (pack ("Theirs").getChildFile ("Many.xml"), presetText (("TAGS=\"" + c.tagsText() + "\"").toRawUTF8()));
    // A second, uncut preset in the same pack checks that files within limits add no log line, so
    // exactly one "Preset tags of" line is expected.
    writeText (pack ("Theirs").getChildFile ("Plain.xml"), presetText ("TAGS=\"keys\""));

    ZELPresetManager manager (&processor);

    EXPECT_EQ (manager.getPresetTags()->getTagsForFile (file), c.kept());

    // Collects matching lines at any log level, because the check is on count and exact text.
    juce::StringArray cutLines;

    for (const auto& line : orveltest::readLogLines())
        if (line.text.startsWith ("Preset tags of "))
            cutLines.add (line.text);

    if (c.logged.isEmpty())
    {
        // Printing the collected lines makes an unexpected cut visible in the failure output.
        EXPECT_TRUE (cutLines.isEmpty()) << cutLines.joinIntoString ("\n");
    }
    else
    {
        ASSERT_EQ (cutLines.size(), 1) << cutLines.joinIntoString ("\n");
        // The file's full path goes into the line, so the log names which preset was cut.
        EXPECT_EQ (cutLines[0], "Preset tags of " + file.getFullPathName() + " cut: " + c.logged);
    }
}

INSTANTIATE_TEST_SUITE_P (Presets, PresetTagLimits, ::testing::ValuesIn (tagLimitCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

// A preset larger than the scan's limit (one valid 4 MiB preset made every instance start eight
// times slower) is listed without tags and logged; one at the limit is read.
TEST_F (PresetManagerTest, TagScanReadsNoPresetLargerThanItsLimit)
{
    // On one line: the test's writer turns each line break into two characters.
    const auto presetOfSize = [] (juce::int64 size)
    {
        const juce::String before ("<OrvelFilter><Meta TAGS=\""), after ("\"/><App_State/></OrvelFilter>");
        const auto room = (int) size - before.length() - after.length();
        // The fill fits the size exactly: room / 2 copies of "a;" plus one "b" when room is odd;
        // for a room of 7 that is "a;a;a;b".
        return before + juce::String::repeatedString ("a;", room / 2) + (room % 2 != 0 ? "b" : "") + after;
    };

    const auto atLimit = writeText (pack ("Theirs").getChildFile ("At.xml"), presetOfSize (Limits::maxTaggedPresetFileSize));
    const auto beyond = writeText (pack ("Theirs").getChildFile ("Beyond.xml"), presetOfSize (Limits::maxTaggedPresetFileSize + 2));
    // Checks that the writer added no bytes, so the two files sit exactly at the limit and two
    // bytes past it.
    ASSERT_EQ (atLimit.getSize(), Limits::maxTaggedPresetFileSize);
    ASSERT_EQ (beyond.getSize(), Limits::maxTaggedPresetFileSize + 2);

    ZELPresetManager manager (&processor);

    // The file at the limit is read in full, and its many "a" tags are cut to maxTagsPerPreset.
    EXPECT_EQ (manager.getPresetTags()->getTagsForFile (atLimit).size(), Limits::maxTagsPerPreset);
    EXPECT_TRUE (manager.getPresetTags()->getTagsForFile (beyond).isEmpty());
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Preset tags not read from " + beyond.getFullPathName() + ": larger than "
                                                   + juce::String (Limits::maxTaggedPresetFileSize) + " bytes" }));
}

TEST_F (PresetManagerTest, GarbagePresetFilesGetNoTagsAndAreLogged)
{
    const auto garbage = writeText (pack ("Factory").getChildFile ("Broken.xml"), "\x01\x02 not xml <<<");
    // One level deeper than maxNestingDepth, so the reader refuses it before it builds the tree.
    const auto deep = writeText (pack ("Factory").getChildFile ("Deep.xml"), orveltest::nestedElements (Limits::maxNestingDepth + 1));
    const auto good = writeText (pack ("Factory").getChildFile ("Good.xml"), presetText ("TAGS=\"keys\""));

    ZELPresetManager manager (&processor);
    const auto& tags = manager.getPresetTags()->getTags();

    // Every file in a pack gets an entry, even one that could not be read, which is why all three
    // are present.
    ASSERT_EQ (tags.size(), 3u);
    EXPECT_TRUE (tags.at (garbage).isEmpty());
    EXPECT_TRUE (tags.at (deep).isEmpty());
    EXPECT_EQ (tags.at (good), juce::StringArray ("KEYS"));
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Broken.xml" }));
    // The deep file's warning must give the nesting reason, not just name the file.
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Deep.xml", "nested deeper" }));
}

// The tag scan reads every file in the packs while each instance is built: a hostile thing
// among them is refused with its reason (a link to a device is not even followed: it leads out
// of the content root), logged, and the scan goes on to the good file beside it.
class HostilePresetTagScan : public PresetManagerTest,
                             public ::testing::WithParamInterface<orveltest::HostileFile> {};

TEST_P (HostilePresetTagScan, SkipsTheFileAndReadsTheRest)
{
    const auto hostile = pack ("Factory").getChildFile ("Hostile.xml");
    // The good file sits beside the hostile one in the same pack, to show the scan continues after
    // a refusal.
    const auto good = writeText (pack ("Factory").getChildFile ("Good.xml"), presetText ("TAGS=\"keys\""));
    ASSERT_TRUE (GetParam().make (hostile));

    ZELPresetManager manager (&processor);
    const auto& tags = manager.getPresetTags()->getTags();

    EXPECT_EQ (manager.getPresetTags()->getTagsForFile (good), juce::StringArray ("KEYS"));
    EXPECT_TRUE (manager.getPresetTags()->getTagsForFile (hostile).isEmpty());

    // A link to something outside the content root is not followed and gets no entry at all.
    if (hostile.isSymbolicLink())
    {
        EXPECT_EQ (tags.count (hostile), 0u);
        EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Not following a link out of the content root: " + hostile.getFullPathName() }));
    }
    else if (hostile.isDirectory())
    {
        // A directory in place of the file is walked as a folder, not read as a preset, so it has
        // no entry of its own.
        EXPECT_EQ (tags.count (hostile), 0u);
    }
    else
    {
        // The scan reads no file larger than its own limit, which is below the reader's.
        const auto reason = hostile.getSize() > Limits::maxTaggedPresetFileSize
                                ? "larger than " + juce::String (Limits::maxTaggedPresetFileSize) + " bytes"
                                : juce::String (GetParam().reason);

        // Anything else that is not followed or walked still gets an entry, with empty tags.
        EXPECT_EQ (tags.count (hostile), 1u);
        EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Preset tags not read from " + hostile.getFullPathName() + ": " + reason }));
    }
}

INSTANTIATE_TEST_SUITE_P (Files, HostilePresetTagScan, ::testing::ValuesIn (orveltest::hostileXmlFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (PresetManagerTest, TagsCoverNestedFilesOfPackFoldersOnly)
{
    // Two levels deep and with an upper-case extension, the file is still scanned and tagged.
    const auto nestedFile = writeText (pack ("Artist").getChildFile ("Sub/Deeper/Pad.XML"), presetText ("TAGS=\"pad\""));
    const auto loose = writeText (ZELFolderManager::getPresetsFolder().getChildFile ("Loose.xml"), presetText ("TAGS=\"x\""));

    ZELPresetManager manager (&processor);
    const auto& tags = manager.getPresetTags()->getTags();

    // Only the pack file counts; the loose file in the presets folder gets no entry.
    EXPECT_EQ (tags.size(), 1u);
    EXPECT_EQ (manager.getPresetTags()->getTagsForFile (nestedFile), juce::StringArray ("PAD"));
    EXPECT_EQ (tags.count (loose), 0u);
}

// The scan runs whenever an instance is built; a link back up the tree must not hang it.
TEST_F (PresetManagerTest, TagScanEndsOnASymbolicLinkCycle)
{
    const auto file = writeText (pack ("User").getChildFile ("Loop/Bass.xml"), presetText ("TAGS=\"bass\""));
    // Loop/up points back to the presets folder, an ancestor of the pack; a walk that followed it
    // would revisit the same tree forever.
    ASSERT_EQ (::symlink (ZELFolderManager::getPresetsFolder().getFullPathName().toRawUTF8(),
                          pack ("User").getChildFile ("Loop/up").getFullPathName().toRawUTF8()), 0);
    // self points at the pack folder itself, which is a second cycle, one level shorter.
    ASSERT_EQ (::symlink (pack ("User").getFullPathName().toRawUTF8(),
                          pack ("User").getChildFile ("self").getFullPathName().toRawUTF8()), 0);

    ZELPresetManager manager (&processor);

    // Passes only if the constructor returns, and the real file reached without the links still
    // has its tag.
    EXPECT_EQ (manager.getPresetTags()->getTagsForFile (file), juce::StringArray ("BASS"));
}

//==============================================================================
TEST_F (PresetManagerTest, PacksPutUserFirstAndSkipTheCurrentAndDefaultPresets)
{
    // Default.xml in User is still listed in the pack, but it must not appear among the other
    // presets.
    const auto a = writeText (pack ("Artist").getChildFile ("A.xml"), presetText (""));
    const auto def = writeText (pack ("User").getChildFile ("Default.xml"), presetText (""));
    const auto mine = writeText (pack ("User").getChildFile ("Mine.xml"), presetText (""));
    const auto current = writeText (pack ("Zed").getChildFile ("Now.xml"), presetText (""));
    juce::ignoreUnused (def);

    ZELPresetManager manager (&processor);
    const auto packs = manager.getPresetPacks()->getPacks();

    // User comes first whatever its name's place; the other packs follow in the order given here.
    ASSERT_EQ (packs.size(), 3);
    EXPECT_EQ (packs[0].mPackName, "User");
    EXPECT_EQ (packs[1].mPackName, "Artist");
    EXPECT_EQ (packs[2].mPackName, "Zed");
    // The pack list counts Default.xml, so User holds two presets.
    EXPECT_EQ (packs[0].mPresets.size(), 2);

    // Leaves out the given preset and User's Default.xml, keeping the pack order, so Mine comes
    // before A.
    const auto others = manager.getPresetPacks()->getPresetsOtherThan (current);
    ASSERT_EQ (others.size(), 2);
    EXPECT_EQ (others[0].mPresetPath, mine.getFullPathName());
    EXPECT_EQ (others[0].mPackName, "User");
    EXPECT_EQ (others[1].mPresetName, "A");
    EXPECT_EQ (others[1].mPresetPath, a.getFullPathName());
}
//==============================================================================
// A pack names its type in the pack.json of its folder; the type is the name's place in the
// pack type list, and 0 ("user") for anything that names no known type.
struct PackTypeCase
{
    const char* name;
    // Returning true with no file written is the case that has no pack.json at all.
    std::function<bool (const juce::File&)> make; // writes pack.json (or leaves it out)
    int type;
    const char* reason; // what the log gives; empty when nothing
};

std::function<bool (const juce::File&)> packJson (juce::String text)
{
    // Captures text by value, so the returned function outlives the call that made it.
    return [text] (const juce::File& file)
    { return orveltest::writeTextFile (file, text); };
}

const std::vector<PackTypeCase>& packTypeCases()
{
    // A type is the index of its name in PresetPackTypeStrings, matched in any letter case; every
    // failure gives 0 and a reason.
    static const std::vector<PackTypeCase> cases {
        { "NoFile", [] (const juce::File&)
          { return true; },
          0, "" },
        { "User", packJson (R"({"type": "user"})"), 0, "" },
        { "List", packJson (R"({"type": "list"})"), 1, "" },
        { "Factory", packJson (R"({ "name": "Keys", "type": "factory" })"), 2, "" },
        { "ArtistAnyCase", packJson (R"({"type": "ARTIST"})"), 3, "" },
        { "Expansion", packJson (R"({"type": "Expansion"})"), 4, "" },
        { "UnknownName", packJson (R"({"type": "bonus"})"), 0, "unknown type" },
        { "NumberNotName", packJson (R"({"type": 2})"), 0, "no type name" },
        { "NoTypeMember", packJson (R"({"name": "Keys"})"), 0, "no type name" },
        { "ArrayNotObject", packJson (R"(["factory"])"), 0, "not a JSON object" },
        { "Broken", packJson (R"({"type": "factory")"), 0, "not a JSON object" },
        { "Empty", packJson (""), 0, "not a JSON object" },
        // A hundred thousand nested arrays would overflow a recursive parser's stack.
        { "DeeplyNested", packJson ("{\"type\": " + juce::String::repeatedString ("[", 30000) + juce::String::repeatedString ("]", 30000) + "}"), 0,
          "no type name" },
        { "InvalidUtf8", [] (const juce::File& file)
          { return file.replaceWithData ("{\"type\": \"fact\xff\"}", 17); },
          0, "not a JSON object" },
        { "LargerThanLimit", [] (const juce::File& file)
          { return orveltest::makeFileOfSize (file, ZELGuardedReader::Limits::maxPackConfigFileSize + 1); },
          0, "larger than" },
        { "Fifo", [] (const juce::File& file)
          { return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0; },
          0, "not a regular file" },
    };

    return cases;
}

class PackTypeTest : public PresetManagerTest
    , public ::testing::WithParamInterface<PackTypeCase>
{
};

TEST_P (PackTypeTest, ComesFromThePackConfigAndIsZeroWhenNoneIsNamed)
{
    const auto& c = GetParam();
    writeText (pack ("Keys").getChildFile ("Piano.xml"), presetText (""));
    // The ASSERT makes a case that could not create its pack.json fail instead of passing.
    ASSERT_TRUE (c.make (pack ("Keys").getChildFile ("pack.json")));

    ZELPresetManager manager (&processor);
    const auto packs = manager.getPresetPacks()->getPacks(); // a FIFO must not block this

    ASSERT_EQ (packs.size(), 1);
    EXPECT_EQ (packs[0].mPackType, c.type);
    EXPECT_EQ (packs[0].mPresets.size(), 1);

    juce::String reason;
    // The static reader must agree with the manager and also give its reason; reasons are matched
    // by prefix, so any trailing detail is free.
    EXPECT_EQ (ZELPresetPacks::readPackType (pack ("Keys"), reason), c.type);

    if (juce::String (c.reason).isEmpty())
        EXPECT_TRUE (reason.isEmpty()) << reason;
    else
        EXPECT_TRUE (reason.startsWith (c.reason)) << reason;
}

INSTANTIATE_TEST_SUITE_P (Files, PackTypeTest, ::testing::ValuesIn (packTypeCases()),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

TEST (PresetPackTypes, NamesInTheirOrder)
{
    // This order fixes the type numbers that PackTypeTest expects.
    EXPECT_EQ (ZELPresetViewModelHelpers::PresetPackTypeStrings, (juce::StringArray { "user", "list", "factory", "artist", "expansion" }));
}

//==============================================================================
// Every instance builds its preset manager and reads the favourites and tags on the way.
TEST_F (PresetManagerTest, EveryInstanceOwnsAPresetManager)
{
    const auto preset = writeText (pack ("User").getChildFile ("Keys.xml"), presetText ("TAGS=\"keys\""));
    // Written without a trailing ";", so the favourites list holds exactly this one entry.
    writeText (favoritesFile(), preset.getFullPathName());

    OrvelFilterAudioProcessor instance;
    // Reached through ZELProcessorInterface, which shows that a real processor builds and exposes
    // its own manager.
    auto* manager = static_cast<ZELProcessorInterface&> (instance).getPresetManagerInterface();

    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (manager->getPresetFavorites()->getFavorites(), juce::Array<juce::File> { preset });
    EXPECT_EQ (manager->getPresetTags()->getTagsForFile (preset), juce::StringArray ("KEYS"));
    // Reading the favourites and tags at construction leaves the current preset at its starting
    // record.
    EXPECT_EQ (manager->getCurrentPresetInfo()->mPresetName, "Default");
}
} // namespace
