/*
 * Lays out each rotary knob style from MacroSmall through DarkSteelMini as a row of eight unbound
 * knob containers. The first five show fixed values, and the last three show the disabled, hovered
 * and locked looks. The constructor creates and places the units and records each row's style, top
 * and height, then sets the sheet's height from where the last row ends. paintSamples uses those
 * rows to draw the column headings, the style names and a faint outline around each unit.
 */
#include "host/GalleryKnobSheets.h"

#include "host/GallerySheet.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELRotaryKnobLayerGroups.h"

namespace orvelhost
{
namespace
{
/** The six rotary styles, a row each: the whole unit (knob and label) at five values, then
    disabled, hovered (the label shows the value) and locked (the label in brackets). The units
    are unbound, so the sheet sets what a bound label would show. */
class KnobsSheet : public GallerySheetBase
{
public:
    // Every column is 230 wide whatever the style's own width, and the 110-wide caption column
    // sits left of the first cell.
    static constexpr int cellWidth = 230, columns = 8, captionWidth = 110;
    static constexpr float values[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };

    // The base gets height 0, which setSize replaces once all rows are placed.
    explicit KnobsSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Rotary knob styles 0-5: p = 0, 0.25, 0.5, 0.75, 1, disabled, hovered, locked",
                            margin * 2 + captionWidth + columns * cellWidth, 0)
    {
        // Rows start below both the title and the line of column headings.
        int y = titleHeight + labelHeight;

        for (int style = MacroSmall; style <= DarkSteelMini; ++style)
        {
            const auto& row = *findRotaryKnobStyle (style);
            mRows.push_back ({ style, y, row.containerSize.getHeight() });

            for (int column = 0; column < columns; ++column)
            {
                auto unit = std::make_unique<ZELKnobContainer> (processorInterface);
                unit->setKnobStyle ((ZELParameterKnobStyle) style);
                unit->setTopLeftPosition (cellOrigin (column, y));

                // Columns 0 to 4 take the five values. Columns 5 to 7 all use 0.6, so the
                // disabled, hovered and locked looks are compared at one position.
                const auto value = column < 5 ? values[column] : 0.6f;
                unit->mKnob.setRange (0.0, 1.0);
                unit->mKnob.setValue (value, juce::dontSendNotification);
                unit->setEnabled (column != 5);

                // For 0.6 this gives "60%", text that only column 6 shows.
                const auto valueText = juce::String (juce::roundToInt (value * 100.0f)) + "%";
                // Column 6 shows the value, as a hovered bound label would. Column 7 shows the
                // bracketed name of a locked one, and every other column shows the plain name.
                unit->mParameterLabel->setText (column == 6 ? valueText : (column == 7 ? "[Dry Wet]" : "Dry Wet"), juce::dontSendNotification);
                addAndMakeVisible (*unit);
                mUnits.push_back (std::move (unit));
            }

            // The next row starts 12 px below this style's container height, so row spacing
            // follows each style's size.
            y += row.containerSize.getHeight() + 12;
        }

        // The width set in the base is kept; the height ends one margin below the last row's gap.
        setSize (getWidth(), y + margin);
    }

    void paintSamples (juce::Graphics& g) override
    {
        static const char* const names[] = { "0 MacroSmall", "1 MacroLarge", "2 MacroMini", "3 Gear", "4 LightSteelMini", "5 DarkSteelMini" };
        static const char* const headings[] = { "p = 0", "p = 0.25", "p = 0.5", "p = 0.75", "p = 1", "disabled", "hovered", "locked" };

        for (int column = 0; column < columns; ++column)
            drawLabel (g, headings[column], { cellOrigin (column, titleHeight).x, titleHeight, cellWidth, labelHeight });

        for (const auto& row : mRows)
        {
            // The names are indexed by the row's style number.
            drawLabel (g, names[row.style], { margin, row.y, captionWidth, row.height }, juce::Justification::centredLeft);

            for (int column = 0; column < columns; ++column)
            {
                g.setColour (juce::Colours::white.withAlpha (0.06f));
                // The outline uses the style's own container width rather than the 230-wide cell,
                // so it shows how much of the cell the unit fills.
                g.drawRect (juce::Rectangle<int> (cellOrigin (column, row.y).x, row.y, findRotaryKnobStyle (row.style)->containerSize.getWidth(),
                                                  row.height));
            }
        }
    }

private:
    struct Row
    {
        int style, y, height;
    };

    // For example, column 2 starts at margin + 110 + 460.
    static juce::Point<int> cellOrigin (int column, int y) { return { margin + captionWidth + column * cellWidth, y }; }

    std::vector<Row> mRows;
    std::vector<std::unique_ptr<ZELKnobContainer>> mUnits;
};
} // namespace

std::unique_ptr<juce::Component> createKnobsSheet (ZELProcessorInterface* processorInterface)
{
    return std::make_unique<KnobsSheet> (processorInterface);
}
} // namespace orvelhost
