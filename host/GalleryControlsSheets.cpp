/*
 * Builds four gallery sheets of controls (buttons, dropdowns, labels and loading indicators) as
 * components. Each creates real widgets against the given processor interface, forces them into
 * fixed states such as hover, toggle, pressed, locked, editing or a set animation time, and places
 * them on a grid. paintSamples then draws captions, frames and row bands around the widgets. Title
 * height, margin and drawLabel come from GallerySheetBase. Two sheets touch the session: the
 * dropdowns sheet locks a node property for its lifetime and unlocks it in its destructor, and the
 * labels sheet writes a session property that its property label is bound to.
 */
#include "host/GalleryControlsSheets.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "dsp/filter/ZELFilterModes.h"
#include "host/GallerySheet.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELButtonStyleTable.h"
#include "ui/controls/ZELButtonStylesRows.h"
#include "ui/controls/ZELButtonStylesSibling.h"
#include "ui/controls/ZELButtonStylesText.h"
#include "ui/controls/ZELDropdown.h"
#include "ui/controls/ZELOrvelFilterHelpers.h"
#include "ui/controls/ZELLabel.h"
#include "ui/controls/ZELLoadingButton.h"
#include "ui/controls/ZELPropertyLabel.h"
#include "ui/controls/ZELTextEditor.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace orvelhost
{
namespace
{
// An embedded SVG, given as a pointer into the binary resources and its byte count; a null pointer
// means no icon.
struct Svg
{
    const char* data;
    int size;
};

const Svg sendIcon { BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize };
// The empty icon; every ButtonSample defaults both icon slots to it, and the sheet then leaves
// those slots untouched.
const Svg noIcon { nullptr, 0 };

//==============================================================================
/** How one style is shown: the button's size and text, its icons, and any setting of the
    painter's own. */
struct ButtonSample
{
    // The size in pixels the button gets, centred in its cell; the row height is derived from
    // height.
    int width, height;
    const char* text;
    Svg icon1 = noIcon, icon2 = noIcon;
    // An optional per-style adjustment, run after the text and icons are set and before the button
    // is placed; most rows leave it empty.
    std::function<void (ZELButton&)> setUp = {};
};

/** One row per style value, in value order. */
const std::vector<ButtonSample>& getButtonSamples()
{
    // Indexed by style value: row i is cast to ZELButtonStyle i and labelled with the table's row
    // i, so inserting or reordering rows changes which style each sample describes.
    static const std::vector<ButtonSample> samples {
        { 80, 24, "Tune" },
        { 80, 24, "Clip" },
        { 96, 24, "Mono" },
        { 80, 24, "Sync" },
        { 100, 28, "Download" },
        { 24, 24, "", { BinaryData::Save_Effect_Topbar_svg, BinaryData::Save_Effect_Topbar_svgSize } },
        { 24, 24, "", { BinaryData::Question_Effect_Topbar_svg, BinaryData::Question_Effect_Topbar_svgSize } },
        { 28, 28, "", sendIcon },
        { 28, 28, "", sendIcon },
        { 24, 24, "", { BinaryData::Randomize_Effect_Topbar_svg, BinaryData::Randomize_Effect_Topbar_svgSize } },
        { 24, 24, "", { BinaryData::Offline_Button_Icon_svg, BinaryData::Offline_Button_Icon_svgSize },
          { BinaryData::Online_Button_Icon_svg, BinaryData::Online_Button_Icon_svgSize } },
        { 110, 24, "Send", sendIcon },
        { 110, 28, "Export", sendIcon },
        { 28, 28, "", sendIcon },
        { 28, 28, "", sendIcon },
        { 120, 22, "Init Preset" },
        { 160, 22, "Init", noIcon, noIcon, [] (ZELButton& b) { b.getButtonStyle().setLabel ("Preset:", Colors::MONO_300); } },
        { 120, 22, "Init Preset" },
        { 100, 18, "Option" },
        { 120, 36, "Close", noIcon, noIcon, [] (ZELButton& b)
          {
              // A dynamic_cast to a reference throws std::bad_cast if the style at this value is
              // of another class, so this row has to stay at its style's value.
              auto& style = dynamic_cast<ZELBS_ActionableIssuePanelButton&> (b.getButtonStyle());
              style.mRoundBottomLeft = style.mRoundBottomRight = true;
          } },
        { 110, 24, "Enabled" },
        { 70, 22, "Bass" },
        { 220, 28, "Warm Pad" },
        { 220, 42, "mp - deep bass", sendIcon },
        { 110, 28, "Engine", sendIcon },
        { 24, 80, "Mod" },
        { 90, 28, "Band 1", noIcon, noIcon, [] (ZELButton& b) { dynamic_cast<ZELBSSkarn_MBWidgetTab&> (b.getButtonStyle()).mTabPosition = 3; } },
        { 80, 40, "Keys", sendIcon },
        { 70, 60, "Browse", sendIcon },
        { 90, 22, "Power", { BinaryData::Output_Clip_Small_svg, BinaryData::Output_Clip_Small_svgSize } },
        { 28, 28, "", sendIcon },
        { 80, 28, "Mid", noIcon, noIcon, [] (ZELButton& b) { dynamic_cast<ZELBSLumerin_MBWidgetTab&> (b.getButtonStyle()).mTabPosition = 1; } },
        { 80, 28, "", sendIcon },
        { 80, 28, "", sendIcon },
        { 120, 28, "Share", sendIcon },
        { 212, 22, "" },
        { 160, 24, "Content row", sendIcon },
        { 124, 30, "All tags" },
        { 80, 24, "Tab" },
        { 80, 24, "Text" },
        { 100, 28, "Primary", sendIcon },
    };

    // Checked only in debug builds: one sample for each style the table defines (41 here).
    jassert ((int) samples.size() == ZELButtonStyleTable::numStyles);
    return samples;
}

/** The six states of a column: the toggle state, the framework button state, a disabled ancestor. */
struct ButtonState
{
    // The column heading drawn above the cells.
    const char* name;
    bool on;
    juce::Button::ButtonState state;
    bool disabledAncestor;
};

// Column order is the drawing order: column c sits at x = margin + labelWidth + c * cellWidth.
constexpr ButtonState buttonStates[] {
    { "off", false, juce::Button::buttonNormal, false },
    { "off, hover", false, juce::Button::buttonOver, false },
    { "on", true, juce::Button::buttonNormal, false },
    { "on, hover", true, juce::Button::buttonOver, false },
    { "pressed (off)", false, juce::Button::buttonDown, false },
    { "disabled ancestor", true, juce::Button::buttonNormal, true },
};

/** Every style in every state: a real button (with its shadow sibling) in a holder per cell. */
class ButtonsSheet : public GallerySheetBase
{
public:
    // The width fits the label column, six 250-pixel cells and two margins (250 + 6 * 250 + 2 *
    // margin). The height of 100 is replaced by setSize once every row has been placed.
    explicit ButtonsSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Buttons: the 41 styles (value, class) x off, off-hover, on, on-hover, pressed, disabled ancestor",
                            labelWidth + (int) std::size (buttonStates) * cellWidth + 2 * margin, 100)
    {
        const auto& samples = getButtonSamples();
        const auto& rows = ZELButtonStyleTable::getRows();
        // Rows begin below the title and the 24-pixel row of state headings.
        auto y = titleHeight + headingHeight;

        for (size_t value = 0; value < samples.size(); ++value)
        {
            const auto& sample = samples[value];
            // Each row is 40 pixels taller than its button: a 24-pixel button gets a 64-pixel row.
            const auto rowHeight = rowHeightFor (sample);
            mRowTops.add (y);
            // The label joins the style value and the table's class name; rows is indexed by the
            // same value as samples.
            mRowLabels.add (juce::String ((int) value) + "  " + rows[value].className);

            for (size_t column = 0; column < std::size (buttonStates); ++column)
            {
                const auto& state = buttonStates[column];
                // Each cell gets its own holder, so disabling the holder disables the button
                // through an ancestor without changing the button's own enabled flag.
                auto* holder = mHolders.add (std::make_unique<juce::Component>());
                holder->setBounds (margin + labelWidth + (int) column * cellWidth, y, cellWidth, rowHeight);
                addAndMakeVisible (holder);

                // mButtons owns the button while the holder is its parent; mButtons is declared
                // after mHolders, so the buttons are destroyed before their holders.
                auto* button = mButtons.add (std::make_unique<ZELButton> (processorInterface));
                // The loop index is the style value, so the sample list has to follow the style
                // enum's order.
                button->setButtonStyle ((ZELButtonStyle) value);
                button->setButtonText (sample.text);

                // Icons are set only where a sample provides one, so styles without icons keep
                // their defaults.
                if (sample.icon1.data != nullptr)
                    button->getButtonStyle().mIcon1.setData (sample.icon1.data, (size_t) sample.icon1.size);

                if (sample.icon2.data != nullptr)
                    button->getButtonStyle().mIcon2.setData (sample.icon2.data, (size_t) sample.icon2.size);

                if (sample.setUp)
                    sample.setUp (*button);

                holder->addAndMakeVisible (*button);
                // Centred in the holder: an 80 x 24 button in a 250 x 64 cell sits at (85, 20).
                button->setBounds (juce::Rectangle<int> (sample.width, sample.height).withCentre (holder->getLocalBounds().getCentre()));
                // The toggle is set without a notification, so no click or change handler runs;
                // setState then forces the visual button state, because a snapshot has no mouse to
                // produce hover or press.
                button->setToggleState (state.on, juce::dontSendNotification);
                button->setState (state.state);
                // The holder is disabled, not the button, to show how each style paints under a
                // disabled parent.
                holder->setEnabled (! state.disabledAncestor);
            }

            y += rowHeight;
        }

        // The height now fits the last row plus a bottom margin.
        setSize (getWidth(), y + margin);
    }

    // Draws the column headings, then for each row an alternating band and a two-line label with
    // the style and the sample's size.
    void paintSamples (juce::Graphics& g) override
    {
        for (size_t column = 0; column < std::size (buttonStates); ++column)
            drawLabel (g, buttonStates[column].name,
                       { margin + labelWidth + (int) column * cellWidth, titleHeight, cellWidth, headingHeight });

        const auto& samples = getButtonSamples();

        for (int row = 0; row < mRowTops.size(); ++row)
        {
            // Row heights are recomputed from the samples instead of being stored, so they must
            // match what rowHeightFor gave in the constructor.
            const auto rowHeight = rowHeightFor (samples[(size_t) row]);
            // Even rows get MONO_800 and odd rows MONO_900.
            g.setColour (row % 2 == 0 ? Colors::MONO_800 : Colors::MONO_900);
            g.fillRect (margin, mRowTops[row], labelWidth + (int) std::size (buttonStates) * cellWidth, rowHeight);

            const auto& sample = samples[(size_t) row];
            // Two lines: the value and class name, then the button's size, such as "80 x 24" for
            // the first row.
            drawLabel (g, mRowLabels[row] + "\n" + juce::String (sample.width) + " x " + juce::String (sample.height),
                       { margin + 4, mRowTops[row], labelWidth - 8, rowHeight }, juce::Justification::centredLeft);
        }
    }

private:
    static constexpr int labelWidth = 250, cellWidth = 250, headingHeight = 24;

    // 40 pixels of vertical padding around the button in every row.
    static int rowHeightFor (const ButtonSample& sample) { return sample.height + 40; }

    juce::OwnedArray<juce::Component> mHolders;
    juce::OwnedArray<ZELButton> mButtons;
    juce::Array<int> mRowTops;
    juce::StringArray mRowLabels;
};

//==============================================================================
/** The filter view's style for its filter-mode dropdown. */
std::unique_ptr<ZELDropdownStyleBase> makeFilterModeStyle()
{
    // Builds a new style object on each call; ownership passes to the dropdown that receives it.
    auto style = std::make_unique<ZELDD_FlatTextCentered>();
    style->mArrowInset = 0;
    style->mTextInset = 0;
    style->mFont = Fonts::INTERTEXT_SM();
    style->mTextJustification = juce::Justification::centred;
    style->mArrowColours.off = Colors::MONO_400;
    style->mArrowColours.offHover = Colors::MONO_000;
    style->mShowDividers = false;
    style->mShowDownArrow = false;
    style->mShadowEnabled = false;
    // The arrow icons point into embedded resources; the sizes are cast to size_t for the icon
    // type.
    style->mLeftArrowIcon = { BinaryData::Dropdown_Left_Medium_svg, (size_t) BinaryData::Dropdown_Left_Medium_svgSize };
    style->mRightArrowIcon = { BinaryData::Dropdown_Right_Medium_svg, (size_t) BinaryData::Dropdown_Right_Medium_svgSize };
    return style;
}

/** A popup menu's rows drawn with a look-and-feel as a menu window draws them. Returns the height. */
int paintMenu (juce::Graphics& g, juce::LookAndFeel& lf, const juce::PopupMenu& menu, juce::Point<int> origin, int width, int itemHeight)
{
    // Measures first and draws second: the first pass adds up each item's ideal height from the
    // look-and-feel plus a 2-pixel border at top and bottom, so the background can be painted at
    // full height before any row. Three items measuring 21 each give 4 + 63 = 67.
    constexpr int border = 2;
    int height = 2 * border;

    for (juce::PopupMenu::MenuItemIterator items (menu, false); items.next();)
    {
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize (items.getItem().text, items.getItem().isSeparator, itemHeight, w, h);
        height += h;
    }

    {
        // The saved state restores the origin after the background, so each row can set its own
        // origin relative to the sheet.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (origin);
        lf.drawPopupMenuBackgroundWithOptions (g, width, height, juce::PopupMenu::Options());
    }

    auto y = origin.y + border;
    int row = 0;

    for (juce::PopupMenu::MenuItemIterator items (menu, false); items.next(); ++row)
    {
        const auto& item = items.getItem();
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize (item.text, item.isSeparator, itemHeight, w, h);

        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (origin.x, y);
        // The item at index 2 is drawn highlighted, as if under the mouse; no shortcut text, icon
        // or text colour is passed.
        lf.drawPopupMenuItem (g, { 0, 0, width, h }, item.isSeparator, item.isEnabled, row == 2, item.isTicked,
                              item.subMenu != nullptr, item.text, {}, nullptr, nullptr);
        y += h;
    }

    // The height includes both borders; the calls in this file ignore it.
    return height;
}

/** The default dropdown, the filter-mode dropdown, hover, a lock, and the open menu. */
class DropdownsSheet : public GallerySheetBase
{
public:
    // Six 174 x 22 dropdowns in rows 0 to 5. Each is filled with the filter modes and set to the
    // default mode; the rows differ in style, forced hover, a session lock, and which one supplies
    // the painted open menu.
    explicit DropdownsSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Dropdowns: 174 x 22 (default style, the filter-mode style, hover, locked, the open menu)", 1000, 560),
          mProcessorInterface (processorInterface)
    {
        // With filterModeStyle the flat centred style is swapped in and applied through
        // updateFromDropdownStyle before the items are added.
        const auto add = [this, processorInterface] (int row, bool filterModeStyle)
        {
            auto* dropdown = mDropdowns.add (std::make_unique<ZELDropdown> (processorInterface));

            if (filterModeStyle)
            {
                dropdown->mDropdownBase->mDimTextOnHover = true;
                dropdown->mDropdownStyle = makeFilterModeStyle();
                dropdown->updateFromDropdownStyle();
            }

            ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (dropdown->mDropdownBase.get());
            // Combo box IDs start at 1, so the default mode index is offset by one; no
            // notification is sent, so no change listener runs.
            dropdown->mDropdownBase->setSelectedId (ZELFilterModes::defaultMode + 1, juce::dontSendNotification);
            addAndMakeVisible (dropdown);
            // Every dropdown sits at x = margin + 420, with rows 50 pixels apart.
            dropdown->setBounds (margin + labelWidth, rowTop (row), 174, 22);
            return dropdown;
        };

        add (0, false);
        add (1, true);

        // Hover: the arrow under the mouse and the text box's text darkened as under the mouse.
        auto* hovered = add (2, false);
        // Hover is forced on one arrow button, because a snapshot has no mouse.
        hovered->mRightArrow->setState (juce::Button::buttonOver);
        auto* hoveredFilterMode = add (3, true);
        hoveredFilterMode->mLeftArrow->setState (juce::Button::buttonOver);

        // The text label (the dropdown base's first child) is darkened by hand where it opts in,
        // to match what hover would do; a first child of another type fails the dynamic_cast and
        // is skipped.
        for (auto* dropdown : { hovered, hoveredFilterMode })
            if (auto* label = dynamic_cast<ZELLabel*> (dropdown->mDropdownBase->getChildComponent (0)))
                if (label->mDarkenOnHover)
                    label->mTextColour = label->mTextColour.darker (0.4f);

        // Locked: bound to the filter node's mode, which the session holds locked.
        auto* locked = add (4, false);
        // Binding to node 3's filter-mode property is what makes the session lock below apply to
        // this dropdown.
        locked->mDropdownBase->setNodePropertyID (3, ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier);

        // The lock is session state, seen by every widget bound to that property; with no session
        // nothing is locked and the row paints unlocked.
        if (auto* session = processorInterface->getSessionInfo())
            session->setPropertyLocked (3, ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier, true);

        mMenuSource = add (5, false);
        // This dropdown's menu is painted in paintSamples rather than opened.
        mMenuSource->mDropdownBase->mTickSubMenuOfSelection = true;
    }

    ~DropdownsSheet() override
    {
        // Releases the lock taken in the constructor, so sheets built later with the same
        // processor see the property unlocked.
        if (auto* session = mProcessorInterface->getSessionInfo())
            session->setPropertyLocked (3, ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier, false);
    }

    void paintSamples (juce::Graphics& g) override
    {
        // One caption per row, in row order; the array's size decides how many captions are drawn.
        const char* labels[] = {
            "default: ZELDD_DarkPrimary, text inset 15, centred left; arrows (5, 0, 15, 22), (154, 0, 15, 22); down arrow at x 138",
            "filter mode: ZELDD_FlatTextCentered (no inset, dividers, down arrow or shadow; 15 x 22 arrows)",
            "hover, default style: right arrow MONO_300",
            "hover, filter mode: left arrow MONO_000, text darkened by 0.4",
            "locked (session lock of FilterMode on node 3): text between [ and ]",
            "open menu: sub-menu of the selection ticked; the sub-menu with the selection ticked",
        };

        for (int row = 0; row < (int) std::size (labels); ++row)
            drawLabel (g, labels[row], { margin, rowTop (row) - 4, labelWidth - 12, 30 }, juce::Justification::centredLeft);

        // The open menu as the combo box's look-and-feel draws it (JUCE opens it in a window of its own).
        auto& lf = mMenuSource->mDropdownBase->getLookAndFeel();
        // A reference to the dropdown's own root menu, so the ticks set below change its items and
        // stay set across paints.
        auto& root = *mMenuSource->mDropdownBase->getRootMenu();
        const auto selected = mMenuSource->mDropdownBase->getSelectedId();
        const juce::PopupMenu* selectionMenu = nullptr;

        // Walks the top-level items. Each submenu is searched for the selected ID; a match ticks
        // the inner item and its parent, and the last submenu holding the selection is drawn
        // beside the root.
        for (juce::PopupMenu::MenuItemIterator items (root, false); items.next();)
        {
            auto& item = items.getItem();

            if (item.subMenu == nullptr)
                continue;

            bool holdsSelection = false;

            for (juce::PopupMenu::MenuItemIterator inner (*item.subMenu, false); inner.next();)
            {
                if (inner.getItem().itemID == selected)
                {
                    inner.getItem().isTicked = true;
                    holdsSelection = true;
                }
            }

            // Assigned rather than only set, so a parent ticked on an earlier paint loses its tick
            // if the selection has moved.
            item.isTicked = holdsSelection;

            if (holdsSelection)
                selectionMenu = item.subMenu.get();
        }

        // The menu starts 30 pixels below row 5's top, 1.2 times the dropdown's width: (int) (174
        // * 1.2f) = 208.
        const auto menuTop = rowTop (5) + 30;
        const auto menuWidth = (int) (174 * 1.2f);
        paintMenu (g, lf, root, { margin + labelWidth, menuTop }, menuWidth, 21);

        // The submenu goes 4 pixels to the right of the root menu, at x = margin + 420 + 212.
        if (selectionMenu != nullptr)
            paintMenu (g, lf, *selectionMenu, { margin + labelWidth + menuWidth + 4, menuTop }, menuWidth, 21);
    }

private:
    static constexpr int labelWidth = 420, rowHeight = 50;

    // Rows are 50 apart, starting 20 below the title: row 5 is at titleHeight + 270.
    static int rowTop (int row) { return titleHeight + 20 + row * rowHeight; }

    ZELProcessorInterface* mProcessorInterface;
    juce::OwnedArray<ZELDropdown> mDropdowns;
    ZELDropdown* mMenuSource = nullptr;
};

//==============================================================================
/** A label painted as it is under the mouse. */
class HoveredLabelSample : public juce::Component
{
public:
    // Holds a reference, so the label must outlive this component; LabelsSheet declares mLabels
    // before mHoverSample, so the sample is destroyed first.
    explicit HoveredLabelSample (ZELLabel& label) : mLabel (label) {}

    // Paints through the label's own painter with the flag set to true, so a label that is itself
    // hidden still provides the hovered look.
    void paint (juce::Graphics& g) override { mLabel.paintLabel (g, true); }

private:
    ZELLabel& mLabel;
};

class LabelsSheet : public GallerySheetBase
{
public:
    // Stacks labels in different configurations, two property labels and a text field in rows 48
    // pixels apart; each row's caption is stored in mCaptions, and the caption count gives the
    // next row.
    explicit LabelsSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Labels (INTERTEXT_SM, MONO_400 unless stated), the property label and the text field", 900, 560)
    {
        // A new label takes the row index equal to the number of captions so far, so each widget
        // must add exactly one caption, and only after it has been placed.
        const auto add = [this, processorInterface] (const juce::String& text, const juce::String& caption) -> ZELLabel&
        {
            auto* label = mLabels.add (std::make_unique<ZELLabel> (processorInterface));
            label->setText (text, juce::dontSendNotification);
            addAndMakeVisible (label);
            label->setBounds (margin + captionWidth, rowTop (mCaptions.size()), 180, 22);
            mCaptions.add (caption);
            return *label;
        };

        add ("Cutoff", "plain");
        auto& prefixed = add ("2.50 kHz", "prefix \"FREQ\" in PURPS_200, then two spaces");
        prefixed.mPrefixText = "Freq";
        prefixed.mPrefixColour = Colors::PURPS_200;
        prefixed.mUpperCase = true;
        prefixed.mTextColour = Colors::MONO_000;
        auto& stripped = add ("  Morph 24 (Morphing)  ", "\"(Morphing)\" removed, then trimmed");
        stripped.mStringsToRemove.add ("(Morphing)");
        // CharPointer_UTF8 makes JUCE read the literal's bytes as UTF-8 rather than in the
        // platform's narrow encoding.
        add (juce::String (juce::CharPointer_UTF8 ("C\xe2\x99\xaf" "4 / E\xe2\x99\xad" "3")), "sharp and flat in the symbol face");
        auto& hovered = add ("Resonance", "under the mouse: darkened by 0.4 (MONO_000 label)");
        hovered.mTextColour = Colors::MONO_000;
        hovered.mDarkenOnHover = true;
        // The real label is hidden and its area given to a sample that paints it in the hovered
        // state, since a snapshot cannot produce a mouse hover.
        hovered.setVisible (false);
        mHoverSample = std::make_unique<HoveredLabelSample> (hovered);
        addAndMakeVisible (*mHoverSample);
        mHoverSample->setBounds (hovered.getBounds());

        // A property label, whose editor takes the label's justification.
        auto* editing = mLabels.add (std::make_unique<ZELPropertyLabel> (processorInterface));
        editing->setText ("Bright", juce::dontSendNotification);
        addAndMakeVisible (editing);
        editing->setBounds (margin + captionWidth, rowTop (mCaptions.size()), 180, 22);
        mCaptions.add ("editing: only the editor (MONO_800 pill, shadow mode 16)");
        editing->setEditable (true);
        // The editor is opened at construction, so the snapshot shows the label while it is being
        // edited.
        editing->showEditor();

        auto& left = add ("Left aligned", "justification centred left");
        left.setJustificationType (juce::Justification::centredLeft);

        // The property label shows the session's sort order in capitals.
        auto* property = mLabels.add (std::make_unique<ZELPropertyLabel> (processorInterface));
        // The pointer is the ZELLabel base's; the cast reaches the property label's text case.
        dynamic_cast<ZELPropertyLabel*> (property)->mTextCase = ZELTextCase::Upper;
        // The session property is written before the label is bound to it, so the value already
        // exists when the binding is made.
        if (auto* session = processorInterface->getSessionInfo())
            session->mSessionTree.setProperty ("GalleryText", "mixed Case value", nullptr);
        dynamic_cast<ZELPropertyLabel*> (property)->setNodePropertyID (101010101, "GalleryText");
        addAndMakeVisible (property);
        property->setBounds (margin + captionWidth, rowTop (mCaptions.size()), 180, 22);
        mCaptions.add ("property label, text case 2 (upper)");

        // The text field is its own member, not in mLabels, and is 24 pixels tall against the
        // labels' 22.
        mTextEditor = std::make_unique<ZELTextEditor> (processorInterface);
        mTextEditor->getEditor().setText ("Preset name", false);
        addAndMakeVisible (*mTextEditor);
        mTextEditor->setBounds (margin + captionWidth, rowTop (mCaptions.size()), 180, 24);
        mCaptions.add ("text field (MONO_400, centred, shadow)");
    }

    void paintSamples (juce::Graphics& g) override
    {
        // Each row gets a one-pixel MONO_700 frame around a 180 x 22 area expanded by one pixel,
        // with its caption in the left column.
        for (int row = 0; row < mCaptions.size(); ++row)
        {
            g.setColour (Colors::MONO_700);
            g.drawRect (juce::Rectangle<int> (margin + captionWidth, rowTop (row), 180, 22).expanded (1), 1);
            drawLabel (g, mCaptions[row], { margin, rowTop (row) - 4, captionWidth - 12, 30 }, juce::Justification::centredLeft);
        }
    }

private:
    static constexpr int captionWidth = 360, rowHeight = 48;

    // Rows are 48 apart, starting 10 below the title.
    static int rowTop (int row) { return titleHeight + 10 + row * rowHeight; }

    juce::OwnedArray<ZELLabel> mLabels;
    juce::StringArray mCaptions;
    std::unique_ptr<HoveredLabelSample> mHoverSample;
    std::unique_ptr<ZELTextEditor> mTextEditor;
};

//==============================================================================
class LoadingSheet : public GallerySheetBase
{
public:
    // Three groups: six spinners at set animation times, two spinner shapes, and three loading
    // buttons. The labels are kept per group and painted at the positions the constructor used.
    explicit LoadingSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Loading: the spinner through its cycle, and the loading button", 900, 420)
    {
        // Each time is written straight into mAnimationTime; the spinners sit 130 pixels apart in
        // 100 x 100 boxes.
        const float times[] = { 0.0f, 62.5f, 125.0f, 250.0f, 500.0f, 875.0f };
        auto x = margin;

        for (const auto time : times)
        {
            auto* spinner = mSpinners.add (std::make_unique<ZELLoadingAnimation> (processorInterface));
            spinner->mDotSize = 10.0f;
            spinner->mAnimationTime = time;
            addAndMakeVisible (spinner);
            spinner->setBounds (x, titleHeight + 30, 100, 100);
            // juce::String (time, 1) formats with one decimal place: 62.5 gives "62.5 ms" and 0
            // gives "0.0 ms".
            mSpinnerLabels.add (juce::String (time, 1) + " ms");
            x += 130;
        }

        const struct { int w, h; float dot; const char* label; } shapes[] = {
            { 16, 16, 3.0f, "16 x 16, dots 3 (the button's)" },
            { 160, 60, 8.0f, "160 x 60: the circle of the smaller side" },
        };

        x = margin;

        for (const auto& shape : shapes)
        {
            auto* spinner = mSpinners.add (std::make_unique<ZELLoadingAnimation> (processorInterface));
            spinner->mDotSize = shape.dot;
            spinner->mAnimationTime = 300.0f;
            addAndMakeVisible (spinner);
            // Both shapes sit at y 200, 260 pixels apart; the 160 x 60 box shows how a non-square
            // area is handled.
            spinner->setBounds (x, 200, shape.w, shape.h);
            mShapeLabels.add (shape.label);
            x += 260;
        }

        const struct { const char* idle; const char* loading; bool start; const char* label; } buttons[] = {
            { "Download", "Downloading", false, "idle" },
            { "Download", "Downloading", true, "loading, with a loading text" },
            { "Download", "", true, "loading, no text: the spinner centred" },
        };

        x = margin;

        for (const auto& each : buttons)
        {
            auto* button = mButtons.add (std::make_unique<ZELLoadingButton> (processorInterface));
            button->setButtonTexts (each.idle, each.loading);
            addAndMakeVisible (button);
            button->setBounds (x, 320, 160, 32);

            if (each.start)
            {
                // Loading is started before the animation member is configured, then its time is
                // fixed at 300 ms.
                button->startLoading();
                button->mLoadingAnimation->setCallVBlankCallback (false);   // one still frame
                button->mLoadingAnimation->mAnimationTime = 300.0f;
            }

            mButtonLabels.add (each.label);
            x += 260;
        }
    }

    void paintSamples (juce::Graphics& g) override
    {
        // The label positions repeat the constructor's spacing (130 and 260 pixels), so a change
        // on one side needs the same change on the other.
        for (int i = 0; i < mSpinnerLabels.size(); ++i)
            drawLabel (g, mSpinnerLabels[i], { margin + i * 130, titleHeight + 134, 100, 16 });

        for (int i = 0; i < mShapeLabels.size(); ++i)
            drawLabel (g, mShapeLabels[i], { margin + i * 260, 270, 240, 16 }, juce::Justification::centredLeft);

        for (int i = 0; i < mButtonLabels.size(); ++i)
            drawLabel (g, mButtonLabels[i], { margin + i * 260, 360, 240, 16 }, juce::Justification::centredLeft);

        g.setColour (Colors::MONO_700);

        // Frames each spinner's bounds, expanded by one pixel, so empty or small spinners can
        // still be located.
        for (auto* spinner : mSpinners)
            g.drawRect (spinner->getBounds().expanded (1), 1);
    }

private:
    juce::OwnedArray<ZELLoadingAnimation> mSpinners;
    juce::OwnedArray<ZELLoadingButton> mButtons;
    juce::StringArray mSpinnerLabels, mShapeLabels, mButtonLabels;
};
} // namespace

// Factories for the gallery table; each returns a new sheet built with the given processor
// interface.
std::unique_ptr<juce::Component> createButtonsSheet (ZELProcessorInterface* p)   { return std::make_unique<ButtonsSheet> (p); }
std::unique_ptr<juce::Component> createDropdownsSheet (ZELProcessorInterface* p) { return std::make_unique<DropdownsSheet> (p); }
std::unique_ptr<juce::Component> createLabelsSheet (ZELProcessorInterface* p)    { return std::make_unique<LabelsSheet> (p); }
std::unique_ptr<juce::Component> createLoadingSheet (ZELProcessorInterface* p)   { return std::make_unique<LoadingSheet> (p); }
} // namespace orvelhost
