#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The base of the global settings menu: a menu whose items are registered records (id, action,
    tick predicate), ids 1, 2, 3 ... in registration order across the whole menu, submenus
    included. The ticks are recomputed from the predicates before every showing; a chosen id runs
    its record's action (the JUCE items carry none, so a menu shown for real and one answered by
    a test behave alike). Message thread only. */
class ZELGlobalSettingsPopupMenuBase : public ZELProcessorAccess,
                                       public juce::PopupMenu
{
public:
    struct RegisteredItem
    {
        int id = 0;
        std::function<bool()> ticked;   // empty: never ticked
        std::function<void()> action;
    };

    explicit ZELGlobalSettingsPopupMenuBase (ZELProcessorInterface* processorInterface);
    virtual ~ZELGlobalSettingsPopupMenuBase();

    /** A new registered item (enabled, unticked) with the next id; the caller adds it. */
    juce::PopupMenu::Item _createRegisteredItem (const juce::String& text, std::function<void()> action,
                                                 std::function<bool()> ticked, bool unused = false);

    /** A development switch: nothing unless development features are on and the feature id is
        upper case without blanks. "Dev | " and the id in sentence case; ticked while on; a
        choice negates it and posts message (when not empty) with the new value. */
    void addDevFeatureItem (const juce::Identifier& feature, const juce::String& message);

    /** Sets every item's tick (submenus included) from the predicates. */
    void refreshTicks();

    /** Runs the action of the item with this id; 0 or an unknown id does nothing. */
    void runItem (int itemId);

    std::vector<RegisteredItem> mRegisteredItems;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELGlobalSettingsPopupMenuBase)
};
