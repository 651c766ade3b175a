#pragma once
// The folders a package names in its INI: the extraction and download
// folders and a prerequisite's subfolder of the download folder. Each is used
// only when it follows the rule for folders; otherwise the option keeps its
// default, the empty text.

#include <string>
#include <string_view>

// The ExtractionFolder value as read: cleaned, with a trailing backslash. A
// value that names "." or ".." anywhere gives "", since cleaning would fold
// them away before the expanded folder is checked.
std::wstring ReadExtractionFolderValue(std::wstring_view text);

// The folder with its references expanded, when that is a drive or UNC path
// of plain names that holds no reference left unexpanded, both as expanded
// and once cleaned: the cleaned folder with a trailing backslash; "" otherwise.
std::wstring ExpandPackageFolder(std::wstring_view text);

// A prerequisite's Folder: a plain relative path that holds no reference
// left unexpanded, or "".
std::wstring PackageSubfolder(std::wstring_view text);
