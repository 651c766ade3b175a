#include "setup/download/DownloadErrorText.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadResults.h"
#include "setup/system/SystemErrorText.h"
#include "setup/ui/ResourceStrings.h"

namespace {

constexpr DWORD kLastHttpStatus = 999;

// The download's own codes that the system has no message for; 0 for the
// others.
unsigned OwnCodeText(DWORD code)
{
    switch (code) {
    case kDownloadTooLong:
        return IDS_DOWNLOAD_TOO_LONG;
    case kDownloadTooManyRedirects:
        return IDS_DOWNLOAD_TOO_MANY_REDIRECTS;
    case kDownloadUnreadableAnswer:
        return IDS_DOWNLOAD_UNREADABLE;
    case kDownloadNotFound:
        return IDS_DOWNLOAD_NOT_FOUND;
    case kDownloadForbidden:
        return IDS_DOWNLOAD_FORBIDDEN;
    case kDownloadAuthenticationRequired:
        return IDS_DOWNLOAD_AUTHENTICATION;
    case kDownloadEndedShort:
        return IDS_DOWNLOAD_ENDED_SHORT;
    default:
        return 0;
    }
}

}  // namespace

std::wstring DownloadErrorText(DWORD code)
{
    if (code > kDownloadHttpStatusBase && code <= kDownloadHttpStatusBase + kLastHttpStatus)
        return FormatTextById(IDS_HTTP_STATUS_ERROR, {static_cast<int>(code - kDownloadHttpStatusBase)});
    if (const unsigned text = OwnCodeText(code))
        return LoadResString(text);
    return FormatSystemError(code);
}
