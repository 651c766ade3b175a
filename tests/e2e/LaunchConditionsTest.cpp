// The launch-condition step of the bootstrapper, driven through its probe:
// each condition met and not met on the test prefix, its warning read from
// the box and, in a quiet run, from the debugger output.
#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/MessageBoxIcon.h"
#include "tests/harness/ReleaseCopy.h"
#include "tests/harness/Window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The probe's version resource names the product.
const std::wstring kProduct = L"Application";
// The caption of the warning box, and also of "Preparing...", which is why the run with UI can
// count windows by it.
const std::wstring kTitle = kProduct + L" Setup";
// The line a probe writes to the debugger when no condition fails.
const std::wstring kMet = L"launch conditions met";


// A registry entry under HKLM in the 32-bit view, as the checks read it: a
// text or number value, a key, or a value that must not be there.
struct RegistryEntry {
    // For Key the whole path names a key. For the other kinds the part after the last backslash is
    // the value's name and the rest is its key.
    enum Kind { Text, Number, Key, Missing } kind;
    std::wstring path;
    std::wstring text = {};
    DWORD number = 0;
};

// Creates the keys on the way to the value where they do not exist yet; the same holds for
// NumberValue.
RegistryEntry TextValue(std::wstring path, std::wstring text)
{
    return {RegistryEntry::Text, std::move(path), std::move(text)};
}

RegistryEntry NumberValue(std::wstring path, DWORD number)
{
    return {RegistryEntry::Number, std::move(path), {}, number};
}

RegistryEntry KeyEntry(std::wstring path)
{
    return {RegistryEntry::Key, std::move(path)};
}

// Hides a value that the prefix may have, until the case is over. A key that does not exist is not
// created for it.
RegistryEntry MissingValue(std::wstring path)
{
    return {RegistryEntry::Missing, std::move(path)};
}

// The entries made for one case; everything is as before once it goes.
class RegistryState {
public:
    // Applies the entries in their order, noting before each change what the destructor needs to
    // undo it.
    explicit RegistryState(const std::vector<RegistryEntry>& entries)
    {
        for (const RegistryEntry& entry : entries)
            Apply(entry);
    }

    // Undoes the changes backwards. Should two entries name the same value, the state saved first
    // is written last and wins. Values go before keys, and keys go deepest first, because
    // RegDeleteKeyW refuses a key that still has subkeys.
    ~RegistryState()
    {
        for (auto value = saved_.rbegin(); value != saved_.rend(); ++value) {
            // Opened without creating, so that restoring leaves no new key behind.
            UniqueRegKey key = OpenKey(value->key, false);
            if (!key)
                continue;
            // A value that was there gets its old type and bytes back, whatever type the case gave
            // it; one that was not there is deleted.
            if (value->existed)
                ::RegSetValueExW(key.Get(), value->name.c_str(), 0, value->type, value->data.data(),
                                 static_cast<DWORD>(value->data.size()));
            else
                ::RegDeleteValueW(key.Get(), value->name.c_str());
        }
        for (auto key = createdKeys_.rbegin(); key != createdKeys_.rend(); ++key)
            ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, key->c_str());
    }

