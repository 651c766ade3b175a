#include "setup/package/SfxArchive.h"

#include "core/FolderTree.h"
#include "core/PathText.h"
#include "core/PlainFileName.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "setup/package/EntryCopy.h"
#include "setup/package/ExtractionJob.h"
#include "setup/package/ExtractionLibrary.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/Pack200Job.h"
#include "setup/package/PackagePaths.h"
#include "setup/package/TrailerSearch.h"
#include "setup/system/NumberText.h"

#include <algorithm>
#include <memory>
#include <new>
#include <optional>

namespace {

constexpr std::uint32_t kExternalHeaderSize = 8;
constexpr std::wstring_view kMsiExtension = L".msi";
// Names of run folders tried before extractions are given up.
constexpr unsigned kRunFolderAttempts = 1000;
// The installer takes its package and cabinets, the loader a language
// library and the system a prerequisite's installer only by a path within
// the system's limit. No folder is shorter than a drive root, so a longer
// stored name can never be handed on.
constexpr std::size_t kLongestPath = MAX_PATH - 1;
// MAX_PATH is 260 with the terminating null, which leaves 259 characters for a path and 256 for a
// name below a root such as "C:\".
constexpr std::size_t kLongestName = kLongestPath - 3;

// The prefix is not counted, because the limit applies to the path in its ordinary form. An empty
// path passes.
bool FitsPathLimit(const std::wstring& path)
{
    return WithoutLongPathPrefix(path).size() <= kLongestPath;
}

// Gives 0 for a missing file, an unreadable one and a folder, so a caller cannot tell these from
// an empty file.
std::uint64_t FileSizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The result ends in a backslash, so a file name can be appended directly. An empty name gives the
// folder itself, which lets callers pass a subfolder that does not exist as a name.
std::wstring JoinFolder(std::wstring folder, const std::wstring& name)
{
    if (!name.empty()) {
        AddBackslash(folder);
        folder += name;
    }
    AddBackslash(folder);
    return folder;
}

}  // namespace

// The temporary folder serves until SetExtractionFolder is given one that can be used.
SfxArchive::SfxArchive() : extractionFolder_(ToExtractionFolder(GetTempPathWithBackslash())) {}

