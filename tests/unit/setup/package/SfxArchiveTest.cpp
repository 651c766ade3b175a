/*
 * Runs SfxArchive over prepared packages and compares what it reports, what it writes and what is
 * left on disk with fixed expectations. A test sets the package path, mostly an extraction folder
 * too, then calls Open; only after that are the entry tables read and files extracted. Much of the
 * behaviour under test lies in the destructor, which deletes by keepMode, so many archives live in
 * an inner block and the disk is looked at after it closes. Without a chosen folder, the archive
 * makes one of its own below the temporary folder.
 */
#include "setup/package/SfxArchive.h"

#include "core/FolderTree.h"
#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "setup/package/ExtractionResults.h"
#include "setup/package/FileDigest.h"
#include "setup/package/PackagePaths.h"
#include "tests/unit/PackageFixtures.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

namespace {

// What one row of the entry table should hold. The expected size is not listed apart but taken
// from bytes, so an entry with empty bytes must have size 0.
struct ExpectedEntry {
    std::uint32_t group;
    std::uint32_t type;
    std::uint32_t flags;
    std::wstring name;
    std::string bytes;
};

// Cuts the span out of the whole file. An offset past the end makes substr throw, while a size
// that reaches too far just gives a shorter text, which then fails the comparison.
std::string ReadSpan(const std::wstring& path, std::uint64_t offset, std::uint64_t size)
{
    return ReadWholeFile(path).substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

// The stored entries of the round-trip packages, in table order; the INI comes first.
std::vector<ExpectedEntry> RoundTripEntries()
{
    // The tests use these rows by index: 1 is the MSI, 2 and 3 are the prerequisites, 4 the
    // language library, 5 the search file and 6 the cabinet. A row put in between shifts those
    // numbers, and the fixtures must hold the same order.
    return {
        {0, 3, 0, L"setup.ini", StoredIni()},
        {1, 0, 1, L"product.msi", PackageContent(L"product.msi")},
        {100, 4, 0, L"prereq\\setup.exe", PackageContent(L"prereq.exe")},
        {100, 4, 0, L"prereq\\empty.txt", ""},
        {5, 12, 0, L"1033.dll", PackageContent(L"1033.dll")},
        {6, 11, 0, L"search.txt", PackageContent(L"search.txt")},
        {1, 1, 0, L"cabs\\data1.cab", PackageContent(L"cabinet.bin")},
    };
}

using SfxArchiveTest = WorkFolder;

// Takes each package through the whole life of an archive: open, compare the table, extract
// everything, then ask for single files. The four packages must give the same entries, so one list
// of expectations serves them all.
TEST_F(SfxArchiveTest, StoredEntriesComeBackByteForByteWithAndWithoutABaseDelta)
{
    const std::vector<ExpectedEntry> expected = RoundTripEntries();
    for (const wchar_t* name : {L"roundtrip", L"roundtrip_delta", L"roundtrip_negative_delta", L"signed"}) {
        SCOPED_TRACE(Narrow(name));
        const std::wstring package = PackageFixture(name);
        // A folder for each package keeps the files of one pass out of the next pass's folder
        // listing.
        const std::wstring folder = At(name);
        SfxArchive archive;
        archive.SetPackagePath(package);
        archive.SetExtractionFolder(folder);
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);

        const SfxTrailer& trailer = archive.Trailer();
        EXPECT_EQ(trailer.version, 100u);
        EXPECT_EQ(trailer.flags, static_cast<std::uint32_t>(SfxHasIni | SfxExtractAllowed));
        EXPECT_TRUE(archive.ExternalEntries().empty());
        ASSERT_EQ(archive.Entries().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const SfxFileEntry& entry = archive.Entries()[i];
            EXPECT_EQ(entry.record.group, expected[i].group) << i;
            EXPECT_EQ(entry.record.type, expected[i].type) << i;
            EXPECT_EQ(entry.record.flags, expected[i].flags) << i;
            EXPECT_EQ(entry.name, expected[i].name) << i;
            EXPECT_EQ(entry.record.size, expected[i].bytes.size()) << i;
            // Open only reads the tables; the flag is set later, when an entry is really written.
            EXPECT_FALSE(entry.extracted) << i;
        }
        if (std::wstring(name) != L"signed") {
            const std::optional<std::string> digest = ComputeFileMd5(package, 76);
            ASSERT_TRUE(digest);
            EXPECT_EQ(archive.GetDigest(), ToWide(*digest));
        }

        // The INI is not extracted but read in place, so its location is the package itself with
        // an offset and a size.
        const IniLocation ini = archive.GetIniLocation();
        EXPECT_EQ(ini.path, package);
        EXPECT_EQ(ReadSpan(ini.path, ini.offset, ini.size), StoredIni());

        // The main files and the prerequisites; not the INI, a language library or a search file.
        ASSERT_EQ(archive.ExtractAll({}), ExtractionResult::Done);
        EXPECT_EQ(FolderTree(folder), (std::vector<std::wstring>{L"cabs", L"cabs\\data1.cab", L"prereq",
                                                                 L"prereq\\empty.txt", L"prereq\\setup.exe",
                                                                 L"product.msi"}));
        // Entries 0, 4 and 5 are left out here because ExtractAll passes over the INI, the
        // language library and the search file.
        for (std::size_t i : {1, 2, 3, 6}) {
            EXPECT_TRUE(archive.Entries()[i].extracted) << i;
            EXPECT_EQ(ReadWholeFile(folder + L'\\' + expected[i].name), expected[i].bytes) << i;
        }

        const ExtractedPath msi = archive.ExtractMsi({});
        EXPECT_EQ(msi.result, ExtractionResult::Done);
        EXPECT_EQ(msi.path, L"\\\\?\\" + folder + L"\\product.msi");

        EXPECT_EQ(archive.GetLanguageDllIds(), std::vector<int>{1033});
        // The library is written at this request, as ExtractAll left it out. The id matches the
        // number in the entry's name, 1033.dll, and an id without such an entry, like 1031, gives
        // ReadError.
        const ExtractedPath language = archive.ExtractLanguageDll(1033);
        EXPECT_EQ(language.result, ExtractionResult::Done);
        EXPECT_EQ(ReadWholeFile(language.path), expected[4].bytes);
        EXPECT_EQ(archive.ExtractLanguageDll(1031).result, ExtractionResult::ReadError);

        const ExtractedPath search = archive.GetPackageFilePath(L"search.txt");
        EXPECT_EQ(search.result, ExtractionResult::Done);
        EXPECT_EQ(ReadWholeFile(search.path), expected[5].bytes);
        // The MSI is in the package and already on disk, yet this lookup does not hand it out: the
        // main package has to be asked for through ExtractMsi.
        const ExtractedPath missing = archive.GetPackageFilePath(L"product.msi");
        EXPECT_EQ(missing.result, ExtractionResult::ReadError);
        EXPECT_EQ(missing.path, L"");

        const PrerequisiteFile prerequisite = archive.GetPrerequisiteFilePath(L"prereq\\setup.exe");
        EXPECT_EQ(prerequisite.path, L"\\\\?\\" + folder + L"\\prereq\\setup.exe");
        EXPECT_EQ(prerequisite.group, 100);
        // For a name the package does not hold, the group is -1.
        EXPECT_EQ(archive.GetPrerequisiteFilePath(L"other.exe").group, -1);
        // The arguments are indexes into the entry table, not groups: 1 is the MSI and 6 the
        // cabinet.
        EXPECT_EQ(archive.SumEntrySizes({1, 6}), expected[1].bytes.size() + expected[6].bytes.size());
    }
}

// This package carries no stored entries, only a table of names of files that lie next to it. The
// lookups must therefore answer with paths in the package's own folder and leave the extraction
// folder alone.
TEST_F(SfxArchiveTest, FilesBesideTheExecutableAreNamedByTheExternalTableAndNothingIsExtracted)
{
    const std::wstring package = PackageFixture(L"beside");
    const std::wstring besideFolder = GetParentFolder(package) + L'\\';
    // The extraction folder exists beforehand and holds a foreign file, so that any deletion by
    // the archive would show.
    MakeFolder(L"x");
    MakeFile(L"x\\unrelated.txt");
    {
        SfxArchive archive;
        archive.SetPackagePath(package);
        archive.SetExtractionFolder(At(L"x"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        EXPECT_EQ(archive.PackageFolder(), besideFolder);
        EXPECT_TRUE(archive.Entries().empty());
        ASSERT_EQ(archive.ExternalEntries().size(), 4u);
        // Key and name in table order. Here 3 marks the INI, 0 the MSI and 1 the remaining files.
        const std::vector<std::pair<std::uint32_t, std::wstring>> externals = {
            {3, L"setup.ini"}, {0, L"product.msi"}, {1, L"prereq\\setup.exe"}, {1, L"cabs\\data1.cab"}};
        for (std::size_t i = 0; i < externals.size(); ++i) {
            EXPECT_EQ(archive.ExternalEntries()[i].key, externals[i].first) << i;
            EXPECT_EQ(archive.ExternalEntries()[i].name, externals[i].second) << i;
        }

        const IniLocation ini = archive.GetIniLocation();
        EXPECT_EQ(ini.path, besideFolder + L"setup.ini");
        // The INI is a file of its own here, so the span starts at 0 instead of somewhere inside
        // the package.
        EXPECT_EQ(ini.offset, 0u);
        EXPECT_EQ(ReadSpan(ini.path, ini.offset, ini.size), StoredIni());

        const ExtractedPath msi = archive.ExtractMsi({});
        EXPECT_EQ(msi.result, ExtractionResult::Done);
        EXPECT_EQ(msi.path, besideFolder + L"product.msi");
        EXPECT_EQ(ReadWholeFile(msi.path), PackageContent(L"product.msi"));
        const PrerequisiteFile prerequisite = archive.GetPrerequisiteFilePath(L"prereq\\setup.exe");
        EXPECT_EQ(prerequisite.path, besideFolder + L"prereq\\setup.exe");
        // The path is found although the group is -1, so a group of -1 alone does not mean that
        // the prerequisite is missing.
        EXPECT_EQ(prerequisite.group, -1);
        EXPECT_EQ(ReadWholeFile(prerequisite.path), PackageContent(L"prereq.exe"));
        const ExtractedPath cabinet = archive.GetPackageFilePath(L"cabs\\data1.cab");
        EXPECT_EQ(ReadWholeFile(cabinet.path), PackageContent(L"cabinet.bin"));
        // A name that climbs out of the package's folder gets an empty path.
        EXPECT_EQ(archive.GetPackageFilePath(L"..\\setup.exe").path, L"");

        // With nothing stored there is nothing to do, and that counts as success.
        EXPECT_EQ(archive.ExtractAll({}), ExtractionResult::Done);
        // What /deletelzma does: the extraction folder itself is never emptied.
        EXPECT_EQ(archive.RemoveExtractionFolder(), ExtractionResult::Done);
        EXPECT_EQ(FolderTree(At(L"x")), std::vector<std::wstring>{L"unrelated.txt"});
    }
    // Checked again after the block, because the destructor deletes too.
    EXPECT_EQ(FolderTree(At(L"x")), std::vector<std::wstring>{L"unrelated.txt"});
}

// Each package has one thing wrong in its trailer, tables or names, and Open must turn it down
// before a file is written. The disk is checked after the archive is gone, whatever Open returned.
TEST_F(SfxArchiveTest, HostilePackagesAreRefusedAndNothingIsWrittenOutsideTheExtractionFolder)
{
    // The kind picks the fixture, as in hostile_size, and also names the folder of the case.
    struct Case {
        const wchar_t* kind;
        int result;
    } cases[] = {
        {L"version", ExtractionResult::Corrupted},
        {L"file-count", ExtractionResult::Corrupted},
        {L"external-count", ExtractionResult::Corrupted},
        {L"file-table-offset", ExtractionResult::Corrupted},
        {L"external-table-offset", ExtractionResult::Corrupted},
        {L"size", ExtractionResult::Corrupted},
        {L"offset", ExtractionResult::Corrupted},
        {L"name-length", ExtractionResult::Corrupted},
        {L"external-name-length", ExtractionResult::Corrupted},
        {L"name-dotdot", ExtractionResult::Corrupted},
        {L"second-name-dotdot", ExtractionResult::Corrupted},
        {L"name-absolute", ExtractionResult::Corrupted},
        {L"name-drive", ExtractionResult::Corrupted},
        {L"name-unc", ExtractionResult::Corrupted},
        {L"name-colon", ExtractionResult::Corrupted},
        {L"name-slash", ExtractionResult::Corrupted},
        {L"name-control", ExtractionResult::Corrupted},
        {L"name-empty", ExtractionResult::Corrupted},
        {L"external-name-dotdot", ExtractionResult::Corrupted},
        {L"external-name-absolute", ExtractionResult::Corrupted},
        {L"external-name-drive", ExtractionResult::Corrupted},
        {L"external-name-unc", ExtractionResult::Corrupted},
        {L"external-name-colon", ExtractionResult::Corrupted},
        {L"external-name-slash", ExtractionResult::Corrupted},
        {L"external-name-control", ExtractionResult::Corrupted},
        {L"external-name-empty", ExtractionResult::Corrupted},
        // The digest is checked at start-up, not by the reader.
        {L"digest", ExtractionResult::Done},
    };
    // FolderTree sees only what lies below the case's folder, so a file written to the root of the
    // drive needs a check of its own.
    const std::wstring rootFile = L"C:\\product.msi";
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.kind));
        const std::wstring folder = At(c.kind);
        {
            SfxArchive archive;
            archive.SetPackagePath(PackageFixture(std::wstring(L"hostile_") + c.kind));
            // The extraction folder lies one level below the folder that is watched. A name like
            // ..\a would land beside x, where the listing below finds it as a, which is neither x
            // nor something under x.
            archive.SetExtractionFolder(folder + L"\\x");
            EXPECT_EQ(archive.Open(), c.result);
            if (c.result == ExtractionResult::Done) {
                EXPECT_EQ(archive.ExtractAll({}), ExtractionResult::Done);
                EXPECT_EQ(FolderTree(folder), (std::vector<std::wstring>{L"x", L"x\\cabs", L"x\\cabs\\search.cab",
                                                                         L"x\\product.msi"}));
            }
        }
        // For a refused package the list is empty and the loop does nothing; for the digest case
        // it holds what the default keep mode left.
        for (const std::wstring& name : FolderTree(folder))
            EXPECT_TRUE(name == L"x" || StartsWith(name, L"x\\")) << Narrow(name);
        EXPECT_FALSE(Exists(rootFile));
    }
}

