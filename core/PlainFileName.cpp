#include "core/PlainFileName.h"

#include "core/Text.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kForbiddenCharacters = L"\\/:*?\"<>|";

// The longest name a file system keeps for one file or folder.
constexpr std::size_t kLongestComponent = 255;

bool IsDeviceName(std::wstring_view stem)
{
    std::wstring upper = ToUpper(stem);
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"})
        if (upper == device)
            return true;
    if (upper.size() != 4 || !(StartsWith(upper, L"COM") || StartsWith(upper, L"LPT")))
        return false;
    // The system takes the superscript digits for ports too.
    const wchar_t digit = upper[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

}  // namespace

bool IsPlainFileName(std::wstring_view name)
{
    if (std::any_of(name.begin(), name.end(), [](wchar_t c) {
            return c < L' ' || kForbiddenCharacters.find(c) != std::wstring_view::npos;
        }))
        return false;
    // The system drops trailing dots and blanks, so such a name is not the
    // file it says: "." and ".." even name the folder itself or its parent.
    if (name.empty() || name.size() > kLongestComponent || name.back() == L'.' || name.back() == L' ')
        return false;
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    return !IsDeviceName(stem.substr(0, stem.find_last_not_of(L' ') + 1));
}

bool IsPlainRelativePath(std::wstring_view path)
{
    for (;;) {
        // A leading, doubled or trailing backslash yields an empty part, which the name test
        // refuses.
        const std::size_t slash = path.find(L'\\');
        if (!IsPlainFileName(path.substr(0, slash)))
            return false;
        if (slash == std::wstring_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}
