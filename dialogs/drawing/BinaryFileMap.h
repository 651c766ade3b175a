#pragma once
// The files into which the package's `Binary` streams were written, by
// `Binary` name, in a folder of this process's own below the temporary
// folder. Only plain file names become files, and only in that folder. At exit
// the files this run wrote are deleted, then the folder when this run made it.

#include "core/CleanupList.h"
#include "session/msi/TableQuery.h"

#include <string>
#include <unordered_map>

class MsiSession;

// Streams up to this size are written when the dialogs start; larger ones
// when a control first asks for them.
constexpr std::uint32_t kBinaryStartupSizeLimit = 512000;

class BinaryFileMap final : public BinaryExtractSink {
public:
    void SetSession(MsiSession* session) { session_ = session; }
    // Makes the folder unless it is there already; false when it cannot be
    // made or what is there is not a plain folder.
    bool CreateFolder();
    // Writes the streams up to the start-up size limit.
    void ExtractAtStart();
    // The file of the name; when there is none and extracting is asked for,
    // the name's stream is written first. Empty when there is no file.
    const std::wstring& GetFile(const std::wstring& name, bool extractIfMissing = true);

    std::wstring CurrentFolder() override { return folder_; }
    // Two streams of one name keep the first path.
    void OnExtracted(const std::wstring& name, const std::wstring& path) override;

private:
    MsiSession* session_ = nullptr;
    std::wstring folder_;
    // Declared before the files, so destroyed after them.
    CleanupList createdFolders_{CleanupMode::Folders};
    CleanupList writtenFiles_{CleanupMode::Files};
    std::unordered_map<std::wstring, std::wstring> files_;
};

// The temporary folder joined with "QM_EXTUI_BIN_" and the process id.
std::wstring BinaryFolderPath();

// The process-wide map the dialogs use.
BinaryFileMap& TheBinaryFileMap();
bool CreateBinaryFolder();
const std::wstring& GetBinaryFile(const std::wstring& name, bool extractIfMissing = true);