private:
    // What a value was before its entry was applied. With existed false, type and data have no
    // meaning and the value is removed at the end.
    struct SavedValue {
        std::wstring key;
        std::wstring name;
        bool existed;
        DWORD type;
        std::vector<BYTE> data;
    };

    // The caller owns the handle returned. Without create, a key that cannot be opened gives an
    // empty handle, which both callers take as nothing to do.
    UniqueRegKey OpenKey(const std::wstring& path, bool create)
    {
        HKEY key = nullptr;
        if (!create)
            return UniqueRegKey(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key) ==
                                        ERROR_SUCCESS
                                    ? key
                                    : nullptr);
        // One level at a time, so that each key made here is known and removed.
        std::wstring made;
        // For the path A\B\C, made becomes A, then A\B, then A\B\C. Each search starts behind the
        // backslash that ended the previous part; the last one finds none, so substr takes the
        // whole path and the loop ends.
        for (std::size_t end = 0; end != std::wstring::npos;) {
            end = path.find(L'\\', made.empty() ? 0 : made.size() + 1);
            made = path.substr(0, end);
            DWORD disposition = 0;
            EXPECT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, made.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                        &key, &disposition),
                      ERROR_SUCCESS)
                << Narrow(made);
            // Keys that existed already are opened by the same call and must not be noted, or the
            // destructor would try to delete them. Parents are noted before their children, which
            // the backward deletion relies on.
            if (disposition == REG_CREATED_NEW_KEY)
                createdKeys_.push_back(made);
            // Handles of the levels in between are closed here; that of the last level stays open
            // and is returned.
            if (end != std::wstring::npos)
                ::RegCloseKey(key);
        }
        return UniqueRegKey(key);
    }

    // Makes one entry true in the registry and saves what it replaces.
    void Apply(const RegistryEntry& entry)
    {
        // The key only has to exist. Its handle closes at once, and createdKeys_ remembers what to
        // remove.
        if (entry.kind == RegistryEntry::Key) {
            OpenKey(entry.path, true);
            return;
        }
        // SOFTWARE\Microsoft\DirectX\Version is split into the key SOFTWARE\Microsoft\DirectX and
        // the value Version.
        const std::size_t slash = entry.path.rfind(L'\\');
        SavedValue saved{entry.path.substr(0, slash), entry.path.substr(slash + 1), false, 0, {}};
        // Where the key of a Missing entry does not exist, the value is missing already, and there
        // is nothing to change or restore.
        UniqueRegKey key = OpenKey(saved.key, entry.kind != RegistryEntry::Missing);
        if (!key)
            return;
        DWORD bytes = 0;
        // The first query has no buffer and tells the type and size; the second fetches the bytes
        // into a buffer of that size.
        if (::RegQueryValueExW(key.Get(), saved.name.c_str(), nullptr, &saved.type, nullptr, &bytes) ==
            ERROR_SUCCESS) {
            saved.existed = true;
            saved.data.resize(bytes);
            ::RegQueryValueExW(key.Get(), saved.name.c_str(), nullptr, &saved.type, saved.data.data(), &bytes);
        }
        // Saved before the value is touched. A copy is stored, since the name is still needed
        // below.
        saved_.push_back(saved);
        if (entry.kind == RegistryEntry::Missing)
            ::RegDeleteValueW(key.Get(), saved.name.c_str());
        else if (entry.kind == RegistryEntry::Number)
            ::RegSetValueExW(key.Get(), saved.name.c_str(), 0, REG_DWORD,
                             reinterpret_cast<const BYTE*>(&entry.number), sizeof entry.number);
        else
            ::RegSetValueExW(key.Get(), saved.name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(entry.text.c_str()),
                             static_cast<DWORD>((entry.text.size() + 1) * sizeof(wchar_t)));
    }

    std::vector<SavedValue> saved_;
    std::vector<std::wstring> createdKeys_;
};

// A program of the web server in the system's inetsrv folder: the real,
// 64-bit one, or the one a 32-bit process is shown in its place.
struct ServerProgram {
    std::wstring name;
    bool in64BitFolder;
};

// Puts copies of one versioned file into the inetsrv folder under the names of the web server's
// programs while the object lives. The cases rely on that file passing a minimum of 6 and failing
// one of 7.
class ServerPrograms {
public:
    explicit ServerPrograms(const std::vector<ServerProgram>& programs)
    {
        for (const ServerProgram& program : programs) {
            // Lasts for one pass of the loop, so that the folder and the file in it go to the same
            // place and the next program starts with the usual view. The switch concerns this
            // thread alone, not the probes started later.
            Redirection redirection(program.in64BitFolder);
            // Succeeds only when the folder was not there. One that exists is not noted and
            // therefore stays at the end.
            if (::CreateDirectoryW(Folder().c_str(), nullptr))
                folders_.push_back(program.in64BitFolder);
            EXPECT_TRUE(::CopyFileW((ExecutableFolder() + L"\\versioned_fixture.dll").c_str(),
                                    (Folder() + L"\\" + program.name).c_str(), FALSE))
                << Narrow(program.name);
            programs_.push_back(program);
        }
    }

