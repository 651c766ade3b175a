#include "setup/app/RelaunchCommandLine.h"

#include "core/Handle.h"
#include "core/PathText.h"

#include <windows.h>

#include <optional>

std::wstring RelaunchCommandLine(const std::wstring& copyPath, const std::wstring& originalPath,
                                 const std::vector<ParsedOption>& options, const std::wstring& passThrough)
{
    std::wstring line = L"\"" + copyPath + L"\" /OriginalPath:\"" + originalPath + L"\"";
    if (FindOption(options, kNoUiOption))
        line += L" /exenoui";
    if (FindOption(options, kBasicUiOption))
        line += L" /exebasicui";
    if (const ParsedOption* language = FindOption(options, kLanguageOption))
        line += L" /exelang " + language->value;
    // No blank is added here, so the pass-through text must begin with its own.
    return line + passThrough;
}

namespace {

struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    DWORD sizeHigh;
    DWORD sizeLow;
};

std::optional<FileIdentity> IdentifyFile(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !::GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, info.nFileSizeHigh,
                        info.nFileSizeLow};
}

bool IsSameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.volume == b.volume && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

}  // namespace

bool IsRelaunchCopy(const std::wstring& runningPath, const std::wstring& originalPath, const std::wstring& tempFolder)
{
    const std::wstring name = GetFileName(originalPath);
    if (name.empty())
        return false;
    // Compared as files, so that short names and letter case do not matter.
    const std::optional<FileIdentity> running = IdentifyFile(runningPath);
    const std::optional<FileIdentity> copy = IdentifyFile(tempFolder + name);
    const std::optional<FileIdentity> original = IdentifyFile(originalPath);
    return running && copy && original && IsSameFile(*running, *copy) && !IsSameFile(*running, *original) &&
           running->sizeHigh == original->sizeHigh && running->sizeLow == original->sizeLow;
}

bool IsOnRemovableDrive(const std::wstring& modulePath)
{
    // The tests below read the third character. For E:\setup.exe the drive root asked about is
    // E:\.
    if (modulePath.size() <= 2)
        return false;
    if (modulePath[0] == L'\\' && modulePath[1] == L'\\' && modulePath[2] != L'\\')
        return false;
    return ::GetDriveTypeW(modulePath.substr(0, 3).c_str()) != DRIVE_FIXED;
}
