#include "core/PathText.h"
#include "core/SystemPaths.h"
#include "core/TempFiles.h"
#include "core/Text.h"
#include "session/msi/MsiSession.h"
#include "session/msi/MsiTexts.h"
#include "session/run/AdvertiseSession.h"
#include "session/run/InstallSession.h"
#include "session/run/MsiLogging.h"
#include "session/run/MsiexecHandOver.h"
#include "session/run/MsiexecRunner.h"
#include "tests/NarrowText.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/TransformFile.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A parsed command line with the record that runs on it.
struct Parsed {
    std::vector<std::wstring> tokens;
    MsiexecRunner runner{tokens};

    explicit Parsed(std::vector<std::wstring> given) : tokens(std::move(given))
    {
        EXPECT_EQ(ParseMsiexecOptions(runner), 0u) << Narrow(JoinStrings(L" ", tokens));
    }
    InstallOptions& options() { return runner.options; }
};

// A session whose system checks come from the test: the signers by path
// (a path without one is unsigned) and the folders that refuse writing.
template <class Base>
class CheckedSession : public Base {
public:
    using Base::Base;
    int Run() override { return 0; }

    std::map<std::wstring, std::string> signers;
    std::map<std::wstring, DWORD> folderErrors;
    std::vector<std::wstring> probedFolders;
    // Whether the package could be opened for writing while its signer was read.
    std::optional<bool> packageWritableDuringCheck;

protected:
    HRESULT GetFileSignerCertificate(std::vector<BYTE>& bytes, const std::wstring& path) override
    {
        if (path == this->options.packagePath) {
            UniqueFileHandle writer(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                  OPEN_EXISTING, 0, nullptr));
            packageWritableDuringCheck = static_cast<bool>(writer);
        }
        auto found = signers.find(path);
        if (found == signers.end())
            return TRUST_E_NOSIGNATURE;
        bytes.insert(bytes.end(), found->second.begin(), found->second.end());
        return S_OK;
    }

    DWORD OpenFolderForWriting(const std::wstring& folder) override
    {
        probedFolders.push_back(folder);
        auto found = folderErrors.find(folder);
        return found != folderErrors.end() ? found->second : Base::OpenFolderForWriting(folder);
    }
};

using TestSession = CheckedSession<InstallSession>;
using TestAdvertiseSession = CheckedSession<AdvertiseSession>;

// A session with the system's own checks.
class PlainSession final : public InstallSession {
public:
    using InstallSession::InstallSession;
    int Run() override { return 0; }
    using InstallSession::GetFileSignerCertificate;
};

std::wstring ReadPropertyRow(MSIHANDLE database, const std::wstring& name)
{
    return LookupTableValue(UniqueMsiHandle(database), L"Property", L"Property", L"Value", name);
}

std::wstring PackageProperty(const std::wstring& path, const std::wstring& name)
{
    return LookupTableValue(OpenMsiDatabase(path, MSIDBOPEN_READONLY), L"Property", L"Property", L"Value", name);
}

