/*
 * Reads one byte range of a file into memory and hands it to the INI parser, with every failure
 * reported as the same code.
 */
#include "setup/options/IniFile.h"

#include "core/Handle.h"

#include <windows.h>

namespace {

constexpr int kReadError = 2;

// The whole range, or false: a range past the end of the file is refused
// before anything is allocated for it.
bool ReadRange(HANDLE file, std::uint64_t offset, std::uint32_t size, std::string& bytes)
{
    LARGE_INTEGER fileSize{};
    // The offset is checked first so that the subtraction cannot wrap: in a file of 100 bytes,
    // offset 90 leaves 10, and a size of 20 is refused.
    if (!::GetFileSizeEx(file, &fileSize) || offset > static_cast<std::uint64_t>(fileSize.QuadPart) ||
        size > static_cast<std::uint64_t>(fileSize.QuadPart) - offset)
        return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file, position, nullptr, FILE_BEGIN))
        return false;
    bytes.resize(size);
    DWORD read = 0;
    return ::ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
}

}  // namespace

int LoadIniFromArchive(IniDocument& document, const std::wstring& path, std::uint64_t offset, std::uint32_t size)
{
    // Cleared up front, so a failed open or read leaves no sections of an earlier document.
    document.sections.clear();
    if (path.empty())
        return 0;
    UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    // The order matters: each step needs the one before it to have succeeded.
    if (!file || !ReadRange(file.Get(), offset, size, bytes) || !ParseIniBytes(document, bytes))
        return kReadError;
    return 0;
}
