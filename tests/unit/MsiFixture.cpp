#include "tests/unit/MsiFixture.h"


std::wstring FixturePath(const std::wstring& relative)
{
    wchar_t module[MAX_PATH];
    DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring folder(module, length);
    return folder.substr(0, folder.rfind(L'\\')) + L"\\fixtures\\" + relative;
}

UniqueMsiHandle OpenFixtureDatabase(const std::wstring& name)
{
    MSIHANDLE database = 0;
    ::MsiOpenDatabaseW(FixturePath(name).c_str(), MSIDBOPEN_READONLY, &database);
    return UniqueMsiHandle(database);
}

UniqueMsiHandle OpenFixturePackage(const std::wstring& name, bool costed)
{
    ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE install = 0;
    if (::MsiOpenPackageW(FixturePath(name).c_str(), &install) != ERROR_SUCCESS)
        return {};
    if (costed)
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ::MsiDoActionW(install, action);
    return UniqueMsiHandle(install);
}

TemporaryFolder::TemporaryFolder()
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    path_ = std::wstring(temp) + L"session-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial);
    ::CreateDirectoryW(path_.c_str(), nullptr);
}

TemporaryFolder::~TemporaryFolder()
{
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path_ + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            ::DeleteFileW((path_ + L"\\" + found.cFileName).c_str());
        while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(path_.c_str());
}

std::string ReadWholeFile(const std::wstring& path)
{
    UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char piece[4096];
    DWORD read = 0;
    while (file && ::ReadFile(file.Get(), piece, sizeof piece, &read, nullptr) && read > 0)
        bytes.append(piece, read);
    return bytes;
}
