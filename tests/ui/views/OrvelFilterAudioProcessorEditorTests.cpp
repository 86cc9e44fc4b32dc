// The editor as a host opens it: its content and size on opening, its resizes, the settings it
// follows, the screenshot, and what it leaves behind when it closes (also while audio runs and
// other threads restore states and sweep parameters).
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "dsp/filter/ZELFilterModes.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELMessageManager.h"
#include "services/ZELActionableIssueManager.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/views/ZELEffectPanelPresetBar.h"
#include "ui/views/response/ZELOrvelFilterResponseXYPad.h"
#include "ui/views/ZELOrvelFilterView.h"
#include "ui/controls/ZELParameterOptionsPopupMenu.h"
#include "ui/controls/ZELValueReadoutSlider.h"
#include "tests/ui/toolkit/MenuPresenterTestSupport.h"
#include "ui/views/ZELTopBarButtons.h"
#include "tests/processor/ProcessorLiveAudio.h"
#include "tests/ui/views/EditorTestSupport.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/XDisplaySupport.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
using namespace orveltest;

juce::ResizableCornerComponent* findCorner (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner;

    return nullptr;
}

/** Drags the editor's corner resizer as the mouse would: a press, moves by offsets from the
    press, a release. */
class CornerDrag
{
public:
    explicit CornerDrag (juce::Component& editor) : mCorner (findCorner (editor))
    {
        if (mCorner != nullptr)
            asComponent().mouseDown (event (mStart));
    }

    bool isValid() const noexcept { return mCorner != nullptr; }
    void moveBy (int dx, int dy) { asComponent().mouseDrag (event (mStart + juce::Point<float> ((float) dx, (float) dy))); }
    void release (int dx, int dy) { asComponent().mouseUp (event (mStart + juce::Point<float> ((float) dx, (float) dy))); }

private:
    juce::Component& asComponent() { return *mCorner; }

    juce::MouseEvent event (juce::Point<float> position) const
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, mCorner, mCorner, mTime, mStart,
                                 mTime, 1, position != mStart);
    }

    juce::Component* mCorner;
    const juce::Point<float> mStart { 9.0f, 9.0f };
    const juce::Time mTime = juce::Time::getCurrentTime();
};

/** Drags the editor's corner by (dx, dy) in steps. */
void dragCorner (juce::Component& editor, int dx, int dy, int steps = 4)
{
    CornerDrag drag (editor);
    ASSERT_TRUE (drag.isValid());

    for (int step = 1; step <= steps; ++step)
        drag.moveBy (dx * step / steps, dy * step / steps);

    drag.release (dx, dy);
}

/** The scale factor as the settings file holds it. */
juce::String factorInFile (EditorRig& rig)
{
    const auto xml = juce::XmlDocument::parse (rig.rig.processor.getGlobalInfo()->getGlobalSettingsFile());
    return xml != nullptr ? xml->getStringAttribute ("EDITOR_SCALE_FACTOR") : juce::String();
}

double storedFactor (EditorRig& rig)
{
    return (double) rig.setting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR);
}

/** The main view's scale and size as the editor left them. */
void expectContentScaledToWidth (OrvelFilterAudioProcessorEditor& editor)
{
    auto* mainView = editor.getMainView();
    EXPECT_EQ (mainView->getBounds(), juce::Rectangle<int> (0, 0, 746, 431));
    EXPECT_EQ (mainView->getTransform(), juce::AffineTransform::scale ((float) editor.getWidth() / 746.0f));
    EXPECT_TRUE (editor.getTransform().isIdentity()) << "the editor keeps JUCE's transform";
}

void writePicture (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

const ZELEditorSizes::Display* firstDisplay (const ZELEditorSizes::DisplayList& displays)
{
    return displays.empty() ? nullptr : &displays.front();
}

//==============================================================================
TEST (EditorShell, OpensBoundAndOpaqueWithTheMainViewAsItsContent)
{
    EditorRig rig;
    auto& editor = rig.open();

    EXPECT_TRUE (editor.isOpaque());
    EXPECT_TRUE (editor.isResizable());
    ASSERT_NE (editor.getMainView(), nullptr);
    EXPECT_EQ (editor.getMainView()->getParentComponent(), &editor);
    EXPECT_TRUE (editor.getMainView()->isVisible());
    expectContentScaledToWidth (editor);

    // Bound before anything is painted: the frame's sliders join the panel only once bound.
    auto* panel = editor.getMainView()->getEffectPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->mNodeId, 3);
    EXPECT_EQ (panel->mDryWetKnob->getParentComponent(), panel);
    EXPECT_TRUE (panel->mDryWetKnob->mIsConnected);
    ASSERT_NE (panel->mPresetBar, nullptr);
    EXPECT_TRUE (panel->mPresetBar->isVisible());

    // The editor's own paint is the dark background, all of it.
    juce::Image background (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (background);
        editor.paint (g);
    }
    EXPECT_TRUE (colourNear (pixel (background, 0, 0), ZELInterfaceDefines::Colors::MONO_900));
    EXPECT_TRUE (colourNear (pixel (background, editor.getWidth() - 1, editor.getHeight() - 1), ZELInterfaceDefines::Colors::MONO_900));

    // The whole editor drawn: opaque everywhere (no see-through or unpainted pixel).
    const auto picture = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    int transparent = 0;

    for (int y = 0; y < picture.getHeight(); y += 3)
        for (int x = 0; x < picture.getWidth(); x += 3)
            transparent += picture.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;

    EXPECT_EQ (transparent, 0);

    // To look at: ORVEL_EDITOR_PICTURE_DIR=folder writes the editor at scale 1 and 2 there.
    if (const auto* folder = std::getenv ("ORVEL_EDITOR_PICTURE_DIR"))
        for (const auto scale : { 1.0f, 2.0f })
            writePicture (editor.createComponentSnapshot (editor.getLocalBounds(), true, scale),
                          juce::File (folder).getChildFile ("editor-" + juce::String ((int) scale) + "x.png"));
}

