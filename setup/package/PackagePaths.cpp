/*
 * Builds and checks the path texts that the package reader works with. ToExtractionFolder brings a
 * folder into one form that ends in a backslash, which is the form IsStrictlyBelow needs for its
 * folder argument. The functions that build a text return an empty one for input they cannot use.
 */
#include "setup/package/PackagePaths.h"

#include "core/PathText.h"
#include "core/PlainFileName.h"
#include "core/Text.h"

#include <windows.h>

#include <vector>

namespace {

constexpr std::wstring_view kLongPathPrefix = L"\\\\?\\";

std::wstring FullPath(const std::wstring& path)
{
    DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::vector<wchar_t> buffer(size);
    // The first call counts the terminating null and the second does not, so a length that reaches
    // the size means the path grew between the calls.
    DWORD length = ::GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
    if (length == 0 || length >= size)
        return {};
    return std::wstring(buffer.data(), length);
}

}  // namespace

std::wstring ToExtractionFolder(const std::wstring& folder)
{
    if (folder.empty())
        return {};
    std::wstring result;
    if (IsUncPath(folder) || HasLongPathPrefix(folder)) {
        result = folder;
    } else {
        const std::wstring full = FullPath(folder);
        if (full.empty())
            return {};
        // The prefix turns off the system's own path parsing, so the path must be
        // complete and clean before it gets it.
        result = std::wstring(kLongPathPrefix) + full;
    }
    AddBackslash(result);
    return result;
}

std::wstring_view WithoutLongPathPrefix(std::wstring_view path) noexcept
{
    if (HasLongPathPrefix(path))
        path.remove_prefix(kLongPathPrefix.size());
    return path;
}

bool IsStrictlyBelow(std::wstring_view path, std::wstring_view folder)
{
    if (folder.empty() || folder.back() != L'\\' || path.size() <= folder.size())
        return false;
    // The folder's trailing backslash makes the comparison end at a whole component: "C:\ab\x" is
    // not below "C:\a\".
    return CompareNoCase(path.substr(0, folder.size()), folder) == 0;
}

void ReplaceLastExtension(std::wstring& path, std::wstring_view ending)
{
    const std::size_t slash = path.rfind(L'\\');
    const std::size_t dot = path.rfind(L'.');
    // A dot before the last backslash belongs to a folder, so "v1.2\setup" stays unchanged.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return;
    path.resize(dot);
    path += ending;
}

std::wstring ExtractionSubfolderFromProductCode(std::wstring_view productCode)
{
    constexpr std::size_t length = 7;
    if (productCode.size() < length + 1)
        return {};
    // For a braced GUID of 38 characters this takes indexes 30 to 36 and leaves out the brace at
    // 37.
    std::wstring name(productCode.substr(productCode.size() - 1 - length, length));
    return IsPlainFileName(name) ? name : std::wstring();
}