TEST(InstallSessionOptions, UiLevelRebootPropertiesAndHandOver)
{
    struct Case {
        std::vector<std::wstring> options;
        int uiLevel;
        bool handsOver;
        std::optional<std::wstring> reboot;
        std::optional<std::wstring> rebootPrompt;
    } cases[] = {
        {{}, 5, false, {}, {}},
        {{L"/qf"}, 5, false, {}, {}},
        {{L"/qr"}, 4, false, {}, {}},
        {{L"/qb"}, 3, true, {}, {}},
        {{L"/qn"}, 2, true, {}, {}},
        {{L"/q"}, 2, true, {}, {}},
        {{L"/quiet"}, 2, true, {}, {}},
        {{L"/passive"}, 3, true, {}, L"S"},
        {{L"/quiet", L"/passive", L"/qf"}, 3, true, {}, L"S"},
        {{L"/n", L"{11111111-2222-3333-4444-555555555555}"}, 5, true, {}, {}},
        {{L"/norestart", L"/forcerestart", L"/promptrestart"}, 5, false, L"ReallySuppress", {}},
        {{L"/forcerestart", L"/promptrestart"}, 5, false, L"Force", {}},
        {{L"/promptrestart", L"REBOOTPROMPT=S"}, 5, false, {}, L""},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> tokens = {L"/i", L"a.msi"};
        tokens.insert(tokens.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(Narrow(JoinStrings(L" ", tokens)));
        Parsed parsed(tokens);
        TestSession session(parsed.options());
        const InstallOptions& o = parsed.options();
        EXPECT_EQ(o.uiLevel, c.uiLevel);
        EXPECT_EQ(HandsOverToMsiexec(o), c.handsOver);
        auto property = [&](const wchar_t* name) -> std::optional<std::wstring> {
            auto found = o.properties.find(name);
            return found == o.properties.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(property(L"REBOOT"), c.reboot);
        EXPECT_EQ(property(L"REBOOTPROMPT"), c.rebootPrompt);
    }
}

TEST(InstallSessionOptions, LogLettersBecomeInstallerLogModes)
{
    constexpr DWORD kStar = INSTALLLOGMODE_FATALEXIT | INSTALLLOGMODE_ERROR | INSTALLLOGMODE_WARNING |
                            INSTALLLOGMODE_USER | INSTALLLOGMODE_INFO | INSTALLLOGMODE_OUTOFDISKSPACE |
                            INSTALLLOGMODE_ACTIONSTART | INSTALLLOGMODE_ACTIONDATA | INSTALLLOGMODE_PROPERTYDUMP |
                            INSTALLLOGMODE_COMMONDATA;
    const std::wstring executePhase = L"CLIENTPROCESSID=12";
    struct Case {
        const wchar_t* option;
        std::wstring property;
        DWORD mode;
        DWORD attributes;
    } cases[] = {
        {L"/l", L"", 0, 0},
        {L"/liwe", L"", 0x16, 0},
        {L"/l*", L"", kStar, 0},
        {L"/l*v+", L"", kStar | INSTALLLOGMODE_VERBOSE, INSTALLLOGATTRIBUTES_APPEND},
        {L"/l*vx!", L"", kStar | INSTALLLOGMODE_VERBOSE | INSTALLLOGMODE_EXTRADEBUG,
         INSTALLLOGATTRIBUTES_FLUSHEACHLINE},
        {L"/lmouarpc", L"", kStar & ~(INSTALLLOGMODE_ERROR | INSTALLLOGMODE_WARNING | INSTALLLOGMODE_INFO), 0},
        {L"/lx+!", L"", INSTALLLOGMODE_EXTRADEBUG, INSTALLLOGATTRIBUTES_APPEND | INSTALLLOGATTRIBUTES_FLUSHEACHLINE},
        {L"/l*v", executePhase, kStar | INSTALLLOGMODE_VERBOSE, INSTALLLOGATTRIBUTES_APPEND},
        {L"/le!", executePhase, INSTALLLOGMODE_ERROR, INSTALLLOGATTRIBUTES_APPEND | INSTALLLOGATTRIBUTES_FLUSHEACHLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.option) + " " + Narrow(c.property));
        std::vector<std::wstring> tokens = {c.option, L"log.txt"};
        if (!c.property.empty())
            tokens.push_back(c.property);
        Parsed parsed(tokens);
        MsiLogSettings settings = MsiLogSettingsFor(parsed.options());
        EXPECT_EQ(settings.mode, c.mode);
        EXPECT_EQ(settings.attributes, c.attributes);
    }
}

TEST(InstallSessionOptions, MsiexecGetsEveryTokenInItsOwnQuoting)
{
    EXPECT_EQ(MsiexecCommandLine(L"C:\\windows\\system32\\msiexec.exe",
                                 std::vector<std::wstring>{L"/i", L"C:\\a b\\x.msi", L"/qn", L"TARGETDIR=C:\\My Dir\\",
                                                           L"SAY=\"hi\" there", L"PLAIN=1"}),
              L"\"C:\\windows\\system32\\msiexec.exe\" /i \"C:\\a b\\x.msi\" /qn TARGETDIR=\"C:\\My Dir\\\\\" "
              L"SAY=\"\"\"hi\"\" there\" PLAIN=1");
}

TEST(InstallSessionOptions, ARepairIsHandedOverAsTheReinstallItStandsFor)
{
    const std::vector<std::wstring> repairs[][2] = {
        {{L"/rvomus", L"a.msi", L"/qf", L"A=1"}, {L"/fvomus", L"a.msi", L"/qf", L"A=1"}},
        {{L"/qb", L"/r", L"/r.msi"}, {L"/qb", L"/fomus", L"/r.msi"}},
        // What is no reinstall letter goes.
        {{L"/rxap", L"a.msi"}, {L"/fap", L"a.msi"}},
    };
    for (const auto& [given, handedOver] : repairs)
        EXPECT_EQ(RepairAsReinstall(given), handedOver) << Narrow(given[0]);
}

class InstallSessionLog : public WorkFolder {
protected:
    ~InstallSessionLog() override { ::MsiEnableLogW(0, nullptr, 0); }
};

// Wine writes an appended log from the start of the file it kept, so a log
// that was not started afresh shows by the size of the earlier text staying.
TEST_F(InstallSessionLog, LogsWhenAskedAndTheExecutePhaseKeepsTheEarlierLog)
{
    const std::string earlier(100000, 'e');
    struct Case {
        const wchar_t* option;
        bool executePhase;
        bool keepsEarlier;
        bool logs;
    } cases[] = {
        {L"/l*v", false, false, true},
        {L"/l*v", true, true, true},
        {L"/l*v+", false, true, true},
        {L"/log", false, true, false},
        {L"/l", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.option) + (c.executePhase ? " in the execute phase" : ""));
        MakeFile(L"install.log", earlier);
        std::vector<std::wstring> tokens = {c.option, At(L"install.log"), L"/i", FixturePath(L"session.msi")};
        if (c.executePhase)
            tokens.push_back(L"CLIENTPROCESSID=" + std::to_wstring(::GetCurrentProcessId()));
        Parsed parsed(tokens);
        {
            TestSession session(parsed.options());
            ASSERT_TRUE(session.Open());
            ::MsiDoActionW(session.installHandle.Get(), L"CostInitialize");
        }
        ::MsiEnableLogW(0, nullptr, 0);
        const std::string log = ReadWholeFile(At(L"install.log"));
        EXPECT_EQ(log.size() >= earlier.size(), c.keepsEarlier) << log.size();
        EXPECT_EQ(log.find("CostInitialize") != std::string::npos, c.logs);
    }
}

