#pragma once
// The download's own result codes, besides 0 and the Win32 and WinINet codes
// passed through.

#include <windows.h>

inline constexpr DWORD kDownloadNoTarget = 0xE0000005;
// The job was stopped or its sink cancelled it.
inline constexpr DWORD kDownloadCancelled = 0xE0000008;
// A transfer other than HTTP or HTTPS ended before the announced length.
inline constexpr DWORD kDownloadEndedShort = 0xE000000F;
// The partial file holds the whole announced length already.
inline constexpr DWORD kDownloadNothingLeft = 0xE0000010;
inline constexpr DWORD kDownloadAuthenticationRequired = 0xE0000012;
inline constexpr DWORD kDownloadNotModified = 0xE0000013;
inline constexpr DWORD kDownloadForbidden = 0xE0000016;
inline constexpr DWORD kDownloadNotFound = 0xE0000018;
// More data came than the announced length or the size the setup expects.
inline constexpr DWORD kDownloadTooLong = 0xE0000020;
inline constexpr DWORD kDownloadTooManyRedirects = 0xE0000021;
// The server's answer was no HTTP answer, or its body could not be decoded.
inline constexpr DWORD kDownloadUnreadableAnswer = 0xE0000022;
// An HTTP error status (4xx or 5xx) without a code of its own above: this
// base plus the status.
inline constexpr DWORD kDownloadHttpStatusBase = 0xE0010000;

constexpr DWORD HttpStatusResult(DWORD status) noexcept
{
    return kDownloadHttpStatusBase + status;
}