TEST (EditorShell, OpensAtTheStoredFactorAndLeavesItStored)
{
    ORVEL_REQUIRE_DISPLAY();

    const auto displays = ZELEditorSizes::getDesktopDisplays();
    const auto defaultFactor = ZELEditorSizes::snapToPreferredFactor (1.0, firstDisplay (displays));

    // A stored factor stays as it is; one that is missing or unusable is replaced by the default.
    const struct
    {
        const char* name;
        juce::var stored;
        int width, height;
        double storedAfter;
    } cases[] = {
        { "0.6", 0.6, 447, 258, 0.6 },
        { "1.25", 1.25, 932, 538, 1.25 },
        { "stored by a 447 wide editor", 447.0 / 746.0, 447, 258, 447.0 / 746.0 },
        { "0.5", 0.5, 373, 215, 0.5 },
        { "missing", juce::var(), ZELEditorSizes::openingSize (defaultFactor).x, ZELEditorSizes::openingSize (defaultFactor).y, defaultFactor },
        { "text", "abc", ZELEditorSizes::openingSize (defaultFactor).x, ZELEditorSizes::openingSize (defaultFactor).y, defaultFactor },
        { "zero", 0.0, ZELEditorSizes::openingSize (defaultFactor).x, ZELEditorSizes::openingSize (defaultFactor).y, defaultFactor },
        { "beyond the limits", 9.0, ZELEditorSizes::openingSize (defaultFactor).x, ZELEditorSizes::openingSize (defaultFactor).y, defaultFactor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;

        // A fresh settings folder has no factor stored.
        if (! c.stored.isVoid())
            rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, c.stored);

        auto& editor = rig.open();
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (storedFactor (rig), c.storedAfter);
        expectContentScaledToWidth (editor);
        rig.close();

        // Reopening gives the same size: no drift.
        auto& again = rig.open();
        EXPECT_EQ (again.getWidth(), c.width);
        EXPECT_EQ (storedFactor (rig), c.storedAfter);
    }
}

TEST (EditorShell, AnEditorTooLargeForItsDisplayShrinksToAFittingFactor)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 4.0);
    auto& editor = rig.open();

    const auto displays = ZELEditorSizes::getDesktopDisplays();
    const auto* display = ZELEditorSizes::findDisplay (displays, editor.getScreenBounds());
    ASSERT_NE (display, nullptr);

    if (ZELEditorSizes::sizeFits ({ 2984, 1724 }, display))
        GTEST_SKIP() << "the display holds the largest editor";

    // The preferred factor nearest 4.0 that fits, at its rounded size (1.5 on 1280 x 1024).
    const auto fitting = ZELEditorSizes::snapToPreferredFactor (4.0, display);
    EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), ZELEditorSizes::roundedSize (fitting));
    EXPECT_TRUE (ZELEditorSizes::sizeFits ({ editor.getWidth(), editor.getHeight() }, display));
    for (const auto larger : ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS)
    {
        if (larger > fitting)
        {
            EXPECT_FALSE (ZELEditorSizes::sizeFits (ZELEditorSizes::roundedSize (larger), display)) << "a larger preferred factor fits: " << larger;
        }
    }

    if (display->userArea.getWidth() == 1280 && display->userArea.getHeight() == 1024)
    {
        EXPECT_EQ (editor.getBounds().withZeroOrigin(), juce::Rectangle<int> (1119, 647));
    }

    // Shown, not stored: a larger display shows the stored size again.
    EXPECT_EQ (storedFactor (rig), 4.0);
    expectContentScaledToWidth (editor);
}

TEST (EditorShell, CornerHostAndMenuResizesKeepTheRatioAndScaleTheMainView)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    auto& editor = rig.openInWindow();
    const auto topLeft = editor.getPosition();

    // A drag stores the width's factor; a menu choice the factor chosen; a host's size nothing.
    const auto check = [&] (const char* what, double stored)
    {
        SCOPED_TRACE (what);
        EXPECT_TRUE (keepsAspectRatio (editor.getBounds()));
        EXPECT_GE (editor.getWidth(), 373);
        EXPECT_LE (editor.getWidth(), 2984);
        EXPECT_GE (editor.getHeight(), 216);
        EXPECT_LE (editor.getHeight(), 1724);
        EXPECT_EQ (storedFactor (rig), stored);
        expectContentScaledToWidth (editor);
    };

    const struct
    {
        int dx, dy;
    } drags[] = { { 200, 0 }, { 0, 150 }, { -300, -10 }, { 137, 91 }, { -2000, -2000 }, { 5000, 20 } };

    for (const auto& drag : drags)
    {
        dragCorner (editor, drag.dx, drag.dy);
        check ("corner", editor.getWidth() / 746.0);
        EXPECT_EQ (editor.getPosition(), topLeft);
    }

    // The host asks for sizes through the editor's constrainer. The last drag made the largest
    // size, so each of them shows all of the content.
    ASSERT_EQ (editor.getWidth(), 2984);
    const juce::Rectangle<int> hostAsks[] = { { 20, 20, 1000, 100 }, { 20, 20, 600, 600 }, { 20, 20, 100, 100 }, { 20, 20, 9000, 9000 }, { 20, 20, 811, 469 } };

    for (const auto& asked : hostAsks)
    {
        editor.setBoundsConstrained (asked);
        check ("host", 2984 / 746.0);
    }

    // The settings menu's "Window size": every preferred factor.
    for (const auto factor : ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS)
    {
        rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, factor);
        rig.post (ZELEditorBase::EDITOR_SCALE_FACTOR_CHANGED);
        check ("menu", factor);
        EXPECT_EQ (juce::Point<int> (editor.getWidth(), editor.getHeight()), ZELEditorSizes::roundedSize (factor));
    }
}

