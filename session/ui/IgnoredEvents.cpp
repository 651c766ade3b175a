#include "session/ui/IgnoredEvents.h"

#include "session/events/EventNameTable.h"

#include <windows.h>

namespace {

std::wstring EventNameOf(int id)
{
    for (const EventName& entry : EventNameTable())
        if (entry.id == id)
            return std::wstring(entry.name);
    return std::to_wstring(id);
}

}  // namespace

void ReportIgnoredEvent(const EventMessage& message, const std::wstring& reason)
{
    const std::wstring text =
        L"Ignored the control event " + EventNameOf(message.id) + L" \"" + message.text1 + L"\": " + reason + L".\n";
    ::OutputDebugStringW(text.c_str());
}
