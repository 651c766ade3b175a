#pragma once
// What a control's window receives when the dialog hands a notification of
// that window back to it: the message number plus 0x2000.

#include <windows.h>

inline constexpr UINT kReflectedCommand = WM_COMMAND + 0x2000;
inline constexpr UINT kReflectedNotify = WM_NOTIFY + 0x2000;
