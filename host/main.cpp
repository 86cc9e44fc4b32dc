#include "host/LV2UnpackFolders.h"
#include "host/OrvelHostCommandLine.h"

int main (int argc, char* argv[])
{
    // Before any LV2 format is made: what killed runs left goes, and this run's folder is its own.
    orvelhost::LV2UnpackFolders::claim();
    return orvelhost::runCommandLine (argc, argv);
}
