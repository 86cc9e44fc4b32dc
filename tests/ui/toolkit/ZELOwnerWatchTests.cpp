// When something shown for a component loses its owner: the owner deleted, or no longer showing
// however that comes (it or a parent hidden, taken out of its window, moved away), and not when
// it merely changes while it still shows.
#include "tests/support/XDisplaySupport.h"
#include "ui/toolkit/ZELOwnerWatch.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_zel_owner_watch_tests
{
/** A window on the desktop holding a panel that holds the owner. */
struct Tree
{
    Tree()
    {
        window.setBounds (40, 700, 200, 100);
        window.addAndMakeVisible (panel);
        panel.setBounds (0, 0, 200, 100);
        owner = std::make_unique<juce::Component>();
        panel.addAndMakeVisible (*owner);
        owner->setBounds (10, 10, 50, 20);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    juce::Component window, panel, sibling;
    std::unique_ptr<juce::Component> owner;
};

struct OwnerCase
{
    const char* name;
    std::function<void (Tree&)> change;
    bool ownerGone;
};

class OwnerWatch : public ::testing::TestWithParam<OwnerCase>
{
};

TEST_P (OwnerWatch, FiresOnceWhenTheOwnerGoesOrStopsShowing)
{
    ORVEL_REQUIRE_DISPLAY();
    Tree tree;
    ASSERT_TRUE (tree.owner->isShowing());

    int fired = 0;
    ZELOwnerWatch watch (*tree.owner, [&]
                         { ++fired; });

    GetParam().change (tree);
    EXPECT_EQ (fired, GetParam().ownerGone ? 1 : 0);
    EXPECT_EQ (watch.hasFired(), GetParam().ownerGone);

    tree.owner.reset(); // whatever happened before, at most once
    EXPECT_EQ (fired, 1);
}

const OwnerCase ownerCases[] = {
    { "Deleted", [] (Tree& t) { t.owner.reset(); }, true },
    { "Hidden", [] (Tree& t) { t.owner->setVisible (false); }, true },
    { "TakenOutOfItsWindow", [] (Tree& t) { t.window.removeChildComponent (&t.panel); }, true },
    { "ItsParentHidden", [] (Tree& t) { t.panel.setVisible (false); }, true },
    { "MovedAndResized", [] (Tree& t) { t.owner->setBounds (30, 40, 80, 10); }, false },
    { "ASiblingAddedAndRemoved", [] (Tree& t) { t.panel.addAndMakeVisible (t.sibling); t.panel.removeChildComponent (&t.sibling); }, false },
    // JUCE takes it out of its parent first: for that moment it shows nowhere.
    { "MovedToAnotherParent", [] (Tree& t) { t.window.addAndMakeVisible (*t.owner); }, true },
};

INSTANTIATE_TEST_SUITE_P (Changes, OwnerWatch, ::testing::ValuesIn (ownerCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace test_zel_owner_watch_tests
