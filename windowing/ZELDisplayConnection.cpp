// XWindowSystem is only declared with JUCE's X headers, which must be asked for before the first
// JUCE GUI header of this file.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "windowing/ZELDisplayConnection.h"

namespace ZELDisplayConnection
{
bool openForEditor()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    return juce::XWindowSystem::getInstance()->getDisplay() != nullptr;
}

bool isOpen()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && windowSystem->getDisplay() != nullptr;
}
} // namespace ZELDisplayConnection