    ~ServerPrograms()
    {
        // Files go first, because RemoveDirectoryW fails on a folder that is not empty. Each is
        // deleted under the same view in which it was copied.
        for (const ServerProgram& program : programs_) {
            Redirection redirection(program.in64BitFolder);
            ::DeleteFileW((Folder() + L"\\" + program.name).c_str());
        }
        for (bool in64BitFolder : folders_) {
            Redirection redirection(in64BitFolder);
            ::RemoveDirectoryW(Folder().c_str());
        }
    }

private:
    // Switched off, the system folder is the real one.
    struct Redirection {
        explicit Redirection(bool off) : off(off && ::Wow64DisableWow64FsRedirection(&saved)) {}
        ~Redirection()
        {
            if (off)
                ::Wow64RevertWow64FsRedirection(saved);
        }
        bool off;
        PVOID saved = nullptr;
    };

    // The path reads the same for both views; whether redirection is on when it is used decides
    // which folder it leads to. The length returned leaves out the terminating null.
    static std::wstring Folder()
    {
        wchar_t system[MAX_PATH];
        const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
        return std::wstring(system, length) + L"\\inetsrv";
    }

    std::vector<ServerProgram> programs_;
    // One entry for each folder made here, telling the view in which it was made.
    std::vector<bool> folders_;
};

// A port on 127.0.0.1 that takes connections while the object lives, or
// one that nothing listens on.
class LocalPort {
public:
    // The address leaves the port at 0, so bind picks a free one and getsockname tells which. A
    // listening socket needs no accept call: the system completes connections into the backlog by
    // itself. For the other kind the socket is closed again, which leaves a port number that was
    // free a moment ago and refuses connections.
    explicit LocalPort(bool listening)
    {
        // Winsock counts its startups, so every object starts it for itself and the destructor
        // gives back just that one.
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
        socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads the buffer's size from here and writes the address's length back.
        int length = sizeof address;
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        if (listening)
            EXPECT_EQ(::listen(socket_, SOMAXCONN), 0);
        else
            Close();
    }
    ~LocalPort()
    {
        // The socket has to go before WSACleanup takes Winsock away.
        Close();
        ::WSACleanup();
    }

    std::wstring Url() const { return L"http://127.0.0.1:" + std::to_wstring(port_) + L"/"; }

private:
    void Close()
    {
        if (socket_ != INVALID_SOCKET)
            ::closesocket(socket_);
        // Marks the socket as gone, so that the destructor's call does nothing after the
        // constructor has closed it.
        socket_ = INVALID_SOCKET;
    }

    SOCKET socket_ = INVALID_SOCKET;
    unsigned port_ = 0;
};

// Rounds down to whole megabytes: 4294967296 bytes give 4096. The count is 64 bits wide, so large
// memories are not cut off.
std::uint64_t PhysicalMemoryMegabytes()
{
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's size is filled in first.
    status.dwLength = sizeof status;
    ::GlobalMemoryStatusEx(&status);
    return status.ullTotalPhys / (1024 * 1024);
}

// One run of the probe and what it should say. The cases below fill it by position, so the order
// of the fields matters, and an empty pair of braces skips one.
struct LaunchCase {
    // Names the case in the trace of a failed check.
    const char* what;
    // Entries of the GlobalLaunchConds section.
    std::vector<std::wstring> conditions;
    // The warning of the condition that is not met; none when all are met.
    std::wstring warning = {};
    std::vector<RegistryEntry> registry = {};
    // Wine's name of the Windows release to run as; the prefix's own without one.
    std::wstring release = {};
    // Further arguments for the probe itself, put unquoted before the conditions.
    std::vector<std::wstring> switches = {};
    std::vector<ServerProgram> serverPrograms = {};
};

// Keeps a condition with spaces, such as MinWinNT64Name=Windows 8, in one argument. Nothing inside
// is escaped, so the text must hold no quotation marks.
std::wstring Quoted(const std::wstring& argument)
{
    return L"\"" + argument + L"\"";
}

