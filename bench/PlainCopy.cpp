// The reference for the cost of an entry: a plain Win32 program that does the
// copies an extraction does, nothing more. It copies <count> spans of <size>
// bytes, one after another from <offset> in <source>, into files named as the
// bench's package names its entries, in a subfolder made once, each through
// a 64 KiB buffer and flushed.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool CopySpan(HANDLE source, const std::wstring& target, DWORD size, std::vector<char>& buffer)
{
    HANDLE file = ::CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool copied = true;
    for (DWORD left = size; copied && left > 0;) {
        const DWORD chunk = left < buffer.size() ? left : static_cast<DWORD>(buffer.size());
        DWORD read = 0, written = 0;
        copied = ::ReadFile(source, buffer.data(), chunk, &read, nullptr) && read == chunk &&
                 ::WriteFile(file, buffer.data(), chunk, &written, nullptr) && written == chunk;
        left -= chunk;
    }
    copied = ::FlushFileBuffers(file) && copied;
    ::CloseHandle(file);
    return copied;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 6) {
        std::fwprintf(stderr, L"usage: plain_copy <source> <folder> <count> <size> <offset>\n");
        return 2;
    }
    const unsigned long count = std::wcstoul(argv[3], nullptr, 10);
    const auto size = static_cast<DWORD>(std::wcstoul(argv[4], nullptr, 10));
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(std::wcstoull(argv[5], nullptr, 10));
    HANDLE source = ::CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (source == INVALID_HANDLE_VALUE || !::SetFilePointerEx(source, offset, nullptr, FILE_BEGIN))
        return 1;
    const std::wstring folder = std::wstring(argv[2]) + L"\\files";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<char> buffer(65536);
    for (unsigned long i = 0; i < count; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"\\f%05lu.bin", i);
        if (!CopySpan(source, folder + name, size, buffer))
            return 1;
    }
    ::CloseHandle(source);
    return 0;
}
