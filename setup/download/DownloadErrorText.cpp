/*
 * Tells HTTP statuses from system errors by the range in which the code lies.
 */
#include "setup/download/DownloadErrorText.h"

#include "core/TextFormat.h"
#include "resources/StringIds.h"
#include "setup/download/DownloadResults.h"
#include "setup/system/SystemErrorText.h"

namespace {

constexpr DWORD kLastHttpStatus = 999;

}  // namespace

std::wstring DownloadErrorText(DWORD code)
{
    // The base plus 404 is shown as 404; the base itself and anything past the base plus 999 go to
    // the system's message.
    if (code > kDownloadHttpStatusBase && code <= kDownloadHttpStatusBase + kLastHttpStatus)
        return FormatTextById(IDS_HTTP_STATUS_ERROR, {static_cast<int>(code - kDownloadHttpStatusBase)});
    return FormatSystemError(code);
}
