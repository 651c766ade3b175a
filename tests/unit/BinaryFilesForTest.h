#pragma once
// The process's `Binary` folder with every stream of a package written into
// it, for one test. The process-wide map keeps the folder and the paths it has
// seen, so each test writes the files again and removes them afterwards: the
// folder is gone again for the tests of the folder itself.

#include "core/Handle.h"
#include "dialogs/drawing/BinaryFileMap.h"
#include "session/msi/MsiSession.h"

#include <windows.h>

#include <string>

class BinaryFilesForTest {
public:
    // False from `Written` when the folder could not be made.
    explicit BinaryFilesForTest(MsiSession& session)
    {
        TheBinaryFileMap().SetSession(&session);
        written_ = CreateBinaryFolder();
        // Made again when an earlier test removed it.
        ::CreateDirectoryW(BinaryFolderPath().c_str(), nullptr);
        session.ExtractBinary(kAnyStreamSize, {}, {}, TheBinaryFileMap());
    }
    ~BinaryFilesForTest()
    {
        const std::wstring folder = BinaryFolderPath();
        WIN32_FIND_DATAW found{};
        UniqueFindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (search) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    ::DeleteFileW((folder + L"\\" + found.cFileName).c_str());
            } while (::FindNextFileW(search.Get(), &found));
        }
        ::RemoveDirectoryW(folder.c_str());
        TheBinaryFileMap().SetSession(nullptr);
    }
    BinaryFilesForTest(const BinaryFilesForTest&) = delete;
    BinaryFilesForTest& operator=(const BinaryFilesForTest&) = delete;

    bool Written() const { return written_; }

private:
    bool written_ = false;
};
