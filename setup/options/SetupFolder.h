#pragma once
// The folder that "[SETUPEXEDIR]" names: where the setup executable the user
// started lies, with a trailing backslash. A temporary copy is told it on its
// command line; otherwise it is the running executable's folder.

#include <string>

// The text set last, or, while none is set, the running executable's folder,
// worked out once and kept.
std::wstring GetSetupFolderText();
// An empty text goes back to the running executable's folder.
void SetSetupFolderText(const std::wstring& folder);
