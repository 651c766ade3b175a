/*
 * Returns 0 at once and uses neither of its arguments.
 */
#include "setup/ProgramEntry.h"

int RunProgramEntry(const wchar_t*, EntryPaths&)
{
    return 0;
}
