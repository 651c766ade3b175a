/*
 * Fetches nothing: each request ends in an error text with its name and ERROR_NOT_SUPPORTED.
 */
#include "setup/Downloader.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/Messages.h"

DWORD UnavailableDownloader::Download(const DownloadRequest& request)
{
    ShowErrorTextOwnedBy(request.owner, FormatTextById(IDS_DOWNLOAD_NOT_BUILT, {request.name}));
    return ERROR_NOT_SUPPORTED;
}
