// The bootstrapper run as a user starts it: setup executables with packages
// made by the build, their one-shot options and their main sequence.

#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/e2e/InstallFixture.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <winioctl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path Fixtures()
{
    return fs::path(ExecutableFolder()) / L"fixtures";
}

fs::path Package(const wchar_t* name)
{
    return Fixtures() / L"bootstrapper" / name / L"setup.exe";
}

fs::path Content(const wchar_t* name)
{
    return Fixtures() / L"packages" / L"content" / name;
}

// A file that cannot be opened gives an empty string and no error, so a missing output shows up in
// a comparison as a difference from the fixture's bytes.
std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::optional<DWORD> RunToEnd(ChildProcess& process)
{
    return process.WaitForExit(kStateTimeout);
}

// Each test starts its packages from a folder of its own, the current folder
// of the test while it runs.
class Bootstrapper : public testing::Test {
protected:
    // Clears what an interrupted run may have left before making the folder anew. These calls
    // throw on failure, for example when a process still holds a file there, and the test then
    // fails before its body runs.
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        work_ = fs::path(temp) / L"bootstrapper-test";
        fs::remove_all(work_);
        fs::create_directories(work_);
        wchar_t current[MAX_PATH];
        ::GetCurrentDirectoryW(MAX_PATH, current);
        previous_ = current;
        ::SetCurrentDirectoryW(work_.c_str());
    }

    // The current folder goes back first, because Windows does not delete a folder that is some
    // process's current one.
    void TearDown() override
    {
        ::SetCurrentDirectoryW(previous_.c_str());
        // The overload with an error code does not throw, so a file that is still in use leaves
        // the folder behind without failing a test that passed.
        std::error_code ignored;
        fs::remove_all(work_, ignored);
    }

    // A copy of the package in the work folder, under the name given.
    fs::path Place(const wchar_t* package, const wchar_t* name = L"setup.exe")
    {
        // Tests that loop over packages reuse the name setup.exe, hence the overwriting. It works
        // once the process of the previous round has ended, since the file of a running program
        // cannot be replaced.
        fs::path copy = work_ / name;
        fs::copy_file(Package(package), copy, fs::copy_options::overwrite_existing);
        return copy;
    }

    fs::path work_;
    fs::path previous_;
};

TEST_F(Bootstrapper, HelpShowsTheUsageBoxNamedAfterTheExecutable)
{
    const std::wstring usage =
        L"Command Line:\ndemo [options]\noptions:\n  /? or /help - displays this message\n"
        L"  /extract:<directory> - extracts all files in <directory>\n"
        L"  /listlangs - list languages supported by this setup\n"
        L"  /exelang <id> - shows this setup in the language <id>\n"
        L"  /exenoui - runs without any window\n"
        L"  /exebasicui - installs the prerequisites with a progress window only\n"
        L"  <msiOptions> - options for msiexec.exe on running the MSI package";
    fs::path exe = Place(L"good", L"demo.exe");
    for (const wchar_t* arguments : {L"/?", L"/help", L"/listlangs /?"}) {
        SCOPED_TRACE(Narrow(arguments));
        ChildProcess setup(exe.wstring(), {.arguments = arguments});
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(box->caption, L"demo Options");
        EXPECT_EQ(box->text, usage);
        ASSERT_TRUE(box->Press(IDOK));
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0u);
    }
}

std::wstring LanguageLine(LANGID language)
{
    wchar_t name[128];
    ::GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SNATIVELANGNAME, name, 128);
    return std::to_wstring(language) + L"-" + name;
}

// The ten built-in languages, in the order of their ids.
std::wstring BuiltInLines()
{
    std::wstring lines;
    // The line break goes before each line but the first, so the text ends without one and a
    // caller that appends more languages adds its own.
    for (LANGID language : {1031, 1033, 1036, 1040, 1041, 1042, 1046, 1049, 2052, 3082})
        lines += (lines.empty() ? L"" : L"\r\n") + LanguageLine(language);
    return lines;
}

