#include "setup/app/MainPackageDownload.h"

#include "setup/download/DownloadQueue.h"
#include "setup/package/FileDigest.h"
#include "setup/package/FileSignature.h"

#include <windows.h>

namespace {

bool IsVerified(const std::wstring& path, const std::wstring& md5)
{
    return md5.empty() ? HasValidSignature(path) : FileMd5Matches(path, md5, 0);
}

void DeleteDownload(const std::wstring& path)
{
    ::DeleteFileW(path.c_str());
    ::DeleteFileW((path + L".part").c_str());
}

}  // namespace

MainPackage DownloadMainPackage(Downloader& downloader, const std::wstring& folder, const std::wstring& url,
                                const std::wstring& md5)
{
    const std::wstring target = DownloadTargetPath(folder, {}, url);
    if (target.empty())
        return {};
    if (downloader.Download({.url = url, .target = target}) != 0) {
        DeleteDownload(target);
        return {};
    }
    if (!IsVerified(target, md5)) {
        DeleteDownload(target);
        return {{}, MainPackageOutcome::NotVerified};
    }
    return {target, MainPackageOutcome::Verified};
}
