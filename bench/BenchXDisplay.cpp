// Compiled alone (bench/CMakeLists.txt): Xlib's macros (None, Bool, Status) would change the
// meaning of whatever a unity batch compiles after it.
#include "BenchXDisplay.h"
#include "windowing/ZELJuceWindowAtoms.h"

#include <X11/Xlib.h>

namespace orvelbench
{
bool prepareDisplayForWindows()
{
    static ::Display* const display = []
    {
        auto* opened = XOpenDisplay (nullptr);

        if (opened != nullptr)
        {
            for (const auto* atom : ZELJuceWindowAtoms::names)
                XInternAtom (opened, atom, False);

            XSync (opened, False);
        }

        return opened;
    }();

    return display != nullptr;
}
} // namespace orvelbench
