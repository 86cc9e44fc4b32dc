/*
 * Builds the style table once and turns a ZELButtonStyle value into a new painter. Each row pairs
 * a value with its painter class's name and a factory made from the make template. create turns
 * the value into an index, returns null for anything outside 0 to 40, and otherwise calls that
 * row's factory. The rows must stand in enum order so that the index equals the value's integer.
 * Adding a style therefore means appending an enum value, adding a row in the same place and
 * raising numStyles; an initialiser with more rows than numStyles does not compile.
 */
#include "ui/controls/ZELButtonStyleTable.h"

#include "ui/controls/ZELButtonStylesFlat.h"
#include "ui/controls/ZELButtonStylesNeumorphic.h"
#include "ui/controls/ZELButtonStylesRows.h"
#include "ui/controls/ZELButtonStylesSibling.h"
#include "ui/controls/ZELButtonStylesText.h"

namespace ZELButtonStyleTable
{
namespace
{
// One instantiation per painter class gives each row a plain function of the Row::create type,
// with nothing captured, so the table can be a constant array. The painter is returned as its base
// class and gets the owner in its constructor.
template <typename Style>
std::unique_ptr<ZELButtonStyleBase> make (ZELButton* owner)
{
    return std::make_unique<Style> (owner);
}

using S = ZELButtonStyle;
} // namespace

// The array is a function-local static, so it is built on the first call (initialisation is
// thread-safe in C++11) and every later call returns the same array.
const std::array<Row, numStyles>& getRows()
{
    // The position of each row must equal its enum value, and create checks this in debug builds.
    // className is only data here, since create never reads it.
    static const std::array<Row, numStyles> rows { {
        { S::NeumorphicText,                "ZELBS_NeumorphicText",                make<ZELBS_NeumorphicText> },
        { S::NeumorphicTextRed,             "ZELBS_NeumorphicTextRed",             make<ZELBS_NeumorphicTextRed> },
        { S::NeumorphicTextAlt1,            "ZELBS_NeumorphicTextAlt1",            make<ZELBS_NeumorphicTextAlt1> },
        { S::NeumorphicTextAlt2,            "ZELBS_NeumorphicTextAlt2",            make<ZELBS_NeumorphicTextAlt2> },
        { S::NeumorphicV2,                  "ZELBS_NeumorphicV2",                  make<ZELBS_NeumorphicV2> },
        { S::FlatSVG,                       "ZELBS_FlatSVG",                       make<ZELBS_FlatSVG> },
        { S::FlatSVGAlt,                    "ZELBS_FlatSVGAlt",                    make<ZELBS_FlatSVGAlt> },
        { S::FlatSVGFill,                   "ZELBS_FlatSVGFill",                   make<ZELBS_FlatSVGFill> },
        { S::FlatSVGBackplate,              "ZELBS_FlatSVGBackplate",              make<ZELBS_FlatSVGBackplate> },
        { S::FlatSVGPrimaryColor,           "ZELBS_FlatSVGPrimaryColor",           make<ZELBS_FlatSVGPrimaryColor> },
        { S::FlatDualSVG,                   "ZELBS_FlatDualSVG",                   make<ZELBS_FlatDualSVG> },
        { S::FlatSVGText,                   "ZELBS_FlatSVGText",                   make<ZELBS_FlatSVGText> },
        { S::FlatStroke,                    "ZELBS_FlatStroke",                    make<ZELBS_FlatStroke> },
        { S::NeumorphicSVG,                 "ZELBS_NeumorphicSVG",                 make<ZELBS_NeumorphicSVG> },
        { S::NeumorphicSVGAlt1,             "ZELBS_NeumorphicSVGAlt1",             make<ZELBS_NeumorphicSVGAlt1> },
        { S::TextOne,                       "ZELBS_TextOne",                       make<ZELBS_TextOne> },
        { S::TextOneLabelled,               "ZELBS_TextOneLabelled",               make<ZELBS_TextOneLabelled> },
        { S::TextTwo,                       "ZELBS_TextTwo",                       make<ZELBS_TextTwo> },
        { S::MiniRadioWithText,             "ZELBS_MiniRadioWithText",             make<ZELBS_MiniRadioWithText> },
        { S::ActionableIssuePanelButton,    "ZELBS_ActionableIssuePanelButton",    make<ZELBS_ActionableIssuePanelButton> },
        { S::CheckBox,                      "ZELBS_CheckBox",                      make<ZELBS_CheckBox> },
        { S::PresetBrowserTag,              "ZELBS_PresetBrowserTag",              make<ZELBS_PresetBrowserTag> },
        { S::PresetBrowserRow,              "ZELBS_PresetBrowserRow",              make<ZELBS_PresetBrowserRow> },
        { S::PackBrowserRow,                "ZELBS_PackBrowserRow",                make<ZELBS_PackBrowserRow> },
        { S::EngineTabs,                    "ZELBS_EngineTabs",                    make<ZELBS_EngineTabs> },
        { S::VerticalPill,                  "ZELBS_VerticalPill",                  make<ZELBS_VerticalPill> },
        { S::Skarn_MBWidgetTab,             "ZELBSSkarn_MBWidgetTab",              make<ZELBSSkarn_MBWidgetTab> },
        { S::Lumerin_InstrumentTabButton,   "ZELBSLumerin_InstrumentTabButton",    make<ZELBSLumerin_InstrumentTabButton> },
        { S::Lumerin_LeftBarNavButton,      "ZELBSLumerin_LeftBarNavButton",       make<ZELBSLumerin_LeftBarNavButton> },
        { S::Lumerin_InstrumentPowerButton, "ZELBSLumerin_InstrumentPowerButton",  make<ZELBSLumerin_InstrumentPowerButton> },
        { S::Lumerin_CurveCursorModeButton, "ZELBSLumerin_CurveCursorModeButton",  make<ZELBSLumerin_CurveCursorModeButton> },
        { S::Lumerin_MBWidgetTab,           "ZELBSLumerin_MBWidgetTab",            make<ZELBSLumerin_MBWidgetTab> },
        { S::Lumerin_DistortionTabLeft,     "ZELBSLumerin_DistortionTabLeft",      make<ZELBSLumerin_DistortionTabLeft> },
        { S::Lumerin_DistortionTabRight,    "ZELBSLumerin_DistortionTabRight",     make<ZELBSLumerin_DistortionTabRight> },
        { S::Lumerin_TextAndSVGCentered,    "ZELBSLumerin_TextAndSVGCentered",     make<ZELBSLumerin_TextAndSVGCentered> },
        { S::Lumerin_OnlineOfflineButton,   "ZELBSLumerin_OnlineOfflineButton",    make<ZELBSLumerin_OnlineOfflineButton> },
        { S::Lumerin_ContentPopupRow,       "ZELBSLumerin_ContentPopupRow",        make<ZELBSLumerin_ContentPopupRow> },
        { S::Lumerin_TagChoicePresetPopup,  "ZELBSLumerin_TagChoicePresetPopup",   make<ZELBSLumerin_TagChoicePresetPopup> },
        { S::HestalTab,                     "ZELBS_HestalTab",                     make<ZELBS_HestalTab> },
        { S::HestalText,                    "ZELBS_HestalText",                    make<ZELBS_HestalText> },
        { S::HestalPrimary,                 "ZELBS_HestalPrimary",                 make<ZELBS_HestalPrimary> },
    } };

    return rows;
}

std::unique_ptr<ZELButtonStyleBase> create (ZELButtonStyle value, ZELButton* owner)
{
    // For example, ZELButtonStyle::FlatSVG is 5 and picks row 5. A value cast from 41 or -1 fails
    // the check below, and setButtonStyle takes that null as "keep the current painter".
    const auto index = static_cast<int> (value);

    // This accepts 0 through numStyles - 1 only, which covers both negative values and values past
    // the table.
    if (! juce::isPositiveAndBelow (index, numStyles))
        return nullptr;

    const auto& row = getRows()[(size_t) index];
    // This is a debug-only check, so in a release build a row out of order would build the painter
    // of another style without any warning.
    jassert (row.value == value);   // the rows stand in value order
    // Each call builds a new painter, and the caller owns it.
    return row.create (owner);
}
} // namespace ZELButtonStyleTable
