/*
 * Finds the temporary folder and makes unique file names in it by letting Windows create a file.
 * One route normalizes the paths through NormalizedPath and keeps the created file; the other
 * works with a trailing backslash and deletes the file again. Both meet in TempFileIn, and a
 * failure travels as an empty string.
 */
#include "core/TempFiles.h"

#include "core/PathText.h"

#include <windows.h>

#include <vector>

namespace {

// Passing 0 as the unique number makes the system try numbers until one is free and create that
// file; only the first three characters of the prefix are used.
std::wstring TempFileIn(const std::wstring& folder, const std::wstring& prefix)
{
    wchar_t name[MAX_PATH];
    if (folder.empty() || ::GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, name) == 0)
        return {};
    return name;
}

}  // namespace

std::wstring GetTempDirectory()
{
    // With no buffer the call returns the size needed including the terminator; the second call
    // returns the length without it, so a length not below size means the path grew in between.
    DWORD size = ::GetTempPathW(0, nullptr);
    if (size == 0)
        return {};
    std::vector<wchar_t> buffer(size);
    DWORD length = ::GetTempPathW(size, buffer.data());
    if (length == 0 || length >= size)
        return {};
    return NormalizedPath(std::wstring_view(buffer.data(), length));
}

std::wstring CreateTempFileName(const std::wstring& prefix)
{
    return NormalizedPath(TempFileIn(GetTempDirectory(), prefix));
}

std::wstring GetTempPathWithBackslash()
{
    wchar_t buffer[MAX_PATH];
    DWORD length = ::GetTempPathW(MAX_PATH, buffer);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring path(buffer, length);
    AddBackslash(path);
    return path;
}

bool GetUniqueTempFileName(const std::wstring& prefix, std::wstring& name)
{
    // The caller's name is assigned only after success, so on false it keeps its old value.
    std::wstring created = TempFileIn(GetTempPathWithBackslash(), prefix);
    if (created.empty())
        return false;
    ::DeleteFileW(created.c_str());
    name = created;
    return true;
}

std::wstring GetUniqueLogFileName()
{
    std::wstring name;
    return GetUniqueTempFileName(L"log", name) ? name : std::wstring();
}
