/*
 * Decides whether the execute phase must be started with elevated rights. When ALLUSERS=2 was
 * asked for, the package's own settings are consulted first, and the target folders are tried only
 * if those settings leave the question open; otherwise ALLUSERS alone decides. Open must have set
 * allUsersTwo, and session must be set, before IsElevationRequired is called.
 */
#include "session/run/InstallSession.h"

#include "core/FileExistence.h"
#include "core/PathText.h"
#include "session/msi/MsiSession.h"
#include "session/msi/MsiTexts.h"

#include <optional>

namespace {

// The Word Count bit of a package that needs no elevated privileges.
constexpr INT kNoElevationNeeded = 8;

// Nothing when the summary information cannot be read.
std::optional<INT> ReadWordCount(MSIHANDLE install)
{
    UniqueMsiHandle database(Msi().MsiGetActiveDatabase(install));
    MSIHANDLE summary = 0;
    if (!database || Msi().MsiGetSummaryInformationW(database.Get(), nullptr, 19, &summary) != ERROR_SUCCESS)
        return std::nullopt;
    // Owns the summary handle from here, so both returns below close it.
    UniqueMsiHandle owner(summary);
    UINT type = 0;
    INT wordCount = 0;
    if (Msi().MsiSummaryInfoGetPropertyW(summary, PIDSI_WORDCOUNT, &type, &wordCount, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return wordCount;
}

}  // namespace

bool InstallSession::IsElevationRequired()
{
    // With allUsersTwo set and MSIINSTALLPERUSER=1, a word count of 10 (8 + 2) has the bit set and
    // needs no elevation, while 2 leads on to QmAlwaysAdmin and the folders. An unreadable word
    // count is taken as needing elevation.
    if (!allUsersTwo)
        elevationRequired = session->GetProperty(L"ALLUSERS") == L"1";
    else if (session->GetProperty(L"MSIINSTALLPERUSER") != L"1")
        elevationRequired = true;
    else if (std::optional<INT> wordCount = ReadWordCount(session->GetInstallHandle()); !wordCount)
        elevationRequired = true;
    else if (*wordCount & kNoElevationNeeded)
        elevationRequired = false;
    else
        elevationRequired = session->GetProperty(L"QmAlwaysAdmin") == L"1" || IsAnyTargetFolderDenied();
    return elevationRequired;
}

// The folders right below TARGETDIR, each reduced to what already exists of
// it: one that this user may not write to needs elevation.
bool InstallSession::IsAnyTargetFolderDenied()
{
    std::vector<RowValues> rows;
    RowCollector collector(rows);
    session->Query(L"Directory", {L"Directory", L"Directory_Parent"}, {}, {}, {}, collector);
    const MSIHANDLE install = session->GetInstallHandle();
    for (const RowValues& row : rows) {
        if (row[0] == L"TARGETDIR" || row[1] != L"TARGETDIR")
            continue;
        // The installer knows target paths only after its costing actions have run, so the test
        // belongs after them.
        std::wstring target = ReadMsiText([&](wchar_t* buffer, DWORD* length) {
            return Msi().MsiGetTargetPathW(install, row[0].c_str(), buffer, length);
        });
        if (target.empty())
            continue;
        std::wstring remainder;
        // Only a denied access counts; a sharing violation or a missing drive is no reason to
        // elevate.
        if (OpenFolderForWriting(SplitExistingPath(NormalizedPath(target), remainder)) == ERROR_ACCESS_DENIED)
            return true;
    }
    return false;
}

DWORD InstallSession::OpenFolderForWriting(const std::wstring& folder)
{
    // CreateFileW opens a directory only with backup semantics; without the flag existing folders
    // would fail with access denied and seem to need elevation.
    UniqueFileHandle opened(::CreateFileW(folder.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return opened ? ERROR_SUCCESS : ::GetLastError();
}
