#pragma once
// The two tests of the running system that prerequisites share with the
// launch conditions: the minimum release per platform and the language list.

#include "setup/system/OsVersionCode.h"

#include <string_view>

// The system does not change during a run: each is asked once per process.
OsVersionCode RunningOsVersionCode();
// 0 Windows 9x, 1 32-bit Windows NT, 2 a 32-bit process on 64-bit Windows.
int RunningPlatformKind();

// The minimum of the running platform is not above the system's release code.
bool IsOsAtLeast(int minWin9x, int minWinNT, int minWinNT64);

// Decimal language ids, each followed by ";"; true when the list is empty or
// holds the system's default language. Text after the last ";" is not read.
bool PrereqLanguageMatches(std::wstring_view languageList);
