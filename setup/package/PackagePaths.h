#pragma once
// Path texts of the package reader: the extraction folder in its long-path
// form, the folders below it and the names it derives.

#include <string>
#include <string_view>

// The folder made absolute, "\\?\" in front and a trailing backslash; a UNC
// path or one that has the prefix already is only given the backslash. Empty
// when the folder is empty or cannot be made absolute.
std::wstring ToExtractionFolder(const std::wstring& folder);

// The path as the user sees it: without a leading "\\?\".
std::wstring_view WithoutLongPathPrefix(std::wstring_view path) noexcept;

// True when the path lies inside the folder (given with its trailing
// backslash) and is not the folder itself; letters compare without case.
bool IsStrictlyBelow(std::wstring_view path, std::wstring_view folder);

// The extension of the last path component, dot included, becomes the
// ending; a last component without a dot stays as it is.
void ReplaceLastExtension(std::wstring& path, std::wstring_view ending);

// The seven characters that end one before the end of a product code (for a
// braced GUID the last seven digits before the brace); empty when the code is
// shorter or they do not make a plain folder name.
std::wstring ExtractionSubfolderFromProductCode(std::wstring_view productCode);
