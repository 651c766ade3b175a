/*
 * Deletes the running copy through a batch file, since Windows does not let a running executable
 * be deleted. The destructor writes the script to the temporary folder and starts it hidden; the
 * script then loops until the copy is gone.
 */
#include "setup/app/SelfDeletingFile.h"

#include "core/TempFiles.h"
#include "core/Text.h"
#include "setup/system/TextFiles.h"

#include <windows.h>
#include <shellapi.h>

namespace {

// For example, C:\50%\a.exe becomes "C:\50%%\a.exe".
std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + ReplaceAll(path, L"%", L"%%") + L"\"";
}

}  // namespace

// The read-only attribute is cleared first, because del refuses such files.
std::wstring SelfDeleteScript(const std::wstring& copyPath, const std::wstring& scriptPath)
{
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
    // An empty path means this process is no temporary copy.
    if (path.empty())
        return;
    std::wstring scriptPath;
    if (!GetUniqueTempFileName(L"EXE", scriptPath))
        return;
    scriptPath += L".bat";
    if (!WriteNewFile(scriptPath, ToCodePageText(SelfDeleteScript(path, scriptPath), CP_ACP)))
        return;
    ::ShellExecuteW(nullptr, L"open", scriptPath.c_str(), nullptr, nullptr, SW_HIDE);
}
