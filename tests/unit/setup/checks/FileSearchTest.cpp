#include "core/PathText.h"
#include "core/SystemLibrary.h"
#include "core/SystemPaths.h"
#include "setup/checks/FileSearch.h"
#include "setup/system/FileVersions.h"
#include "tests/unit/SearchEvaluation.h"
#include "tests/unit/WorkFolder.h"

#include <windows.h>

namespace {

const std::wstring kVersioned = L"6.0.2900.2180";
const std::wstring kUntranslated = L"2.5.0.1";
const std::wstring kNoVersion = L"0.0.0.0";

// The fixture libraries are built beside the test executable.
std::wstring Beside(const wchar_t* name)
{
    return GetParentFolder(GetModuleFilePath()) + L'\\' + name;
}

void CopyFixture(const wchar_t* fixture, const std::wstring& target)
{
    ASSERT_TRUE(::CopyFileW(Beside(fixture).c_str(), target.c_str(), FALSE)) << ToNarrow(target);
}

struct FileCase {
    std::wstring searchString;
    const wchar_t* verMin;
    const wchar_t* verMax;
    std::vector<std::wstring> found;
    bool satisfied;
};

void ExpectCases(const std::vector<FileCase>& cases)
{
    for (const FileCase& c : cases) {
        SCOPED_TRACE(ToNarrow(c.searchString + L" from " + c.verMin + L" to " + c.verMax));
        const SearchResult result = Evaluate(Criterion(kFileVersionSearch, c.searchString, c.verMin, c.verMax));
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.flag, c.satisfied);
    }
}

// A tree of files with and without version resources:
//   top.dll (6.0.2900.2180)  bare.dll (none)  ranged.dll (2.5.0.1)  mixed.dll (none)
//   sub\mixed.dll (6.0.2900.2180)  sub\ranged.dll (6.0.2900.2180)  sub\deeper\deep.dll (2.5.0.1)
class FileSearch : public WorkFolder {
protected:
    void SetUp() override
    {
        MakeFolder(L"sub");
        MakeFolder(L"sub\\deeper");
        CopyFixture(L"versioned_fixture.dll", At(L"top.dll"));
        CopyFixture(L"unversioned_fixture.dll", At(L"bare.dll"));
        CopyFixture(L"untranslated_fixture.dll", At(L"ranged.dll"));
        CopyFixture(L"unversioned_fixture.dll", At(L"mixed.dll"));
        CopyFixture(L"versioned_fixture.dll", At(L"sub\\mixed.dll"));
        CopyFixture(L"versioned_fixture.dll", At(L"sub\\ranged.dll"));
        CopyFixture(L"untranslated_fixture.dll", At(L"sub\\deeper\\deep.dll"));
    }
};

TEST_F(FileSearch, VersionsOfTheFilesOfAPathAndItsSubfolders)
{
    ExpectCases({
        {At(L"top.dll"), L"", L"", {kVersioned}, true},
        {At(L"top.dll"), L"6.0", L"6.0.2900.2180", {kVersioned}, true},
        {At(L"top.dll"), L"7", L"", {kVersioned}, false},
        {At(L"top.dll"), L"", L"6.0.2900", {kVersioned}, false},
        {At(L"no such file.dll"), L"", L"", {}, false},
        // A file without a version counts only where no bound is asked for.
        {At(L"bare.dll"), L"", L"", {kNoVersion}, true},
        {At(L"bare.dll"), L"1", L"", {kNoVersion}, false},
        {At(L"bare.dll"), L"", L"7", {kNoVersion}, false},
        // The depth after the "?" takes in that many levels of subfolders.
        {At(L"deep.dll"), L"", L"", {}, false},
        {At(L"deep.dll?1"), L"", L"", {}, false},
        {At(L"deep.dll?2"), L"", L"", {kUntranslated}, true},
        // The search stops at the first version in range.
        {At(L"ranged.dll?1"), L"", L"", {kUntranslated}, true},
        {At(L"ranged.dll?1"), L"3", L"", {kUntranslated, kVersioned}, true},
        {At(L"ranged.dll?1"), L"7", L"", {kUntranslated, kVersioned}, false},
        // A file without a version stops no search that a later file can satisfy.
        {At(L"mixed.dll?1"), L"", L"7", {kNoVersion, kVersioned}, true},
        {At(L"mixed.dll?1"), L"", L"", {kNoVersion}, true},
        // A name with wildcards finds a file, but no version under that name.
        {At(L"t*.dll"), L"", L"", {kNoVersion}, true},
        {At(L"*.dll"), L"1", L"", {kNoVersion}, false},
        // A "?" always starts the depth: it is no wildcard.
        {At(L"to?.dll"), L"", L"", {}, false},
    });
}

