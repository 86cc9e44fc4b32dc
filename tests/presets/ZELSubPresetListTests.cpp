/*
 * Tests how sub-preset files of one group are listed and shown in a popup menu, using the
 * fixture's processor and files written on disk by each test. `masterList` asks
 * `ZELSubPresetActions` for the group's list and turns each file into a path relative to the group
 * folder, so expected values read as plain strings. The parameterised menu tests build single
 * items and check their text and tick.
 */
#include "core/ZELFolderManager.h"
#include "presets/ZELSubPresetActions.h"
#include "tests/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace test_zel_sub_preset_list_tests
{
namespace
{
using presettest::writeText;

const juce::String group ("Orvel Filter");

class SubPresetListTest : public presettest::PresetFixture
{
protected:
    // Writes a minimal filter-node XML at the given path below the group's sub-preset folder and
    // returns that file.
    juce::File add (const juce::String& relativePath)
    {
        return writeText (ZELFolderManager::getSubPresetsFolder (group).getChildFile (relativePath), "<ZELOrvelFilterNode/>");
    }

    juce::StringArray masterList() const
    {
        juce::StringArray relative;

        // The `const_cast` lets this const helper hand the fixture's processor to the actions
        // object, which takes a non-const pointer.
        for (const auto& file : ZELSubPresetActions (const_cast<orveltest::TestProcessorWithBus*> (&processor))._getMasterFileList (group))
            relative.add (file.getRelativePathFrom (ZELFolderManager::getSubPresetsFolder (group)));

        return relative;
    }
};

TEST_F (SubPresetListTest, FoldersInNaturalNameOrderThenTheirOwnFiles)
{
    add ("User/Mine 10.xml");
    add ("User/mine 9.XML");
    add ("User/A/Deep.xml");
    add ("User/notes.txt");
    add ("Factory 10/Ten.xml");
    add ("Factory 2/Two.xml");
    add ("Loose.xml");

    // `Loose.xml` at the group's top level and `notes.txt` are both absent; an upper-case `.XML`
    // is kept, and "mine 9" precedes "Mine 10".
    EXPECT_EQ (masterList(), juce::StringArray ({ "User/A/Deep.xml", "Factory 2/Two.xml", "Factory 10/Ten.xml",
                                                  "User/mine 9.XML", "User/Mine 10.xml" }));
}

TEST_F (SubPresetListTest, EmptyGroupGivesAnEmptyList)
{
    EXPECT_TRUE (masterList().isEmpty());
}

TEST_F (SubPresetListTest, LinkCycleBelowTheGroupEnds)
{
    add ("User/Bright.xml");
    const auto user = ZELFolderManager::getUserSubPresetsFolder (group);
    // Links `User/back` to the group folder, forming a loop; the listing must still end and hold
    // `Bright.xml` once.
    ASSERT_EQ (::symlink (user.getParentDirectory().getFullPathName().toRawUTF8(),
                          user.getChildFile ("back").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (masterList(), juce::StringArray ("User/Bright.xml"));
}

//==============================================================================
struct MenuItemCase
{
    const char* fileName;
    const char* currentName;
    const char* text;
    bool ticked;
};

// Names each case in test output by its file and current name.
void PrintTo (const MenuItemCase& c, std::ostream* os) { *os << c.fileName << " / '" << c.currentName << "'"; }

class SubPresetMenuItem : public ::testing::TestWithParam<MenuItemCase> {};

TEST_P (SubPresetMenuItem, ShowsTheCapitalisedNameAndTicksTheCurrentOne)
{
    orveltest::TestProcessorInterface processor;
    ZELSubPresetActions actions (&processor);

    const auto item = actions.constructItemForPopupMenu (7, juce::File ("/x").getChildFile (GetParam().fileName), GetParam().currentName);

    EXPECT_EQ (item.itemID, 7);
    EXPECT_EQ (item.text, juce::String::fromUTF8 (GetParam().text));
    EXPECT_EQ (item.isTicked, GetParam().ticked);
}

// Ticks match the current name ignoring case, and an empty current name ticks nothing.
INSTANTIATE_TEST_SUITE_P (SubPresets, SubPresetMenuItem, ::testing::Values (
    MenuItemCase { "bright lead.xml", "BRIGHT LEAD", "Bright Lead", true },
    MenuItemCase { "bright lead.xml", "bright lead", "Bright Lead", true },
    MenuItemCase { "bright lead.xml", "", "Bright Lead", false },
    MenuItemCase { "bright lead.xml", "Dark Lead", "Bright Lead", false },
    MenuItemCase { "lfo sweep.xml", "LFO Sweep", "LFO Sweep", true }));
} // namespace
} // namespace test_zel_sub_preset_list_tests
