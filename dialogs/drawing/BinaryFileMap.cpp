/*
 * Extracts binary streams to files in one folder per process and answers lookups by name.
 * CreateFolder must succeed first: until folder_ is set, both ways of extracting do nothing. The
 * session writes the streams and reports each file through OnExtracted, which fills files_;
 * GetFile then reads that map. CreateBinaryFolder and GetBinaryFile work on one process-wide map.
 */
#include "dialogs/drawing/BinaryFileMap.h"

#include "core/PathText.h"
#include "core/PlainFileName.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "session/msi/MsiSession.h"

#include <windows.h>

namespace {

// GetFile returns references, so its empty result must live beyond the call.
const std::wstring kNoFile;

}  // namespace

std::wstring BinaryFolderPath()
{
    std::wstring folder = GetTempDirectory();
    if (folder.empty())
        return {};
    JoinPath(folder, L"QM_EXTUI_BIN_" + std::to_wstring(::GetCurrentProcessId()));
    return folder;
}

bool BinaryFileMap::CreateFolder()
{
    if (!folder_.empty())
        return true;
    const std::wstring folder = BinaryFolderPath();
    if (folder.empty())
        return false;
    if (::CreateDirectoryW(folder.c_str(), nullptr)) {
        createdFolders_.paths.push_back(folder);
    } else {
        // A folder left by an earlier process of the same id is used but not
        // removed; a link in its place is not followed.
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return false;
    }
    // Set only after the folder is confirmed, since a non-empty value makes later calls return
    // true at once.
    folder_ = folder;
    return true;
}

void BinaryFileMap::ExtractAtStart()
{
    if (session_ && !folder_.empty())
        session_->ExtractBinary(kBinaryStartupSizeLimit, {}, {}, *this);
}

const std::wstring& BinaryFileMap::GetFile(const std::wstring& name, bool extractIfMissing)
{
    auto found = files_.find(name);
    if (found != files_.end())
        return found->second;
    if (!extractIfMissing || !session_ || folder_.empty() || !IsPlainFileName(name))
        return kNoFile;
    session_->ExtractBinary(kAnyStreamSize, L"`Name` = ?", {name}, *this);
    // OnExtracted has filled the map by now if the file was accepted; passing false ends the
    // recursion after one attempt.
    return GetFile(name, false);
}

void BinaryFileMap::OnExtracted(const std::wstring& name, const std::wstring& path)
{
    if (!IsPlainFileName(name) || CompareNoCase(GetParentFolder(path), folder_) != 0)
        return;
    // Only a newly added name is recorded for deletion at exit.
    if (files_.try_emplace(name, NormalizedPath(path)).second)
        writtenFiles_.paths.push_back(path);
}

BinaryFileMap& TheBinaryFileMap()
{
    static BinaryFileMap map;
    return map;
}

bool CreateBinaryFolder()
{
    return TheBinaryFileMap().CreateFolder();
}

const std::wstring& GetBinaryFile(const std::wstring& name, bool extractIfMissing)
{
    return TheBinaryFileMap().GetFile(name, extractIfMissing);
}
