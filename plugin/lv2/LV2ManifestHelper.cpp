// Runs JUCE's LV2 manifest writer with a folder root inside the build tree and every service
// address cleared, then mends what JUCE 7.0.5 writes so that the bundle validates (lv2_validate).
// The writer loads the plug-in, which builds its settings, log and folders as an instance does;
// the environment keeps that inside the build and off the network.
#include "../../platform/ZELServiceVariables.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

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

// JUCE's program loads the plug-in and has it write the files; ours runs it, then mends them.
#define main runJuceTurtleDump
#include ORVEL_JUCE_LV2_DUMP_PROGRAM
#undef main

namespace
{
/** One change to a file JUCE wrote: the text to find (exactly once) and what replaces it. */
struct TurtleFix
{
    const char* file;
    const char* find;
    const char* replacement;
};

// JUCE declares the plug-in's maintainer and release, which describe a doap:Project, without
// saying that the plug-in is one; writes the maintainer's e-mail address as a bare relative URI,
// which resolves to a file in the bundle; and gives its program presets a state property
// (plug:Program) that nothing defines.
const TurtleFix fixes[] {
    { "dsp.ttl", "\ta lv2:Plugin ;\n", "\ta lv2:Plugin , doap:Project ;\n" },
    { "dsp.ttl", "\t\tfoaf:mbox <", "\t\tfoaf:mbox <mailto:" },
    { "dsp.ttl", "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n\n",
      "@prefix xsd:   <http://www.w3.org/2001/XMLSchema#> .\n\n"
      "plug:Program\n"
      "\ta rdf:Property ;\n"
      "\trdfs:label \"Program\" ;\n"
      "\trdfs:comment \"The plug-in program a preset selects, by index.\" ;\n"
      "\trdfs:range xsd:int .\n\n" },
};

std::string siblingPath (const std::string& libraryPath, const char* name)
{
    const auto slash = libraryPath.find_last_of ('/');
    return (slash == std::string::npos ? std::string() : libraryPath.substr (0, slash + 1)) + name;
}

bool applyFix (const std::string& libraryPath, const TurtleFix& fix)
{
    const auto path = siblingPath (libraryPath, fix.file);
    std::stringstream text;

    if (std::ifstream in { path }; in)
        text << in.rdbuf();
    else
        return false;

    auto content = text.str();
    const auto at = content.find (fix.find);

    // A JUCE that writes something else must be looked at, not patched blindly.
    if (at == std::string::npos || content.find (fix.find, at + 1) != std::string::npos)
    {
        std::fprintf (stderr, "%s: expected exactly one \"%s\"; check what JUCE writes now\n", path.c_str(), fix.find);
        return false;
    }

    content.replace (at, std::string (fix.find).size(), fix.replacement);
    std::ofstream out { path, std::ios::trunc };
    out << content;
    return out.good();
}
} // namespace

int main (int argc, const char** argv)
{
    if (const int result = runJuceTurtleDump (argc, argv); result != 0)
        return result;

    for (const auto& fix : fixes)
        if (! applyFix (argv[1], fix))
            return 1;

    return 0;
}