TEST_F(Bootstrapper, ListLanguagesShowsTheBuiltInLanguagesThenThoseOfThePackage)
{
    // The built setup.exe as it is, with no package, so its list has to stop after the built-in
    // languages.
    fs::path bare = work_ / L"bare.exe";
    fs::copy_file(fs::path(ExecutableFolder()) / L"setup.exe", bare);
    struct Case {
        fs::path exe;
        const wchar_t* caption;
        std::wstring text;
    } cases[] = {
        {Place(L"languages", L"multi.exe"), L"multi Languages", BuiltInLines() + L"\r\n" + LanguageLine(1043) + L"\r\n" + LanguageLine(1045)},
        {bare, L"bare Languages", BuiltInLines()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.exe.wstring()));
        ChildProcess setup(c.exe.wstring(), {.arguments = L"/listlangs"});
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(box->caption, c.caption);
        EXPECT_EQ(box->text, c.text);
        ASSERT_TRUE(box->Press(IDOK));
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0u);
    }
}

TEST_F(Bootstrapper, ExtractWritesEveryEntryAndKeepsThem)
{
    fs::create_directories(work_ / L"absolute");
    fs::create_directories(work_ / L"relative");
    struct Case {
        std::wstring arguments;
        fs::path folder;
    } cases[] = {
        {L"/extract:\"" + (work_ / L"absolute").wstring() + L"\"", work_ / L"absolute"},
        {L"/extract:relative", work_ / L"relative"},
    };
    fs::path exe = Place(L"good");
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        ChildProcess setup(exe.wstring(), {.arguments = c.arguments});
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, 0u);
        EXPECT_EQ(ReadAll(c.folder / L"product.msi"), ReadAll(Content(L"product.msi")));
        EXPECT_EQ(ReadAll(c.folder / L"cabs" / L"data1.cab"), ReadAll(Content(L"search.txt")));
    }
}

// Nothing is written anywhere else instead: a file of an entry's name beside
// the executable stays as the user left it.
TEST_F(Bootstrapper, ExtractToAFolderThatIsNotThereSaysSoAndWritesNothing)
{
    std::ofstream(work_ / L"product.msi") << "the user's";
    std::ofstream(work_ / L"a file") << "not a folder";
    struct Case {
        std::wstring arguments;
        std::wstring folder;
    } cases[] = {
        {L"/extract:missing", L"missing"},
        {L"/extract:\"" + (work_ / L"no such").wstring() + L"\"", (work_ / L"no such").wstring()},
        {L"/extract:", L""},
        {L"/extract:\"", L""},
        {L"/extract:NUL", L"NUL"},
        {L"/extract:CON", L"CON"},
        {L"/extract:\"a file\"", L"a file"},
    };
    fs::path exe = Place(L"good");
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        ChildProcess setup(exe.wstring(), {.arguments = c.arguments});
        std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(box->text, L"The folder " + c.folder + L" does not exist.");
        ASSERT_TRUE(box->Press(IDOK));
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, 1u);
        EXPECT_EQ(ReadAll(work_ / L"product.msi"), "the user's");
        EXPECT_FALSE(fs::exists(work_ / L"cabs"));
    }
}

TEST_F(Bootstrapper, ExtractOnAPackageThatDoesNotAllowItSaysSo)
{
    fs::path exe = Place(L"no_extract");
    ChildProcess setup(exe.wstring(), {.arguments = L"/extract:" + work_.wstring()});
    std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(box->text, L"This package cannot be extracted.");
    ASSERT_TRUE(box->Press(IDOK));
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 1u);
    EXPECT_FALSE(fs::exists(work_ / L"product.msi"));
}

TEST_F(Bootstrapper, CompressedPackageOptionsFailSilentlyWithoutAPackage)
{
    fs::path bare = work_ / L"bare.exe";
    fs::copy_file(fs::path(ExecutableFolder()) / L"setup.exe", bare);
    // None of these runs may open a box. One that did would wait for a click, and the wait for the
    // process's end would run out.
    for (const wchar_t* arguments : {L"/extractlzma", L"/deletelzma", L"/exenoui"}) {
        SCOPED_TRACE(Narrow(arguments));
        ChildProcess setup(bare.wstring(), {.arguments = arguments});
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, 1u);
    }
}

