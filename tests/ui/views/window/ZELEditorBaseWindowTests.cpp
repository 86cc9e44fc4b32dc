// The editor shell in a window of the X display: what it stores of the sizes a host gives its
// window, and of those it gets while the user holds a mouse button (a window manager dragging the
// host's window by its frame, or the double click that opened it).
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/views/EditorTestSupport.h"

namespace test_zel_editor_base_window_tests
{
using namespace orveltest;

/** Button 1 of the X server's pointer, pressed at the screen's top-left corner, away from every
    window (the windows here lie further in, and grow right and down); let go at the latest when
    this goes. */
struct PointerButton
{
    ~PointerButton() { release(); }

    void press()
    {
        warpPointer (2, 2);
        setPointerButtonDown (1, true);
        held = true;
    }

    void release()
    {
        if (held)
            setPointerButtonDown (1, false);

        held = false;
    }

    bool held = false;
};

/** A host's plug-in window: a window of the display holding the editor as createEditor made it,
    which takes the window's size whenever the host gives the window one (as the LV2 and VST3
    wrappers pass it on). */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editor) : mEditor (editor)
    {
        setBounds (40, 40, editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
    }

    ~HostWindow() override { removeChildComponent (&mEditor); }

    void open()
    {
        addToDesktop (0);
        setVisible (true);
    }

    void resized() override { mEditor.setBounds (getLocalBounds()); }

private:
    juce::Component& mEditor;
};

/** Where the editor shows its main view, in the editor's pixels. */
juce::Rectangle<float> shownArea (OrvelFilterAudioProcessorEditor& editor)
{
    auto* mainView = editor.getMainView();
    return editor.getLocalArea (mainView, mainView->getLocalBounds().toFloat());
}

double storedFactor (EditorRig& rig)
{
    return (double) rig.setting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR);
}

TEST (EditorShellWindow, AHostsSizesAreShownAtTheStoredFactorAndOnlyAUsersDragIsStored)
{
    ORVEL_REQUIRE_DISPLAY();

    enum class Press
    {
        none,
        openingClick, // held since before the window showed: the double click that opened it
        frameDrag // pressed after the window showed: a window manager resizing the window
    };

    // Stored 1.5 (746 x 431 at 1.5: 1119 x 646.5). The sizes Ardour gave a first editor: its
    // smallest window, windows several times too large, its saved window a pixel taller; and
    // others. The content is shown at the stored factor, or all of it in a smaller window; only a
    // drag stores the factor of the size it made (the largest 746 : 431 rectangle inside it).
    const struct
    {
        Press press;
        int width, height;
        double stored, shownWidth;
    } cases[] = {
        { Press::none, 382, 216, 1.5, 216 * 746 / 431.0 },
        { Press::none, 2957, 1539, 1.5, 1119.0 },
        { Press::none, 1119, 647, 1.5, 1119.0 },
        { Press::none, 746, 431, 1.5, 746.0 },
        { Press::none, 1500, 700, 1.5, 1119.0 },
        { Press::openingClick, 382, 216, 1.5, 216 * 746 / 431.0 },
        { Press::openingClick, 2957, 1539, 1.5, 1119.0 },
        { Press::openingClick, 1119, 647, 1.5, 1119.0 },
        { Press::openingClick, 746, 431, 1.5, 746.0 },
        { Press::openingClick, 1500, 700, 1.5, 1119.0 },
        { Press::frameDrag, 382, 216, 216 / 431.0, 216 * 746 / 431.0 },
        { Press::frameDrag, 2957, 1539, 1539 / 431.0, 1539 * 746 / 431.0 },
        { Press::frameDrag, 1119, 647, 1.5, 1119.0 },
        { Press::frameDrag, 746, 431, 1.0, 746.0 },
        { Press::frameDrag, 1500, 700, 700 / 431.0, 700 * 746 / 431.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height) + " " + juce::String ((int) c.press));
        EditorRig rig;
        rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.5);

        PointerButton button;

        if (c.press == Press::openingClick)
            button.press();

        auto& editor = rig.open();
        ASSERT_EQ (editor.getWidth(), 1119) << "the screen is too small for the case";

        {
            HostWindow window (editor);
            window.open();

            if (c.press == Press::frameDrag)
                button.press();

            window.setSize (c.width, c.height);
            ASSERT_EQ (editor.getBounds(), juce::Rectangle<int> (c.width, c.height));
            button.release();

            EXPECT_DOUBLE_EQ (storedFactor (rig), c.stored);
            const auto shown = shownArea (editor);
            EXPECT_NEAR (shown.getWidth(), c.shownWidth, 0.01);
            EXPECT_NEAR (shown.getCentreX(), c.width / 2.0, 1.0);
            EXPECT_NEAR (shown.getCentreY(), c.height / 2.0, 1.0);
        }

        // The next editor opens at the size stored, where the display holds it, and opening
        // stores nothing.
        rig.close();
        const auto& reopened = rig.open();
        const auto size = ZELEditorSizes::openingSize (c.stored);
        const auto displays = ZELEditorSizes::getDesktopDisplays();

        if (ZELEditorSizes::sizeFits (size, ZELEditorSizes::findDisplay (displays, reopened.getScreenBounds())))
        {
            EXPECT_EQ (reopened.getWidth(), size.x);
        }

        EXPECT_DOUBLE_EQ (storedFactor (rig), c.stored);
    }
}

TEST (EditorShellWindow, AResizeWhileAButtonIsHeldEndsASizeChosenInTheMenu)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.5);
    auto& editor = rig.openInWindow ({ 40, 40 });
    ASSERT_EQ (editor.getWidth(), 1119) << "the screen is too small for the case";
    const auto shownWidth = [&]
    { return shownArea (editor).getWidth(); };

    // 100 % chosen; the host keeps its window (jalv before its window was fitted).
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    rig.post (ZELEditorBase::EDITOR_SCALE_FACTOR_CHANGED);
    editor.setSize (1119, 647);
    EXPECT_FLOAT_EQ (shownWidth(), 746.0f);
    EXPECT_EQ (storedFactor (rig), 1.0);

    // The user drags the host's window by its frame.
    PointerButton button;
    button.press();
    editor.setSize (1000, 578);
    button.release();

    EXPECT_FLOAT_EQ (shownWidth(), 1000.0f);
    EXPECT_EQ (storedFactor (rig), 1000 / 746.0);

    // Once the drag's last steps are past, the host's sizes are shown at the factor the drag made
    // and stored no more.
    juce::Thread::sleep ((int) ZELHeldButtonWatch::releaseGraceMs + 50);
    editor.setSize (1200, 700);
    EXPECT_FLOAT_EQ (shownWidth(), 1000.0f);
    editor.setSize (900, 520);
    EXPECT_NEAR (shownWidth(), 900.0f, 0.01f) << "all of the content in a smaller window";
    EXPECT_EQ (storedFactor (rig), 1000 / 746.0);
}
} // namespace test_zel_editor_base_window_tests
