#pragma once
// Whether files and folders exist, and how much of a path does.

#include <string>

// False for an empty path and for one that neither begins with a backslash
// nor holds a drive: a relative name never counts. Otherwise true when the
// system finds it, file or folder.
bool FileExists(const std::wstring& path);
// "." and drive roots count, and a folder given with a trailing backslash.
bool FolderExists(const std::wstring& path);
// The deepest ancestor of the path that exists, in normal form; the part
// below it goes to the remainder, which is left as it is when the whole path
// exists.
std::wstring SplitExistingPath(const std::wstring& path, std::wstring& remainder);