// Without a user to tell, the warning goes to the debugger. The exit code is 0 whether or not the
// conditions are met, so the output is what tells the two apart.
void ExpectQuietRun(const std::wstring& program, const std::wstring& arguments, const LaunchCase& c)
{
    // Run under a debugger, as that is how the probe's output reaches the test.
    ChildProcess probe(program, {.arguments = L"/quiet " + arguments, .asDebugger = true});
    const auto code = probe.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(probe));
    EXPECT_EQ(*code, 0u);
    std::vector<std::wstring> expected;
    if (!c.warning.empty())
        expected.push_back(c.warning);
    else
        expected.push_back(kMet);
    // Compared as a whole: a second warning, or the "met" line after a warning, fails too.
    EXPECT_EQ(probe.DebugOutput(), expected);
}

// The counterpart of the quiet run: a warning has to come as a message box and must then not go to
// the debugger.
void ExpectRunWithUi(const std::wstring& program, const std::wstring& arguments, const LaunchCase& c)
{
    ChildProcess probe(program, {.arguments = arguments, .asDebugger = true});
    if (!c.warning.empty()) {
        const auto box = WaitForMessageBox(probe);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(probe));
        EXPECT_EQ(box->text, c.warning);
        EXPECT_EQ(box->caption, kTitle);
        // Text, caption and icon are read while the box is open; pressing OK takes it away, and
        // the probe cannot end before that.
        const MessageBoxIcon icon = IdentifyMessageBoxIcon(*box);
        EXPECT_EQ(icon, MessageBoxIcon::Warning) << IconName(icon);
        // "Preparing..." went before the warning came.
        EXPECT_EQ(TopLevelWindows(probe.Id(), {.caption = kTitle}).size(), 1u) << Narrow(DescribeWindows(probe));
        ASSERT_TRUE(box->Press(IDOK));
    }
    const auto code = probe.WaitForExit(kStateTimeout);
    ASSERT_TRUE(code) << Narrow(DescribeWindows(probe));
    EXPECT_EQ(*code, 0u);
    // The debugger sees a line only when the conditions are met. After a box it gets nothing.
    EXPECT_EQ(probe.DebugOutput(), c.warning.empty() ? std::vector<std::wstring>{kMet} : std::vector<std::wstring>{});
}

// Runs every case twice, quietly and with UI, over the same prepared system.
void ExpectCases(const std::vector<LaunchCase>& cases)
{
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both objects live to the end of the pass, past the two runs, and their destructors put
        // the system back before the next case starts.
        RegistryState registry(c.registry);
        ServerPrograms programs(c.serverPrograms);
        // Declared outside the if below, because program takes over only the path while the copy
        // itself has to last through both runs.
        std::unique_ptr<ReleaseCopy> copy;
        std::wstring program = ExecutableFolder() + L"\\launch_conditions_probe.exe";
        if (!c.release.empty()) {
            copy = std::make_unique<ReleaseCopy>(program, L"launch_conditions_" + c.release + L".exe", c.release);
            program = copy->Path();
        }
        // A case with a switch and a condition gives, for example, /not-admin "AdminPrivileges=1",
        // with a space after each argument. ExpectQuietRun puts /quiet in front.
        std::wstring arguments;
        for (const std::wstring& argument : c.switches)
            arguments += argument + L" ";
        for (const std::wstring& condition : c.conditions)
            arguments += Quoted(condition) + L" ";
        ExpectQuietRun(program, arguments, c);
        ExpectRunWithUi(program, arguments, c);
    }
}

// The warnings begin with the product's name: "requires administrative privileges to install." is
// expected as "Application requires administrative privileges to install."
std::wstring Warning(const std::wstring& text)
{
    return kProduct + L" " + text;
}

// The paths that end in a backslash are prefixes to which a case adds a version and the rest.
// kDirectX is complete and names the value itself.
const std::wstring kDotNet = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\";
const std::wstring kAcrobat = L"SOFTWARE\\Adobe\\Acrobat Reader\\";
const std::wstring kXna = L"SOFTWARE\\Microsoft\\XNA\\Framework\\";
const std::wstring kDirectX = L"SOFTWARE\\Microsoft\\DirectX\\Version";
const std::wstring kJava = L"SOFTWARE\\JavaSoft\\Java Runtime Environment\\";
const std::wstring kOffice = L"SOFTWARE\\Microsoft\\Office\\";