// The package's extraction library unpacks the main archive into the folder,
// under the progress dialog, which ends by itself or when the job fails; the
// library itself does not stay.
TEST_F(Bootstrapper, ExtractUnpacksACompressedPackageThroughItsLibrary)
{
    // A null message stands for a run that must end without a box. The exit code of the last case
    // is -1 seen as an unsigned DWORD, 4294967295.
    struct Case {
        const wchar_t* package;
        const wchar_t* message;
        DWORD exitCode;
    } cases[] = {
        {L"compressed_0", nullptr, 0},
        {L"compressed_3", L"An error occurred while extracting.", 1},
        // Cancelled: no message.
        {L"compressed_5", nullptr, static_cast<DWORD>(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        // A folder for each package, so files unpacked by one case cannot satisfy the checks of
        // the next.
        const fs::path folder = work_ / c.package;
        fs::create_directories(folder);
        ChildProcess setup(Place(c.package).wstring(), {.arguments = L"/extract:\"" + folder.wstring() + L"\""});
        if (c.message) {
            std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
            ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
            EXPECT_EQ(box->text, c.message);
            ASSERT_TRUE(box->Press(IDOK));
        }
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, c.exitCode);
        // The MSI is there in all three cases, also after the error and the cancel: what was
        // unpacked before the stop is kept. The cabinet tells a complete run from one that broke
        // off.
        EXPECT_EQ(ReadAll(folder / L"main.msi"), ReadAll(Content(L"product.msi")));
        EXPECT_EQ(fs::exists(folder / L"cabs" / L"data.cab"), c.exitCode == 0);
        EXPECT_FALSE(fs::exists(folder / L"xlib.dll"));
    }
}

TEST_F(Bootstrapper, APackedJarFileThatCannotBeUnpackedShowsTheToolsLog)
{
    const fs::path folder = work_ / L"out";
    // The option takes no folder. The environment variable names it instead, and the test looks
    // for the results there.
    ChildProcess setup(Place(L"bad_jars").wstring(),
                       {.arguments = L"/extractlzma", .environment = {{L"SETUP_TEST_EXTRACTION", folder.wstring()}}});
    std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(box->text, L"The bad.jar file can't be unpacked. Error message: unpack200: corrupted pack file");
    ASSERT_TRUE(box->Press(IDOK));
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 1u);
    // The archive itself was unpacked before the jar failed: the MSI is in place, the packed jar
    // is still beside it, and no half-written jar is left under the final name.
    EXPECT_TRUE(fs::exists(folder / L"main.msi"));
    EXPECT_TRUE(fs::exists(folder / L"jars" / L"lib" / L"bad.jar.pack"));
    EXPECT_FALSE(fs::exists(folder / L"jars" / L"lib" / L"bad.jar"));
}

TEST_F(Bootstrapper, DeleteCompressedLeavesUnrelatedFilesOfTheTemporaryFolder)
{
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    fs::path unrelated = fs::path(temp) / L"bootstrapper-unrelated.txt";
    // The unnamed stream is closed at the end of this statement, so the file is complete on disk
    // before the setup starts.
    std::ofstream(unrelated) << "not the package's";
    ChildProcess setup(Place(L"good").wstring(), {.arguments = L"/deletelzma"});
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);
    EXPECT_TRUE(fs::exists(unrelated));
    // The temporary folder itself must survive too, not just the file in it.
    EXPECT_TRUE(fs::exists(temp));
    // This file lies outside the work folder, so TearDown does not remove it.
    fs::remove(unrelated);
}