TEST (EditorShell, AHostWindowOfAnyShapeShowsTheStoredFactorCentredAndStoresNothing)
{
    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    auto& editor = rig.open();
    auto* mainView = editor.getMainView();

    struct Case
    {
        int width, height;
        juce::Rectangle<float> content; // where the main view lands in the editor
    };

    // Window sizes hosts gave (jalv dragged to 1400 x 900, Ardour's VST3 at 1500 x 700, a saved
    // window larger than the editor) and other shapes; a host passes its size straight to the
    // editor (VST3 onSize, LV2 resize). A window with room for more shows the stored 100 %, a
    // smaller one all of the content.
    const Case cases[] = {
        { 1400, 900, { 327.0f, 234.0f, 746.0f, 431.0f } },
        { 1500, 700, { 377.0f, 134.0f, 746.0f, 431.0f } },
        { 2000, 300, { 740.0f, 0.0f, 519.26f, 300.0f } },
        { 600, 1000, { 0.0f, 326.0f, 600.0f, 346.65f } },
        { 932, 538, { 93.0f, 53.0f, 746.0f, 431.0f } },
        { 300, 100, { 63.0f, 0.0f, 173.09f, 100.0f } }, // below the smallest size
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        editor.setBounds (0, 0, c.width, c.height);

        const auto shown = editor.getLocalArea (mainView, mainView->getLocalBounds().toFloat());
        EXPECT_NEAR (shown.getX(), c.content.getX(), 0.01f);
        EXPECT_NEAR (shown.getY(), c.content.getY(), 0.01f);
        EXPECT_NEAR (shown.getWidth(), c.content.getWidth(), 0.01f);
        EXPECT_NEAR (shown.getHeight(), c.content.getHeight(), 0.01f);
        EXPECT_EQ (mainView->getBounds(), juce::Rectangle<int> (0, 0, 746, 431));
        EXPECT_DOUBLE_EQ (storedFactor (rig), 1.0);

        // The margin is the editor's own fill; the content's edge shows.
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        const auto margin = shown.getX() > 4.0f ? juce::Point<int> ((int) shown.getX() / 2, c.height / 2)
                                                : juce::Point<int> (c.width / 2, (int) shown.getY() / 2);
        if (shown.getX() > 4.0f || shown.getY() > 4.0f)
        {
            EXPECT_EQ (pixel (image, margin.x, margin.y), ZELInterfaceDefines::Colors::MONO_900);
        }
    }
}

TEST (EditorShell, ScaledContentLeavesNoPixelUnpaintedWhereTheEditorSkipsItsFill)
{
    // Under the content's opaque parts the editor leaves its fill out when the content is scaled:
    // only whole pixels may be left out. A pixel the content covers in part, at the content's
    // edges and its widgets' edges between device pixels, still needs the fill under it.
    EditorRig rig;
    auto& editor = rig.open();
    const auto canary = juce::Colour (0xff00ff00); // no colour of the product's

    for (const auto size : { juce::Point<int> (932, 538), juce::Point<int> (1500, 700), juce::Point<int> (1492, 862),
                             juce::Point<int> (2000, 300) })
    {
        SCOPED_TRACE (size.toString());
        editor.setBounds (0, 0, size.x, size.y);
        ASSERT_TRUE (editor.getMainView()->isTransformed());

        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        {
            juce::Graphics g (image);
            g.fillAll (canary);
            editor.paintEntireComponent (g, true);
        }

        int tinted = 0;
        juce::Point<int> first;

        for (int y = 0; y < size.y; ++y)
        {
            for (int x = 0; x < size.x; ++x)
            {
                const auto c = image.getPixelAt (x, y);

                if (c.getGreen() - juce::jmax (c.getRed(), c.getBlue()) > 24 && tinted++ == 0)
                    first = { x, y };
            }
        }

        EXPECT_EQ (tinted, 0) << "the first at " << first.toString();
    }
}

/** The window a host holds the editor in, answering every size the editor asks for a moment
    later, as hosts do, in one of the ways hosts were seen to. */
class HostFrame : public juce::Component
{
public:
    enum class Answer
    {
        resizes, // the window takes the size asked for
        ignores, // nothing changes: the editor keeps the size it asked for
        returnsTheOldSize, // the editor gets the size it had before it asked (jalv)
        returnsThePrevious // the editor gets the size it asked for the time before (Ardour's VST3)
    };

    HostFrame (juce::Component& editor, Answer answer) : mEditor (editor),
                                                         mAnswer (answer)
    {
        setSize (editor.getWidth(), editor.getHeight());
        addAndMakeVisible (editor);
        mLastSize = mPreviousRequest = size (editor);
    }

    ~HostFrame() override { removeChildComponent (&mEditor); }

    void childBoundsChanged (juce::Component*) override
    {
        if (mAnswering)
            return;

        const auto asked = size (mEditor);
        const auto old = std::exchange (mLastSize, asked);
        const auto previous = std::exchange (mPreviousRequest, asked);

        juce::MessageManager::callAsync ([this, safe = SafePointer<juce::Component> (this), asked, old, previous]
                                         {
            if (safe == nullptr)
                return;

            const juce::ScopedValueSetter<bool> answering (mAnswering, true);

            switch (mAnswer)
            {
                case Answer::resizes: setSize (asked.x, asked.y); break;
                case Answer::ignores: break;
                case Answer::returnsTheOldSize: giveEditor (old); break;
                case Answer::returnsThePrevious: giveEditor (previous); break;
            }

            mLastSize = size (mEditor); });
    }

private:
    static juce::Point<int> size (juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    void giveEditor (juce::Point<int> s)
    {
        setSize (s.x, s.y);
        mEditor.setSize (s.x, s.y);
    }

    juce::Component& mEditor;
    const Answer mAnswer;
    juce::Point<int> mLastSize, mPreviousRequest;
    bool mAnswering = false;
};

TEST (EditorShell, ASizeChosenInTheMenuIsShownAndStoredWhateverTheHostAnswers)
{
    using Answer = HostFrame::Answer;

    struct Case
    {
        const char* name;
        Answer answer;
    };

    const Case cases[] = {
        { "resizes", Answer::resizes },
        { "ignores", Answer::ignores },
        { "returns the old size", Answer::returnsTheOldSize },
        { "returns the previous request", Answer::returnsThePrevious },
    };

    // Down from 200 % as the report chose, then up again.
    const double choices[] = { 1.75, 1.5, 1.0, 0.5, 1.0, 2.0 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorRig rig;
        rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 2.0);
        auto& editor = rig.open();
        HostFrame frame (editor, c.answer);
        auto* mainView = editor.getMainView();

        for (const auto chosen : choices)
        {
            SCOPED_TRACE (chosen);
            rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, chosen);
            rig.post (ZELEditorBase::EDITOR_SCALE_FACTOR_CHANGED);
            pumpMessages (20);

            EXPECT_EQ (storedFactor (rig), chosen);

            // The chosen size where the editor holds it, centred; all of the content in a
            // smaller one (a host that kept its window while the choice grew).
            const auto width = editor.getWidth(), height = editor.getHeight();
            const auto fits = std::min (width / 746.0, height / 431.0);
            const auto expectedWidth = chosen * 746.0 <= width + 1.0 && chosen * 431.0 <= height + 1.0 ? chosen * 746.0 : fits * 746.0;
            const auto shown = editor.getLocalArea (mainView, mainView->getLocalBounds().toFloat());
            EXPECT_NEAR (shown.getWidth(), expectedWidth, 1.0) << width << "x" << height;
            EXPECT_NEAR (shown.getCentreX(), width / 2.0, 1.0);
            EXPECT_NEAR (shown.getCentreY(), height / 2.0, 1.0);
        }

