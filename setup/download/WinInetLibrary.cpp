/*
 * Fills one table of WinINet function pointers that all callers share. The first GetWinInet call
 * runs Load, which looks up each export by name and then sums up the required ones in loaded.
 * Callers must check loaded before calling through the table, since a pointer may be null when it
 * is false.
 */
#include "setup/download/WinInetLibrary.h"

#include "core/SystemLibrary.h"

namespace {

// Function is deduced from the field, so the lookup takes the field's declared signature.
template <class Function>
void Bind(HMODULE module, Function& function, const char* name)
{
    function = FindExport<Function>(module, name);
}

WinInetLibrary Load()
{
    // Static, so that the module outlives this call: the pointers in the returned table are valid
    // only while the DLL stays loaded.
    static const UniqueModule module = LoadSystemLibrary(L"wininet.dll");
    const HMODULE m = module.Get();
    WinInetLibrary library;
    Bind(m, library.InternetOpenW, "InternetOpenW");
    Bind(m, library.InternetSetStatusCallbackW, "InternetSetStatusCallbackW");
    Bind(m, library.InternetCrackUrlW, "InternetCrackUrlW");
    Bind(m, library.InternetCombineUrlW, "InternetCombineUrlW");
    Bind(m, library.InternetOpenUrlW, "InternetOpenUrlW");
    Bind(m, library.InternetConnectW, "InternetConnectW");
    Bind(m, library.InternetCloseHandle, "InternetCloseHandle");
    Bind(m, library.InternetQueryDataAvailable, "InternetQueryDataAvailable");
    Bind(m, library.InternetReadFile, "InternetReadFile");
    Bind(m, library.InternetGetLastResponseInfoW, "InternetGetLastResponseInfoW");
    Bind(m, library.InternetErrorDlg, "InternetErrorDlg");
    Bind(m, library.HttpOpenRequestW, "HttpOpenRequestW");
    Bind(m, library.HttpSendRequestW, "HttpSendRequestW");
    Bind(m, library.HttpQueryInfoW, "HttpQueryInfoW");
    Bind(m, library.InternetQueryOptionW, "InternetQueryOptionW");
    Bind(m, library.FtpOpenFileW, "FtpOpenFileW");
    Bind(m, library.FtpFindFirstFileW, "FtpFindFirstFileW");
    Bind(m, library.FtpCommandW, "FtpCommandW");
    Bind(m, library.FtpGetFileSize, "FtpGetFileSize");
    // FtpCommandW and FtpGetFileSize are left out, so either may be null although loaded is true
    // and needs its own test before a call.
    library.loaded = library.InternetOpenW && library.InternetSetStatusCallbackW && library.InternetCrackUrlW &&
                     library.InternetCombineUrlW &&
                     library.InternetOpenUrlW && library.InternetConnectW && library.InternetCloseHandle &&
                     library.InternetQueryDataAvailable && library.InternetReadFile &&
                     library.InternetGetLastResponseInfoW && library.InternetErrorDlg && library.HttpOpenRequestW &&
                     library.HttpSendRequestW && library.HttpQueryInfoW && library.InternetQueryOptionW && library.FtpOpenFileW &&
                     library.FtpFindFirstFileW;
    return library;
}

}  // namespace

const WinInetLibrary& GetWinInet()
{
    // Threads that arrive during the first call wait until the table is complete.
    static const WinInetLibrary library = Load();
    return library;
}