class InstallSessionTransforms : public WorkFolder {
protected:
    void SetUp() override
    {
        MakeFolder(L"given");
        package = At(L"given\\session.msi");
        ASSERT_TRUE(::CopyFileW(FixturePath(L"session.msi").c_str(), package.c_str(), FALSE));
        // The second changes a row that only the first adds: applied out of
        // order, the row would keep the first one's value.
        ASSERT_TRUE(WritePropertyTransform(At(L"first.mst"), {{L"ORDERPROP", L"from first", true},
                                                               {L"FIXTUREPROP", L"changed", false}}));
        ASSERT_TRUE(WritePropertyTransform(At(L"second.mst"), {{L"ORDERPROP", L"from second", false},
                                                                {L"SECONDPROP", L"second", true}}));
        transforms = At(L"first.mst") + L";" + At(L"missing.mst") + L";;" + At(L"second.mst");
    }

    std::wstring package;
    std::wstring transforms;
};

TEST_F(InstallSessionTransforms, TheUiProcessAppliesThemInOrderToOneTemporaryCopy)
{
    std::wstring copy;
    {
        Parsed parsed({L"/i", package, L"TRANSFORMS=" + transforms});
        TestSession session(parsed.options());
        ASSERT_TRUE(session.Open());
        const InstallOptions& o = parsed.options();
        copy = o.packagePath;
        EXPECT_TRUE(o.packageCopied);
        EXPECT_EQ(o.givenPackagePath, package);
        EXPECT_EQ(GetParentFolder(copy), GetTempDirectory());
        EXPECT_TRUE(GetFileName(copy).starts_with(L"QME")) << Narrow(copy);
        EXPECT_EQ(o.tempFiles.paths, std::vector<std::wstring>{copy});
        EXPECT_EQ(o.GetProperty(L"SourceDir"), At(L"given\\"));

        MsiSession opened(session.installHandle.Get());
        EXPECT_EQ(opened.GetProperty(L"ORDERPROP"), L"from second");
        EXPECT_EQ(opened.GetProperty(L"FIXTUREPROP"), L"changed");
        EXPECT_EQ(opened.GetProperty(L"SECONDPROP"), L"second");
        EXPECT_EQ(PackageProperty(package, L"FIXTUREPROP"), L"fixture value");
        EXPECT_EQ(PackageProperty(package, L"ORDERPROP"), L"");
        EXPECT_TRUE(Exists(copy));
    }
    EXPECT_FALSE(Exists(copy)) << "the copy outlived the run's options";
}

