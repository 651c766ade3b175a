/*
 * Moves text and bytes between files and memory and converts between narrow and wide text. Reading
 * collects the raw bytes of a file and passes them to the same conversion that callers can use on
 * their own. Both conversions call the system twice, first for the length and then for the
 * characters.
 */
#include "setup/system/TextFiles.h"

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
    // A successful read of 0 bytes marks the end of the file. A failing read ends the loop too,
    // and what was read before it is kept.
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
    int length = ::MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    if (length <= 0)
        return;
    // The text already there stays in front, and the converted characters are written behind it.
    std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(length));
    ::MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), text.data() + start, length);
}

std::string ToCodePageText(std::wstring_view text, UINT codePage)
{
    // The length is passed explicitly, so no closing NUL is counted. An empty text gives size 0
    // and so an empty result.
    const int size =
        ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, nullptr,
                              nullptr);
    return narrow;
}

bool WriteNewFile(const std::wstring& path, std::string_view bytes)
{
    UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

DWORD GetFileSizeByName(const std::wstring& path)
{
    UniqueFileHandle handle(
        ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle)
        return 0;
    DWORD size = ::GetFileSize(handle.Get(), nullptr);
    // A failed query and a size whose low half is 0xFFFFFFFF look alike here, and both give 0.
    return size == INVALID_FILE_SIZE ? 0 : size;
}