// The prefix counts as 64-bit Windows 7, code 44: a minimum of 44 passes and 45 fails. The
// MinWinNTVer=46 beside the 44 does no harm, which shows that a 64-bit system is judged by its own
// entry. Run as Windows 98, the probe goes by the 9x entry instead, and the warning names Windows
// Me.
TEST(LaunchConditions, NoConditionsAndTheOperatingSystem)
{
    ExpectCases({
        {"no conditions", {}},
        {"the defaults", {L"MinWin9xVer=0", L"MinWinNTVer=1", L"MinWinNT64Ver=2"}},
        {"64-bit Windows 7 is code 44", {L"MinWinNT64Ver=44", L"MinWinNTVer=46"}},
        {"a later release", {L"MinWinNT64Ver=45", L"MinWinNT64Name=Windows 8"},
         Warning(L"can not be installed on systems earlier than Windows 8")},
        {"the platform excluded", {L"MinWinNT64Ver=46", L"MinWinNT64Name=64-bit Windows"},
         Warning(L"can not be installed on 64-bit Windows")},
        {"Windows XP", {L"MinWinNT64Ver=43", L"MinWinNT64Name=Windows 7"},
         Warning(L"can not be installed on systems earlier than Windows 7"),
         {}, L"winxp"},
        {"Windows XP is code 25", {L"MinWinNT64Ver=25", L"MinWinNTVer=46"}, {}, {}, L"winxp"},
        {"Windows 98 takes the 9x minimum", {L"MinWin9xVer=9", L"MinWin9xName=Windows Me", L"MinWinNT64Ver=2"},
         Warning(L"can not be installed on systems earlier than Windows Me"),
         {}, L"win98"},
    });
}

TEST(LaunchConditions, BrowserWebServerAndFramework)
{
    // Copied with redirection off, so it lies in the real system folder, where the check is
    // expected to look. The inetinfo.exe case below puts its program in the redirected folder and
    // must still get the warning.
    const ServerProgram server64{L"w3wp.exe", true};
    // For the framework, a minimum of 2.0 is met by v3.5 with Install set to 1, while a minimum of
    // 3.5 is not met when v3.5 has Install set to 0, even with 2.0 present. The version 2.0.50727
    // warns although its own key is there, since it is not in the table.
    ExpectCases({
        {"Internet Explorer", {L"MinIEVer=1"}},
        {"Internet Explorer too old", {L"MinIEVer=99", L"MinIEVerName=Internet Explorer 99"},
         Warning(L"can not be installed on systems with Internet Explorer version smaller than Internet Explorer 99")},
        {"no web server", {L"MinIISVer=6"},
         Warning(L"can not be installed on systems with Internet Information Services version smaller than 6")},
        {"web server in the real system folder", {L"MinIISVer=6"}, {}, {}, {}, {}, {server64}},
        {"web server too old", {L"MinIISVer=7"},
         Warning(L"can not be installed on systems with Internet Information Services version smaller than 7"),
         {}, {}, {}, {server64}},
        {"web server only where a 32-bit process looks", {L"MinIISVer=6"},
         Warning(L"can not be installed on systems with Internet Information Services version smaller than 6"),
         {}, {}, {}, {{L"inetinfo.exe", false}}},
        {"the later framework counts", {L"MinDotNETVer=2.0"}, {}, {NumberValue(kDotNet + L"v3.5\\Install", 1)}},
        {"the first framework", {L"MinDotNETVer=1.0"}, {},
         {TextValue(L"SOFTWARE\\Microsoft\\.NETFramework\\policy\\v1.0\\3705", L"3321-3705")}},
        {"framework too old", {L"MinDotNETVer=3.5"},
         Warning(L"can not be installed on systems with .NET Framework version smaller than 3.5"),
         {NumberValue(kDotNet + L"v2.0.50727\\Install", 1), NumberValue(kDotNet + L"v3.5\\Install", 0)}},
        // A version outside the table cannot be checked: it is named in the warning.
        {"framework version outside the table", {L"MinDotNETVer=2.0.50727"},
         Warning(L"can not be installed on systems with .NET Framework version smaller than 2.0.50727"),
         {NumberValue(kDotNet + L"v2.0.50727\\Install", 1)}},
        {"framework version 9.9", {L"MinDotNETVer=9.9"},
         Warning(L"can not be installed on systems with .NET Framework version smaller than 9.9")},
    });
}