        // The user's own resize stores its factor; a host's size after it does not.
        const auto before = editor.getWidth();
        dragCorner (editor, 200, 150);
        ASSERT_NE (editor.getWidth(), before);
        const auto dragged = editor.getWidth() / 746.0;
        EXPECT_EQ (storedFactor (rig), dragged);
        editor.setSize (900, 520);
        EXPECT_EQ (storedFactor (rig), dragged);
    }
}

TEST (EditorShell, ACornerDragKeepsTheFactorAtEveryStepAndWritesTheFileAtItsEnd)
{
    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.0);
    auto& editor = rig.open();
    ASSERT_EQ (factorInFile (rig), "1.0");

    CornerDrag drag (editor);
    ASSERT_TRUE (drag.isValid());

    for (const auto dx : { 10, 40, 90, 120 })
    {
        drag.moveBy (dx, 0);
        EXPECT_EQ (storedFactor (rig), editor.getWidth() / 746.0) << "kept at every step";
        EXPECT_EQ (factorInFile (rig), "1.0") << "not written during the drag";
    }

    drag.release (120, 0);
    EXPECT_EQ (editor.getWidth(), 866);
    EXPECT_EQ (factorInFile (rig).getDoubleValue(), 866 / 746.0);

    // A host's resize writes nothing.
    editor.setBoundsConstrained ({ 0, 0, 600, 347 });
    ASSERT_NE (editor.getWidth(), 866);
    EXPECT_EQ (factorInFile (rig).getDoubleValue(), 866 / 746.0);

    // A drag the editor does not see end is written when the editor closes.
    CornerDrag unfinished (editor);
    unfinished.moveBy (50, 0);
    const auto width = editor.getWidth();
    rig.close();
    EXPECT_EQ (factorInFile (rig).getDoubleValue(), width / 746.0);
}

TEST (EditorShell, WindowSizeAndPresetLoadTakeTheRoundedSizeAndKeepThePlace)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.25);
    auto& editor = rig.openInWindow ({ 30, 40 });
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, 932, 538));

    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.25);
    rig.post (ZELEditorBase::EDITOR_SCALE_FACTOR_CHANGED);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, 933, 539));

    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 0.6);
    rig.post (ZELEditorBase::PRESET_LOAD_FINISHED);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, 448, 259));
    expectContentScaledToWidth (editor);

    // A preset load with the size unchanged keeps it.
    rig.post (ZELEditorBase::PRESET_LOAD_FINISHED);
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (30, 40, 448, 259));
}

TEST (EditorShell, TooltipsFollowTheSetting)
{
    EditorRig rig;

    // The first start stores tooltips on.
    auto& editor = rig.open();
    EXPECT_TRUE (editor.getTooltipWindow().mTooltipsEnabled);
    EXPECT_FALSE (editor.getTooltipWindow().isOpaque());
    EXPECT_EQ (editor.getTooltipWindow().getParentComponent(), &editor);

    rig.storeSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, false);
    rig.post (ZELEditorBase::TOOLTIP_STATE_CHANGED);
    EXPECT_FALSE (editor.getTooltipWindow().mTooltipsEnabled);

    rig.close();
    EXPECT_FALSE (rig.open().getTooltipWindow().mTooltipsEnabled) << "an editor opens with the stored switch";

    rig.storeSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, "true");
    rig.post (ZELEditorBase::TOOLTIP_STATE_CHANGED);
    EXPECT_TRUE (dynamic_cast<ZELEditorBase&> (*rig.editor).getTooltipWindow().mTooltipsEnabled);
}

TEST (EditorShell, OpenGLIsAttachedOnlyWhileSwitchedOnAndInAWindow)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, true);
    auto& editor = rig.open();
    auto& context = editor.getOpenGLContext();

    EXPECT_FALSE (context.isAttached()) << "no window yet";

    editor.addToDesktop (0);
    editor.setVisible (true);
    EXPECT_TRUE (context.isAttached());
    EXPECT_EQ (context.getTargetComponent(), &editor);

    // Switched on again: the same attachment stays.
    rig.post (ZELEditorBase::ENABLE_OPEN_GL_CHANGED);
    EXPECT_TRUE (context.isAttached());

    rig.storeSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false);
    rig.post (ZELEditorBase::ENABLE_OPEN_GL_CHANGED);
    EXPECT_FALSE (context.isAttached());

    rig.storeSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, true);
    rig.post (ZELEditorBase::ENABLE_OPEN_GL_CHANGED);
    EXPECT_TRUE (context.isAttached());

    // Off by default: a new editor in a window draws without OpenGL.
    rig.close();
    rig.storeSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false);
    EXPECT_FALSE (rig.openInWindow().getOpenGLContext().isAttached());
}