std::vector<fs::path> FolderNames(const fs::path& folder)
{
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// What /extractlzma keeps lies in a folder of the package's own below the
// temporary folder, never loose in it, and /deletelzma removes that folder.
TEST_F(Bootstrapper, ExtractCompressedKeepsThePackageInItsOwnFolderThatDeleteCompressedRemoves)
{
    wchar_t buffer[MAX_PATH];
    const fs::path temp(std::wstring(buffer, ::GetTempPathW(MAX_PATH, buffer)));
    const fs::path exe = Place(L"good");
    const std::vector<fs::path> before = FolderNames(temp);
    ChildProcess extract(exe.wstring(), {.arguments = L"/extractlzma"});
    std::optional<DWORD> code = RunToEnd(extract);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(extract));
    EXPECT_EQ(*code, 0u);
    std::vector<fs::path> added;
    const std::vector<fs::path> after = FolderNames(temp);
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(ReadAll(temp / added[0] / L"product.msi"), ReadAll(Content(L"product.msi")));

    ChildProcess remove(exe.wstring(), {.arguments = L"/deletelzma"});
    code = RunToEnd(remove);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(remove));
    EXPECT_EQ(*code, 0u);
    EXPECT_EQ(FolderNames(temp), before);
}

TEST_F(Bootstrapper, MainSequenceEndsWithTheCodeOfTheStepThatStopped)
{
    struct Case {
        const wchar_t* package;
        const wchar_t* message;
        DWORD exitCode;
    } cases[] = {
        {L"bad_digest", L"This archive is corrupted.", 1},
        {L"old_installer", L"can not be installed on systems with Windows Installer version smaller than 99.0.", 1},
        {L"refused_condition", L"can not be installed on systems with less physical memory than 99999999 MB.", 1},
        // Without its MSI there is nothing to start the installation with.
        {L"no_msi", L"This archive is corrupted.", 1},
        // An MSI below 100 folders, and one below 1,000 levels: no installer takes such a path.
        {L"long_name", L"The path of a file of this package would be too long.", 1},
        {L"deep_name", L"The path of a file of this package would be too long.", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        ChildProcess setup(Place(c.package).wstring());
        if (c.message) {
            std::optional<MessageBoxWindow> box = WaitForMessageBox(setup);
            ASSERT_TRUE(box) << Narrow(DescribeWindows(setup));
            EXPECT_THAT(box->text, testing::HasSubstr(c.message));
            ASSERT_TRUE(box->Press(IDOK));
        }
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, c.exitCode);
    }
}

TEST_F(Bootstrapper, AQuietRunOfAPackageWhosePathsAreTooLongSaysSoAndExtractsNothing)
{
    wchar_t temp[MAX_PATH];
    const fs::path extraction(std::wstring(temp, ::GetTempPathW(MAX_PATH, temp)));
    for (const wchar_t* package : {L"long_name", L"deep_name"}) {
        SCOPED_TRACE(Narrow(package));
        ChildProcess quiet(Place(package).wstring(), {.arguments = L"/exenoui", .asDebugger = true});
        EXPECT_TRUE(quiet.WaitForDebugOutput(L"The path of a file of this package would be too long.", kStateTimeout));
        EXPECT_EQ(RunToEnd(quiet), std::optional<DWORD>(1));
        EXPECT_FALSE(fs::exists(extraction / L"zqd"));
        EXPECT_FALSE(fs::exists(extraction / L"d"));
    }
}

TEST_F(Bootstrapper, ACancelledLanguageChoiceEndsTheRunWithZero)
{
    // The id of the list control in the dialog. That Korean has the same number as its language id
    // is a coincidence.
    constexpr int kLanguageList = 1042;
    ChildProcess setup(Place(L"languages").wstring());
    std::optional<Window> dialog;
    // The wait also ends when the setup exits, so a run that never asks for the language fails at
    // once and not after the full timeout.
    WaitUntil(
        [&] {
            // The class is that of all standard dialogs, message boxes included, so the list
            // control is what identifies the language choice.
            for (const Window& window : TopLevelWindows(setup.Id(), {.className = L"#32770"}))
                if (window.Child(kLanguageList))
                    dialog = window;
            return dialog.has_value() || setup.HasExited();
        });
    ASSERT_TRUE(dialog) << Narrow(DescribeWindows(setup));
    ASSERT_TRUE(dialog->Child(IDCANCEL)->Click());
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);
}