TEST_F(FileSearch, FolderNamesVariablesAndRegistryValuesInThePath)
{
    const std::wstring name = GetFileName(root);
    ::SetEnvironmentVariableW(L"FILE_SEARCH_TEST", root.c_str());
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\FileSearchTest", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                &key, nullptr),
              ERROR_SUCCESS);
    UniqueRegKey owner(key);
    ASSERT_EQ(::RegSetValueExW(key, L"Root", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()),
                               static_cast<DWORD>((root.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    ExpectCases({
        {L"[TempFolder]" + name + L"\\top.dll", L"6", L"", {kVersioned}, true},
        {L"[TempFolder]" + name + L"\\deep.dll?2", L"", L"", {kUntranslated}, true},
        {L"%FILE_SEARCH_TEST%\\ranged.dll", L"", L"", {kUntranslated}, true},
        {L"!HKCU\\Software\\FileSearchTest\\Root!\\top.dll", L"", L"", {kVersioned}, true},
        // An expansion without any folder names no place to look.
        {L"%FILE_SEARCH_TEST_UNSET%top.dll", L"", L"", {}, false},
    });
    ::SetEnvironmentVariableW(L"FILE_SEARCH_TEST", nullptr);
    owner.Reset();
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\FileSearchTest");
}

// Z: maps the host's root into the prefix; a search of every fixed drive
// leaves it out while the object lives.
class WithoutHostDrive {
public:
    WithoutHostDrive()
    {
        wchar_t target[MAX_PATH] = L"";
        if (::QueryDosDeviceW(L"Z:", target, MAX_PATH) == 0)
            return;
        target_ = target;
        EXPECT_TRUE(::DefineDosDeviceW(DDD_REMOVE_DEFINITION, L"Z:", nullptr));
    }
    ~WithoutHostDrive()
    {
        if (!target_.empty())
            ::DefineDosDeviceW(DDD_RAW_TARGET_PATH, L"Z:", target_.c_str());
    }

private:
    std::wstring target_;
};

// A bare name is looked for from the root of every fixed drive:
//   C:\<folder>\<name> (none)  C:\<folder>\inner\<name> (6.0.2900.2180)
TEST(FileSearchOnDrives, ABareNameIsLookedForFromEachDriveRoot)
{
    WithoutHostDrive withoutHost;
    ASSERT_EQ(GetFixedDrives(), std::vector<std::wstring>{L"C:\\"});
    const std::wstring id = std::to_wstring(::GetCurrentProcessId());
    const std::wstring folder = L"C:\\file-search-" + id, name = L"drive-search-" + id + L".dll";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\inner").c_str(), nullptr));
    CopyFixture(L"unversioned_fixture.dll", folder + L"\\" + name);
    CopyFixture(L"versioned_fixture.dll", folder + L"\\inner\\" + name);
    ExpectCases({
        {name, L"", L"", {}, false},
        {name + L"?1", L"", L"", {kNoVersion}, true},
        {name + L"?2", L"1", L"", {kNoVersion, kVersioned}, true},
        {name + L"?2", L"", L"7", {kNoVersion, kVersioned}, true},
        {name + L"?2", L"7", L"", {kNoVersion, kVersioned}, false},
    });
    DeleteFolderContents(folder);
    ::RemoveDirectoryW(folder.c_str());
}

TEST(FileSearchOnDrives, TheVersionOfTheSystemsInstallerLibrary)
{
    DWORD mostSignificant = 0, leastSignificant = 0;
    ASSERT_EQ(GetFileVersionNumbers(GetSystemFolder() + L"\\msi.dll", mostSignificant, leastSignificant), 0u);
    const Version version = GetMsiDllVersion();
    EXPECT_FALSE(Version::IsZero(version));
    EXPECT_TRUE(Version::Equals(version, Version(HIWORD(mostSignificant), LOWORD(mostSignificant),
                                                 HIWORD(leastSignificant), LOWORD(leastSignificant))));
}

}  // namespace