TEST (EditorShell, AModeArrowClickedJustBeforeClosingStillChangesTheMode)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto* view = dynamic_cast<ZELOrvelFilterView*> (editor.getMainView()->getEffectPanel());
    ASSERT_NE (view, nullptr);
    const auto& tree = rig.rig.processor.getFilterNode()->getPropertyTree();
    const auto before = (int) tree[ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier];

    // The arrow's click selects at once and queues the change; the host closes the window before
    // the queue runs.
    view->mFilterModeDropdown->mDropdownBase->stepToAdjacentItem (true);
    rig.close();

    EXPECT_EQ ((int) tree[ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier], before + 1);
}

TEST (EditorShell, AllEditorsShareOneLookAndFeelWhichGoesWithTheLast)
{
    const juce::SharedResourcePointer<ZELLookAndFeel> probe;
    const auto before = probe.getReferenceCount();

    EditorRig first;
    EditorRig second;
    auto& a = first.open();
    auto& b = second.open();

    EXPECT_EQ (&a.getSharedLookAndFeel(), &probe.get());
    EXPECT_EQ (&b.getSharedLookAndFeel(), &probe.get());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &probe.get());
    EXPECT_EQ (probe.getReferenceCount(), before + 2);

    first.close();
    EXPECT_EQ (probe.getReferenceCount(), before + 1);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &probe.get());

    second.close();
    EXPECT_EQ (probe.getReferenceCount(), before);
}

TEST (EditorShell, ScreenshotIsTwiceTheSizeOnTheDesktopAndReplacesAFileOfItsName)
{
    EditorRig rig;
    const auto home = rig.root.getFolder().getChildFile ("home");
    home.createDirectory();
    const ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName());

    juce::StringArray revealed;
    ZELExternalOpener::setLauncherForTesting ([&] (const juce::StringArray& command)
                                              {
        revealed = command;
        return true; });

    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 0.6);
    auto& editor = rig.open();

    // The desktop folder does not exist yet; a file of the coming name holds something else.
    const auto desktop = home.getChildFile ("Desktop");
    ASSERT_FALSE (desktop.exists());
    const auto nameAt = [] (juce::Time time)
    { return "Orvel Filter " + time.toString (true, true, true, false) + ".png"; };
    const auto now = juce::Time::getCurrentTime();
    desktop.createDirectory();

    for (const auto& time : { now, now + juce::RelativeTime::seconds (1.0) })
        desktop.getChildFile (nameAt (time)).replaceWithText ("not a picture");

    rig.post (ZELEditorBase::TAKE_UI_SCREENSHOT);
    ZELExternalOpener::setLauncherForTesting (nullptr);

    const auto pictures = desktop.findChildFiles (juce::File::findFiles, false, "*.png");
    juce::File written;

    for (const auto& file : pictures)
        if (file.getSize() > 100)
            written = file;

    ASSERT_TRUE (written.existsAsFile());
    EXPECT_TRUE (written.getFileName().startsWith ("Orvel Filter "));
    EXPECT_TRUE (written.getFileName() == nameAt (now) || written.getFileName() == nameAt (now + juce::RelativeTime::seconds (1.0)));

    const auto image = juce::ImageFileFormat::loadFrom (written);
    ASSERT_TRUE (image.isValid()) << "the old content is replaced, not appended to";
    EXPECT_EQ (image.getWidth(), editor.getWidth() * 2);
    EXPECT_EQ (image.getHeight(), editor.getHeight() * 2);
    EXPECT_TRUE (revealed.joinIntoString (" ").contains (written.getParentDirectory().getFullPathName()));

    // Without a desktop folder one is made.
    desktop.deleteRecursively();
    EXPECT_TRUE (editor.takeScreenshot().existsAsFile());
}

//==============================================================================
/** What an editor holds on to in the instance: bus subscriptions and parameter listeners. */
struct Footprint
{
    explicit Footprint (OrvelFilterAudioProcessor& processor)
    {
        bus = dynamic_cast<ZELMessageManager&> (*processor.getMessageManagerInterface()).getNumSubscriptions();

        for (int i = 0; i < 11; ++i)
            parameterListeners += processor.getParameterManagerInterface()->getParameterForID (i)->getNumListeners();
    }

    int bus = 0;
    int parameterListeners = 0;
};

/** A sine a channel (a tenth of a second, looped), for audio that runs while editors open. */
juce::AudioBuffer<float> twoSines()
{
    juce::AudioBuffer<float> input (2, 4800);

    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, 0.3f * std::sin ((float) i * 0.05f * (float) (channel + 1)));

    return input;
}

TEST (EditorShell, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.rig.prepare (48000.0, 256);

    ProcessorLiveAudio audio (rig.rig, twoSines(), 256, 48000 * 600);
    ASSERT_TRUE (audio.waitFor (4096));

    const Footprint before (rig.rig.processor);
    EXPECT_EQ (countThreadsNamed ("Analyzer"), 0);

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        auto& editor = rig.openInWindow();
        EXPECT_GT (Footprint (rig.rig.processor).bus, before.bus);

        // Shown long enough for frames to run and the displays to start what they start.
        pumpMessagesUntil ([&]
                           { return editor.isShowing(); });
        audio.waitFor (2048);
        pumpMessages (60);

        rig.close();
        EXPECT_EQ (rig.rig.processor.getActiveEditor(), nullptr);

        // The analysers' threads have returned; the kernel lists a thread a little while after
        // that, longer on a loaded machine.
        EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed ("Analyzer") == 0; }, 3000));

        const Footprint after (rig.rig.processor);
        EXPECT_EQ (after.bus, before.bus);
        EXPECT_EQ (after.parameterListeners, before.parameterListeners);
    }

    audio.stop();
    EXPECT_TRUE (allFinite (audio.getOutput(), 0, audio.getPosition()));
}

/** The first top-bar button with a poll of its own in the component tree (the bell). */
ZELTopBarAnimatedButton* findPollingButton (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<ZELTopBarAnimatedButton*> (child))
            return button;

        if (auto* found = findPollingButton (*child))
            return found;
    }

    return nullptr;
}