TEST_F(Bootstrapper, ASecondRunOfTheSamePackageStopsUnlessToldToRunWithoutUi)
{
    // The first run holds the package's mutex while its box is up.
    ChildProcess first(Place(L"bad_digest").wstring());
    std::optional<MessageBoxWindow> firstBox = WaitForMessageBox(first);
    ASSERT_TRUE(firstBox) << Narrow(DescribeWindows(first));

    // The second copy has another name, which shows that the lock belongs to the package and not
    // to the file. It could not overwrite setup.exe in any case, as the first run is still using
    // it.
    fs::path other = Place(L"bad_digest", L"other.exe");
    ChildProcess second(other.wstring());
    std::optional<MessageBoxWindow> box = WaitForMessageBox(second);
    ASSERT_TRUE(box) << Narrow(DescribeWindows(second));
    EXPECT_EQ(box->text, L"Another instance of setup is already running.");
    ASSERT_TRUE(box->Press(IDOK));
    std::optional<DWORD> code = RunToEnd(second);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0u);

    // Without UI it runs on to the digest check, which fails without a box.
    ChildProcess quiet(other.wstring(), {.arguments = L"/exenoui"});
    code = RunToEnd(quiet);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(quiet));
    EXPECT_EQ(*code, 1u);

    // The first box is closed last, so the first run is alive during both of the others. Closing
    // it earlier would leave them nothing to collide with.
    ASSERT_TRUE(firstBox->Press(IDOK));
    code = RunToEnd(first);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 1u);
}

}  // namespace

namespace {

// Wine's mount manager maps a drive letter to a folder of the host with the
// drive type asked for, as its configuration tool does.
struct UnixDriveRequest {
    // The layout is fixed by the driver that reads it: fields keep their order and width. The size
    // covers the whole request, the text behind the structure included.
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    // Counted in bytes from the start of the request; an offset left at 0 means that the text is
    // not given.
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};
constexpr DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

std::string HostPath(const fs::path& folder)
{
    using GetUnixFileName = char*(__cdecl*)(const wchar_t*);
    // Only Wine's kernel32 exports this function. On Windows the pointer is null, the path stays
    // empty and DefineDrive reports failure. The step through void* keeps the compiler from
    // objecting to the cast between unlike function types.
    auto get = reinterpret_cast<GetUnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!get)
        return {};
    char* path = get(folder.c_str());
    if (!path)
        return {};
    // Copied before the block is freed: Wine hands the caller a string on the process heap.
    std::string text(path);
    ::HeapFree(::GetProcessHeap(), 0, path);
    return text;
}

// A null folder removes the letter again.
bool DefineDrive(wchar_t letter, UINT type, const fs::path* folder)
{
    std::string mountPoint = folder ? HostPath(*folder) : std::string();
    if (folder && mountPoint.empty())
        return false;
    // The vector starts out zeroed, which leaves the unused fields at 0 and ends the path with a
    // null. The structure takes 32 bytes, so a path of 10 characters makes a request of 43 bytes,
    // with the path at offset 32.
    std::vector<char> buffer(sizeof(UnixDriveRequest) + mountPoint.size() + 1);
    auto* request = reinterpret_cast<UnixDriveRequest*>(buffer.data());
    request->size = static_cast<ULONG>(buffer.size());
    // This type is the one that removes the letter, whatever type the caller passed.
    request->type = folder ? type : DRIVE_NO_ROOT_DIR;
    request->letter = letter;
    if (folder) {
        request->mountPointOffset = sizeof(UnixDriveRequest);
        std::copy(mountPoint.begin(), mountPoint.end(), buffer.begin() + sizeof(UnixDriveRequest));
    }
    UniqueFileHandle manager(::CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!manager)
        return false;
    // Not used afterwards, but DeviceIoControl needs somewhere to write the count when it is given
    // no OVERLAPPED.
    DWORD returned = 0;
    return ::DeviceIoControl(manager.Get(), kDefineUnixDrive, buffer.data(), static_cast<DWORD>(buffer.size()), nullptr,
                             0, &returned, nullptr) != FALSE;
}

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// With no buffer and any type allowed, the call just asks whether the value is there.
bool RunValueExists(const std::wstring& name)
{
    return ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_ANY, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}