void SfxArchive::MakeRunFolder()
{
    // A folder of this run's own: nothing of the user's or of another run
    // shares its names, and it goes once it is empty.
    const std::wstring temp = ToExtractionFolder(GetTempPathWithBackslash());
    const std::wstring stem = temp + L"setup-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0; attempt < kRunFolderAttempts; ++attempt) {
        std::wstring folder = stem + std::to_wstring(attempt);
        if (::CreateDirectoryW(folder.c_str(), nullptr)) {
            folderList_.paths.insert(folderList_.paths.begin(), folder);
            extractionFolder_ = WithBackslash(folder);
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    // Never the temporary folder itself: the first extraction makes this one
    // if the system lets it, or fails.
    extractionFolder_ = stem + L"unavailable\\";
}

SfxArchive::~SfxArchive()
{
    // Without a trailer there are no flags to go by and no entries that could have been extracted.
    if (!opened_)
        return;
    if (keepMode != SfxKeepMode::KeepAll) {
        // CleanUp knows only files that have an entry. What the library unpacked from an archive
        // has none, so a compressed package also needs its target folder removed, unless the keep
        // mode holds on to the main package that was unpacked there.
        CleanUp();
        const bool compressed = trailer_.flags & (SfxCompressedMain | SfxCompressedBeside);
        if (keepMode != SfxKeepMode::KeepMain && keepMode != SfxKeepMode::KeepMainAndPrerequisites && compressed)
            RemoveExtractionFolder();
    }
    // The delete list, then the folder list, then the package file: the members' destructors.
}

void SfxArchive::SetPackagePath(const std::wstring& path)
{
    // An empty path stands for the running program itself, which then carries its package in its
    // own file.
    packagePath_ = path.empty() ? GetModuleFilePath() : path;
    packageFolder_ = GetDirectory(packagePath_);
    AddBackslash(packageFolder_);
}

void SfxArchive::SetExtractionFolder(const std::wstring& folder)
{
    const std::wstring next = ToExtractionFolder(folder);
    if (next.empty())
        return;
    runFolderWanted_ = false;
    if (next == extractionFolder_)
        return;
    for (SfxFileEntry& entry : entries_) {
        if (entry.extracted && entry.created)
            deleteList_.paths.push_back(extractionFolder_ + entry.name);
        entry.extracted = false;
        entry.created = false;
    }
    extractionFolder_ = next;
}

void SfxArchive::SetExtractionSubfolder(const std::wstring& name)
{
    // A rejected name is stored as empty, which makes GetExtractionSubfolder fall back to the
    // digest.
    extractionSubfolder_ = IsPlainFileName(name) ? name : std::wstring();
}

int SfxArchive::Open()
{
    if (runFolderWanted_ && !opened_)
        MakeRunFolder();
    AddBackslash(extractionFolder_);
    file_.Reset(::CreateFileW(packagePath_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file_ || !::GetFileSizeEx(file_.Get(), &size))
        return ExtractionResult::ReadError;
    fileSize_ = size.QuadPart;
    if (int result = FindTrailer())
        return result;
    opened_ = true;
    if (int result = ReadFileTable())
        return result;
    if (int result = ReadExternalTable())
        return result;
    for (SfxFileEntry& entry : entries_)
        entry.extracted = false;
    return ExtractionResult::Done;
}

// All reads share one file pointer, so each call sets it first and callers keep their own
// position. A read that ends early, as at the end of the file, counts as a failure.
bool SfxArchive::ReadAt(std::int64_t position, void* buffer, std::uint32_t size)
{
    LARGE_INTEGER distance;
    distance.QuadPart = position;
    DWORD read = 0;
    return position >= 0 && ::SetFilePointerEx(file_.Get(), distance, nullptr, FILE_BEGIN) &&
           ::ReadFile(file_.Get(), buffer, size, &read, nullptr) && read == size;
}

std::int64_t SfxArchive::FilePosition(std::uint32_t storedPosition) const noexcept
{
    return baseDelta_ + storedPosition;
}

bool SfxArchive::SpanFits(std::uint64_t storedPosition, std::uint64_t size) const noexcept
{
    // The size is compared with what is left after the start instead of being added to it, so a
    // huge size cannot wrap around. In a file of 1000 bytes, a start of 900 allows 100 bytes but
    // not 101.
    const std::int64_t start = baseDelta_ + static_cast<std::int64_t>(storedPosition);
    return start >= 0 && start <= fileSize_ && size <= static_cast<std::uint64_t>(fileSize_ - start);
}

int SfxArchive::FindTrailer()
{
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[kTrailerSearchBlock]);
    if (!bytes)
        return ExtractionResult::OutOfMemory;
    for (std::uint32_t index = 0;; ++index) {
        // The search ends with ReadError once TrailerBlock has no further block to offer.
        const std::optional<TrailerSearchBlock> block = TrailerBlock(fileSize_, index);
        if (!block || !ReadAt(block->start, bytes.get(), static_cast<std::uint32_t>(block->length)))
            return ExtractionResult::ReadError;
        if (std::optional<std::size_t> match = FindLastMagic(bytes.get(), block->length)) {
            // The match is an index into the block and the magic lies kSfxMagicOffset bytes inside
            // the trailer. The trailer can therefore begin before the block or reach beyond it,
            // which is why it is read again from the file. ReadAt refuses a negative position.
            const std::int64_t position = block->start + static_cast<std::int64_t>(*match) - kSfxMagicOffset;
            if (!ReadAt(position, &trailer_, sizeof trailer_))
                return ExtractionResult::ReadError;
            // The first block with a match decides: a different version ends the search instead of
            // moving it on to another block.
            if (!IsSfxMagic(trailer_.magic) || trailer_.version != kSfxFormatVersion)
                return ExtractionResult::Corrupted;
            // Stored positions count from where the package data originally began. If the trailer
            // says 5000 but is found at 5200, the delta is 200, and an entry stored at 1000 is
            // read at 1200.
            baseDelta_ = position - trailer_.storedPosition;
            return ExtractionResult::Done;
        }
    }
}

int SfxArchive::ReadName(std::int64_t& position, std::uint32_t length, std::wstring& name)
{
    const std::uint64_t bytes = std::uint64_t{length} * sizeof(wchar_t);
    if (length == 0 || bytes > static_cast<std::uint64_t>(fileSize_ - position))
        return ExtractionResult::Corrupted;
    if (length > kLongestName)
        return ExtractionResult::PathTooLong;
    name.resize(length);
    if (!ReadAt(position, name.data(), static_cast<std::uint32_t>(bytes)))
        return ExtractionResult::ReadError;
    position += static_cast<std::int64_t>(bytes);
    // Every name becomes a path below the extraction folder or the package's own.
    return IsPlainRelativePath(name) ? ExtractionResult::Done : ExtractionResult::Corrupted;
}

int SfxArchive::ReadFileTable()
{
    if (trailer_.fileCount == 0)
        return ExtractionResult::Done;
    std::int64_t position = FilePosition(trailer_.fileTableOffset);
    // Every record takes at least its header and one name character.
    const std::uint64_t smallest = sizeof(SfxFileRecord) + sizeof(wchar_t);
    // The count comes from the file, so it is checked against the space left before memory is
    // reserved for it. The product is formed in 64 bits and cannot overflow with a 32-bit count.
    if (!SpanFits(trailer_.fileTableOffset, smallest * trailer_.fileCount))
        return ExtractionResult::Corrupted;
    // The table is built aside and moved in only when every record is good, so a failure halfway
    // leaves the member as it was.
    std::vector<SfxFileEntry> entries;
    entries.reserve(trailer_.fileCount);
    for (std::uint32_t i = 0; i < trailer_.fileCount; ++i) {
        SfxFileEntry entry;
        if (!ReadAt(position, &entry.record, sizeof entry.record))
            return ExtractionResult::ReadError;
        position += sizeof entry.record;
        if (int result = ReadName(position, entry.record.nameLength, entry.name))
            return result;
        // Checked here once, so that the extraction can take the offset and size as lying inside
        // the file.
        if (!SpanFits(entry.record.offset, entry.record.size))
            return ExtractionResult::Corrupted;
        entries.push_back(std::move(entry));
    }
    entries_ = std::move(entries);
    return ExtractionResult::Done;
}

int SfxArchive::ReadExternalTable()
{
    if (!externals_.empty() || trailer_.externalCount == 0)
        return ExtractionResult::Done;
    std::int64_t position = FilePosition(trailer_.externalTableOffset);
    const std::uint64_t smallest = kExternalHeaderSize + sizeof(wchar_t);
    // As with the file table, an impossible count is turned away before anything is reserved.
    if (!SpanFits(trailer_.externalTableOffset, smallest * trailer_.externalCount))
        return ExtractionResult::Corrupted;
    std::vector<SfxExternalEntry> externals;
    externals.reserve(trailer_.externalCount);
    for (std::uint32_t i = 0; i < trailer_.externalCount; ++i) {
        std::uint32_t header[2];
        if (!ReadAt(position, header, sizeof header))
            return ExtractionResult::ReadError;
        position += sizeof header;
        // The first value is the key that FindExternal looks for, the second the length of the
        // name that follows.
        SfxExternalEntry external{{}, header[0]};
        if (int result = ReadName(position, header[1], external.name))
            return result;
        externals.push_back(std::move(external));
    }
    externals_ = std::move(externals);
    return ExtractionResult::Done;
}

std::wstring SfxArchive::GetDigest() const
{
    // Copied by its fixed length, so the stored digest needs no terminating null.
    return std::wstring(trailer_.digest, trailer_.digest + kSfxDigestLength);
}

std::wstring SfxArchive::GetExtractionSubfolder() const
{
    // A subfolder that was set wins over the digest. A digest that begins with "3f9a1c2b" would
    // give "3f9a1c2".
    if (!extractionSubfolder_.empty())
        return extractionSubfolder_;
    // The digest comes from the file: only a plain folder name is used.
    std::wstring name = GetDigest().substr(0, 7);
    return IsPlainFileName(name) ? name : std::wstring();
}

std::wstring SfxArchive::UnpackFolder() const
{
    return JoinFolder(extractionFolder_, GetExtractionSubfolder());
}

// The first match in table order wins. The pointer leads into entries_ and is valid only until
// Open replaces the table; ReadyExtractionLibrary also works out the index from it.
const SfxFileEntry* SfxArchive::FindEntry(std::uint32_t type, std::uint32_t group) const
{
    for (const SfxFileEntry& entry : entries_) {
        if (entry.record.type == type && entry.record.group == group)
            return &entry;
    }
    return nullptr;
}

// The name has to match exactly, letter case included.
const SfxFileEntry* SfxArchive::FindEntryByName(std::uint32_t type, const std::wstring& name) const
{
    for (const SfxFileEntry& entry : entries_) {
        if (entry.record.type == type && entry.name == name)
            return &entry;
    }
    return nullptr;
}

const SfxExternalEntry* SfxArchive::FindExternal(std::uint32_t key) const
{
    for (const SfxExternalEntry& external : externals_) {
        if (external.key == key)
            return &external;
    }
    return nullptr;
}

// Tells where the INI text can be read without extracting it: a separate file from its start, or a
// range inside the package file. The location is empty when the package names no INI.
IniLocation SfxArchive::GetIniLocation() const
{
    if (trailer_.flags & SfxFilesBeside) {
        const SfxExternalEntry* ini = FindExternal(SfxExternalKey::Ini);
        if (!ini)
            return {};
        const std::wstring path = packageFolder_ + ini->name;
        return {path, 0, FileSizeOf(path)};
    }
    const SfxFileEntry* ini = FindEntry(SfxType::Ini, SfxGroup::Ini);
    if (!ini)
        return {};
    return {packagePath_, static_cast<std::uint64_t>(FilePosition(ini->record.offset)), ini->record.size};
}

std::vector<int> SfxArchive::GetLanguageDllIds() const
{
    std::vector<int> ids;
    for (const SfxFileEntry& entry : entries_) {
        if (entry.record.type == SfxType::LanguageLibrary)
            ids.push_back(ParseDecimal(entry.name));
    }
    return ids;
}

ExtractedPath SfxArchive::ExtractLanguageDll(int languageId)
{
    const std::wstring name = std::to_wstring(languageId) + L".dll";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].record.type != SfxType::LanguageLibrary || entries_[i].name != name)
            continue;
        const std::wstring path = extractionFolder_ + name;
        return {path, FitsPathLimit(path) ? ExtractEntry(i, {}) : ExtractionResult::PathTooLong};
    }
    return {{}, ExtractionResult::ReadError};
}