TEST (EditorShell, AWindowTheHostHidesRunsNoFramesPollsOrAnalysersUntilShownAgain)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.rig.prepare (48000.0, 256);

    ProcessorLiveAudio audio (rig.rig, twoSines(), 256, 48000 * 600);
    ASSERT_TRUE (audio.waitFor (4096));

    // The host's plug-in window, with the editor's window inside it as hosts embed it. Hiding
    // it (as Ardour does when the user closes it) leaves the editor mapped, and JUCE counts it
    // as showing: only the X server knows that nothing of it can be seen.
    juce::Component hostWindow;
    hostWindow.setBounds (20, 20, 800, 480);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);

    auto& editor = rig.open();
    editor.setTopLeftPosition (0, 0);
    editor.setVisible (true);
    editor.addToDesktop (0, hostWindow.getPeer()->getNativeHandle());

    // The host hides and shows its window from its own connection to the X server.
    const auto hostHandle = (unsigned long) (juce::pointer_sized_uint) hostWindow.getPeer()->getNativeHandle();

    auto* view = dynamic_cast<ZELOrvelFilterView*> (editor.getMainView()->getEffectPanel());
    ASSERT_NE (view, nullptr);
    auto* bell = findPollingButton (*editor.getMainView());
    ASSERT_NE (bell, nullptr);

    const auto running = [&]
    { return countThreadsNamed ("Analyzer") == 2 && editor.isContentShown() && bell->isPolling(); };
    ASSERT_TRUE (pumpMessagesUntil (running, 5000));

    struct CallCounter : ZELParameter::Listener
    {
        std::atomic<int>& calls;
        explicit CallCounter (std::atomic<int>& c) : calls (c) {}
        void parameterChanged (const juce::String&) override { ++calls; }
    };
    // A listener of this processor's parameter, and one of another instance's without an editor.
    std::atomic<int> parameterCalls { 0 }, otherCalls { 0 };
    CallCounter counter (parameterCalls), otherCounter (otherCalls);
    ProcessorRig other;
    auto* cutoff = &rig.rig.parameter (3);
    auto* otherCutoff = &other.parameter (3);
    cutoff->addListener (&counter);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        mapWindowAsAnotherClient (hostHandle, false);

        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        { return ! editor.isContentShown(); },
                                        3000));
        EXPECT_TRUE (editor.isShowing()) << "JUCE alone does not see the window hidden";
        EXPECT_TRUE (pumpMessagesUntil ([&]
                                        { return countThreadsNamed ("Analyzer") == 0; },
                                        3000));
        EXPECT_FALSE (bell->isPolling());

        // No frame reaches the display while hidden, though audio goes on.
        const auto lastFrame = view->mResponse->mLastVBlankCallbackTime;
        audio.waitFor (4800);
        pumpMessages (300);
        EXPECT_EQ (view->mResponse->mLastVBlankCallbackTime, lastFrame);
        EXPECT_EQ (countThreadsNamed ("Analyzer"), 0);

        // Another instance's listeners hear a change from another thread at once: the hidden
        // window's frames are not theirs to wait for.
        otherCutoff->addListener (&otherCounter);
        const auto othersBefore = otherCalls.load();
        std::thread ([&] { otherCutoff->setValue (round % 2 == 0 ? 0.3f : 0.7f); }).join();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return otherCalls.load() > othersBefore; }, 1000));
        otherCutoff->removeListener (&otherCounter);

        // This processor's calls wait, with no clock running for them, until the window shows.
        const auto calls = parameterCalls.load();
        std::thread ([&] { cutoff->setValue (round % 2 == 0 ? 0.3f : 0.7f); }).join();
        pumpMessages (100);
        EXPECT_EQ (parameterCalls.load(), calls) << "told while nobody could see it";
        EXPECT_FALSE (ZELPendingListenerCalls::isSharedClockTicking());

        mapWindowAsAnotherClient (hostHandle, true);
        EXPECT_TRUE (pumpMessagesUntil (running, 5000)) << "shown again, everything runs again";
        EXPECT_GT (parameterCalls.load(), calls) << "the change that waited, told on showing";
        EXPECT_EQ (editor.getMainView()->getParentComponent(), &editor);
        pumpMessages (100);
        EXPECT_GT (view->mResponse->mLastVBlankCallbackTime, lastFrame);
    }

    cutoff->removeListener (&counter);
    rig.close();
    EXPECT_TRUE (pumpMessagesUntil ([] { return countThreadsNamed ("Analyzer") == 0; }, 3000));
    audio.stop();
}

TEST (EditorShell, StateRestoredFromAnotherThreadAndHostSweepsWithTheEditorOpen)
{
    ORVEL_REQUIRE_DISPLAY();

    EditorRig rig;
    rig.rig.prepare (48000.0, 256);

    // A state to restore: the parameters away from where they are now.
    auto& processor = rig.rig.processor;
    auto* parameters = processor.getParameterManagerInterface();
    juce::MemoryBlock state;
    parameters->getParameterForID (2)->setValueNotifyingHost (0.25f);
    processor.getStateInformation (state);
    parameters->getParameterForID (2)->setValueNotifyingHost (1.0f);

    juce::AudioBuffer<float> input (2, 4800);
    input.clear();
    ProcessorLiveAudio audio (rig.rig, input, 256, 48000 * 600);

    auto& editor = rig.openInWindow();
    const auto bounds = editor.getBounds();
    ASSERT_TRUE (audio.waitFor (2048));

    std::atomic<bool> done { false };
    std::thread host ([&]
                      {
        processor.setStateInformation (state.getData(), (int) state.getSize());

        for (int sweep = 0; sweep < 100; ++sweep)
            for (int i = 0; i < 11; ++i)
                parameters->getParameterForID (i)->setValueNotifyingHost ((float) ((sweep * 7 + i * 3) % 100) / 99.0f);

        done = true; });

    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return done.load(); },
                                    60000));
    host.join();

    // The editor kept its size and shows the last values once the controls' updates, which
    // arrive on the message thread, have run (a loaded machine can hold them back a while).
    EXPECT_EQ (editor.getBounds(), bounds);
    auto* panel = editor.getMainView()->getEffectPanel();
    const auto knobs = { panel->mInputGainKnob.get(), panel->mOutputGainKnob.get(), panel->mDryWetKnob.get() };

    pumpMessagesUntil ([&]
                       {
                           for (auto* slider : knobs)
                               if ((float) slider->mKnob.getValue() != ZELControlValues::getMappedValue (slider->mParameter))
                                   return false;

                           return true;
                       },
                       10000);

    for (auto* slider : knobs)
        EXPECT_FLOAT_EQ ((float) slider->mKnob.getValue(), ZELControlValues::getMappedValue (slider->mParameter));

    audio.stop();
    EXPECT_TRUE (allFinite (audio.getOutput(), 0, audio.getPosition()));
}

