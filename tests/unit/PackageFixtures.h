#pragma once
// The packages the test build makes with the package builder, one folder each
// in bin\fixtures\packages, and the content they were made from.

#include "core/Handle.h"
#include "core/PathText.h"
#include "core/Text.h"
#include "tests/NarrowText.h"
#include "tests/unit/MsiFixture.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

inline std::wstring PackageFixture(const std::wstring& name)
{
    return FixturePath(L"packages\\" + name + L"\\setup.exe");
}

inline std::string PackageContent(const std::wstring& file)
{
    return ReadWholeFile(FixturePath(L"packages\\content\\" + file));
}

// The INI as the builder stores it: UTF-16LE with a byte-order mark.
inline std::string StoredIni()
{
    const std::wstring text = L"\xFEFF" + ToWide(PackageContent(L"setup.ini"));
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Every file and folder below the folder, as paths relative to it, sorted.
inline std::vector<std::wstring> FolderTree(const std::wstring& folder, const std::wstring& prefix = L"")
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    UniqueFindHandle find(::FindFirstFileW((WithBackslash(folder) + L'*').c_str(), &data));
    if (!find)
        return names;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        names.push_back(prefix + name);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::vector<std::wstring> inner = FolderTree(WithBackslash(folder) + name, prefix + name + L'\\');
            names.insert(names.end(), inner.begin(), inner.end());
        }
    } while (::FindNextFileW(find.Get(), &data));
    std::sort(names.begin(), names.end());
    return names;
}
