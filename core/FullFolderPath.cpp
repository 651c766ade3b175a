/*
 * Settles the root first, a drive with its backslash or a server and share, and then passes each
 * name between backslashes to IsPlainFileName.
 */
#include "core/FullFolderPath.h"

#include "core/PlainFileName.h"
#include "core/Text.h"

namespace {

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool AllPlainNames(std::wstring_view rest)
{
    // Empty names are skipped, so a doubled or trailing backslash does not fail the path.
    for (const std::wstring& name : SplitString(rest, L"\\")) {
        if (!name.empty() && !IsPlainFileName(name))
            return false;
    }
    return true;
}

}  // namespace

bool IsFullFolderPath(std::wstring_view path)
{
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && path[2] == L'\\')
        return AllPlainNames(path.substr(3));
    if (!StartsWith(path, L"\\\\"))
        return false;
    std::vector<std::wstring> parts = SplitString(path.substr(2), L"\\");
    // The server and the share must be there and be names of their own.
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty())
        return false;
    // Server and share go through the same name check as the folders below them.
    return AllPlainNames(path.substr(2));
}
