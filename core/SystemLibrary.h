#pragma once
// System DLLs that are not imported statically are loaded by full path from the
// system folder: a setup program often runs from a downloads folder, where a
// planted DLL of the same name would otherwise be found first.

#include "core/Handle.h"

#include <string>

std::wstring GetSystemFolder();
UniqueModule LoadSystemLibrary(const wchar_t* fileName) noexcept;