TEST_F(InstallSessionTransforms, ASourceFolderFromTheCommandLineStays)
{
    Parsed parsed({L"/i", package, L"TRANSFORMS=" + At(L"first.mst"), L"SourceDir=D:\\media\\"});
    TestSession session(parsed.options());
    ASSERT_TRUE(session.Open());
    EXPECT_TRUE(parsed.options().packageCopied);
    EXPECT_EQ(parsed.options().GetProperty(L"SourceDir"), L"D:\\media\\");
}

TEST_F(InstallSessionTransforms, TheExecutePhaseAppliesThemToTheOpenSession)
{
    Parsed parsed({L"/i", package, L"TRANSFORMS=" + transforms,
                   L"CLIENTPROCESSID=" + std::to_wstring(::GetCurrentProcessId())});
    TestSession session(parsed.options());
    ASSERT_TRUE(session.Open());
    EXPECT_FALSE(parsed.options().packageCopied);
    EXPECT_EQ(parsed.options().packagePath, package);
    EXPECT_TRUE(parsed.options().tempFiles.paths.empty());
    const MSIHANDLE database = ::MsiGetActiveDatabase(session.installHandle.Get());
    EXPECT_EQ(ReadPropertyRow(database, L"ORDERPROP"), L"from second");
    EXPECT_EQ(PackageProperty(package, L"ORDERPROP"), L"");
}

// The UI process's end of the execute phase's pipe, as far as these tests
// need it: the first message a client sends, after which the pipe is closed,
// which ends the client's wait for a reply.
class UiProcessPipe {
public:
    UiProcessPipe()
    {
        const std::wstring name = L"\\\\.\\pipe\\ToServer" + std::to_wstring(::GetCurrentProcessId());
        pipe_.Reset(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1, 1024, 1024, 5000, nullptr));
        EXPECT_TRUE(pipe_);
        listener_ = std::thread([this] { received_ = Listen(); });
    }

    ~UiProcessPipe() { Stop(); }

    // The first message, or nothing when none came before this call.
    std::optional<std::wstring> Stop()
    {
        ::SetEvent(stop_.Get());
        if (listener_.joinable())
            listener_.join();
        return received_;
    }

private:
    std::optional<std::wstring> Listen()
    {
        OVERLAPPED overlapped{};
        overlapped.hEvent = io_.Get();
        if (!::ConnectNamedPipe(pipe_.Get(), &overlapped) && ::GetLastError() != ERROR_PIPE_CONNECTED &&
            !Completes(overlapped))
            return std::nullopt;
        wchar_t buffer[512];
        DWORD read = 0;
        if (!::ReadFile(pipe_.Get(), buffer, sizeof buffer, nullptr, &overlapped) && !Completes(overlapped))
            return std::nullopt;
        if (!::GetOverlappedResult(pipe_.Get(), &overlapped, &read, FALSE))
            return std::nullopt;
        pipe_.Reset();
        return std::wstring(buffer, read / sizeof(wchar_t));
    }

    // A pending operation that ends before the test stops listening.
    bool Completes(OVERLAPPED& overlapped)
    {
        if (::GetLastError() != ERROR_IO_PENDING)
            return false;
        HANDLE events[] = {io_.Get(), stop_.Get()};
        if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
            return true;
        ::CancelIo(pipe_.Get());
        DWORD ignored = 0;
        ::GetOverlappedResult(pipe_.Get(), &overlapped, &ignored, TRUE);
        return false;
    }

    UniqueFileHandle pipe_;
    UniqueKernelHandle io_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    UniqueKernelHandle stop_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::optional<std::wstring> received_;
    std::thread listener_;
};

TEST(InstallSessionSigner, TheExecutableAndThePackageMustHaveTheSameSigner)
{
    const std::wstring package = FixturePath(L"session.msi");
    struct Case {
        const wchar_t* packagePath;
        std::optional<std::string> executableSigner;
        std::optional<std::string> packageSigner;
        bool trusted;
    } cases[] = {
        {L"{3D5E2C41-7A1B-4C8E-9F20-6B1D0E4A7C11}", {}, {}, false},
        {package.c_str(), {}, {}, true},
        {package.c_str(), {}, "signer", true},
        {package.c_str(), "signer", "signer", true},
        {package.c_str(), "signer", "other!", false},
        {package.c_str(), "signer", "signer and more", false},
        {package.c_str(), "signer", "sign", false},
        {package.c_str(), "signer", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.packagePath) + " " + c.executableSigner.value_or("(unsigned)") + " / " +
                     c.packageSigner.value_or("(unsigned)"));
        Parsed parsed({L"/i", c.packagePath});
        TestSession session(parsed.options());
        if (c.executableSigner)
            session.signers[GetModuleFilePath()] = *c.executableSigner;
        if (c.packageSigner)
            session.signers[c.packagePath] = *c.packageSigner;
        EXPECT_EQ(session.IsPackageSignerTrusted(), c.trusted);
    }
}