// Windows drops dots and blanks at the end of a name and takes some names for devices, so a file
// could end up under another name or not in the folder at all. Open must refuse such names rather
// than let extraction run into them.
TEST_F(SfxArchiveTest, NamesTheSystemWouldNotKeepAsGivenAreRefusedAtOpen)
{
    for (const wchar_t* kind : {L"trailing_dot", L"trailing_dots", L"trailing_blank", L"conin", L"conout", L"clock",
                                L"superscript_port", L"superscript_printer"}) {
        SCOPED_TRACE(Narrow(kind));
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(std::wstring(L"unkept_") + kind));
        archive.SetExtractionFolder(At(kind));
        EXPECT_EQ(archive.Open(), ExtractionResult::Corrupted);
        EXPECT_TRUE(FolderTree(At(kind)).empty());
    }
}

// Two limits are told apart: a name too long for any folder fails in Open, while a name that is
// too long only below the chosen folder fails in ExtractMsi.
TEST_F(SfxArchiveTest, PathsThatNoInstallerCouldBeHandedAreRefusedBeforeAnythingIsExtracted)
{
    // Names longer than any path the system takes end the open at once,
    // however deep they go.
    for (const wchar_t* name : {L"long_name", L"deep_name"}) {
        SCOPED_TRACE(Narrow(name));
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(name));
        archive.SetExtractionFolder(At(name));
        EXPECT_EQ(archive.Open(), ExtractionResult::PathTooLong);
        EXPECT_TRUE(FolderTree(At(name)).empty());
    }
    // A name that fits a short folder: below a long one, neither the MSI nor
    // its cabinet is extracted for the installer, though /extract copies both.
    const std::wstring longFolder = At(L"long") + L'\\' + std::wstring(120, L'f');
    {
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(L"fitting_name"));
        archive.SetExtractionFolder(longFolder);
        // The same package opens here and with the short folder below, so Open does not judge a
        // name together with the folder's length.
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        EXPECT_EQ(archive.ExtractMsi({}).result, ExtractionResult::PathTooLong);
        // The length check comes before the first write; otherwise a cabinet with a shorter path
        // could be left behind without its MSI.
        EXPECT_TRUE(FolderTree(At(L"long")).empty());
        EXPECT_EQ(archive.ExtractAll({}), ExtractionResult::Done);
        EXPECT_EQ(FolderTree(L"\\\\?\\" + longFolder).size(), 39u);
    }
    SfxArchive archive;
    archive.SetPackagePath(PackageFixture(L"fitting_name"));
    archive.SetExtractionFolder(At(L"short"));
    ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    const ExtractedPath msi = archive.ExtractMsi({});
    EXPECT_EQ(msi.result, ExtractionResult::Done);
    EXPECT_TRUE(Exists(msi.path));
}