//==============================================================================
TEST (MainView, FilterViewAtTheBackTheIssueViewHiddenAboveIt)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto* mainView = editor.getMainView();

    // The content children, back to front (each widget's shadow sits directly behind it).
    juce::Array<juce::Component*> content;

    for (auto* child : mainView->getChildren())
        if (dynamic_cast<ZELComponentShadow*> (child) == nullptr)
            content.add (child);

    ASSERT_EQ (content.size(), 2);
    EXPECT_EQ (content[0], mainView->getEffectPanel());
    EXPECT_EQ (content[1], mainView->getActionableIssueView());
    EXPECT_TRUE (mainView->getEffectPanel()->isVisible());
    EXPECT_FALSE (mainView->getActionableIssueView()->isVisible());

    for (auto* child : content)
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (0, 0, 746, 431));

    // The mouse reaches the filter view.
    auto* hit = mainView->getComponentAt (juce::Point<int> (373, 300));
    ASSERT_NE (hit, nullptr);
    EXPECT_TRUE (hit == mainView->getEffectPanel() || mainView->getEffectPanel()->isParentOf (hit));
}

TEST (MainView, AnUnskippableIssueShowsTheIssueViewAtOnce)
{
    EditorRig rig;
    rig.rig.processor.getActionableIssueManager()->addActionableIssue (
        std::make_shared<ZELIssues::Notification> (&rig.rig.processor, nullptr, 0, "Please update", "", ""), false, false);

    auto& editor = rig.open();
    auto* mainView = editor.getMainView();
    EXPECT_TRUE (mainView->getActionableIssueView()->isVisible());

    auto* hit = mainView->getComponentAt (juce::Point<int> (373, 300));
    ASSERT_NE (hit, nullptr);
    EXPECT_TRUE (hit == mainView->getActionableIssueView() || mainView->getActionableIssueView()->isParentOf (hit));
}

// Two messages have listeners but no effect here: the main view hears the onboarding request
// (there is no introduction to show) and the preset bar the profiling switch (the CPU meter
// follows it on its own; the name button follows only the load and save messages).
TEST (MainView, OnboardingAndProfilingMessagesAreHeardAndChangeNothing)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto* mainView = editor.getMainView();
    auto* bar = mainView->getEffectPanel()->mPresetBar.get();
    ASSERT_NE (bar, nullptr);

    EXPECT_TRUE (mainView->isListeningTo ("BEGIN_ONBOARDING"));
    EXPECT_TRUE (bar->isListeningTo ("PROCESSOR_PROFILING_CHANGED"));

    auto node = rig.rig.processor.getParameterManagerInterface()->getNodeValueTree (3);
    const auto shown = bar->mPresetNameButton->getButtonText();
    node.setProperty ("SubPresetName", "elsewhere", nullptr);
    const auto childrenBefore = mainView->getNumChildComponents();

    auto* bus = rig.rig.processor.getMessageManagerInterface();
    bus->postMessage ("BEGIN_ONBOARDING", 1);
    bus->postMessage ("PROCESSOR_PROFILING_CHANGED", true);
    bus->postMessage ("PROCESSOR_PROFILING_CHANGED", false);

    EXPECT_EQ (bar->mPresetNameButton->getButtonText(), shown);
    EXPECT_EQ (mainView->getNumChildComponents(), childrenBefore);
    EXPECT_FALSE (mainView->getActionableIssueView()->isVisible());

    bus->postMessage ("SUB_PRESET_LOAD_FINISHED", "Orvel Filter"); // the name's own message
    EXPECT_EQ (bar->mPresetNameButton->getButtonText(), "Elsewhere");
}

//==============================================================================
/** A session left in a mode and a cutoff mapping before the editor opens (a reload, or closing
    and opening the window): the editor's first frame must already use their ranges. */
TEST (EditorOpening, TheResponsePadStartsOnTheModesResonanceRangeAndTheCutoffsUnits)
{
    struct Case
    {
        const char* mode;
        bool tune;
        float handleYShare; // resonance 0.25 from the pad's top: (yMax - 0.25) / (yMax - yMin)
        float tabWidth;
    };

    // Comb and phaser modes run the resonance over -1 .. 1 (the pad over -1.1 .. 1.1), the
    // others over 0 .. 1 (-0.05 .. 1.05). The tab shows Hz (58 px) or, with Tune, notes (40 px).
    const Case cases[] = {
        { "BP Flange", false, 0.3864f, 58.0f },
        { "BP Flange", true, 0.3864f, 40.0f },
        { "Phaser 2 +", false, 0.3864f, 58.0f },
        { "Phaser 2 +", true, 0.3864f, 40.0f },
        { "Vowel Mid 12", false, 0.7273f, 58.0f },
        { "Vowel Mid 12", true, 0.7273f, 40.0f },
        { "LP 12", false, 0.7273f, 58.0f },
        { "LP 12", true, 0.7273f, 40.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + (c.tune ? ", Tune on" : ", Tune off"));
        EditorRig rig;
        auto& node = *rig.rig.node;
        auto& parameters = node.getParameterHandler();
        node.selectFilterMode (ZELFilterModes::modeNamed (c.mode));
        node.getPropertyTree().setProperty (ZELOrvelFilterNodeInfo::CutoffCurrentMappingPropertyIdentifier, c.tune ? 1 : 0, nullptr);

        // 440 Hz, in whichever units the cutoff now has; resonance 0.25 in its mode's mapping.
        auto& cutoff = *parameters.getParameter (ZELOrvelFilterNode::CutoffSlot);
        auto& resonance = *parameters.getParameter (ZELOrvelFilterNode::NormResonanceSlot);
        cutoff.setValueNotifyingHost (cutoff.normaliseValue (c.tune ? 69.0f : 440.0f));
        resonance.setValueNotifyingHost (resonance.normaliseValue (0.25f));
        ASSERT_NEAR (resonance.getMappedValue(), 0.25f, 1.0e-4f);

        auto& editor = rig.open();
        auto* view = dynamic_cast<ZELOrvelFilterView*> (editor.getMainView()->getEffectPanel());
        ASSERT_NE (view, nullptr);
        const auto& pad = *view->mResponse->getXYPad();
        const auto centre = pad.mHandleBounds.getCentre();

        EXPECT_NEAR (centre.y / (float) pad.getHeight(), c.handleYShare, 1.0e-3f);
        EXPECT_NEAR (centre.x / (float) pad.getWidth(), 0.4387f, 1.0e-3f) << "440 Hz on the frequency axis";
        EXPECT_EQ (pad.mLabelWidth, c.tabWidth);
    }
}

