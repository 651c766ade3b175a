#pragma once
// The reader and extractor of the package appended to the setup executable.
// Open finds the trailer and reads both tables, checking every count, size,
// offset and name against the file; entries are extracted below the
// extraction folder only, and destruction deletes what this run extracted by
// the keep mode.

#include "core/CleanupList.h"
#include "core/FolderTree.h"
#include "core/Handle.h"
#include "setup/package/ExtractionJob.h"
#include "setup/package/SfxFormat.h"
#include "setup/system/DiskSpace.h"
#include "setup/ui/SetupUi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The progress dialog's three interfaces; each may be null.
using ExtractionCallbacks = ProgressInterfaces;

struct IniLocation {
    std::wstring path;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

struct ExtractedPath {
    std::wstring path;
    int result = 0;
};

struct PrerequisiteFile {
    std::wstring path;
    int group = -1;
};

class SfxArchive {
public:
    SfxArchive();
    virtual ~SfxArchive();
    SfxArchive(const SfxArchive&) = delete;
    SfxArchive& operator=(const SfxArchive&) = delete;

    // The executable that holds the package; the running one when empty.
    void SetPackagePath(const std::wstring& path);
    // Until this is called, Open makes a new folder of the run's own below
    // the temporary folder and extracts there. Entries this run extracted
    // under the old folder are forgotten: they go to the delete list. A
    // relative folder is made absolute.
    void SetExtractionFolder(const std::wstring& folder);
    // Only a plain folder name is taken; anything else leaves the name empty.
    void SetExtractionSubfolder(const std::wstring& name);

    // Done, ReadError, OutOfMemory, Corrupted, or PathTooLong for a name longer
    // than any path the system takes.
    int Open();

    std::wstring GetDigest() const;
    std::wstring GetExtractionSubfolder() const;
    IniLocation GetIniLocation() const;
    std::vector<int> GetLanguageDllIds() const;
    ExtractedPath ExtractLanguageDll(int languageId);
    PrerequisiteFile GetPrerequisiteFilePath(const std::wstring& name) const;
    ExtractedPath GetPackageFilePath(const std::wstring& name);
    ExtractedPath ExtractMsi(const ExtractionCallbacks& callbacks);
    int ExtractAll(const ExtractionCallbacks& callbacks);
    // Every entry of the groups not extracted yet, for the next step to take
    // by path: PathTooLong, and nothing extracted, when a path would be longer
    // than the system takes.
    int ExtractGroups(const std::vector<std::uint32_t>& groups, const ExtractionCallbacks& callbacks);
    int ExtractEntry(std::size_t index, const ExtractionCallbacks& callbacks);
    std::uint64_t SumEntrySizes(const std::vector<std::size_t>& indices) const;
    // The package's own folder below the temporary folder, named by its
    // extraction subfolder, becomes where it unpacks: the compressed package
    // that one run extracts and keeps, a later one removes whole by
    // RemoveExtractionFolder. Nothing when the package has no such name.
    void UsePackageFolder();
    int RemoveExtractionFolder();
    void CleanUp();

    // A temporary file of this run that is deleted at destruction, after
    // the extracted files; an empty path is ignored.
    void DeleteAtEnd(const std::wstring& path);

    // Called by the extraction job for each entry it has written.
    virtual void MarkExtracted(std::size_t index, bool done);

    const SfxTrailer& Trailer() const noexcept { return trailer_; }
    const std::vector<SfxFileEntry>& Entries() const noexcept { return entries_; }
    const std::vector<SfxExternalEntry>& ExternalEntries() const noexcept { return externals_; }
    const std::wstring& PackagePath() const noexcept { return packagePath_; }
    const std::wstring& PackageFolder() const noexcept { return packageFolder_; }
    const std::wstring& ExtractionFolder() const noexcept { return extractionFolder_; }