// Only works out the path; nothing is extracted. The number beside it is the entry's group, which
// ExtractGroups needs to put the file there, or -1 for a file that already lies beside the
// package.
PrerequisiteFile SfxArchive::GetPrerequisiteFilePath(const std::wstring& name) const
{
    if (!IsPlainRelativePath(name))
        return {};
    if (trailer_.flags & SfxFilesBeside)
        return {packageFolder_ + name, -1};
    const SfxFileEntry* entry = FindEntryByName(SfxType::PrerequisiteSetup, name);
    if (!entry)
        entry = FindEntryByName(SfxType::ShownArchive, name);
    if (!entry)
        return {};
    return {extractionFolder_ + name, static_cast<int>(entry->record.group)};
}

ExtractedPath SfxArchive::GetPackageFilePath(const std::wstring& name)
{
    if (!IsPlainRelativePath(name))
        return {{}, ExtractionResult::ReadError};
    // The path is given without a check that the file exists.
    if (trailer_.flags & SfxFilesBeside)
        return {packageFolder_ + name, ExtractionResult::Done};
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].record.type == SfxType::SearchFile && entries_[i].name == name) {
            // The file is extracted on first request; later requests find it marked and get the
            // same path at once.
            const int result = ExtractEntry(i, {});
            return {result == ExtractionResult::Done ? extractionFolder_ + name : std::wstring(), result};
        }
    }
    return {{}, ExtractionResult::ReadError};
}