TEST(LaunchConditions, ScreenColoursMemoryAdministratorAndConnection)
{
    // Taken from the machine, so that the two memory cases lie exactly on either side of the
    // limit: what there is passes, and one megabyte more fails.
    const std::wstring memory = std::to_wstring(PhysicalMemoryMegabytes());
    const std::wstring tooMuch = std::to_wstring(PhysicalMemoryMegabytes() + 1);
    // Both live until ExpectCases returns, as the cases carry only their addresses. closed gets
    // its port while open still holds its own, so the two numbers differ.
    LocalPort open(true), closed(false);
    // The screen cases expect 1024 by 768: one pixel more in either direction fails. 1024X768 has
    // no lower-case x, so 1024 is taken as the height and exceeds 768, whereas 768 alone just
    // passes. The last case fails both conditions, but the warning names the screen, which comes
    // first on the command line.
    ExpectCases({
        {"the screen", {L"MinScreenRes=1024x768"}},
        {"screen too low", {L"MinScreenRes=1024x769"},
         Warning(L"can not be installed on systems with screen resolution smaller than 1024x769")},
        {"screen too narrow", {L"MinScreenRes=1025x768"},
         Warning(L"can not be installed on systems with screen resolution smaller than 1025x768")},
        {"without a lower-case x all is the height", {L"MinScreenRes=1024X768"},
         Warning(L"can not be installed on systems with screen resolution smaller than 1024X768")},
        {"a height alone", {L"MinScreenRes=768"}},
        {"colours", {L"MinColorQuality=32"}},
        {"too few colours", {L"MinColorQuality=33"},
         Warning(L"can not be installed on systems with color quality smaller than 33 bits.")},
        {"all the memory there is, beyond 2 GiB too", {L"MinPhisicalMem=" + memory}},
        {"more memory than there is", {L"MinPhisicalMem=" + tooMuch},
         Warning(L"can not be installed on systems with less physical memory than " + tooMuch + L" MB.")},
        {"an administrator", {L"AdminPrivileges=0"}},
        {"no administrator", {L"AdminPrivileges=1"}, Warning(L"requires administrative privileges to install."),
         {}, {}, {L"/not-admin"}},
        {"Windows 98 has no administrators", {L"AdminPrivileges=1"}, {}, {}, L"win98", {L"/not-admin"}},
        {"a connection", {L"ActiveInternetConnection=1"}, {}, {}, {}, {L"/endpoint", open.Url()}},
        {"the second address answers", {L"ActiveInternetConnection=1"}, {}, {}, {},
         {L"/endpoint", closed.Url(), L"/endpoint", open.Url()}},
        {"no connection", {L"ActiveInternetConnection="},
         Warning(L"requires an active Internet connection for installation. Please check your network configuration "
                 L"and proxy settings."),
         {}, {}, {L"/endpoint", closed.Url()}},
        {"only the first condition not met is told", {L"MinScreenRes=2000x2000", L"MinColorQuality=64"},
         Warning(L"can not be installed on systems with screen resolution smaller than 2000x2000")},
    });
}

