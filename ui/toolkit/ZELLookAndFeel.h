#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The system's look-and-feel: JUCE's fourth-generation look, with scrollbars, popup menus,
    tooltips, text-editor backgrounds, the caret and the lasso drawn from the palette, the family
    "Inter" mapped to the embedded Inter Semi Bold face, and an invisible resize corner.

    One instance per process is JUCE's default while an editor is open (the editor holds it
    through juce::SharedResourcePointer); every construction, this class's or a subclass's,
    clears JUCE's typeface and glyph caches so that fonts resolved earlier are looked up again.
    Message thread only. */
class ZELLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ZELLookAndFeel();
    ~ZELLookAndFeel() override = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Path getTickShape (float height) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    void drawLasso (juce::Graphics&, juce::Component& lasso) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> mousePosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics&, int width, int height, bool isMouseOver, bool isMouseDragging) override;

    /** Set by whoever creates the look-and-feel; read by subclasses that hand processor access
        to the components they create. */
    ZELProcessorInterface* mProcessorInterface = nullptr;

    /** Section headers of popup menus carry this prefix in their text. */
    static constexpr const char* sectionHeaderPrefix = "HEADER_";

private:
    juce::TextLayout layoutTooltipText (const juce::String& text) const;
};