ExtractedPath SfxArchive::ExtractMsi(const ExtractionCallbacks& callbacks)
{
    if (trailer_.flags & SfxFilesBeside) {
        if (trailer_.flags & SfxCompressedBeside)
            return ExtractCompressedMain(callbacks);
        const SfxExternalEntry* msi = FindExternal(SfxExternalKey::Msi);
        const std::wstring path = msi ? packageFolder_ + msi->name : std::wstring();
        return {path, FitsPathLimit(path) ? ExtractionResult::Done : ExtractionResult::PathTooLong};
    }
    const bool compressed = trailer_.flags & SfxCompressedMain;
    const std::uint32_t group = compressed ? SfxGroup::CompressedMain : SfxGroup::Main;
    const SfxFileEntry* main = compressed ? FindEntry(SfxType::CompressedMain, SfxGroup::CompressedMain)
                                          : FindEntry(SfxType::Msi, SfxGroup::Main);
    std::wstring path = main ? extractionFolder_ + main->name : std::wstring();
    if (compressed)
        ReplaceLastExtension(path, kMsiExtension);
    if (!FitsPathLimit(path))
        return {path, ExtractionResult::PathTooLong};
    return {path, ExtractGroups({group}, callbacks)};
}

int SfxArchive::ExtractAll(const ExtractionCallbacks& callbacks)
{
    if (trailer_.flags & SfxFilesBeside)
        return trailer_.flags & SfxCompressedBeside ? ExtractCompressedMain(callbacks).result
                                                    : ExtractionResult::Done;
    std::vector<std::uint32_t> groups;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint32_t group = entries_[i].record.group;
        // Skips only repeats that follow each other. A group listed twice does no harm, because
        // the list is used just to test whether a group is in it.
        if (i > 0 && group == entries_[i - 1].record.group)
            continue;
        // Neither the INI, the extraction library nor groups 4 to 99.
        if (group == SfxGroup::Main || group == SfxGroup::CompressedMain || group >= SfxGroup::FirstPrerequisite)
            groups.push_back(group);
    }
    // Extracted files are only copied, so any length the long-path form takes will do.
    return ExtractGroupEntries(groups, callbacks);
}

