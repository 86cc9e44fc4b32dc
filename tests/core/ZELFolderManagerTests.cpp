/*
 * Checks the folder manager's folders below a test content root, its read/write access check with
 * its repairs, its natural-order preset listings, how its scans treat links, and its checks of
 * version paths and forbidden characters. Each FolderManagerTest gets a root from
 * ScopedVarnockRoot and a separate folder outside that root. Access cases install a FakeFileAccess
 * through ZELFileAccess::ScopedReplacement only after their set-up. From then on the checks see
 * the fake's denials, while repairs still change modes on disk. Each case compares only the log
 * lines written during its own check. TearDown gives write bits back first, because cases lock
 * folders to 0555.
 */
#include "core/ZELFileAccess.h"
#include "core/ZELFolderManager.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Returns the permission bits including set-id and sticky (07777), or -1 when stat fails, so a
// missing path never looks like mode 0. stat follows links, so a link reports its target's mode.
int modeOf (const juce::File& file)
{
    struct stat info {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}

// A failed chmod reports the path. Being an ASSERT inside a helper, it returns only from this
// function and the calling test goes on.
void setMode (const juce::File& file, int mode)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0) << file.getFullPathName();
}

/** Gives owner write permission back to everything below folder, so it can be deleted when the
    tests do not run as root. */
void makeDeletable (const juce::File& folder)
{
    // Links are never entered, so giving bits back cannot reach through a link such as "escape"
    // into a folder outside the root. The outside folder gets its own call instead.
    if (! folder.isDirectory() || folder.isSymbolicLink())
        return;

    ::chmod (folder.getFullPathName().toRawUTF8(), (mode_t) (modeOf (folder) | S_IWUSR | S_IXUSR | S_IRUSR));

    // FollowSymlinks::no keeps the recursion on real folders, so a link cycle cannot make it loop.
    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
        makeDeletable (child);
}

/** Answers access questions as the plain file system does, except for the paths it was told to
    deny; a repair is recorded, applied for real, and (unless told otherwise) lifts the denial.
    Tests run as root in CI, where every real access check passes. */
class FakeFileAccess : public ZELFileAccess
{
public:
    // mutable because the overridden checks are const, yet a repair must lift a denial. Denials
    // match by full path text, so denying a link's path does not deny its target.
    mutable std::set<juce::String> unwritable, unreadable;
    // Every repair attempt is recorded in call order, including refused ones.
    mutable std::vector<juce::String> repairs;
    // Makes every repair fail before anything on disk is changed.
    bool refuseRepairs = false;
    // The chmod is applied, but the path stays denied, so the write check after the repair still
    // fails.
    bool repairIsNotEnough = false;

    bool canRead (const juce::File& f) const override
    {
        // A path counts as readable only if it was not denied here and the real file system also
        // allows it.
        return unreadable.count (f.getFullPathName()) == 0 && ZELFileAccess::canRead (f);
    }

    bool canWrite (const juce::File& f) const override
    {
        return unwritable.count (f.getFullPathName()) == 0 && ZELFileAccess::canWrite (f);
    }

    // The order matters. The attempt is recorded first, then the real chmod runs through the base
    // class so tests can check the mode on disk, and only then is the denial lifted.
    bool addOwnerWritePermission (const juce::File& f) const override
    {
        repairs.push_back (f.getFullPathName());

        if (refuseRepairs || ! ZELFileAccess::addOwnerWritePermission (f))
            return false;

        if (! repairIsNotEnough)
            unwritable.erase (f.getFullPathName());

        return true;
    }
};

//==============================================================================
class FolderManagerTest : public ::testing::Test
{
protected:
    // Holds the content root for the whole test, so every folder getter resolves below it.
    orveltest::ScopedVarnockRoot root;

    // A folder beside the root (inside the same kind of temporary folder) that the product
    // does not own.
    juce::File outside = orveltest::makeUniqueTemporaryFolder ("orvel-outside-root");

    // The outside folder is made only here; its name is unique per test.
    void SetUp() override { outside.createDirectory(); }

    // Locked folders would stop a user who is not root from deleting their entries, so write bits
    // come back before deletion. The root's own clean-up is not done here.
    void TearDown() override
    {
        makeDeletable (root.getFolder());
        makeDeletable (outside);
        outside.deleteRecursively();
    }