// What happens to the names of a folder while the watch lasts, in order.
class FolderWatch {
public:
    // Backup semantics are what allows CreateFileW to open a folder. Sharing includes deletion so
    // that the watch does not stand in the way of the programs it observes, and the overlapped
    // mode lets WaitFor give up at its deadline.
    explicit FolderWatch(const fs::path& folder)
        : folder_(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr)),
          event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        // Asking in the constructor means that changes made between here and the first WaitFor are
        // kept by the system and reported then.
        Ask();
    }

    bool Watching() const { return folder_ && asked_; }

    // Takes in what was reported until the condition holds or the time is up.
    bool WaitFor(const std::function<bool(const std::vector<std::pair<DWORD, std::wstring>>&)>& condition,
                 std::chrono::milliseconds timeout)
    {
        // The deadline is set once, so a folder with steady traffic cannot prolong the wait with
        // each report.
        const auto end = std::chrono::steady_clock::now() + timeout;
        // The condition sees all changes since the watch began and is tested before any waiting,
        // so a later call can succeed on reports that an earlier one took in.
        while (!condition(changes_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !asked_)
                return false;
            if (::WaitForSingleObject(event_.Get(), static_cast<DWORD>(left.count())) != WAIT_OBJECT_0)
                return false;
            DWORD bytes = 0;
            if (!::GetOverlappedResult(folder_.Get(), &overlapped_, &bytes, FALSE))
                return false;
            // Take has to come before Ask, which hands the same buffer back to the system for the
            // next report.
            Take(bytes);
            Ask();
        }
        return true;
    }

    ~FolderWatch()
    {
        // Until the request has ended the system may write into buffer_ and overlapped_. The last
        // argument, TRUE, waits for the cancelled request to finish before these members go away.
        if (asked_) {
            ::CancelIoEx(folder_.Get(), &overlapped_);
            DWORD bytes = 0;
            ::GetOverlappedResult(folder_.Get(), &overlapped_, &bytes, TRUE);
        }
    }

private:
    void Ask()
    {
        ::ResetEvent(event_.Get());
        // The event is a manual-reset one and stays signalled after a report, so it is reset
        // before the structure is used again; otherwise the next wait would return at once.
        overlapped_ = {};
        overlapped_.hEvent = event_.Get();
        asked_ = folder_ && ::ReadDirectoryChangesW(folder_.Get(), buffer_, sizeof buffer_, FALSE,
                                                    FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped_, nullptr);
    }

    void Take(DWORD bytes)
    {
        // A report of zero bytes means that more happened than the buffer could hold and the
        // details were dropped; nothing is added to the list then.
        for (DWORD offset = 0; bytes != 0;) {
            const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer_ + offset);
            // The name has no terminator and its length is in bytes: "setup.exe" comes with 18,
            // which makes 9 characters.
            changes_.emplace_back(info->Action, std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t)));
            if (info->NextEntryOffset == 0)
                break;
            // The offset counts from the current record, not from the start of the buffer.
            offset += info->NextEntryOffset;
        }
    }

    UniqueFileHandle folder_;
    UniqueKernelHandle event_;
    OVERLAPPED overlapped_{};
    // ReadDirectoryChangesW requires DWORD alignment. The system keeps the address while a request
    // is pending, so the object must stay where it was built.
    alignas(DWORD) BYTE buffer_[16384];
    bool asked_ = false;
    std::vector<std::pair<DWORD, std::wstring>> changes_;
};

bool IsDeleteScript(const std::wstring& name)
{
    // "EXE.bat" has exactly 7 characters, so at least one more is needed between the two parts:
    // "EXE1.bat" matches.
    return name.size() > 7 && name.compare(0, 3, L"EXE") == 0 && name.compare(name.size() - 4, 4, L".bat") == 0;
}