int SfxArchive::ExtractGroups(const std::vector<std::uint32_t>& groups, const ExtractionCallbacks& callbacks)
{
    // Nothing of a group is extracted when one of its files could not be handed on.
    for (const SfxFileEntry& entry : entries_) {
        if (std::find(groups.begin(), groups.end(), entry.record.group) != groups.end() &&
            !FitsPathLimit(extractionFolder_ + entry.name))
            return ExtractionResult::PathTooLong;
    }
    return ExtractGroupEntries(groups, callbacks);
}

int SfxArchive::ExtractGroupEntries(const std::vector<std::uint32_t>& groups, const ExtractionCallbacks& callbacks)
{
    std::vector<CompressedSource> compressed;
    std::vector<std::size_t> plain;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const SfxFileEntry& entry = entries_[i];
        // Entries already on disk are left out, so a repeated request does only what remains, and
        // nothing at all when everything is there.
        if (entry.extracted || std::find(groups.begin(), groups.end(), entry.record.group) == groups.end())
            continue;
        if (IsCompressedType(entry.record.type))
            compressed.push_back(EmbeddedSource(i));
        else
            plain.push_back(i);
    }
    return ExtractCompressed(compressed, plain, callbacks);
}

SfxArchive::CompressedSource SfxArchive::EmbeddedSource(std::size_t index) const
{
    // The archive is read in place from the package file. It unpacks into the folder its own name
    // would lie in, so "sub\a.x" fills "sub" below the extraction folder. Only the two shown types
    // carry a text.
    const SfxFileEntry& entry = entries_[index];
    const std::wstring path = extractionFolder_ + entry.name;
    const std::uint32_t type = entry.record.type;
    const bool shown = type == SfxType::ShownArchive || type == SfxType::ShownArchive2;
    // The same correction as every other stored position: an archive read
    // at its uncorrected offset would be the wrong bytes.
    return {static_cast<std::int32_t>(index),
            packagePath_,
            static_cast<std::uint64_t>(FilePosition(entry.record.offset)),
            entry.record.size,
            GetDirectory(path),
            shown ? std::wstring(WithoutLongPathPrefix(path)) : std::wstring(),
            type == SfxType::PackedJarArchive};
}

