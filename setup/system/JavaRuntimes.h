#pragma once
// Installed Java runtimes and the tools in their bin folders.

#include "setup/system/Version.h"

#include <windows.h>

#include <string>
#include <vector>

std::wstring JavaToolPath(const std::wstring& home, const std::wstring& file);
bool JavaToolExists(const std::wstring& home, const std::wstring& file);

// The homes of the installed runtimes of at least the minimum version, newest
// first, equal versions in the order the registry lists them. 0, or the error
// of opening the runtimes' key with the list left as it was.
LSTATUS FindJavaHomes(const Version& minimum, std::vector<std::wstring>& homes);
// Where a version goes in a list that runs from newest to oldest: before the
// first one that is older, or -1 at the end.
int FindVersionInsertIndex(const std::vector<Version>& versions, const Version& version);
// The tool in the given home when it is there, or else in the newest runtime
// of at least the minimum version that has it; empty when none has.
std::wstring FindJavaTool(const std::wstring& file, const std::wstring& minimumVersion, const std::wstring& home);
