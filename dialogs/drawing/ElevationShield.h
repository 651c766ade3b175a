#pragma once
// The shield on a button whose action needs elevation: shown on Windows 6.0
// and later when the sequence runner says elevation is needed and this
// process lacks administrator rights.

#include <windows.h>

class EventBus;

// For a button with the ElevationShield attribute; asks the bus whether
// elevation is needed.
void ShowElevationShieldIfNeeded(EventBus& bus, HWND button, int attributes);
