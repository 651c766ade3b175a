/*
 * Deletes a file that may still be running, by handing the work to a batch script. The destructor
 * writes the script to a temporary path and starts it hidden; the script retries until the file is
 * gone, then deletes itself. An empty path means there is nothing to delete.
 */
#include "setup/SelfDeletingFile.h"

#include "core/Handle.h"
#include "core/TempFiles.h"
#include "core/Text.h"

#include <windows.h>
#include <shellapi.h>

namespace {

std::wstring Quoted(const std::wstring& path)
{
    // A batch file reads a single percent sign as the start of a variable, so "a%b.exe" is written
    // as "a%%b.exe".
    return L"\"" + ReplaceAll(path, L"%", L"%%") + L"\"";
}

std::string ToAnsiCodePage(const std::wstring& text)
{
    // The first call only measures. The length is passed explicitly, so no terminator is counted
    // or written to the script.
    int size = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                              nullptr);
    return narrow;
}

bool WriteScript(const std::wstring& scriptPath, const std::string& text)
{
    // Opened without sharing; the handle has to close on return, before the command interpreter
    // opens the script.
    UniqueFileHandle file(::CreateFileW(scriptPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

}  // namespace

std::wstring SelfDeleteScript(const std::wstring& copyPath, const std::wstring& scriptPath)
{
    // ATTRIB clears the read-only attribute first, because del refuses such files and the loop
    // would not end.
    const std::wstring copy = Quoted(copyPath);
    const std::wstring script = Quoted(scriptPath);
    // The wait talks to this machine only; the loop would otherwise spin
    // while this process still runs from the copy.
    return L"@echo off \r\nATTRIB -r " + copy + L" \r\n:try \r\ndel " + copy + L" \r\nif not exist " + copy +
           L" goto done\r\nping -n 2 127.0.0.1 >nul\r\ngoto try\r\n:done\r\nATTRIB -r " + script + L" \r\ndel " +
           script + L" | cls";
}

SelfDeletingFile::~SelfDeletingFile()
{
    if (path.empty())
        return;
    std::wstring scriptPath;
    if (!GetUniqueTempFileName(L"EXE", scriptPath))
        return;
    scriptPath += L".bat";
    if (!WriteScript(scriptPath, ToAnsiCodePage(SelfDeleteScript(path, scriptPath))))
        return;
    ::ShellExecuteW(nullptr, L"open", scriptPath.c_str(), nullptr, nullptr, SW_HIDE);
}