    // The path that the getters are expected to return for the product "Orvel Filter".
    juce::File appFolder() const { return root.getFolder().getChildFile ("Orvel Filter"); }
};

// A single getter call must create every missing folder from the root down to User.
TEST_F (FolderManagerTest, FolderGettersCreateTheirWholeChainBelowTheRoot)
{
    const auto user = ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter");

    EXPECT_EQ (user, appFolder().getChildFile ("SubPresets/Orvel Filter/User"));
    EXPECT_TRUE (user.isDirectory());
    EXPECT_EQ (ZELFolderManager::getRootFolder(), root.getFolder());
    EXPECT_EQ (ZELFolderManager::getPresetsFolder(), appFolder().getChildFile ("Presets"));
    EXPECT_TRUE (ZELFolderManager::getPresetsFolder().isDirectory());
    EXPECT_EQ (ZELFolderManager::getUpdatesFolder(), appFolder().getChildFile ("Updates"));
    EXPECT_TRUE (ZELFolderManager::getUpdatesFolder().isDirectory());
}

// The parents "a" and "b" do not exist beforehand; getAppFolder must create them.
TEST_F (FolderManagerTest, AMissingRootIsCreatedWithItsParents)
{
    const auto nested = root.getFolder().getChildFile ("a/b/Varnock");
    // The override is scoped, so the following tests get back the root from the fixture.
    const orveltest::ScopedEnvironmentVariable nestedRoot ("VARNOCK_ROOT", nested.getFullPathName());

    EXPECT_EQ (ZELFolderManager::getAppFolder(), nested.getChildFile ("Orvel Filter"));
    EXPECT_TRUE (nested.getChildFile ("Orvel Filter").isDirectory());
}

// A getter returns the expected path even when a regular file sits there. It neither replaces nor
// changes that file.
TEST_F (FolderManagerTest, ARegularFileAtAFolderPathIsLeftAsItIs)
{
    const auto updates = appFolder().getChildFile ("Updates");
    appFolder().createDirectory();
    ASSERT_TRUE (updates.replaceWithText ("not a folder"));

    EXPECT_EQ (ZELFolderManager::getUpdatesFolder(), updates);
    EXPECT_TRUE (updates.existsAsFile());
    EXPECT_EQ (updates.loadFileAsString(), "not a folder");
}

//==============================================================================
struct AccessCase
{
    // The gtest name of the case.
    const char* name;
    // Prepares the file system and the fake; returns the file to check.
    std::function<juce::File (const juce::File& app, const juce::File& outside, FakeFileAccess&)> setUp;
    // What verifyReadWriteAccess must return.
    bool expected;
    std::vector<const char*> expectedLog;    // "LEVEL|text", {file} and {parent} stand for the paths
    const char* modeCheckedPath;             // relative to app ("" for none); "@outside" for the outside folder
    // Compared in octal notation, as modeOf returns it (07777 bits).
    int expectedMode;
};

class AccessCheckTest : public FolderManagerTest,
                        public ::testing::WithParamInterface<AccessCase> {};

// The app folder exists before setUp runs. Only log lines added after logBefore are compared, so
// lines from earlier tests never leak into a case.
TEST_P (AccessCheckTest, RepairsOnlyTheOwnersWriteBitInsideTheRoot)
{
    const auto& c = GetParam();
    const auto app = ZELFolderManager::getAppFolder();
    FakeFileAccess fake;
    const auto target = c.setUp (app, outside, fake);
    // From here until the end of the test, ZELFileAccess::get() answers through the fake.
    ZELFileAccess::ScopedReplacement replacement (fake);

    const auto logBefore = orveltest::readLogLines().size();
    EXPECT_EQ (ZELFolderManager::verifyReadWriteAccess (target), c.expected);

    std::vector<juce::String> logged;
    const auto lines = orveltest::readLogLines();
    for (size_t i = logBefore; i < lines.size(); ++i)
        logged.push_back (lines[i].level.trim() + "|" + lines[i].text);

    std::vector<juce::String> expected;
    for (auto* entry : c.expectedLog)
        expected.push_back (juce::String (entry).replace ("{file}", target.getFullPathName())
                                                .replace ("{parent}", target.getParentDirectory().getFullPathName()));

    EXPECT_EQ (logged, expected);

    if (juce::String (c.modeCheckedPath).isNotEmpty())
    {
        // "@outside" picks the folder beside the root; any other text is a path below the app
        // folder.
        const auto checked = juce::String (c.modeCheckedPath) == "@outside" ? outside : app.getChildFile (c.modeCheckedPath);
        // On failure, the actual mode is printed in octal next to the expected one.
        EXPECT_EQ (modeOf (checked), c.expectedMode) << std::oct << modeOf (checked);
    }
}