// Every name that matches was added and then removed again, and one did.
bool CameAndWent(const std::vector<std::pair<DWORD, std::wstring>>& changes,
                 const std::function<bool(const std::wstring&)>& matches)
{
    // Holds the matching names that exist at this point of the replay. Added then removed leaves
    // it empty with any set, which is true; added alone leaves a name, and removed alone never
    // sets any, so both are false.
    std::vector<std::wstring> present;
    bool any = false;
    for (const auto& [action, name] : changes) {
        if (!matches(name))
            continue;
        // Renaming is reported as two changes, the old name and the new one, and counts as leaving
        // and arriving.
        if (action == FILE_ACTION_ADDED || action == FILE_ACTION_RENAMED_NEW_NAME) {
            present.push_back(name);
            any = true;
        } else if (action == FILE_ACTION_REMOVED || action == FILE_ACTION_RENAMED_OLD_NAME) {
            std::erase(present, name);
        }
    }
    return any && present.empty();
}

class RemovableDrive : public Bootstrapper {
protected:
    void TearDown() override
    {
        // The product is removed while the drive still exists, and the letter is released before
        // the base class deletes the folder it points to.
        RemoveInstallFixture();
        DefineDrive(kLetter, DRIVE_NO_ROOT_DIR, nullptr);
        Bootstrapper::TearDown();
    }

    static constexpr wchar_t kLetter = L'r';
};

TEST_F(RemovableDrive, ASetupStartedFromACdInstallsFromATemporaryCopyThatDeletesItself)
{
    fs::path cd = work_ / L"cd";
    fs::create_directories(cd);
    for (const wchar_t* name : {L"setup.exe", L"product.msi"})
        fs::copy_file(Package(L"beside").parent_path() / name, cd / name);
    ASSERT_TRUE(DefineDrive(kLetter, DRIVE_CDROM, &cd));
    // Confirms that the mapping took effect; without a CD drive type the setup would not be in the
    // situation under test.
    ASSERT_EQ(::GetDriveTypeW(L"R:\\"), static_cast<UINT>(DRIVE_CDROM));

    // The copy takes the drive's executable as its own: it removes the
    // resume value named after that one.
    const std::wstring original = L"R:\\setup.exe";
    const std::wstring command = L"\"" + original + L"\"";
    // The size is in bytes and includes the terminator: the quoted path has 14 characters, so 15
    // times 2 gives 30.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, original.c_str(), REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);

    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    std::error_code ignored;
    // A copy left by an earlier run would be overwritten, not added, and the watch would then
    // never see the name arrive.
    fs::remove(fs::path(temp) / L"setup.exe", ignored);
    // Starts before the setup, since the copy may come and go before the setup's exit is noticed.
    FolderWatch watch(temp);
    ASSERT_TRUE(watch.Watching());

    ChildProcess setup(original, {.arguments = L"/exenoui"});
    std::optional<DWORD> code = RunToEnd(setup);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
    EXPECT_EQ(*code, 0u);

    auto copyCameAndWent = [](const std::vector<std::pair<DWORD, std::wstring>>& changes) {
        return CameAndWent(changes, [](const std::wstring& name) { return name == L"setup.exe"; });
    };
    auto scriptCameAndWent = [](const std::vector<std::pair<DWORD, std::wstring>>& changes) {
        return CameAndWent(changes, IsDeleteScript);
    };
    // The setup's exit does not prove that the copy and the script are gone, so both are waited
    // for. The first call may already have taken in the script's changes, which the second finds
    // in the list.
    EXPECT_TRUE(watch.WaitFor(copyCameAndWent, kStateTimeout)) << "no copy, or it stayed";
    EXPECT_TRUE(watch.WaitFor(scriptCameAndWent, kStateTimeout)) << "no delete script, or it stayed";
    EXPECT_TRUE(WaitUntil([&] { return !RunValueExists(original); }));
    // The deletion must hit the temporary copy and leave the executable on the drive alone.
    EXPECT_TRUE(fs::exists(cd / L"setup.exe"));
    EXPECT_TRUE(IsInstallFixtureInstalled());
}

std::vector<std::wstring> DeleteScripts(const fs::path& folder)
{
    std::vector<std::wstring> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (IsDeleteScript(entry.path().filename().wstring()))
            scripts.push_back(entry.path().filename().wstring());
    return scripts;
}

