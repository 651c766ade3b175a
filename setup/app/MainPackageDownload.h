#pragma once
// The main package fetched from the address the setup options give. It is
// installed only once verified: by its MD5 digest when the options give one,
// otherwise by a valid digital signature.

#include "setup/download/Downloader.h"

#include <string>

enum class MainPackageOutcome { Verified, NotDownloaded, NotVerified };

struct MainPackage {
    // The verified file; empty otherwise.
    std::wstring path;
    MainPackageOutcome outcome = MainPackageOutcome::NotDownloaded;
};

// Downloads into the folder under the address's file name; a file that fails
// is deleted, with what an interrupted download left.
MainPackage DownloadMainPackage(Downloader& downloader, const std::wstring& folder, const std::wstring& url,
                                const std::wstring& md5);
