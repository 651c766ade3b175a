#pragma once
// The "Version" column of the prerequisites list: the versions required and
// what the searches found.

#include "setup/options/Prerequisite.h"

#include <string>

// "Required: any.", "... or lower.", "... or higher." or "between ...".
std::wstring FormatRequirement(const std::wstring& verMin, const std::wstring& verMax);
// With one version search, its own limits and the versions it found; else
// the prerequisite's limits and whether its state says it is present.
std::wstring PrerequisiteVersionText(const Prerequisite& prerequisite, int state);
