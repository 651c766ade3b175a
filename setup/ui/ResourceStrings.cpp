/*
 * Fetches a string by its id from the resource module.
 */
#include "setup/ui/ResourceStrings.h"

#include "core/ErrorReports.h"
#include "core/ResourceModule.h"

std::wstring LoadResString(unsigned id)
{
    return LoadStringResource(GetResourceModule(), id);
}
