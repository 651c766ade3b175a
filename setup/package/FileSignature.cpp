#include "setup/package/FileSignature.h"

#include "core/SystemLibrary.h"

#include <windows.h>

#include <softpub.h>
#include <wintrust.h>

namespace {

using WinVerifyTrustFunction = LONG(WINAPI*)(HWND, GUID*, void*);

}  // namespace

bool HasValidSignature(const std::wstring& path)
{
    // Loaded from the system folder: a planted copy beside the setup program
    // would vouch for anything.
    static const UniqueModule wintrust = LoadSystemLibrary(L"wintrust.dll");
    const auto verify = FindExport<WinVerifyTrustFunction>(wintrust.Get(), "WinVerifyTrust");
    if (!verify)
        return false;

    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof(file);
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    // The state the check kept is released whatever it found.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return result == ERROR_SUCCESS;
}