SfxArchive::CompressedSource SfxArchive::BesideSource(const SfxExternalEntry& external) const
{
    const std::wstring path = packageFolder_ + external.name;
    // Index -1 marks an archive without an entry in the table, which ExtractCompressed turns into
    // "not embedded". The whole file is the archive, hence the offset of 0.
    return {-1, path, 0, FileSizeOf(path), UnpackFolder(), {}, external.key == SfxExternalKey::FurtherArchive};
}

int SfxArchive::ReadyExtractionLibrary(std::wstring& path)
{
    const SfxFileEntry* library = FindEntry(SfxType::ExtractionLibrary, SfxGroup::ExtractionLibrary);
    if (!library)
        return ExtractionResult::LibraryMissing;
    path = extractionFolder_ + library->name;
    if (library->extracted)
        return ExtractionResult::Done;
    if (int result = ExtractEntry(static_cast<std::size_t>(library - entries_.data()), {}))
        return result;
    if (library->created)
        deleteList_.paths.push_back(path);
    return ExtractionResult::Done;
}

int SfxArchive::ExtractCompressed(const std::vector<CompressedSource>& compressed,
                                  const std::vector<std::size_t>& plain, const ExtractionCallbacks& callbacks)
{
    // A dialog with nothing to report would wait for its total for ever.
    if (compressed.empty() && plain.empty())
        return ExtractionResult::Done;
    // Each extraction finds its folders anew: an earlier one may have gone.
    folders_.Forget();
    ExtractionJobItems items;
    std::vector<std::wstring> packFolders;
    std::wstring library;
    // Plain entries are copied without the library, so it is put on disk only when there is an
    // archive to open.
    if (!compressed.empty()) {
        if (int result = ReadyExtractionLibrary(library))
            return result;
    }
    for (const CompressedSource& source : compressed) {
        // Each item has its own heap allocation, so its address and that of its context stay the
        // same while the list grows.
        ExtractionJobItem& item = *items.emplace_back(std::make_unique<ExtractionJobItem>());
        if (!ExtractionDllLoaded() && !LoadExtractionDll(library))
            return ExtractionResult::LibraryMissing;
        item.entryIndex = source.entryIndex;
        item.embedded = source.entryIndex >= 0 ? 1 : 0;
        item.text = source.text;
        // Opens the archive and sets its destination; the unpacking is left to the job that takes
        // over the items.
        if (BeginExtraction(source.path, item.context, source.offset, source.size, source.destination) != 0)
            return ExtractionResult::LibraryFailed;
        // A folder that cannot be made fails the library's extraction.
        CreateFoldersFor(source.destination, true);
        if (pack200 && source.holdsPackedJars)
            packFolders.push_back(source.destination);
        // The total is needed for progress only, so it is not asked for without a reporter.
        if (callbacks.reporter)
            item.total = GetTotalFilesSize(item.context);
    }
    if (int result = RunExtractionJob(plain, std::move(items), callbacks))
        return result;
    // Has to come after the job, since the packed JAR files do not exist until the archives have
    // been unpacked. A failed or cancelled job never gets here.
    return Pack200Job(std::move(packFolders)).Run(callbacks.steps);
}

int SfxArchive::RunExtractionJob(const std::vector<std::size_t>& plain, ExtractionJobItems items,
                                 const ExtractionCallbacks& callbacks)
{
    // Clears the shared space check however the job ends, by return or by exception. If it stayed,
    // a later single extraction would take the space as already found and skip its own check.
    struct SpaceScope {
        std::optional<ExtractionSpace>& space;
        ~SpaceScope() { space.reset(); }
    } scope{extractionSpace_};
    // Counts the plain entries only; what the archives unpack to is not part of this sum.
    extractionSpace_ = ExtractionSpace{SumEntrySizes(plain), false};
    return ExtractionJob(*this, plain, std::move(items)).Run(callbacks);
}

