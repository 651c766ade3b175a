/*
 * Hands the command line to RunProgramEntry, whose result becomes the exit code.
 */
#include "setup/app/ProgramEntry.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    ProductEntryPaths paths;
    return RunProgramEntry(commandLine, paths);
}