TEST(InstallSessionSigner, AnUnsignedExecutableTrustsEveryPackage)
{
    Parsed parsed({L"/i", FixturePath(L"session.msi")});
    PlainSession session(parsed.options());
    std::vector<BYTE> bytes;
    EXPECT_NE(session.GetFileSignerCertificate(bytes, GetModuleFilePath()), S_OK);
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(session.IsPackageSignerTrusted());
}

TEST(InstallSessionSigner, ARefusedPackageEndsTheRunAndTheExecutePhaseSaysClose)
{
    enum class Kind { Install, Advertise };
    struct Case {
        Kind kind;
        bool executePhase;
        const char* packageSigner;
        bool opens;
    } cases[] = {
        {Kind::Install, true, "other", false},
        {Kind::Install, true, "signer", true},
        {Kind::Install, false, "other", true},
        {Kind::Advertise, true, "other", false},
        {Kind::Advertise, false, "other", false},
        {Kind::Advertise, true, "signer", true},
    };
    const std::wstring package = FixturePath(L"session.msi");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind == Kind::Install ? "install" : "advertise") +
                     (c.executePhase ? " in the execute phase, " : " in the UI process, ") + c.packageSigner);
        std::vector<std::wstring> tokens = {c.kind == Kind::Install ? L"/i" : L"/jm", package};
        if (c.executePhase)
            tokens.push_back(L"CLIENTPROCESSID=" + std::to_wstring(::GetCurrentProcessId()));
        Parsed parsed(tokens);
        std::unique_ptr<InstallSession> session;
        auto checked = [&](auto* made) {
            made->signers = {{GetModuleFilePath(), "signer"}, {package, c.packageSigner}};
            session.reset(made);
            return made;
        };
        std::optional<bool> writable;
        UiProcessPipe uiProcess;
        if (c.kind == Kind::Install) {
            auto* made = checked(new TestSession(parsed.options()));
            EXPECT_EQ(session->Open(), c.opens);
            writable = made->packageWritableDuringCheck;
        } else {
            auto* made = checked(new TestAdvertiseSession(parsed.options()));
            EXPECT_EQ(session->Open(), c.opens);
            writable = made->packageWritableDuringCheck;
        }
        const std::optional<std::wstring> message = uiProcess.Stop();
        EXPECT_EQ(session->lastResult, c.opens ? 0u : 1625u);
        EXPECT_EQ(static_cast<bool>(session->installHandle), c.opens && c.kind == Kind::Install);
        EXPECT_EQ(message, (!c.opens && c.executePhase) ? std::optional<std::wstring>(L"CLOSE") : std::nullopt);
        if (c.executePhase || c.kind == Kind::Advertise) {
            EXPECT_EQ(writable, false) << "the package could be changed while its signer was checked";
        }
    }
}

// A copy of the session package with its ALLUSERS row and Word Count as given.
std::wstring MakePackageVariant(const std::wstring& path, const wchar_t* allUsers, bool needsNoElevation)
{
    EXPECT_TRUE(::CopyFileW(FixturePath(L"session.msi").c_str(), path.c_str(), FALSE));
    UniqueMsiHandle database = OpenMsiDatabase(path, MSIDBOPEN_TRANSACT);
    MSIHANDLE view = 0;
    UniqueMsiHandle record(::MsiCreateRecord(1));
    ::MsiRecordSetStringW(record.Get(), 1, allUsers);
    EXPECT_EQ(::MsiDatabaseOpenViewW(database.Get(), L"UPDATE `Property` SET `Value` = ? WHERE `Property` = 'ALLUSERS'",
                                     &view),
              0u);
    UniqueMsiHandle owner(view);
    EXPECT_EQ(::MsiViewExecute(view, record.Get()), 0u);
    MSIHANDLE summary = 0;
    EXPECT_EQ(::MsiGetSummaryInformationW(database.Get(), nullptr, 1, &summary), 0u);
    UniqueMsiHandle summaryOwner(summary);
    EXPECT_EQ(::MsiSummaryInfoSetPropertyW(summary, PIDSI_WORDCOUNT, VT_I4, needsNoElevation ? 2 | 8 : 2, nullptr,
                                           nullptr),
              0u);
    EXPECT_EQ(::MsiSummaryInfoPersist(summary), 0u);
    EXPECT_EQ(::MsiDatabaseCommit(database.Get()), 0u);
    return path;
}

