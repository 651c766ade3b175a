#pragma once
// The path of the setup executable the run stands for: the running one, or,
// in a temporary copy, the one that made the copy.

#include <string>

// Worked out once from the running executable unless it was replaced.
const std::wstring& GetModulePath();
void ReplaceModulePath(const std::wstring& path);

// The module path's file name without its extension; empty when the path
// holds no backslash.
std::wstring GetExeBaseName();
