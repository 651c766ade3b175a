#pragma once
// WinINet's functions, bound at run time: the library is loaded from the
// system folder, never found beside a setup started from a downloads folder.

#include <windows.h>

#include <wininet.h>

struct WinInetLibrary {
    decltype(&::InternetOpenW) InternetOpenW = nullptr;
    decltype(&::InternetSetStatusCallbackW) InternetSetStatusCallbackW = nullptr;
    decltype(&::InternetCrackUrlW) InternetCrackUrlW = nullptr;
    decltype(&::InternetCombineUrlW) InternetCombineUrlW = nullptr;
    decltype(&::InternetOpenUrlW) InternetOpenUrlW = nullptr;
    decltype(&::InternetConnectW) InternetConnectW = nullptr;
    decltype(&::InternetCloseHandle) InternetCloseHandle = nullptr;
    decltype(&::InternetQueryDataAvailable) InternetQueryDataAvailable = nullptr;
    decltype(&::InternetReadFile) InternetReadFile = nullptr;
    decltype(&::InternetGetLastResponseInfoW) InternetGetLastResponseInfoW = nullptr;
    decltype(&::InternetErrorDlg) InternetErrorDlg = nullptr;
    decltype(&::HttpOpenRequestW) HttpOpenRequestW = nullptr;
    decltype(&::HttpSendRequestW) HttpSendRequestW = nullptr;
    decltype(&::HttpQueryInfoW) HttpQueryInfoW = nullptr;
    decltype(&::InternetQueryOptionW) InternetQueryOptionW = nullptr;
    decltype(&::FtpOpenFileW) FtpOpenFileW = nullptr;
    decltype(&::FtpFindFirstFileW) FtpFindFirstFileW = nullptr;
    // Missing from the oldest releases; the downloads do without them.
    decltype(&::FtpCommandW) FtpCommandW = nullptr;
    decltype(&::FtpGetFileSize) FtpGetFileSize = nullptr;

    // Every function the downloads cannot do without was found.
    bool loaded = false;
};

// Loaded on first use and kept for the process.
const WinInetLibrary& GetWinInet();