// Versions are looked up in tables, and a name outside its table is handled differently by
// product: Reader 10 and XNA 4.0 warn even with the release before them installed, while DirectX
// 9.0C passes as long as any DirectX is there.
TEST(LaunchConditions, ReaderDirectXJavaOfficeAndXna)
{
    // From DirectX 10 on the Windows release decides: those cases pass on Vista or later with the
    // Version value removed, and fail on Windows XP with it untouched. Office keeps its releases
    // under 11.0 for 2003 and 12.0 for 2007, so Excel under 11.0 does not count for 2007. Groove
    // 2003 warns even with a matching entry under 11.0.
    ExpectCases({
        {"a later reader counts", {L"MinAcrobatReaderVer=7"}, {}, {KeyEntry(kAcrobat + L"8.0\\InstallPath")}},
        {"reader too old", {L"MinAcrobatReaderVer=9"},
         Warning(L"can not be installed on systems with Acrobat Reader version smaller than 9"),
         {KeyEntry(kAcrobat + L"8.0\\InstallPath")}},
        {"reader version outside the table", {L"MinAcrobatReaderVer=10"},
         Warning(L"can not be installed on systems with Acrobat Reader version smaller than 10"),
         {KeyEntry(kAcrobat + L"9.0\\InstallPath")}},
        // Placeholders in the value are shown as they stand.
        {"reader version that is no version", {L"MinAcrobatReaderVer=%s%n"},
         Warning(L"can not be installed on systems with Acrobat Reader version smaller than %s%n")},
        {"the prefix's DirectX", {L"MinDirectXVer=9.0c"}},
        {"a name outside the table asks for any DirectX", {L"MinDirectXVer=9.0C"}},
        {"no DirectX at all", {L"MinDirectXVer=9.0C"},
         Warning(L"can not be installed on systems with DirectX version smaller than 9.0C"),
         {MissingValue(kDirectX)}},
        {"DirectX 10 on Windows XP", {L"MinDirectXVer=10"},
         Warning(L"can not be installed on systems with DirectX version smaller than 10"),
         {}, L"winxp"},
        {"DirectX 10 comes with Windows Vista", {L"MinDirectXVer=10"}, {}, {MissingValue(kDirectX)}, L"vista"},
        {"DirectX 10 comes with Windows 7", {L"MinDirectXVer=10"}, {}, {MissingValue(kDirectX)}},
        {"DirectX 11 on Windows Vista", {L"MinDirectXVer=11"},
         Warning(L"can not be installed on systems with DirectX version smaller than 11"),
         {}, L"vista"},
        {"DirectX 11 comes with Windows 7", {L"MinDirectXVer=11"}, {}, {MissingValue(kDirectX)}},
        {"DirectX 11 comes with later releases", {L"MinDirectXVer=11"}, {}, {MissingValue(kDirectX)},
         L"win10"},
        {"a Java runtime", {L"MinJREVer=1.6"}, {}, {KeyEntry(kJava + L"1.5"), KeyEntry(kJava + L"1.6.0_07")}},
        {"Java runtime too old", {L"MinJREVer=1.7"},
         Warning(L"can not be installed on systems with JRE version smaller than 1.7"),
         {KeyEntry(kJava + L"1.5"), KeyEntry(kJava + L"1.6.0_07")}},
        {"Word 2003", {L"Office2003App=Microsoft Word"}, {},
         {TextValue(kOffice + L"11.0\\Word\\InstallRoot\\Path", L"C:\\Office11")}},
        {"application names are case-sensitive", {L"Office2003App=microsoft word"},
         Warning(L"cannot be installed on systems without microsoft word 2003"),
         {TextValue(kOffice + L"11.0\\Word\\InstallRoot\\Path", L"C:\\Office11")}},
        {"Groove 2007", {L"Office2007App=Microsoft Groove"}, {},
         {TextValue(kOffice + L"12.0\\Groove\\InstallRoot\\Path", L"C:\\Office12")}},
        {"no Groove 2003", {L"Office2003App=Microsoft Groove"},
         Warning(L"cannot be installed on systems without Microsoft Groove 2003"),
         {TextValue(kOffice + L"11.0\\Groove\\InstallRoot\\Path", L"C:\\Office11")}},
        {"Excel 2007 missing", {L"Office2007App=Microsoft Excel"},
         Warning(L"cannot be installed on systems without Microsoft Excel 2007"),
         {TextValue(kOffice + L"11.0\\Excel\\InstallRoot\\Path", L"C:\\Office11")}},
        {"a later XNA counts", {L"XNAFramework=2.0"}, {}, {TextValue(kXna + L"v3.0\\NativeLibraryPath", L"C:\\Xna")}},
        {"XNA too old", {L"XNAFramework=3.0"},
         Warning(L"can not be installed on systems with XNA Framework version smaller than 3.0"),
         {TextValue(kXna + L"v2.0\\NativeLibraryPath", L"C:\\Xna")}},
        {"XNA version outside the table", {L"XNAFramework=4.0"},
         Warning(L"can not be installed on systems with XNA Framework version smaller than 4.0"),
         {TextValue(kXna + L"v3.0\\NativeLibraryPath", L"C:\\Xna")}},
    });
}

}  // namespace