using InstallSessionElevation = WorkFolder;

TEST_F(InstallSessionElevation, RequiredByAllUsersPerUserInstallsTheWordCountOrAFolderThatRefusesWriting)
{
    struct Case {
        const char* what;
        const wchar_t* packageAllUsers;
        bool commandLineAllUsersTwo;
        bool needsNoElevationBit;
        std::map<std::wstring, std::wstring> sessionProperties;
        // The program files folder is moved below the work folder, where the
        // deepest folder that exists is the work folder itself.
        std::optional<DWORD> workFolderError;
        bool required;
        bool probes;
    } cases[] = {
        {"ALLUSERS 1 in the session", L"1", false, false, {}, ERROR_SUCCESS, true, false},
        {"ALLUSERS cleared in the session", L"1", false, false, {{L"ALLUSERS", L""}}, ERROR_ACCESS_DENIED, false,
         false},
        {"ALLUSERS=2 without a per-user request", L"1", true, false, {}, ERROR_SUCCESS, true, false},
        {"the package's ALLUSERS 2, per user, no elevation needed", L"2", false, true,
         {{L"MSIINSTALLPERUSER", L"1"}, {L"QmAlwaysAdmin", L"1"}}, ERROR_ACCESS_DENIED, false, false},
        {"per user, always administrator", L"1", true, false,
         {{L"MSIINSTALLPERUSER", L"1"}, {L"QmAlwaysAdmin", L"1"}}, ERROR_SUCCESS, true, false},
        {"per user, every folder writable", L"1", true, false, {{L"MSIINSTALLPERUSER", L"1"}}, ERROR_SUCCESS, false,
         true},
        {"per user, the folder refuses writing", L"2", false, false, {{L"MSIINSTALLPERUSER", L"1"}},
         ERROR_ACCESS_DENIED, true, true},
        {"per user, the folder is in use", L"1", true, false, {{L"MSIINSTALLPERUSER", L"1"}},
         ERROR_SHARING_VIOLATION, false, true},
        {"per user, the folders as the system has them", L"1", true, false, {{L"MSIINSTALLPERUSER", L"1"}}, {},
         false, true},
    };
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring package =
            MakePackageVariant(At(L"variant" + std::to_wstring(++variant) + L".msi"), c.packageAllUsers,
                               c.needsNoElevationBit);
        std::vector<std::wstring> tokens = {L"/i", package};
        if (c.commandLineAllUsersTwo)
            tokens.push_back(L"ALLUSERS=2");
        Parsed parsed(tokens);
        TestSession session(parsed.options());
        ASSERT_TRUE(session.Open());
        const MSIHANDLE install = session.installHandle.Get();
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            ASSERT_EQ(::MsiDoActionW(install, action), 0u) << Narrow(action);
        if (c.workFolderError) {
            ASSERT_EQ(::MsiSetTargetPathW(install, L"ProgramFilesFolder", At(L"missing\\deeper").c_str()), 0u);
            session.folderErrors[root] = *c.workFolderError;
        }
        MsiSession opened(install);
        session.session = &opened;
        for (const auto& [name, value] : c.sessionProperties)
            ASSERT_TRUE(opened.SetProperty(name, value));

        EXPECT_EQ(session.IsElevationRequired(), c.required);
        EXPECT_EQ(session.elevationRequired, c.required);
        std::vector<std::wstring> expectedProbes;
        if (c.probes) {
            std::wstring target = ReadMsiText([&](wchar_t* buffer, DWORD* length) {
                return ::MsiGetTargetPathW(install, L"ProgramFilesFolder", buffer, length);
            });
            expectedProbes.push_back(c.workFolderError ? root : NormalizedPath(target));
        }
        EXPECT_EQ(session.probedFolders, expectedProbes);
    }
}

}  // namespace
