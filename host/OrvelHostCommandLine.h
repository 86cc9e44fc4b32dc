#pragma once

namespace orvelhost
{
/** orvel-host info | render | bench | gallery; returns the process exit code. */
int runCommandLine (int argc, char* argv[]);
} // namespace orvelhost
