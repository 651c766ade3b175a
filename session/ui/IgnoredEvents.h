#pragma once
// Dialog events that a package's tables get wrong are ignored, so that the
// dialog stays usable; each is written to the debug output with the reason,
// for the package's author.

#include "session/events/EventMessage.h"

#include <string>

// "Ignored the control event SpawnDialog \"Missing\": <reason>."
void ReportIgnoredEvent(const EventMessage& message, const std::wstring& reason);