// The results tell two failures apart: Corrupted means that a trailer was found but its content
// refused, ReadError that none could be read.
TEST_F(SfxArchiveTest, TheTrailerSearchTakesTheLastMagicAndGivesAReadErrorWithoutOne)
{
    // A blob after the trailer holds a second trailer of another version: the later one decides.
    {
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(L"two_magics"));
        // Corrupted shows that the second trailer was the one read; its version is not accepted.
        EXPECT_EQ(archive.Open(), ExtractionResult::Corrupted);
    }
    // A file without any magic is searched back to its start.
    {
        MakeFile(L"plain.exe", std::string(5000, 'M'));
        SfxArchive archive;
        archive.SetPackagePath(At(L"plain.exe"));
        EXPECT_EQ(archive.Open(), ExtractionResult::ReadError);
    }
    // The setup program as built, without a package: its own code holds no
    // copy of the magic to be taken for a trailer.
    {
        SfxArchive archive;
        archive.SetPackagePath(GetParentFolder(GetModuleFilePath()) + L"\\setup.exe");
        EXPECT_EQ(archive.Open(), ExtractionResult::ReadError);
    }
    {
        SfxArchive archive;
        archive.SetPackagePath(At(L"missing.exe"));
        // A file that cannot be opened gives the same result as one without a trailer, so the
        // result alone does not tell a caller which it was.
        EXPECT_EQ(archive.Open(), ExtractionResult::ReadError);
    }
}

