/*
 * Feeds a file to Md5 chunk by chunk up to a byte limit, then compares the lower-case digest text
 * with an expected one, counting a file that cannot be opened as a mismatch.
 */
#include "setup/package/FileDigest.h"

#include "core/Handle.h"
#include "setup/package/Md5.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD kChunkSize = 49152;

wchar_t LowerHexLetter(wchar_t c)
{
    return c >= L'A' && c <= L'F' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

} // namespace

std::optional<std::string> ComputeFileMd5(const std::wstring& path, std::uint32_t bytesToSkip)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    // Unsigned arithmetic: a file shorter than the skip wraps to a limit
    // past its end, so all of it is digested.
    const std::uint32_t limit = ::GetFileSize(file.Get(), nullptr) - bytesToSkip;

    Md5 md5;
    std::vector<unsigned char> chunk(kChunkSize);
    std::uint32_t fed = 0;
    DWORD read = 0;
    while (::ReadFile(file.Get(), chunk.data(), kChunkSize, &read, nullptr) && read != 0) {
        // With 100000 bytes and 1000 to skip, the limit is 99000: two full chunks bring fed to
        // 98304, and of the 1696 bytes read next only 696 are digested. fed never passes limit, so
        // the subtraction cannot wrap.
        if (read > limit - fed) {
            md5.Update(chunk.data(), limit - fed);
            break;
        }
        md5.Update(chunk.data(), read);
        fed += read;
    }
    md5.Final();
    return md5.HexDigest();
}

bool FileMd5Matches(const std::wstring& path, std::wstring_view expected, std::uint32_t bytesToSkip)
{
    const std::optional<std::string> digest = ComputeFileMd5(path, bytesToSkip);
    // The length check keeps the comparison below from reading past the end of expected.
    if (!digest || expected.size() < digest->size())
        return false;
    return std::equal(digest->begin(), digest->end(), expected.begin(),
                      [](char digit, wchar_t given) { return static_cast<wchar_t>(digit) == LowerHexLetter(given); });
}
