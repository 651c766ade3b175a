/*
 * Reads a file into memory as raw bytes and converts them to wide text in one go, and gives file
 * sizes by name.
 */
#include "setup/TextFiles.h"

#include "core/Handle.h"

#include <string>

std::wstring ReadTextFile(const std::wstring& file)
{
    UniqueFileHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return {};
    // Converted as one text once it is all read, so no double-byte character
    // is split between two reads.
    std::string bytes;
    char piece[1023];
    DWORD read = 0;
    // A read that succeeds with zero bytes is the end of the file; a failing read also ends the
    // loop, and what came before it is still converted.
    while (::ReadFile(handle.Get(), piece, sizeof piece, &read, nullptr) && read > 0)
        bytes.append(piece, read);
    std::wstring text;
    AppendNarrowText(text, bytes);
    return text;
}

void AppendNarrowText(std::wstring& text, std::string_view narrow)
{
    if (narrow.empty())
        return;
    // The first call only measures. The text grows once the length is known, so a failed
    // conversion leaves it as it was.
    int length = ::MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    if (length <= 0)
        return;
    std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), text.data() + start, length);
}

DWORD GetFileSizeByName(const std::wstring& path)
{
    UniqueFileHandle handle(
        ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return 0;
    // INVALID_FILE_SIZE becomes 0, so callers see one value for every failure.
    DWORD size = ::GetFileSize(handle.Get(), nullptr);
    return size == INVALID_FILE_SIZE ? 0 : size;
}
