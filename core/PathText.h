#pragma once
// Path texts in the program's two styles. The installation run and its dialogs
// keep paths in normal form: no trailing backslash, a drive root as "C:". The
// bootstrapper keeps folders with a trailing backslash. Nothing here touches
// the file system.

#include <string>
#include <string_view>
#include <vector>

// Normal form --------------------------------------------------------------

void RemoveTrailingBackslashes(std::wstring& path);

// Trailing backslashes go; leading ones too, except that exactly two stay
// when there were two or more (UNC and long-path forms). "." and ".." are
// resolved, never climbing above the root; a ".." with nothing to climb out
// of in a relative path stays.
void NormalizePath(std::wstring& path);
std::wstring NormalizedPath(std::wstring_view path);
// The part after the last backslash, or the whole text without one.
std::wstring GetFileName(std::wstring_view path);
// The part before the last backslash in normal form, or empty without one.
std::wstring GetParentFolder(std::wstring_view path);
// Appends the part in normal form after one backslash (none after an empty
// path); a part that normalises to nothing changes nothing.
void JoinPath(std::wstring& path, std::wstring_view part);
// One backslash appended, always.
std::wstring WithBackslash(std::wstring_view path);

// Folders with a trailing backslash ----------------------------------------

// Appends a backslash unless the path is empty or ends with one.
void AddBackslash(std::wstring& path);
// The part before the last backslash, or empty without one.
std::wstring GetDirectory(std::wstring_view path);
// From the last dot on, dot included, or empty without one.
std::wstring GetExtension(std::wstring_view path);
// Cuts at the last dot, wherever it is, and appends the ending with its own
// dot; without a dot the path stays.
void ReplaceExtension(std::wstring& path, std::wstring_view ending);
// Each of < > : " / \ | ? * becomes "_".
void ReplaceInvalidFileNameChars(std::wstring& name);
bool IsUncPath(std::wstring_view path);
bool HasLongPathPrefix(std::wstring_view path);
// The root (C:, \\server, or either behind \\?\) and then every part between
// backslashes; a path that begins with one backslash has no root element.
std::vector<std::wstring> SplitPathComponents(std::wstring_view path);
// The components rejoined with one backslash, each without trailing spaces
// and dots, "." and ".." resolved; no backslash follows a part that ends with
// "]" (a folder property such as [ProgramFilesFolder]) or with a backslash.
std::wstring CleanPath(std::wstring_view path);
