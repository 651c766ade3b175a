#pragma once
// The command line of the temporary copy that a setup started from a
// removable drive runs from instead.

#include "setup/options/BootstrapperOptions.h"

#include <string>
#include <vector>

// The copy, the executable it stands for, the UI and language options the
// first process was given, then the pass-through text.
std::wstring RelaunchCommandLine(const std::wstring& copyPath, const std::wstring& originalPath,
                                 const std::vector<ParsedOption>& options, const std::wstring& passThrough);

// True when the package files lie beside the executable on a drive that is no
// fixed disk; a UNC path never asks for it.
bool IsOnRemovableDrive(const std::wstring& modulePath);

// True when the running executable is the temporary copy that a relaunch
// makes of the original: the original's file name in the temporary folder
// (given with its trailing backslash), another file than the original, and
// of the same size. Only such a copy may delete itself; the file the user
// started never is.
bool IsRelaunchCopy(const std::wstring& runningPath, const std::wstring& originalPath, const std::wstring& tempFolder);
