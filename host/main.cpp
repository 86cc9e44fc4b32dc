#include "host/OrvelHostCommandLine.h"

int main (int argc, char* argv[])
{
    return orvelhost::runCommandLine (argc, argv);
}
