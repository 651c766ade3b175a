#include "setup/download/DownloadQueue.h"

#include "core/PathText.h"
#include "core/PlainFileName.h"

#include <algorithm>

namespace {

constexpr std::size_t kFileNameTail = 31;

}  // namespace

std::wstring FileNameFromUrl(const std::wstring& url)
{
    const std::size_t start = url.size() > kFileNameTail ? url.size() - kFileNameTail : 0;
    const std::size_t separator = url.find_last_of(L"\\/:*?\"<>|");
    if (separator == std::wstring::npos || separator < start)
        return url.substr(start);
    return url.substr(separator + 1);
}

std::wstring DownloadTargetPath(const std::wstring& folder, const std::wstring& subfolder, const std::wstring& url)
{
    const std::wstring name = FileNameFromUrl(url);
    // An empty path tells the caller that the name or subfolder was refused; an empty subfolder is
    // allowed and means the folder itself.
    if (!IsPlainFileName(name) || (!subfolder.empty() && !IsPlainRelativePath(subfolder)))
        return {};
    std::wstring path = folder;
    AddBackslash(path);
    if (!subfolder.empty()) {
        path += subfolder;
        AddBackslash(path);
    }
    return path + name;
}

void DownloadQueue::Add(const std::wstring& url, int size, int prerequisite, const std::wstring& subfolder)
{
    items.push_back({url, size, 0, kDownloadPending, prerequisite, subfolder});
}

int DownloadQueue::DownloadItem(std::size_t index, Downloader& downloader, const std::wstring& name, HWND owner)
{
    constexpr int kFailed = 5;
    if (index >= items.size())
        return kFailed;
    DownloadQueueItem& item = items[index];
    const std::wstring target = DownloadTargetPath(folder, item.subfolder, item.url);
    if (target.empty())
        return kFailed;
    const auto expected = static_cast<std::uint64_t>(std::max(item.size, 0));
    if (downloader.Download({.url = item.url, .target = target, .expectedSize = expected, .name = name, .owner = owner}) != 0)
        return kFailed;
    item.state = kDownloadDone;
    return 0;
}
