#include "setup/prerequisites/InternetShortcut.h"

#include "core/TempFiles.h"
#include "setup/system/TextFiles.h"

#include <windows.h>

#include <shellapi.h>

std::wstring WriteInternetShortcut(const std::wstring& url)
{
    std::wstring path;
    if (!GetUniqueTempFileName(L"URL", path))
        return {};
    // The shell chooses the handler by extension, so the shortcut's path is the unique name with
    // this ending added.
    path += L".url";
    const std::string text = "[InternetShortcut]\r\nURL=" + ToCodePageText(url, CP_THREAD_ACP) + "\r\n";
    return WriteNewFile(path, text) ? path : std::wstring();
}

std::wstring OpenInternetShortcut(const std::wstring& url)
{
    const std::wstring path = WriteInternetShortcut(url);
    if (!path.empty())
        ::ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOW);
    return path;
}
