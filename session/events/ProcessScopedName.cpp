/*
 * Joins the calling process's id and the suffix: 1234 and "_mdl_evt" give "1234_mdl_evt".
 */
#include "session/events/ProcessScopedName.h"

#include <windows.h>

std::wstring MakeProcessScopedName(std::wstring_view suffix)
{
    return std::to_wstring(::GetCurrentProcessId()).append(suffix);
}
