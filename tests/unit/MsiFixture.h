#pragma once
// The packages the test build makes (bin\fixtures next to the test program),
// opened through msi.dll's exports.

#include "session/msi/MsiLibrary.h"

#include <string>

std::wstring FixturePath(const std::wstring& relative);
UniqueMsiHandle OpenFixtureDatabase(const std::wstring& name);
// A session of the package with the installer's own UI off; costed when asked,
// so that feature states, costs and target paths are known.
UniqueMsiHandle OpenFixturePackage(const std::wstring& name, bool costed);
std::string ReadWholeFile(const std::wstring& path);
// The system's msiexec.exe run with the arguments, waited for; its exit code.
DWORD RunMsiexec(const std::wstring& arguments);
