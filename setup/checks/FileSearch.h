#pragma once
// Files looked for by path or by bare name on every fixed drive, down into
// subfolders to a depth, with the versions of those found.

#include "setup/checks/SearchVerdict.h"
#include "setup/system/Version.h"

#include <string>
#include <vector>

// The search text is a path (with bracketed folder names, environment
// variables and registry values expanded) or a bare file name, searched from
// the root of every fixed drive; wildcards may stand in the file name. A "?"
// after the first character ends the path and is followed by the depth of
// subfolders also searched. Each file found adds its version ("0.0.0.0"
// without one) to the list; the search stops at the first in range.
void SearchFileVersions(const std::wstring& searchText, const SearchRange& range, std::vector<std::wstring>& found);

// The version of the system's msi.dll; zero when it cannot be found.
Version GetMsiDllVersion();
