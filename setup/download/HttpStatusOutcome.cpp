#include "setup/download/HttpStatusOutcome.h"

#include "setup/download/DownloadResults.h"

#include <wininet.h>

namespace {

constexpr DWORD kRangeNotSatisfiable = 416;
constexpr DWORD kFirstErrorStatus = 400;

}  // namespace

HttpStatusOutcome JudgeHttpStatus(DWORD status, std::uint64_t contentLength, std::uint64_t offset)
{
    switch (status) {
    case HTTP_STATUS_OK:
        // The server ignored the range: the whole file comes again, even
        // over a partial file that looks complete, which could only fail
        // the same way at every attempt.
        return {0, contentLength, 0};
    case HTTP_STATUS_PARTIAL_CONTENT:
        // Without a length the rest still continues the partial file; how
        // long it gets is not known.
        return {0, contentLength > 0 ? offset + contentLength : 0, offset};
    case HTTP_STATUS_NOT_MODIFIED:
        return {kDownloadNotModified, 0, offset};
    case HTTP_STATUS_DENIED:
    case HTTP_STATUS_PROXY_AUTH_REQ:
        return {kDownloadAuthenticationRequired, 0, 0};
    case HTTP_STATUS_FORBIDDEN:
        return {kDownloadForbidden, 0, 0};
    case HTTP_STATUS_NOT_FOUND:
    case HTTP_STATUS_GONE:
        return {kDownloadNotFound, 0, offset};
    case kRangeNotSatisfiable:
        if (offset > 0)
            return {kAskAgainFromStart, 0, 0};
        return {HttpStatusResult(status), 0, 0};
    default:
        if (status >= kFirstErrorStatus)
            return {HttpStatusResult(status), 0, offset};
        return {0, contentLength, 0};
    }
}
