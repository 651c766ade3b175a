#pragma once
// System DLLs that are not imported statically are loaded by full path from the
// system folder: a setup program often runs from a downloads folder, where a
// planted DLL of the same name would otherwise be found first.

#include "core/Handle.h"

#include <string>

std::wstring GetSystemFolder();
UniqueModule LoadSystemLibrary(const wchar_t* fileName) noexcept;

// An export of the module as a function of the given type, by name or by
// ordinal (MAKEINTRESOURCEA); null when the module or the export is missing.
template <class Function>
Function FindExport(HMODULE module, const char* name) noexcept
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}