class DefaultExtraction : public Bootstrapper {
protected:
    void TearDown() override
    {
        RemoveInstallFixture();
        Bootstrapper::TearDown();
    }
};

// A run extracts into a folder of its own below the temporary folder and
// removes it at the end, whether the installation succeeds or fails; the
// user's files of the entries' names in the temporary folder stay as they were.
TEST_F(DefaultExtraction, TheUsersFilesInTheTemporaryFolderAreNeitherOverwrittenNorDeleted)
{
    wchar_t buffer[MAX_PATH];
    const fs::path temp(std::wstring(buffer, ::GetTempPathW(MAX_PATH, buffer)));
    const auto runFolders = [&] {
        std::vector<fs::path> folders;
        for (const fs::path& name : FolderNames(temp))
            if (name.wstring().starts_with(L"setup-"))
                folders.push_back(name);
        return folders;
    };
    const std::vector<fs::path> before = runFolders();
    const struct {
        const wchar_t* package;
        DWORD exitCode;
        bool installed;
    } cases[] = {
        {L"stored_no", 0, true},
        {L"stored_yes", static_cast<DWORD>(-1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.package));
        for (const wchar_t* name : {L"product.msi", L"data1.cab"})
            std::ofstream(temp / name) << "the user's";
        ChildProcess setup(Place(c.package).wstring(), {.arguments = L"/exenoui"});
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, c.exitCode);
        EXPECT_EQ(IsInstallFixtureInstalled(), c.installed);
        for (const wchar_t* name : {L"product.msi", L"data1.cab"}) {
            EXPECT_EQ(ReadAll(temp / name), "the user's") << Narrow(name);
            fs::remove(temp / name);
        }
        EXPECT_EQ(runFolders(), before);
        RemoveInstallFixture();
    }
}

class OriginalPath : public Bootstrapper {
protected:
    void TearDown() override
    {
        RemoveInstallFixture();
        Bootstrapper::TearDown();
    }
};

// Only the copy a relaunch made deletes itself: a setup told that it is its
// own original, or that some other file is, writes no delete script and stays.
TEST_F(OriginalPath, TheFileTheUserStartedIsNeverDeleted)
{
    wchar_t temp[MAX_PATH];
    const fs::path tempFolder(std::wstring(temp, ::GetTempPathW(MAX_PATH, temp)));
    wchar_t windows[MAX_PATH];
    const fs::path notepad =
        fs::path(std::wstring(windows, ::GetWindowsDirectoryW(windows, MAX_PATH))) / L"notepad.exe";
    const struct {
        const char* what;
        bool readOnly;
        bool itself;
        DWORD exitCode;
    } cases[] = {
        {"itself", false, true, 0},
        {"itself, read-only", true, true, 0},
        {"another program", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path exe = Place(L"beside");
        fs::copy_file(Package(L"beside").parent_path() / L"product.msi", work_ / L"product.msi",
                      fs::copy_options::overwrite_existing);
        if (c.readOnly)
            ::SetFileAttributesW(exe.c_str(), FILE_ATTRIBUTE_READONLY);
        const std::vector<std::wstring> scriptsBefore = DeleteScripts(tempFolder);
        const fs::path original = c.itself ? exe : notepad;
        ChildProcess setup(exe.wstring(), {.arguments = L"/exenoui /OriginalPath:\"" + original.wstring() + L"\""});
        std::optional<DWORD> code = RunToEnd(setup);
        ASSERT_TRUE(code) << Narrow(DescribeWindows(setup));
        EXPECT_EQ(*code, c.exitCode);
        EXPECT_EQ(IsInstallFixtureInstalled(), c.itself);
        EXPECT_EQ(DeleteScripts(tempFolder), scriptsBefore);
        EXPECT_TRUE(fs::exists(exe));
        EXPECT_TRUE(fs::exists(notepad));
        ::SetFileAttributesW(exe.c_str(), FILE_ATTRIBUTE_NORMAL);
        RemoveInstallFixture();
    }
}

}  // namespace