// Changing the folder after an extraction must reset the extracted flags, or ExtractMsi would take
// the file for present in a folder where it was never written.
TEST_F(SfxArchiveTest, MovingTheExtractionFolderForgetsWhatWasExtractedAndDeletesItAtTheEnd)
{
    {
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(L"roundtrip"));
        archive.SetExtractionFolder(At(L"first"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        ASSERT_EQ(archive.ExtractMsi({}).result, ExtractionResult::Done);
        EXPECT_TRUE(Exists(At(L"first\\product.msi")));

        archive.SetExtractionFolder(At(L"second"));
        EXPECT_FALSE(archive.Entries()[1].extracted);
        EXPECT_EQ(archive.ExtractionFolder(), L"\\\\?\\" + At(L"second") + L'\\');
        const ExtractedPath msi = archive.ExtractMsi({});
        EXPECT_EQ(msi.path, L"\\\\?\\" + At(L"second\\product.msi"));
        EXPECT_TRUE(Exists(msi.path));
        archive.keepMode = SfxKeepMode::KeepAll;
    }
    // The copy in the abandoned folder goes even under KeepAll: the keep mode decides only about
    // files in the current extraction folder.
    EXPECT_FALSE(Exists(At(L"first\\product.msi")));
    EXPECT_TRUE(Exists(At(L"second\\product.msi")));
}

// Open succeeds since the tables themselves can be read; the failure comes only when a compressed
// entry has to be unpacked.
TEST_F(SfxArchiveTest, CompressedArchivesOfAPackageWithoutTheExtractionLibraryAreNotUnpacked)
{
    SfxArchive archive;
    archive.SetPackagePath(PackageFixture(L"compressed"));
    archive.SetExtractionFolder(At(L"x"));
    ASSERT_EQ(archive.Open(), ExtractionResult::Done);
    const ExtractedPath msi = archive.ExtractMsi({});
    EXPECT_EQ(msi.result, ExtractionResult::LibraryMissing);
    // The path is filled in although the extraction failed, so callers must go by the result and
    // not by whether there is a path.
    EXPECT_EQ(msi.path, L"\\\\?\\" + At(L"x\\keepmodes\\main.msi"));
    EXPECT_EQ(archive.ExtractAll({}), ExtractionResult::LibraryMissing);
    // The archive is still alive at this point, so the empty tree is not the destructor's work:
    // neither Open nor the failed calls left the folder x behind.
    EXPECT_TRUE(FolderTree(root).empty());
}

// The files that stay after destruction, by package and keep mode. The
// extraction folder is a folder of the run's own below the temporary folder;
// it stays only while it holds something. Nothing else of the temporary
// folder is touched, and when the package's folder was there before, that
// folder's own file stays too.
TEST(SfxArchiveKeepModes, DestructionDeletesWhatThisRunExtractedByKeepMode)
{
    // One run: the package, the mode set before destruction, whether the folder keepmodes was
    // there before the files were extracted, and the extracted names that must survive. The names
    // must be in sorted order, as they are compared with a sorted list.
    struct Case {
        const wchar_t* package;
        SfxKeepMode mode;
        bool folderExisted;
        std::vector<std::wstring> kept;
    };
    // For the keep package the modes build on each other: Default leaves more.cab and the MSI,
    // KeepMain adds data.cab, KeepMainAndPrerequisites adds prereq\setup.exe and KeepAll adds
    // search.txt.
    const std::vector<Case> cases = {
        {L"keep", SfxKeepMode::Default, false, {L"keepmodes\\cabs\\more.cab", L"keepmodes\\product.msi"}},
        {L"keep", SfxKeepMode::KeepMain, false,
         {L"keepmodes\\cabs\\data.cab", L"keepmodes\\cabs\\more.cab", L"keepmodes\\product.msi"}},
        {L"keep", SfxKeepMode::KeepMainAndPrerequisites, false,
         {L"keepmodes\\cabs\\data.cab", L"keepmodes\\cabs\\more.cab", L"keepmodes\\prereq\\setup.exe",
          L"keepmodes\\product.msi"}},
        // Language libraries go whatever the mode.
        {L"keep", SfxKeepMode::KeepAll, false,
         {L"keepmodes\\cabs\\data.cab", L"keepmodes\\cabs\\more.cab", L"keepmodes\\prereq\\setup.exe",
          L"keepmodes\\product.msi", L"keepmodes\\search.txt"}},
        {L"keep", SfxKeepMode::DeleteAll, false, {}},
        // With a compressed main package its folder goes whole when this run made it ...
        {L"compressed", SfxKeepMode::Default, false, {}},
        {L"compressed", SfxKeepMode::KeepMain, false, {L"keepmodes\\data.cab", L"top.cab"}},
        {L"compressed", SfxKeepMode::KeepAll, false, {L"keepmodes\\data.cab", L"top.cab"}},
        {L"compressed", SfxKeepMode::DeleteAll, false, {}},
        // ... and loses only this run's files when it was there before.
        {L"compressed", SfxKeepMode::Default, true, {}},
        // Its folder is the extraction folder itself: only this run's files go.
        {L"compressed_top", SfxKeepMode::Default, false, {}},
        {L"compressed_top", SfxKeepMode::KeepMainAndPrerequisites, false, {L"keepmodes\\data.cab", L"top.cab"}},
    };
    const std::wstring temp = GetTempPathWithBackslash();
    const std::wstring unrelated = temp + L"unrelated-keep-modes.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package) + " mode " + std::to_string(static_cast<int>(c.mode)));
        // The handle has no name, so it closes at the end of this statement and leaves an empty
        // file that nothing holds open.
        UniqueFileHandle(::CreateFileW(unrelated.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        // Both are declared outside the block because they are needed after the archive is
        // destroyed.
        std::wstring folder;
        std::vector<std::wstring> extracted;
        {
            SfxArchive archive;
            archive.SetPackagePath(PackageFixture(c.package));
            ASSERT_EQ(archive.Open(), ExtractionResult::Done);
            folder = std::wstring(WithoutLongPathPrefix(archive.ExtractionFolder()));
            ASSERT_TRUE(IsStrictlyBelow(folder, temp)) << Narrow(folder);
            EXPECT_TRUE(StartsWith(folder.substr(temp.size()), L"setup-")) << Narrow(folder);
            EXPECT_EQ(folder.find(L'\\', temp.size()), folder.size() - 1) << Narrow(folder);
            // CreateDirectoryW makes only the last level, so this relies on Open having made the
            // extraction folder already. It must come before the extraction, or the archive would
            // count keepmodes as its own.
            if (c.folderExisted) {
                ::CreateDirectoryW((folder + L"keepmodes").c_str(), nullptr);
                UniqueFileHandle(::CreateFileW((folder + L"keepmodes\\own.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, 0, nullptr));
            }
            for (std::size_t i = 0; i < archive.Entries().size(); ++i) {
                // These entries would end in LibraryMissing, as the test above shows; the plain
                // ones are enough to see what the destructor does.
                if (IsCompressedType(archive.Entries()[i].record.type))
                    continue;
                ASSERT_EQ(archive.ExtractEntry(i, {}), ExtractionResult::Done) << i;
                extracted.push_back(archive.Entries()[i].name);
            }
            // The destructor reads the mode, so it can be set after the files are written.
            archive.keepMode = c.mode;
        }
        std::vector<std::wstring> kept;
        for (const std::wstring& name : extracted) {
            if (::GetFileAttributesW((folder + name).c_str()) != INVALID_FILE_ATTRIBUTES)
                kept.push_back(name);
        }
        // The names were gathered in table order, which need not be the sorted order of the
        // expectations.
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
        // Folders this run made stay only while they hold something.
        const bool folderStays = c.folderExisted || std::any_of(c.kept.begin(), c.kept.end(), [](const auto& name) {
                                     return StartsWith(name, L"keepmodes\\");
                                 });
        EXPECT_EQ(::GetFileAttributesW((folder + L"keepmodes").c_str()) != INVALID_FILE_ATTRIBUTES, folderStays);
        EXPECT_EQ(::GetFileAttributesW((folder + L"keepmodes\\cabs").c_str()) != INVALID_FILE_ATTRIBUTES,
                  std::any_of(c.kept.begin(), c.kept.end(),
                              [](const auto& name) { return StartsWith(name, L"keepmodes\\cabs\\"); }));
        // The extraction folder can outlast keepmodes: a kept top.cab lies directly in it and
        // would be enough to hold it.
        EXPECT_EQ(::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES, folderStays || !c.kept.empty());
        EXPECT_NE(::GetFileAttributesW(temp.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_NE(::GetFileAttributesW(unrelated.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(::GetFileAttributesW((folder + L"keepmodes\\own.txt").c_str()) != INVALID_FILE_ATTRIBUTES,
                  c.folderExisted);

        // Kept files outlive the archive, so the test clears them itself. RemoveDirectoryW removes
        // only an empty folder, hence the order.
        DeleteFolderContents(folder);
        ::RemoveDirectoryW(folder.c_str());
    }
    ::DeleteFileW(unrelated.c_str());
}

// Two runs of packages with entries of the same names never share a file,
// and a file of an entry's name that was in the folder before stays: only
// what this run created goes.
TEST_F(SfxArchiveTest, EachRunExtractsIntoAFolderOfItsOwnAndDeletesOnlyWhatItCreated)
{
    // The work folder lies in the temporary folder, beside where the entries
    // went when the temporary folder itself was the extraction folder.
    MakeFile(L"..\\product.msi", "the user's");
    const std::wstring loose = At(L"..\\product.msi");
    std::wstring firstFolder;
    {
        SfxArchive first;
        SfxArchive second;
        // Both archives are open at the same time on the same package, so a folder name derived
        // from the package alone would make them collide.
        for (SfxArchive* archive : {&first, &second}) {
            archive->SetPackagePath(PackageFixture(L"roundtrip"));
            ASSERT_EQ(archive->Open(), ExtractionResult::Done);
            ASSERT_EQ(archive->ExtractMsi({}).result, ExtractionResult::Done);
        }
        // Noted down now, as the archive can no longer be asked once the block has closed.
        firstFolder = std::wstring(WithoutLongPathPrefix(first.ExtractionFolder()));
        EXPECT_NE(first.ExtractionFolder(), second.ExtractionFolder());
        EXPECT_TRUE(Exists(firstFolder + L"product.msi"));
        first.keepMode = SfxKeepMode::DeleteAll;
        second.keepMode = SfxKeepMode::DeleteAll;
        // A temporary file of the run, such as a web site's shortcut, goes with it.
        MakeFile(L"site.url");
        // The file lies outside the extraction folder and was not made by the archive, so it goes
        // only because it is handed over here.
        first.DeleteAtEnd(At(L"site.url"));
    }
    EXPECT_FALSE(Exists(firstFolder));
    EXPECT_FALSE(Exists(At(L"site.url")));
    EXPECT_EQ(ReadWholeFile(loose), "the user's");
    ::DeleteFileW(loose.c_str());

    // A folder of the package's choice that holds a user's file of an entry's name.
    MakeFolder(L"chosen");
    MakeFile(L"chosen\\product.msi", "the user's");
    {
        SfxArchive archive;
        archive.SetPackagePath(PackageFixture(L"roundtrip"));
        archive.SetExtractionFolder(At(L"chosen"));
        ASSERT_EQ(archive.Open(), ExtractionResult::Done);
        // ExtractAll succeeds although product.msi is already there. That file does not count as
        // created by this run, so DeleteAll takes cabs and prereq with their files and leaves it.
        ASSERT_EQ(archive.ExtractAll({}), ExtractionResult::Done);
        archive.keepMode = SfxKeepMode::DeleteAll;
    }
    EXPECT_EQ(FolderTree(At(L"chosen")), std::vector<std::wstring>{L"product.msi"});
}

// The extraction folder and the folders above it that this run made go at
// the end once they are empty; those that were there stay.
TEST_F(SfxArchiveTest, TheFoldersARunMadeForItsExtractionFolderGoAtTheEnd)
{
    // In the pass named kept, the folder there holds a file of its own from the start; in the
    // other pass it is empty, so only its having existed before can save it.
    for (const wchar_t* keep : {L"", L"kept"}) {
        SCOPED_TRACE(Narrow(keep));
        MakeFolder(L"there");
        if (*keep)
            MakeFile(L"there\\own.txt");
        {
            SfxArchive archive;
            archive.SetPackagePath(PackageFixture(L"roundtrip"));
            // Of this path only the folder there exists; extraction has to make new and deep, and
            // the destructor must take away both.
            archive.SetExtractionFolder(At(L"there\\new\\deep"));
            ASSERT_EQ(archive.Open(), ExtractionResult::Done);
            ASSERT_EQ(archive.ExtractMsi({}).result, ExtractionResult::Done);
            EXPECT_TRUE(Exists(At(L"there\\new\\deep\\product.msi")));
            archive.keepMode = SfxKeepMode::DeleteAll;
        }
        // An empty list means that new is gone along with deep, not merely emptied, since
        // FolderTree lists folders too.
        EXPECT_EQ(FolderTree(At(L"there")), *keep ? std::vector<std::wstring>{L"own.txt"} : std::vector<std::wstring>{});
        // Cleared so that the next pass makes the folder afresh and does not find the files of
        // this one.
        DeleteFolderContents(At(L"there"));
        ::RemoveDirectoryW(At(L"there").c_str());
    }
}

}  // namespace