    SfxKeepMode keepMode = SfxKeepMode::Default;
    bool pack200 = false;
    // The free-space test before an extraction or a single entry; tests put a
    // volume of their own here.
    bool (*hasEnoughDiskSpace)(const std::wstring& folder, std::uint64_t bytes) = HasEnoughDiskSpace;

private:
    void MakeRunFolder();
    int FindTrailer();
    int ReadFileTable();
    int ReadExternalTable();
    bool ReadAt(std::int64_t position, void* buffer, std::uint32_t size);
    // Reads a stored name of the length at the position and moves past it; a
    // name that is empty, runs past the file or is no plain relative path is
    // corrupted.
    int ReadName(std::int64_t& position, std::uint32_t length, std::wstring& name);
    // Whether the stored span, corrected by the base delta, lies in the file.
    bool SpanFits(std::uint64_t storedPosition, std::uint64_t size) const noexcept;
    std::int64_t FilePosition(std::uint32_t storedPosition) const noexcept;

    // A compressed archive for the extraction library: where its bytes lie
    // and the folder it is unpacked into.
    struct CompressedSource {
        // -1 for an archive beside the executable, which is never marked extracted.
        std::int32_t entryIndex;
        std::wstring path;
        std::uint64_t offset;
        std::uint64_t size;
        std::wstring destination;
        // Shown as the current file while it is unpacked; mostly empty.
        std::wstring text;
        // Its folder's packed JAR files are unpacked afterwards.
        bool holdsPackedJars;
    };

    int ExtractGroupEntries(const std::vector<std::uint32_t>& groups, const ExtractionCallbacks& callbacks);
    int ExtractCompressed(const std::vector<CompressedSource>& compressed, const std::vector<std::size_t>& plain,
                          const ExtractionCallbacks& callbacks);
    // The extraction job over the plain entries and the archives' items.
    int RunExtractionJob(const std::vector<std::size_t>& plain, ExtractionJobItems items,
                         const ExtractionCallbacks& callbacks);
    ExtractedPath ExtractCompressedMain(const ExtractionCallbacks& callbacks);
    CompressedSource EmbeddedSource(std::size_t index) const;
    CompressedSource BesideSource(const SfxExternalEntry& external) const;
    // Copies the extraction library to the extraction folder unless it is there.
    int ReadyExtractionLibrary(std::wstring& path);
    int CheckDiskSpace(std::uint64_t bytes, DiskSpacePrompt* prompt) const;
    // The room for the entry: asked for once for all the plain entries of an
    // extraction, at its first entry, else for the entry alone.
    int ReserveSpaceFor(const SfxFileEntry& entry, DiskSpacePrompt* prompt);
    // Creates the missing folders of the entry's path (of the folder itself
    // when the path names one); those below the extraction folder go to the
    // folder list.
    bool CreateFoldersFor(const std::wstring& path, bool namesFolder = false);

    const SfxFileEntry* FindEntry(std::uint32_t type, std::uint32_t group) const;
    const SfxFileEntry* FindEntryByName(std::uint32_t type, const std::wstring& name) const;
    const SfxExternalEntry* FindExternal(std::uint32_t key) const;
    // The folder that a compressed package is unpacked into.
    std::wstring UnpackFolder() const;
    std::wstring ExtractionFolderTarget() const;
    bool CreatedThisRun(const std::wstring& folder) const;

    SfxTrailer trailer_{};
    std::wstring packagePath_;
    std::wstring packageFolder_;
    std::wstring extractionFolder_;
    std::vector<SfxFileEntry> entries_;
    // Closed last, after both clean-up lists did their work.
    UniqueFileHandle file_;
    std::int64_t fileSize_ = 0;
    std::int64_t baseDelta_ = 0;
    std::vector<SfxExternalEntry> externals_;
    // Removed after the delete list is done: members go in reverse order.
    CleanupList folderList_{CleanupMode::Folders};
    CleanupList deleteList_{CleanupMode::Files};
    bool opened_ = false;
    bool runFolderWanted_ = true;
    // Set by UsePackageFolder.
    std::wstring ownFolder_;
    std::wstring extractionSubfolder_;
    FolderMaker folders_;
    // The plain entries of the extraction under way: their bytes, and whether
    // the room for them was found.
    struct ExtractionSpace {
        std::uint64_t bytes;
        bool found;
    };
    std::optional<ExtractionSpace> extractionSpace_;
};
