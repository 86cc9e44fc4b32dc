// Runs JUCE's LV2 manifest writer with a folder root inside the build tree and every service
// address cleared. The writer loads the plug-in, which builds its settings, log and folders as an
// instance does; this keeps that inside the build and off the network.
#include "../platform/ZELServiceVariables.h"

#include <cstdlib>

namespace
{
const bool environmentPrepared = []
{
    setenv ("VARNOCK_ROOT", ORVEL_LV2_HELPER_ROOT, 1);
    for (const char* name : ZELServiceVariables::All)
        unsetenv (name);
    return true;
}();
} // namespace

#include ORVEL_JUCE_LV2_DUMP_PROGRAM
