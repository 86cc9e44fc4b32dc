#pragma once

namespace orvelhost
{
/** orvel-host info | render | bench | play | gallery | screenshot; returns the process exit code. */
int runCommandLine (int argc, char* argv[]);
} // namespace orvelhost