//==============================================================================
TEST (EditorBounds, AWidgetsBoundsRelativeToTheEditorAreItsUnscaledPlace)
{
    EditorRig rig;
    auto& editor = rig.open();

    auto* filterView = dynamic_cast<ZELOrvelFilterView*> (editor.getMainView()->getEffectPanel());
    ASSERT_NE (filterView, nullptr);
    auto& cutoffKnob = *filterView->mCutoffKnob;

    for (const auto width : { 373, 746, 1492 })
    {
        SCOPED_TRACE (width);
        editor.setSize (width, ZELEditorSizes::roundedSize (width / 746.0).y);
        EXPECT_EQ (cutoffKnob.getBoundsRelativeToEditor(), juce::Rectangle<float> (301.0f, 244.0f, 144.0f, 108.0f));
    }

    ZELComponent outside (&rig.rig.processor);
    outside.setBounds (10, 10, 50, 50);
    EXPECT_TRUE (outside.getBoundsRelativeToEditor().isEmpty());
    EXPECT_EQ (outside.getBoundsRelativeToEditor(), juce::Rectangle<float>());
}

// The modulation matrix places its highlight from rectangles in the editor's unscaled units,
// whatever the editor's size: the knob container's own (the cutoff's MacroSmall knob narrowed
// by 10 on each side; the matrix keeps the container's top and height for the knob's row), and
// a readout's bounds for its menu entry and its Command-click. The state takes a selection only
// when its parameter changes, so the two controls take turns.
TEST (EditorBounds, ModMatrixRectanglesAreTheControlsUnscaledPlacesInTheEditor)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto* filterView = dynamic_cast<ZELOrvelFilterView*> (editor.getMainView()->getEffectPanel());
    ASSERT_NE (filterView, nullptr);
    auto& modulation = *rig.rig.processor.getModulationManager();
    const auto& matrix = modulation.getMatrixState();

    // The editor's own readouts are bound to node properties: each has its layer, kept out of
    // its children.
    for (auto* own : { filterView->mFollowAttackReadout.get(), filterView->mFollowReleaseReadout.get() })
    {
        ASSERT_NE (own->mModulationContainer, nullptr);
        EXPECT_EQ (own->mModulationContainer->getParentComponent(), nullptr);
        EXPECT_EQ (own->mModulationContainer->mParameter, nullptr);
    }

    ZELValueReadoutSlider readout (&rig.rig.processor);
    readout.connectToParameter (6);
    filterView->addAndMakeVisible (readout);
    readout.setBounds (200, 60, 80, 16);

    modulation.mModMatrixEnabled = true;
    orveltest::answerMenusAtOnce ([] (const juce::PopupMenu&, const ZELMenuPresenter::Placement&)
                                  { return (int) ZELParameterOptionsPopupMenu::viewInModMatrixId; });
    const auto chooseViewInMatrix = [] (ZELParameterControlBase& control, ZELComponent& shownOn)
    {
        ZELParameterOptionsPopupMenu menu (&control, true);
        menu.show (&shownOn, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::rightButtonModifier,
                                               0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &shownOn, &shownOn, juce::Time(), {}, juce::Time(), 1, false));
    };

    for (const auto width : { 373, 746, 1492 })
    {
        SCOPED_TRACE (width);
        editor.setSize (width, ZELEditorSizes::roundedSize (width / 746.0).y);

        chooseViewInMatrix (*filterView->mCutoffKnob, *filterView->mCutoffKnob);
        EXPECT_EQ (matrix.mSelectedParameter, 3);
        EXPECT_EQ (matrix.mSelectionBounds, juce::Rectangle<float> (301.0f, 244.0f, 144.0f, 108.0f));
        EXPECT_EQ (matrix.mParameterRowBounds, juce::Rectangle<float> (331.0f, 244.0f, 84.0f, 108.0f));

        chooseViewInMatrix (readout, readout);
        EXPECT_EQ (matrix.mSelectedParameter, 6);
        EXPECT_EQ (matrix.mSelectionBounds, juce::Rectangle<float> (200.0f, 60.0f, 80.0f, 16.0f));
        EXPECT_EQ (matrix.mParameterRowBounds, juce::Rectangle<float> (200.0f, 60.0f, 80.0f, 16.0f));

        filterView->mCutoffKnob->setSelectedModMatrixParameter(); // back to the knob's
        EXPECT_EQ (matrix.mSelectedParameter, 3);
        readout.mModulationContainer->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                                                   juce::ModifierKeys::commandModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                   readout.mModulationContainer.get(), readout.mModulationContainer.get(),
                                                                   juce::Time(), {}, juce::Time(), 1, false));
        EXPECT_EQ (matrix.mSelectedParameter, 6);
        EXPECT_EQ (matrix.mSelectionBounds, juce::Rectangle<float> (200.0f, 60.0f, 80.0f, 16.0f));
    }

    ZELMenuPresenter::presentForTests = nullptr;
    modulation.mModMatrixEnabled = false;
    filterView->removeChildComponent (&readout);
}
} // namespace
