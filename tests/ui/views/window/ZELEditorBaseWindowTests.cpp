// The editor shell in a window of the X display: a resize that comes while the user holds a
// mouse button (a window manager dragging the host's window by its frame) is the user's own.
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/views/EditorTestSupport.h"

namespace test_zel_editor_base_window_tests
{
using namespace orveltest;

/** Button 1 held on the X server for the scope's length, away from every window. */
struct HeldButton
{
    HeldButton()
    {
        const auto corner = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea.getBottomRight();
        warpPointer (corner.x - 5, corner.y - 5);
        setPointerButtonDown (1, true);
    }

    ~HeldButton() { setPointerButtonDown (1, false); }
};

TEST (EditorShellWindow, AResizeWhileAButtonIsHeldEndsASizeChosenInTheMenu)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.5);
    auto& editor = rig.openInWindow();
    ASSERT_EQ (editor.getWidth(), 1119) << "the screen is too small for the case";
    auto* mainView = editor.getMainView();
    const auto shownWidth = [&]
    { return editor.getLocalArea (mainView, mainView->getLocalBounds().toFloat()).getWidth(); };

    // 100 % chosen; the host keeps its window (jalv).
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    rig.post (ZELEditorBase::EDITOR_SCALE_FACTOR_CHANGED);
    editor.setSize (1119, 647);
    EXPECT_FLOAT_EQ (shownWidth(), 746.0f);
    EXPECT_EQ ((double) rig.setting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR), 1.0);

    // The user drags the host's window by its frame.
    {
        const HeldButton held;
        editor.setSize (1000, 578);
    }

    EXPECT_FLOAT_EQ (shownWidth(), 1000.0f);
    EXPECT_EQ ((double) rig.setting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR), 1000 / 746.0);

    // From then on the host's sizes are followed again.
    editor.setSize (900, 520);
    EXPECT_EQ ((double) rig.setting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR), 900 / 746.0);
}
} // namespace test_zel_editor_base_window_tests