ExtractedPath SfxArchive::ExtractCompressedMain(const ExtractionCallbacks& callbacks)
{
    const SfxExternalEntry* main = FindExternal(SfxExternalKey::MainArchive);
    // The MSI is expected in the unpack folder under the main archive's name with the extension
    // changed. Without a main archive the path stays empty.
    std::wstring path = main ? UnpackFolder() + main->name : std::wstring();
    ReplaceLastExtension(path, kMsiExtension);
    std::vector<CompressedSource> compressed;
    // Either archive may be absent; when both exist, the main one is listed first.
    for (std::uint32_t key : {SfxExternalKey::MainArchive, SfxExternalKey::FurtherArchive}) {
        if (const SfxExternalEntry* archive = FindExternal(key))
            compressed.push_back(BesideSource(*archive));
    }
    return {path, ExtractCompressed(compressed, {}, callbacks)};
}

int SfxArchive::CheckDiskSpace(std::uint64_t bytes, DiskSpacePrompt* prompt) const
{
    const std::wstring folder(WithoutLongPathPrefix(extractionFolder_));
    if (hasEnoughDiskSpace(folder, bytes))
        return ExtractionResult::Done;
    // A yes from the prompt is final: the space is not measured again. Without a prompt, too
    // little space is a failure straight away.
    if (!prompt || !prompt->AskForSpace(folder.c_str(), bytes))
        return ExtractionResult::NoDiskSpace;
    return ExtractionResult::Done;
}

// While a job runs, the first entry checks the space for all plain entries together and the others
// rely on it. Entries of 10, 20 and 30 MB lead to one check for 60 MB; repeating it after the
// first copy would count those 10 MB twice. Outside a job each entry is checked by its own size.
int SfxArchive::ReserveSpaceFor(const SfxFileEntry& entry, DiskSpacePrompt* prompt)
{
    if (!extractionSpace_)
        return CheckDiskSpace(entry.record.size, prompt);
    if (extractionSpace_->found)
        return ExtractionResult::Done;
    if (int result = CheckDiskSpace(extractionSpace_->bytes, prompt))
        return result;
    extractionSpace_->found = true;
    return ExtractionResult::Done;
}

bool SfxArchive::CreateFoldersFor(const std::wstring& path, bool namesFolder)
{
    std::vector<std::wstring> created;
    if (folders_.Make(namesFolder ? path : GetDirectory(path), &created) != 0)
        return false;
    // The extraction folder and the folders above it too, when this run made
    // them: each goes at the end once it is empty.
    for (std::wstring& folder : created)
        folderList_.paths.push_back(std::move(folder));
    return true;
}

int SfxArchive::ExtractEntry(std::size_t index, const ExtractionCallbacks& callbacks)
{
    if (index >= entries_.size())
        return ExtractionResult::ReadError;
    SfxFileEntry& entry = entries_[index];
    if (entry.extracted)
        return ExtractionResult::Done;
    if (int result = ReserveSpaceFor(entry, callbacks.diskSpace))
        return result;
    const std::wstring path = extractionFolder_ + entry.name;
    if (ProgressReporter* progress = callbacks.reporter) {
        progress->NextItem(entry.record.size);
        progress->SetFileText(std::wstring(WithoutLongPathPrefix(path)).c_str());
    }
    if (!CreateFoldersFor(path))
        return ExtractionResult::ReadError;
    const bool existed = ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    int result;
    {
        UniqueFileHandle target(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!target)
            return ExtractionResult::ReadError;
        result = CopyPackageBytes(file_.Get(), static_cast<std::uint64_t>(FilePosition(entry.record.offset)),
                                  entry.record.size, target.Get(), callbacks.reporter);
    }
    if (result != ExtractionResult::Done) {
        ::DeleteFileW(path.c_str());
        return result;
    }
    entry.extracted = true;
    entry.created = !existed;
    // Language libraries go at destruction whatever the keep mode.
    if (entry.record.type == SfxType::LanguageLibrary && entry.created)
        deleteList_.paths.push_back(path);
    return ExtractionResult::Done;
}

