#include "setup/system/InternetConnection.h"

#include "core/SystemLibrary.h"

#include <windows.h>

#include <wininet.h>

bool CanConnectTo(const std::wstring& url)
{
    // Loaded only by the runs that check a connection, and from the system folder.
    static const UniqueModule wininet = LoadSystemLibrary(L"wininet.dll");
    static const auto checkConnection =
        FindExport<decltype(&::InternetCheckConnectionW)>(wininet.Get(), "InternetCheckConnectionW");
    return checkConnection != nullptr && checkConnection(url.c_str(), FLAG_ICC_FORCE_CONNECTION, 0);
}
