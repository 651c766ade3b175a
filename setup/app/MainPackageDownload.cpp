#include "setup/app/MainPackageDownload.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadQueue.h"
#include "setup/package/FileDigest.h"
#include "setup/package/FileSignature.h"

#include <windows.h>

namespace {

// A given digest decides alone; the signature counts only without one.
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
    if (const DWORD error = downloader.Download({.url = url, .target = target, .name = {}})) {
        DeleteDownload(target);
        return {{}, MainPackageOutcome::NotDownloaded, error};
    }
    if (!IsVerified(target, md5)) {
        DeleteDownload(target);
        return {{}, MainPackageOutcome::NotVerified};
    }
    return {target, MainPackageOutcome::Verified};
}

void MainPackageProgress::Retrying(int retry, int retries, int seconds)
{
    show_(FormatTextById(IDS_DOWNLOAD_RETRY, {url_, seconds, retry, retries}));
}