std::uint64_t SfxArchive::SumEntrySizes(const std::vector<std::size_t>& indices) const
{
    // A 64-bit sum holds totals above 4 GB.
    std::uint64_t sum = 0;
    for (std::size_t index : indices) {
        if (index < entries_.size())
            sum += entries_[index].record.size;
    }
    return sum;
}

void SfxArchive::DeleteAtEnd(const std::wstring& path)
{
    if (!path.empty())
        deleteList_.paths.push_back(path);
}

// A false result leaves the flag as it is. An index outside the table is ignored, and -1, the
// index of an archive beside the package, becomes such a value when converted.
void SfxArchive::MarkExtracted(std::size_t index, bool done)
{
    if (done && index < entries_.size())
        entries_[index].extracted = true;
}

// Names the folder that the main package goes to, with a trailing backslash as IsStrictlyBelow
// requires. An embedded main entry "abc\setup.msi" gives "abc\" below the extraction folder;
// without a main entry it is the extraction folder itself.
std::wstring SfxArchive::ExtractionFolderTarget() const
{
    const std::uint32_t flags = trailer_.flags;
    if ((flags & SfxFilesBeside) && !(flags & SfxCompressedBeside))
        return extractionFolder_;
    if (flags & SfxFilesBeside) {
        const SfxExternalEntry* further = FindExternal(SfxExternalKey::FurtherArchive);
        return JoinFolder(UnpackFolder(), further ? GetDirectory(further->name) : std::wstring());
    }
    const SfxFileEntry* main = (flags & SfxCompressedMain)
                                   ? FindEntry(SfxType::CompressedMain, SfxGroup::CompressedMain)
                                   : FindEntry(SfxType::Msi, SfxGroup::Main);
    return JoinFolder(extractionFolder_, main ? GetDirectory(main->name) : std::wstring());
}

bool SfxArchive::CreatedThisRun(const std::wstring& folder) const
{
    for (const std::wstring& created : folderList_.paths) {
        // The noted folder is given a backslash before comparing, because the target passed in
        // ends in one.
        if (CompareNoCase(WithBackslash(created), folder) == 0)
            return true;
    }
    return false;
}

void SfxArchive::UsePackageFolder()
{
    const std::wstring name = GetExtractionSubfolder();
    if (name.empty())
        return;
    const std::wstring temp = GetTempPathWithBackslash();
    // A package unpacked beside the executable goes into that subfolder by itself.
    SetExtractionFolder((trailer_.flags & SfxCompressedBeside) ? temp : temp + name);
    ownFolder_ = ToExtractionFolder(temp + name);
}

int SfxArchive::RemoveExtractionFolder()
{
    folders_.Forget();
    if (!ownFolder_.empty()) {
        // The package's own folder: an earlier run put there what it holds.
        DeleteFolderContents(ownFolder_);
        ::RemoveDirectoryW(ownFolder_.c_str());
        return ExtractionResult::Done;
    }
    const std::wstring target = ExtractionFolderTarget();
    // A folder this run made below the extraction folder holds only what this
    // run put there. Any other folder, the extraction folder itself among
    // them, loses only the entries this run extracted.
    if (IsStrictlyBelow(target, extractionFolder_) && CreatedThisRun(target)) {
        DeleteFolderContents(target);
        ::RemoveDirectoryW(target.c_str());
    }
    for (SfxFileEntry& entry : entries_) {
        const std::wstring path = extractionFolder_ + entry.name;
        if (entry.extracted && IsStrictlyBelow(path, target)) {
            if (entry.created)
                ::DeleteFileW(path.c_str());
            entry.extracted = false;
        }
    }
    return ExtractionResult::Done;
}

void SfxArchive::CleanUp()
{
    if ((trailer_.flags & SfxFilesBeside) && !(trailer_.flags & SfxCompressedBeside))
        return;
    // The folders this run created go with the folder list once they are empty.
    for (SfxFileEntry& entry : entries_) {
        if (entry.extracted && IsDeletedAtCleanUp(entry, keepMode)) {
            if (entry.created)
                ::DeleteFileW((extractionFolder_ + entry.name).c_str());
            entry.extracted = false;
        }
    }
}
