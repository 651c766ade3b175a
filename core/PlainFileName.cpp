/*
 * Tests a name in three steps: forbidden characters, what remains without trailing dots and
 * blanks, and device names. The path test cuts at each backslash and puts the parts through the
 * name test.
 */
#include "core/PlainFileName.h"

#include "core/Text.h"

#include <algorithm>

namespace {

constexpr std::wstring_view kForbiddenCharacters = L"\\/:*?\"<>|";

bool IsDeviceName(std::wstring_view stem)
{
    std::wstring upper = ToUpper(stem);
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL"})
        if (upper == device)
            return true;
    return upper.size() == 4 && (StartsWith(upper, L"COM") || StartsWith(upper, L"LPT")) && upper[3] >= L'1' &&
           upper[3] <= L'9';
}

}  // namespace

bool IsPlainFileName(std::wstring_view name)
{
    if (std::any_of(name.begin(), name.end(), [](wchar_t c) {
            return c < L' ' || kForbiddenCharacters.find(c) != std::wstring_view::npos;
        }))
        return false;
    // The system drops trailing dots and blanks, so "." and ".." name the folder
    // itself or its parent.
    std::wstring_view kept = name.substr(0, name.find_last_not_of(L". ") + 1);
    if (kept.empty())
        return false;
    // A device name counts with an extension too: "nul .txt" gives the stem "nul ", then "nul",
    // and is refused.
    std::wstring_view stem = kept.substr(0, kept.find(L'.'));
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