// Makes app/Locked with the given mode, denies write on it in the fake, and returns a file inside
// that does not exist yet. The check therefore turns to the parent folder's write access.
juce::File lockedFolder (const juce::File& app, FakeFileAccess& fake, int mode)
{
    const auto folder = app.getChildFile ("Locked");
    folder.createDirectory();
    setMode (folder, mode);
    fake.unwritable.insert (folder.getFullPathName());
    return folder.getChildFile ("new.txt");
}

// An existing file with mode 0444, denied in the fake, so the check falls on the file itself
// rather than on its folder.
juce::File readOnlyFile (const juce::File& app, FakeFileAccess& fake)
{
    const auto file = app.getChildFile ("settings.txt");
    file.replaceWithText ("x");
    setMode (file, 0444);
    fake.unwritable.insert (file.getFullPathName());
    return file;
}

// A repair adds only the owner's write bit (0200). So 0555 becomes 0755, 03551 becomes 03751 with
// its sticky and set-group bits kept, and 0444 becomes 0644. A refused repair leaves 0555 in
// place.
INSTANTIATE_TEST_SUITE_P (Cases, AccessCheckTest, ::testing::Values (
    AccessCase { "NewFileInAWritableFolder",
                 [] (auto& app, auto&, auto&) { return app.getChildFile ("new.txt"); },
                 true, {}, "", 0 },
    AccessCase { "FolderWithoutWriteAccessGetsTheOwnersWriteBit",
                 [] (auto& app, auto&, auto& fake) { return lockedFolder (app, fake, 0555); },
                 true, { "WARN|PARENT MISSING WRITE ACCESS: {parent}" }, "Locked", 0755 },
    AccessCase { "StickyAndSetGroupBitsSurviveTheRepair",
                 [] (auto& app, auto&, auto& fake) { return lockedFolder (app, fake, 03551); },
                 true, { "WARN|PARENT MISSING WRITE ACCESS: {parent}" }, "Locked", 03751 },
    AccessCase { "ReadOnlyFileGetsTheOwnersWriteBit",
                 [] (auto& app, auto&, auto& fake) { return readOnlyFile (app, fake); },
                 true, { "WARN|MISSING WRITE ACCESS: {file}" }, "settings.txt", 0644 },
    AccessCase { "RefusedRepairFails",
                 [] (auto& app, auto&, auto& fake) { fake.refuseRepairs = true; return lockedFolder (app, fake, 0555); },
                 false, { "WARN|PARENT MISSING WRITE ACCESS: {parent}", "ERROR|PARENT FAILED TO ADD WRITE ACCESS: {parent}" }, "Locked", 0555 },
    AccessCase { "RepairThatIsNotEnoughFails",
                 [] (auto& app, auto&, auto& fake) { fake.repairIsNotEnough = true; return readOnlyFile (app, fake); },
                 false, { "WARN|MISSING WRITE ACCESS: {file}", "ERROR|FAILED TO ADD WRITE ACCESS: {file}" }, "", 0 },
    AccessCase { "FolderOutsideTheRootIsNeverChanged",
                 [] (auto&, auto& out, auto& fake) { setMode (out, 0555); fake.unwritable.insert (out.getFullPathName());
                                                     // The folder lies outside the root, so it must still
                                                     // be 0555 afterwards even though its write access
                                                     // was missing.
                                                     return out.getChildFile ("x.txt"); },
                 false, { "WARN|PARENT MISSING WRITE ACCESS: {parent}", "ERROR|PARENT FAILED TO ADD WRITE ACCESS: {parent}" }, "@outside", 0555 },
    AccessCase { "LinkFromInsideToOutsideIsNeverFollowedForARepair",
                 [] (auto& app, auto& out, auto& fake) { setMode (out, 0555);
                                                         // The link sits inside the app folder, but its
                                                         // target is the outside folder.
                                                         const auto link = app.getChildFile ("escape");
                                                         out.createSymbolicLink (link, true);
                                                         // The denial is placed on the link's own path. The
                                                         // expected 0555 on the outside folder then shows
                                                         // that no chmod reached the target through the link.
                                                         fake.unwritable.insert (link.getFullPathName());
                                                         return link.getChildFile ("x.txt"); },
                 false, { "WARN|PARENT MISSING WRITE ACCESS: {parent}", "ERROR|PARENT FAILED TO ADD WRITE ACCESS: {parent}" }, "@outside", 0555 },
    AccessCase { "EmptyFileHasNoParent",
                 [] (auto&, auto&, auto&) { return juce::File(); },
                 false, { "ERROR|PARENT DOES NOT EXIST OR IS NOT DIRECTORY:" }, "", 0 },
    AccessCase { "MissingFolder",
                 [] (auto& app, auto&, auto&) { return app.getChildFile ("nowhere/x.txt"); },
                 false, { "ERROR|PARENT DOES NOT EXIST OR IS NOT DIRECTORY: {parent}" }, "", 0 },
    AccessCase { "ParentIsARegularFile",
                 [] (auto& app, auto&, auto&) { app.getChildFile ("plain").replaceWithText ("x");
                                                // A regular file stands where the parent folder
                                                // should be.
                                                return app.getChildFile ("plain/x.txt"); },
                 false, { "ERROR|PARENT DOES NOT EXIST OR IS NOT DIRECTORY: {parent}" }, "", 0 },
    AccessCase { "UnreadableFolder",
                 [] (auto& app, auto&, auto& fake) { const auto f = app.getChildFile ("Hidden"); f.createDirectory();
                                                     // A parent that cannot be read fails with a read
                                                     // error, and no write warning is logged for it.
                                                     fake.unreadable.insert (f.getFullPathName()); return f.getChildFile ("x"); },
                 false, { "ERROR|PARENT MISSING READ ACCESS: {parent}" }, "", 0 },
    AccessCase { "UnreadableFile",
                 [] (auto& app, auto&, auto& fake) { const auto f = app.getChildFile ("secret.txt"); f.replaceWithText ("x");
                                                     // An existing file that cannot be read fails on its
                                                     // own read access, not its parent's.
                                                     fake.unreadable.insert (f.getFullPathName()); return f; },
                 false, { "ERROR|MISSING READ ACCESS: {file}" }, "", 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
juce::StringArray namesOf (const juce::Array<juce::File>& files, const juce::File& base)
{
    // Paths relative to base, so the expected texts do not depend on the temporary root.
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getRelativePathFrom (base));
    return names;
}

// Creates the parent folders first, so one call can place a file at any depth.
void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // A small text in XML form, so the file is not empty.
    file.replaceWithText ("<x/>");
}

// Folders are listed only one level below Presets, hidden ones included. Numbers compare by value,
// so "Pack 1" < "pack 2" < "Pack 10". Files are listed at any depth, but only .xml ones, with
// "A.XML" included and readme.txt left out. They are ordered by file name: "Preset 9" comes before
// "Preset 10".
TEST_F (FolderManagerTest, ListsFollowNaturalOrderIgnoringCase)
{
    const auto presets = ZELFolderManager::getPresetsFolder();

    for (auto* name : { "Pack 10", "pack 2", "Pack 1", ".hidden" })
        presets.getChildFile (name).createDirectory();

    touch (presets.getChildFile ("notes.xml"));   // a file, not a pack
    touch (presets.getChildFile ("Pack 1/Preset 10.xml"));
    touch (presets.getChildFile ("Pack 1/Preset 9.xml"));
    touch (presets.getChildFile ("Pack 1/readme.txt"));
    touch (presets.getChildFile ("pack 2/a.xml"));
    touch (presets.getChildFile ("Pack 10/A.XML"));
    touch (presets.getChildFile ("Pack 10/deep/er/Bass 2.xml"));
    touch (presets.getChildFile (".hidden/.secret.xml"));

    EXPECT_EQ (namesOf (ZELFolderManager::getPresetFolders(), presets).joinIntoString ("|"),
               ".hidden|Pack 1|pack 2|Pack 10");

    // Equal names (a.xml, A.XML) follow their full paths.
    EXPECT_EQ (namesOf (ZELFolderManager::getPresetsForFolder (presets), presets).joinIntoString ("|"),
               ".hidden/.secret.xml|Pack 10/A.XML|pack 2/a.xml|Pack 10/deep/er/Bass 2.xml|"
               "notes.xml|Pack 1/Preset 9.xml|Pack 1/Preset 10.xml");
}

// "inner" below "Factory 2" is not listed. User is listed because getUserSubPresetsFolder made it
// above.
TEST_F (FolderManagerTest, SubPresetFoldersListOnlyTheFirstLevel)
{
    const auto group = ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter").getParentDirectory();
    group.getChildFile ("Factory 2/inner").createDirectory();
    group.getChildFile ("factory 11").createDirectory();

    EXPECT_EQ (namesOf (ZELFolderManager::getSubPresetFolders ("Orvel Filter"), group).joinIntoString ("|"),
               "Factory 2|factory 11|User");
}

TEST_F (FolderManagerTest, ALinkCycleUnderPresetsEndsAndListsEveryFileOnce)
{
    const auto presets = ZELFolderManager::getPresetsFolder();
    // The links below form a cycle: "loop" points back to Presets, "self" to Pack itself, and
    // "other" to Other.
    touch (presets.getChildFile ("Pack/p.xml"));
    touch (presets.getChildFile ("Other/o.xml"));

    ASSERT_TRUE (presets.createSymbolicLink (presets.getChildFile ("Pack/loop"), true));           // back to Presets
    ASSERT_TRUE (presets.getChildFile ("Pack").createSymbolicLink (presets.getChildFile ("Pack/self"), true));
    ASSERT_TRUE (presets.getChildFile ("Other").createSymbolicLink (presets.getChildFile ("Pack/other"), true));

    // Walked in name order, "loop" (back to Presets) reaches Other before the link "other" does.
    const auto fromPack = namesOf (ZELFolderManager::getPresetsForFolder (presets.getChildFile ("Pack")), presets);
    // o.xml keeps the path by which it was first reached, through "loop". The later "other" link
    // and "self" add neither another copy of it nor another copy of p.xml.
    EXPECT_EQ (fromPack.joinIntoString ("|"), "Pack/loop/Other/o.xml|Pack/p.xml");

    const auto fromRoot = ZELFolderManager::getPresetsForFolder (presets);
    // Three links, yet each of the two real files is listed once.
    EXPECT_EQ (fromRoot.size(), 2);

    // Links inside Pack do not add top-level folders.
    EXPECT_EQ (namesOf (ZELFolderManager::getPresetFolders(), presets).joinIntoString ("|"), "Other|Pack");
}

// Links in the content may point anywhere: the preset and sub-preset scans skip every link
// whose target lies outside the root (a link to "/" would walk the whole file system), and
// follow links that stay inside it.
struct LinkCase
{
    // The gtest name of the case.
    const char* name;
    const char* link;     // below Presets
    const char* target;   // "/" itself, "@OUT/..." outside the root, or below Presets
    // Whether any scan may list the link or anything below it.
    bool followed;

    // Lets gtest print the case by its name instead of by its bytes.
    friend void PrintTo (const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class ContentLinkTest : public FolderManagerTest,
                        public ::testing::WithParamInterface<LinkCase> {};

// Files are placed both inside the root and outside it, so following a wrong link would list
// something outside.
TEST_P (ContentLinkTest, ScansStayInsideTheRoot)
{
    const auto presets = ZELFolderManager::getPresetsFolder();
    touch (presets.getChildFile ("Pack/p.xml"));
    touch (presets.getChildFile ("Other/o.xml"));
    touch (outside.getChildFile ("outside.xml"));
    touch (outside.getChildFile ("deep/deeper.xml"));

    const juce::String target (GetParam().target);
    // "/" is the file system root itself. "@OUT/..." is a path below the outside folder, and
    // "@OUT" alone is that folder. Any other text is below Presets.
    const auto targetFile = target == "/" ? juce::File ("/")
                          : target.startsWith ("@OUT") ? outside.getChildFile (target.fromFirstOccurrenceOf ("@OUT/", false, false))
                                                       : presets.getChildFile (target);
    const auto link = presets.getChildFile (GetParam().link);
    // createSymbolicLink is called on the target and makes the link at the given path, replacing
    // anything already there.
    ASSERT_TRUE (targetFile.createSymbolicLink (link, true));

    // Every scan the presets and sub-presets use, from the folders above the link.
    juce::Array<juce::File> listed;
    // Every listing is gathered, from Presets and from Pack, so that any scan that followed the
    // link shows up.
    listed.addArray (ZELFolderManager::getPresetFolders());

    for (const auto& top : { presets, presets.getChildFile ("Pack") })
    {
        listed.addArray (ZELFolderManager::getPresetsForFolder (top));
        listed.addArray (ZELFolderManager::getXmlFilesIn (top));

        for (const auto& folder : ZELFolderManager::getFoldersBelow (top))
        {
            listed.add (folder);
            listed.addArray (ZELFolderManager::getXmlFilesIn (folder));
        }
    }

    // The root and each listed path are both resolved, so a path counts as inside only when its
    // real location is.
    const auto canonicalRoot = juce::File (ZELFileAccess::get().getCanonicalPath (root.getFolder()));
    bool reachedThroughLink = false;

    for (const auto& file : listed)
    {
        const juce::File resolved (ZELFileAccess::get().getCanonicalPath (file));
        EXPECT_TRUE (resolved.isAChildOf (canonicalRoot)) << file.getFullPathName() << " -> " << resolved.getFullPathName();
        // True when the link itself, or anything below it, was listed.
        reachedThroughLink = reachedThroughLink || file == link || file.isAChildOf (link);
    }

    EXPECT_EQ (reachedThroughLink, GetParam().followed);
    // The warning must appear exactly when the link was skipped. A followed link must not log it.
    EXPECT_EQ (orveltest::logHasLine ("WARN ", { "Not following a link out of the content root: " + link.getFullPathName() }),
               ! GetParam().followed);
}

// Every link whose target leaves the root is skipped, whether it points to a folder, to a file, or
// is a top-level pack ("Away"). The last two cases show that links staying inside the root are
// followed.
INSTANTIATE_TEST_SUITE_P (Links, ContentLinkTest, ::testing::Values (
    LinkCase { "folder_to_the_filesystem_root", "Pack/everything", "/", false },
    LinkCase { "folder_out_of_the_root", "Pack/away", "@OUT/deep", false },
    LinkCase { "file_out_of_the_root", "Pack/stolen.xml", "@OUT/outside.xml", false },
    LinkCase { "pack_out_of_the_root", "Away", "@OUT", false },
    LinkCase { "folder_inside_the_root", "Pack/other", "Other", true },
    LinkCase { "file_inside_the_root", "Pack/alias.xml", "Other/o.xml", true }),
    [] (const auto& info) { return std::string (info.param.name); });

// A folder that does not exist gives an empty list rather than an error.
TEST_F (FolderManagerTest, ListingAMissingFolderIsEmpty)
{
    EXPECT_TRUE (ZELFolderManager::getPresetsForFolder (root.getFolder().getChildFile ("nothing here")).isEmpty());
}

struct NameOrderCase
{
    const char* first;
    const char* second;
    // The expected order: -1 for first before second, 0 for equal, 1 for after.
    int sign;
};

class FileNameComparatorTest : public ::testing::TestWithParam<NameOrderCase> {};

// The parent folders differ (/x/a and /y), so only the names decide. "a.xml" and "A.xml" must
// compare equal even in different folders.
TEST_P (FileNameComparatorTest, ComparesNamesNaturallyIgnoringCase)
{
    const auto& c = GetParam();
    const int result = ZELFileNameComparator::compareElements (juce::File ("/x/a").getChildFile (c.first),
                                                               juce::File ("/y").getChildFile (c.second));
    // Reduces any result to -1, 0 or 1, since only its sign is checked.
    EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.first << " vs " << c.second;
}

// Digit runs compare by value even in the middle of a name: "x2y" comes before "x10y", just as 9
// comes before 10.
INSTANTIATE_TEST_SUITE_P (Names, FileNameComparatorTest, ::testing::Values (
    NameOrderCase { "Preset 9.xml", "Preset 10.xml", -1 },
    NameOrderCase { "Preset 10.xml", "Preset 9.xml", 1 },
    NameOrderCase { "a.xml", "A.xml", 0 },
    NameOrderCase { "bass.xml", "Atmo.xml", 1 },
    NameOrderCase { "x2y.xml", "x10y.xml", -1 },
    NameOrderCase { "Lead.xml", "Lead.xml", 0 }));

//==============================================================================
struct VersionPathCase
{
    const char* version;
    // Whether the version may name a folder below Updates.
    bool safe;
};

class ChangelogPathTest : public FolderManagerTest,
                          public ::testing::WithParamInterface<VersionPathCase> {};

// A safe version gives Updates/<version>/Changelog.txt without creating that file. Any other
// version gives an empty File from both getters, so callers must check for that before using the
// path.
TEST_P (ChangelogPathTest, OnlySafeVersionsNameAFolderInsideUpdates)
{
    const auto& c = GetParam();
    const auto version = juce::String::fromUTF8 (c.version);
    const auto changelog = ZELFolderManager::getUpdateChangelog (version);

    if (c.safe)
    {
        EXPECT_EQ (changelog, appFolder().getChildFile ("Updates").getChildFile (version).getChildFile ("Changelog.txt"));
        EXPECT_FALSE (changelog.exists());
    }
    else
    {
        EXPECT_EQ (changelog, juce::File()) << c.version;
        EXPECT_EQ (ZELFolderManager::getUpdateVersionFolder (version), juce::File()) << c.version;
    }
}

// Only three dot-separated decimal numbers are accepted. Empty parts, path separators, "..",
// signs, letters, a trailing space or newline, and a wrong number of parts are all rejected. A
// nine-digit part passes, but a ten-digit one does not.
INSTANTIATE_TEST_SUITE_P (Versions, ChangelogPathTest, ::testing::Values (
    VersionPathCase { "1.4.0", true },
    VersionPathCase { "10.0.123456789", true },
    VersionPathCase { "0.0.0", true },
    VersionPathCase { "", false },
    VersionPathCase { "1.4", false },
    VersionPathCase { "1.4.0.1", false },
    VersionPathCase { "../1.4.0", false },
    VersionPathCase { "1.4.0/../..", false },
    VersionPathCase { "/etc/passwd", false },
    VersionPathCase { "..", false },
    VersionPathCase { "1..0", false },
    VersionPathCase { "1.4.0 ", false },
    VersionPathCase { "1.4.0\n", false },
    VersionPathCase { "1234567890.0.0", false },
    VersionPathCase { "1.4.a", false },
    VersionPathCase { "1.-4.0", false },
    VersionPathCase { "\xef\xbc\x91.4.0", false }));   // a full-width digit one

//==============================================================================
struct ForbiddenCase
{
    const char* name;
    // The forbidden characters found, or an empty string when there are none.
    const char* expected;
};

class ForbiddenCharactersTest : public ::testing::TestWithParam<ForbiddenCase> {};

// Each forbidden character is reported once, in the order of the table. The second case feeds ':'
// twice and every character in a different order; the output lists each once, in table order.
TEST_P (ForbiddenCharactersTest, ReportsEachOnceInTableOrder)
{
    EXPECT_EQ (ZELFolderManager::findForbiddenCharacters (GetParam().name), juce::String (GetParam().expected));
}

// "a/b:c/d" gives ":/" because ':' comes before '/' in the table. A name with spaces and brackets,
// and an empty name, both give an empty string.
INSTANTIATE_TEST_SUITE_P (Names, ForbiddenCharactersTest, ::testing::Values (
    ForbiddenCase { "a/b:c/d", ":/" },
    ForbiddenCase { "*?|\\/\"::><", "<>:\"/\\|?*" },
    ForbiddenCase { "Bass 2 (warm)", "" },
    ForbiddenCase { "", "" }));
} // namespace
