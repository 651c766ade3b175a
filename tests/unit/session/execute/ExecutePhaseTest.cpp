#include "core/CommandLine.h"
#include "core/Text.h"
#include "session/execute/ExecutePhaseStarter.h"
#include "session/execute/PipeChannel.h"
#include "session/msi/MsiSession.h"
#include "session/run/AdvertiseSession.h"
#include "session/run/InstallSession.h"
#include "session/run/MsiexecRunner.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/PipeTestSupport.h"
#include "tests/unit/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// The execute phase gets this id as CLIENTPROCESSID, and the pipe's name ends with it.
const std::wstring kOwnId = std::to_wstring(::GetCurrentProcessId());

// The tokens are declared before the runner because members are initialised in that order and the
// runner is built from them. Arguments that do not parse are reported as a failure of the test.
struct Parsed {
    std::vector<std::wstring> tokens;
    MsiexecRunner runner{tokens};

    explicit Parsed(std::vector<std::wstring> given) : tokens(std::move(given))
    {
        EXPECT_EQ(ParseMsiexecOptions(runner), 0u);
    }
    InstallOptions& options() { return runner.options; }
};

// A sequence runner's property list; the run itself is not needed.
template <class Base>
class ExecutingSession : public Base {
public:
    using Base::Base;
    // The tests call the preparation or the second sequence themselves.
    int Run() override { return 0; }
};

class FullListSession final : public ExecutingSession<InstallSession> {
public:
    using ExecutingSession::ExecutingSession;
    void BuildPropertyList() override { BuildFullPropertyList(L"InstallUISequence"); }
};

// Returns nothing because ASSERT can only be used in such a function. A failed one leaves this
// helper, not the test that called it.
void RunSql(MSIHANDLE database, const std::wstring& sql)
{
    MSIHANDLE view = 0;
    ASSERT_EQ(::MsiDatabaseOpenViewW(database, sql.c_str(), &view), 0u) << Narrow(sql);
    // Takes over the view, so it is closed on every way out.
    UniqueMsiHandle owner(view);
    ASSERT_EQ(::MsiViewExecute(view, 0), 0u) << Narrow(sql);
}

// The session package with properties of each kind the list looks at.
std::wstring MakeListPackage(const std::wstring& path)
{
    EXPECT_TRUE(::CopyFileW(FixturePath(L"session.msi").c_str(), path.c_str(), FALSE));
    UniqueMsiHandle database = OpenMsiDatabase(path, MSIDBOPEN_TRANSACT);
    const wchar_t* statements[] = {
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('CHANGEDPROP', 'old')",
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('SAMEPROP', 'same')",
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('EMPTIEDPROP', 'x')",
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('PATHPROP', 'C:\\old\\')",
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('QUOTEPROP', 'plain')",
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('MixedProp', 'm')",
        L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('SecureCustomProperties', 'SECUREONE;SECURETWO')",
        L"INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('FOUNDPROP', 'one')",
        L"INSERT INTO `AppSearch` (`Property`, `Signature_`) VALUES ('UNFOUNDPROP', 'two')",
        L"CREATE TABLE `QM_AppSearchEx` (`Property` CHAR(72) NOT NULL, `Signature_` CHAR(72) NOT NULL "
        L"PRIMARY KEY `Property`, `Signature_`)",
        L"INSERT INTO `QM_AppSearchEx` (`Property`, `Signature_`) VALUES ('EXSEARCHPROP', 'three')",
        // What the dialogs and the UI sequence may set, declared nowhere else.
        L"CREATE TABLE `Control` (`Dialog_` CHAR(72) NOT NULL, `Control` CHAR(50) NOT NULL, `Property` CHAR(72) "
        L"PRIMARY KEY `Dialog_`, `Control`)",
        L"INSERT INTO `Control` (`Dialog_`, `Control`, `Property`) VALUES ('UserDlg', 'Name', 'EDITPROP')",
        L"INSERT INTO `Control` (`Dialog_`, `Control`, `Property`) VALUES ('UserDlg', 'Same', 'SAMEPROP')",
        L"INSERT INTO `Control` (`Dialog_`, `Control`, `Property`) VALUES ('UserDlg', 'Own', 'privateprop')",
        L"INSERT INTO `Control` (`Dialog_`, `Control`) VALUES ('UserDlg', 'Title')",
        L"CREATE TABLE `RadioButton` (`Property` CHAR(72) NOT NULL, `Order` SHORT NOT NULL "
        L"PRIMARY KEY `Property`, `Order`)",
        L"INSERT INTO `RadioButton` (`Property`, `Order`) VALUES ('RADIOPROP', 1)",
        L"INSERT INTO `RadioButton` (`Property`, `Order`) VALUES ('EDITPROP', 1)",
        L"CREATE TABLE `CheckBox` (`Property` CHAR(72) NOT NULL, `Value` CHAR(64) PRIMARY KEY `Property`)",
        L"INSERT INTO `CheckBox` (`Property`, `Value`) VALUES ('CHECKPROP', '1')",
        L"CREATE TABLE `ComboBox` (`Property` CHAR(72) NOT NULL, `Order` SHORT NOT NULL PRIMARY KEY `Property`, `Order`)",
        L"INSERT INTO `ComboBox` (`Property`, `Order`) VALUES ('COMBOPROP', 1)",
        L"CREATE TABLE `ListBox` (`Property` CHAR(72) NOT NULL, `Order` SHORT NOT NULL PRIMARY KEY `Property`, `Order`)",
        L"INSERT INTO `ListBox` (`Property`, `Order`) VALUES ('LISTPROP', 1)",
        L"CREATE TABLE `ListView` (`Property` CHAR(72) NOT NULL, `Order` SHORT NOT NULL PRIMARY KEY `Property`, `Order`)",
        L"INSERT INTO `ListView` (`Property`, `Order`) VALUES ('VIEWPROP', 1)",
        L"CREATE TABLE `ControlEvent` (`Dialog_` CHAR(72) NOT NULL, `Control_` CHAR(50) NOT NULL, "
        L"`Event` CHAR(50) NOT NULL, `Argument` CHAR(255) NOT NULL PRIMARY KEY `Dialog_`, `Control_`, `Event`, "
        L"`Argument`)",
        L"INSERT INTO `ControlEvent` (`Dialog_`, `Control_`, `Event`, `Argument`) "
        L"VALUES ('UserDlg', 'Next', '[EVENTPROP]', 'x')",
        L"INSERT INTO `ControlEvent` (`Dialog_`, `Control_`, `Event`, `Argument`) "
        L"VALUES ('UserDlg', 'Next', 'NewDialog', 'NEXTDLG')",
        L"INSERT INTO `ControlEvent` (`Dialog_`, `Control_`, `Event`, `Argument`) "
        L"VALUES ('UserDlg', 'Next', 'DoAction', 'SetByButton')",
        L"INSERT INTO `ControlEvent` (`Dialog_`, `Control_`, `Event`, `Argument`) "
        L"VALUES ('UserDlg', 'Next', 'DoAction', 'RunLibrary')",
        L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
        L"VALUES ('SetByButton', 51, 'BUTTONPROP', 'v')",
        L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('SetUiProp', 51, 'SEQPROP', 'v')",
        L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
        L"VALUES ('SetFirstOnly', 307, 'FLAGPROP', 'v')",
        L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('SetLater', 51, 'EXECPROP', 'v')",
        L"INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) "
        L"VALUES ('RunLibrary', 1, 'LIBRARYKEY', 'Entry')",
        L"INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('SetUiProp', 1100)",
        L"INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('SetFirstOnly', 1110)",
        L"INSERT INTO `InstallUISequence` (`Action`, `Sequence`) VALUES ('RunLibrary', 1120)",
        L"INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('SetLater', 1100)",
    };
    for (const wchar_t* sql : statements)
        RunSql(database.Get(), sql);
    EXPECT_EQ(::MsiDatabaseCommit(database.Get()), 0u);
    return path;
}

// The session of the package opened and costed, as the UI sequence leaves it.
struct OpenedRun {
    // Costing has to be done before a test reads INSTALLDIR or sets a feature's state:
    // CostFinalize is what gives the directory properties their final paths.
    OpenedRun(InstallSession& run) : run(run)
    {
        ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        EXPECT_TRUE(run.Open());
        for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize"})
            EXPECT_EQ(::MsiDoActionW(run.installHandle.Get(), action), 0u) << Narrow(action);
        // Optional because the wrapper needs the install handle, which exists only after Open.
        session.emplace(run.installHandle.Get());
        // Points into this object, so it has to stay in place for as long as the run uses its
        // session.
        run.session = &*session;
    }

    InstallSession& run;
    std::optional<MsiSession> session;
};

// Returns every match and not just the first, so a property carried twice shows up as two items.
// The equals sign keeps a longer name with the same beginning from matching.
std::vector<std::wstring> ItemsNamed(const std::vector<std::wstring>& items, const std::wstring& name)
{
    std::vector<std::wstring> found;
    for (const std::wstring& item : items)
        if (item.starts_with(name + L'='))
            found.push_back(item);
    return found;
}

using ExecuteCommandLine = WorkFolder;

TEST_F(ExecuteCommandLine, CarriesEveryChangedPropertyOnceQuotedTheFeatureRequestsAndWhatTheUiSet)
{
    const std::wstring package = MakeListPackage(At(L"list.msi"));
    Parsed parsed({L"/i", package, L"/qf", L"ARPCOMMENTS=note", L"CMDONLY=v", L"REMOVE=Main"});
    FullListSession run(parsed.options());
    OpenedRun opened(run);
    MsiSession& session = *opened.session;
    const std::wstring path = L"C:\\Program Files\\New Dir\\";
    for (const auto& [name, value] : std::vector<std::pair<std::wstring, std::wstring>>{
             {L"CHANGEDPROP", L"new"}, {L"EMPTIEDPROP", L""}, {L"PATHPROP", path}, {L"QUOTEPROP", L"say \"hi\""},
             {L"FOUNDPROP", L"found"}, {L"EXSEARCHPROP", L"ex"}, {L"SECUREONE", L"s1"}, {L"DefaultUIFont", L"Big"},
             {L"MixedProp", L"changed"}, {L"ARPCOMMENTS", L"note"}, {L"CMDONLY", L"v"}, {L"REMOVE", L"Main"},
             {L"EDITPROP", L"typed"}, {L"privateprop", L"p"}, {L"RADIOPROP", L"2"}, {L"CHECKPROP", L"1"},
             {L"COMBOPROP", L"c"}, {L"LISTPROP", L"l"}, {L"VIEWPROP", L"w"}, {L"EVENTPROP", L"e"},
             {L"NEXTDLG", L"n"}, {L"SEQPROP", L"s"}, {L"FLAGPROP", L"f"}, {L"EXECPROP", L"x"},
             {L"LIBRARYKEY", L"k"}, {L"BUTTONPROP", L"b"}, {L"USERNAME", L"Jane Doe"}, {L"COMPANYNAME", L"Fixture Co"},
             {L"PIDKEY", L"12345"}})
        ASSERT_TRUE(session.SetProperty(name, value)) << Narrow(name);
    ASSERT_TRUE(session.SetFeatureState(L"Extras", INSTALLSTATE_ABSENT));
    const std::wstring installDir = session.GetProperty(L"INSTALLDIR");
    ASSERT_TRUE(installDir.ends_with(L'\\')) << Narrow(installDir);

    run.PrepareExecuteArguments();

    const std::vector<std::wstring>& items = run.executeArguments;
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(std::vector<std::wstring>(items.begin(), items.begin() + 3),
              (std::vector<std::wstring>{L"/i", package, L"/qf"}));
    struct Case {
        const wchar_t* name;
        std::optional<std::wstring> item;
    } cases[] = {
        {L"CHANGEDPROP", L"CHANGEDPROP=\"new\""},
        {L"SAMEPROP", {}},
        {L"FIXTUREPROP", {}},
        {L"EMPTIEDPROP", L"EMPTIEDPROP=\"\""},
        {L"PATHPROP", L"PATHPROP=\"C:\\Program Files\\New Dir\\\""},
        {L"QUOTEPROP", L"QUOTEPROP=\"say \"\"hi\"\"\""},
        {L"FOUNDPROP", L"FOUNDPROP=\"found\""},
        {L"UNFOUNDPROP", {}},
        {L"EXSEARCHPROP", L"EXSEARCHPROP=\"ex\""},
        {L"SECUREONE", L"SECUREONE=\"s1\""},
        {L"SECURETWO", {}},
        {L"DefaultUIFont", {}},
        {L"MixedProp", {}},
        {L"ARPCOMMENTS", L"ARPCOMMENTS=\"note\""},
        {L"CMDONLY", L"CMDONLY=\"v\""},
        {L"INSTALLDIR", L"INSTALLDIR=\"" + installDir + L'"'},
        {L"REMOVE", L"REMOVE=\"Extras\""},
        {L"ADDLOCAL", L"ADDLOCAL=\"Main\""},
        {L"ADDSOURCE", {}},
        {L"CLIENTPROCESSID", L"CLIENTPROCESSID=\"" + kOwnId + L'"'},
        {L"ACTION", L"ACTION=\"INSTALL\""},
        {L"EXECUTEACTION", L"EXECUTEACTION=\"INSTALL\""},
        {L"SECONDSEQUENCE", L"SECONDSEQUENCE=\"1\""},
        {L"CLIENTUILEVEL", L"CLIENTUILEVEL=\"0\""},
        // Named by a control in two tables, still once.
        {L"EDITPROP", L"EDITPROP=\"typed\""},
        {L"privateprop", {}},
        {L"RADIOPROP", L"RADIOPROP=\"2\""},
        {L"CHECKPROP", L"CHECKPROP=\"1\""},
        {L"COMBOPROP", L"COMBOPROP=\"c\""},
        {L"LISTPROP", L"LISTPROP=\"l\""},
        {L"VIEWPROP", L"VIEWPROP=\"w\""},
        {L"EVENTPROP", L"EVENTPROP=\"e\""},
        {L"NEXTDLG", {}},
        {L"SEQPROP", L"SEQPROP=\"s\""},
        {L"FLAGPROP", L"FLAGPROP=\"f\""},
        {L"EXECPROP", {}},
        {L"LIBRARYKEY", {}},
        // Set by a type-51 action that a button's DoAction runs.
        {L"BUTTONPROP", L"BUTTONPROP=\"b\""},
        {L"USERNAME", L"USERNAME=\"Jane Doe\""},
        {L"COMPANYNAME", L"COMPANYNAME=\"Fixture Co\""},
        {L"PIDKEY", L"PIDKEY=\"12345\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        EXPECT_EQ(ItemsNamed(items, c.name),
                  c.item ? std::vector<std::wstring>{*c.item} : std::vector<std::wstring>{});
    }

    // The execute phase reads every value back as it was.
    std::vector<std::wstring> tokens;
    ASSERT_TRUE(SplitCommandLine(run.ExecuteCommandLine(), tokens));
    Parsed executePhase(tokens);
    const InstallOptions& received = executePhase.options();
    EXPECT_EQ(received.packagePath, package);
    EXPECT_EQ(received.GetProperty(L"PATHPROP"), path);
    EXPECT_EQ(received.GetProperty(L"QUOTEPROP"), L"say \"hi\"");
    EXPECT_EQ(received.GetProperty(L"INSTALLDIR"), installDir);
    EXPECT_TRUE(received.properties.contains(L"EMPTIEDPROP"));
    EXPECT_EQ(received.GetProperty(L"EMPTIEDPROP"), L"");
    EXPECT_EQ(received.GetProperty(L"USERNAME"), L"Jane Doe");
    EXPECT_TRUE(received.IsSecondSequence());
}

TEST_F(ExecuteCommandLine, TheAdvertiseModeCarriesOnlyTheExecutePhasesOwnProperties)
{
    // ARPCOMMENTS is given but absent from the expected list: this mode passes on no property of
    // the user's.
    Parsed parsed({L"/jm", FixturePath(L"session.msi"), L"ARPCOMMENTS=note"});
    ExecutingSession<AdvertiseSession> run(parsed.options());
    run.PrepareExecuteArguments();
    // Compared as a whole, so an additional property or a changed order fails as well.
    EXPECT_EQ(run.executeArguments,
              (std::vector<std::wstring>{L"/jm", FixturePath(L"session.msi"), L"ACTION=\"ADVERTISE\"",
                                         L"CLIENTPROCESSID=\"" + kOwnId + L'"', L"CLIENTUILEVEL=\"0\"",
                                         L"EXECUTEACTION=\"ADVERTISE\"", L"SECONDSEQUENCE=\"1\""}));
}

// Another pipe of this process's name: the run's own cannot be created.
UniqueFileHandle TakeOwnPipeName()
{
    // Only one instance is allowed, so while the returned handle is open nobody else can create a
    // pipe of this name. The caller has to hold on to it.
    const std::wstring name = L"\\\\.\\pipe\\ToServer" + kOwnId;
    return UniqueFileHandle(
        ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 1024, 1024, 5000, nullptr));
}

class SecondSequence : public WorkFolder {
protected:
    // Runs even when a test ends early at an ASSERT, so the records noted up to then are still
    // deleted.
    ~SecondSequence() override
    {
        for (const std::wstring& record : records)
            ::DeleteFileW(record.c_str());
    }
    std::vector<std::wstring> records;
};

TEST_F(SecondSequence, ServesTheExecutePhaseAndKeepsHowItEnded)
{
    // Under Wine the elevated start is the shell's "runas", without a prompt.
    struct Case {
        const char* script;
        bool elevated;
        std::vector<Message> handled;
        DWORD result;
        // It lingers after the conversation: waited for briefly, then ended.
        bool lingers = false;
    } cases[] = {
        {"m04000000:hello,c", false, {{0x04000000, L"hello"}}, 0},
        {"m01000030:answer 2,c,x1602", true, {{0x01000030, L"answer 2"}}, 1602},
        {"m04000000:hi,x0", false, {{0x04000000, L"hi"}}, ERROR_INSTALL_FAILURE},
        {"m04000000:hi,x5", true, {{0x04000000, L"hi"}}, 5},
        {"x0", false, {}, ERROR_INSTALL_FAILURE},
        {"m04000000:hi,c,h", false, {{0x04000000, L"hi"}}, ERROR_INSTALL_FAILURE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Parsed parsed({L"/i", FixturePath(L"session.msi"), L"/qf", L"ARPCOMMENTS=note"});
        FullListSession run(parsed.options());
        OpenedRun opened(run);
        ASSERT_TRUE(opened.session->SetProperty(L"ARPCOMMENTS", L"note"));
        ASSERT_TRUE(opened.session->SetProperty(L"ALLUSERS", c.elevated ? L"1" : L""));
        StandInStarter starter(ToWide(c.script), false);
        run.executePhaseStarter = &starter;
        RecordingHandler handler;
        run.uiHandler = &handler;
        if (c.lingers)
            run.executePhaseExitWaitMs = 100;

        EXPECT_TRUE(run.RunSecondSequence());
        records.push_back(starter.record);
        EXPECT_EQ(run.walkCount, 1);
        EXPECT_EQ(run.executePhaseResult, c.result);
        EXPECT_EQ(handler.messages, c.handled);
        // Nothing of the execute phase outlives its run.
        ASSERT_TRUE(starter.process);
        EXPECT_EQ(::WaitForSingleObject(starter.process.Get(), 0), WAIT_OBJECT_0);
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(starter.starts[0].executable, GetModuleFilePath());
        EXPECT_EQ(starter.starts[0].elevated, c.elevated);

        // The process got the command line as it was built, token for token.
        std::vector<std::wstring> expected;
        SplitCommandLine(run.ExecuteCommandLine(), expected);
        std::vector<std::wstring> received;
        for (const std::wstring& line : ReadLines(starter.record))
            if (line.starts_with(L"arg "))
                received.push_back(line.substr(4));
        EXPECT_EQ(received, expected);
        EXPECT_TRUE(std::find(received.begin(), received.end(), L"ARPCOMMENTS=note") != received.end());
    }
}

TEST_F(SecondSequence, ARefusedElevationRunsNothingAndATakenPipeNameStartsNothing)
{
    Parsed parsed({L"/i", FixturePath(L"session.msi")});
    FullListSession run(parsed.options());
    OpenedRun opened(run);
    ASSERT_TRUE(opened.session->SetProperty(L"ALLUSERS", L"1"));
    RecordingHandler handler;
    run.uiHandler = &handler;

    StandInStarter refusing(L"c", true);
    run.executePhaseStarter = &refusing;
    // A refusal gives false and leaves the walk count at 0, which tells it apart from an execute
    // phase that ran and failed.
    EXPECT_FALSE(run.RunSecondSequence());
    ASSERT_EQ(refusing.starts.size(), 1u);
    EXPECT_TRUE(refusing.starts[0].elevated);
    EXPECT_EQ(run.walkCount, 0);
    // Opening a server pipe for the same id works only if the refused run has let go of its own.
    // It has to be closed again before the name is taken below.
    PipeChannel again;
    EXPECT_TRUE(again.Open(true, kOwnId)) << "the refused run left its pipe behind";
    again.Close();

    UniqueFileHandle taken = TakeOwnPipeName();
    ASSERT_TRUE(taken);
    StandInStarter starter(L"c", false);
    run.executePhaseStarter = &starter;
    // The same run once more, now with its pipe name occupied. It counts as a finished walk with a
    // failure result, and the starter is never asked, so the count goes from 0 to 1.
    EXPECT_TRUE(run.RunSecondSequence());
    EXPECT_TRUE(starter.starts.empty());
    EXPECT_EQ(run.walkCount, 1);
    EXPECT_EQ(run.executePhaseResult, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
}

// The advertise mode opens no session: the package's own ALLUSERS, or the
// command line's, decides the elevation, and the execute phase's exit code
// is the run's.
TEST_F(SecondSequence, TheAdvertiseModeEndsWithTheExecutePhasesCodeAndElevatesAPerMachinePackage)
{
    const std::wstring perMachine = FixturePath(L"session.msi");
    const std::wstring perUser = At(L"peruser.msi");
    ASSERT_TRUE(::CopyFileW(perMachine.c_str(), perUser.c_str(), FALSE));
    {
        // In a block of its own so that the database is closed before the runs read the package.
        // Without the ALLUSERS row the copy is a per-user package.
        UniqueMsiHandle database = OpenMsiDatabase(perUser, MSIDBOPEN_TRANSACT);
        RunSql(database.Get(), L"DELETE FROM `Property` WHERE `Property` = 'ALLUSERS'");
        ASSERT_EQ(::MsiDatabaseCommit(database.Get()), 0u);
    }
    // The fourth case shows the command line deciding: the per-user package has no ALLUSERS, yet
    // ALLUSERS=1 among the arguments leads to an elevated start.
    struct Case {
        std::vector<std::wstring> arguments;
        const char* script;
        bool elevated;
        int exitCode;
    } cases[] = {
        {{L"/jm", perMachine}, "m04000000:hi,c,x1603", true, 1603},
        {{L"/jm", perMachine}, "c,x0", true, 0},
        {{L"/ju", perUser}, "c,x0", false, 0},
        {{L"/jm", perUser, L"ALLUSERS=1"}, "c,x0", true, 0},
        // Broken off without a word: failed, whatever its exit code says.
        {{L"/ju", perUser}, "x0", false, ERROR_INSTALL_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(JoinArguments(c.arguments)) + " " + c.script);
        Parsed parsed(c.arguments);
        AdvertiseSession run(parsed.options());
        StandInStarter starter(ToWide(c.script), false);
        run.executePhaseStarter = &starter;
        RecordingHandler handler;
        run.uiHandler = &handler;
        // Here the execute phase's code is the return value of the whole run: 1603 from the script
        // comes back as 1603.
        EXPECT_EQ(run.Run(), c.exitCode);
        records.push_back(starter.record);
        ASSERT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(starter.starts[0].elevated, c.elevated);
    }

    Parsed parsed({L"/ju", perUser});
    AdvertiseSession run(parsed.options());
    // Held until the test ends, so the run cannot create its pipe and fails without starting
    // anything.
    UniqueFileHandle taken = TakeOwnPipeName();
    ASSERT_TRUE(taken);
    StandInStarter starter(L"c", false);
    run.executePhaseStarter = &starter;
    RecordingHandler handler;
    run.uiHandler = &handler;
    EXPECT_EQ(run.Run(), ERROR_INSTALL_FAILURE) << "nobody could hear the execute phase";
    EXPECT_TRUE(starter.starts.empty());
}

TEST(ExecutePhaseStart, PlainAndElevatedStartsGiveTheProcessAndItsId)
{
    // A small program beside the test executable that ends with the number it is given as its exit
    // code.
    const std::wstring program = GetParentFolder(GetModuleFilePath()) + L"\\exit_code_fixture.exe";
    for (bool elevated : {false, true}) {
        SCOPED_TRACE(elevated ? "elevated" : "plain");
        StartedProcess started = SystemExecutePhaseStarter().Start(program, L"7", elevated);
        ASSERT_TRUE(started.process);
        EXPECT_NE(started.processId, 0u);
        // The exit code is final only once the process has ended; asked earlier, the system would
        // report it as still active.
        ASSERT_EQ(::WaitForSingleObject(started.process.Get(), kStateTimeoutMs), WAIT_OBJECT_0);
        DWORD exitCode = 0;
        ::GetExitCodeProcess(started.process.Get(), &exitCode);
        EXPECT_EQ(exitCode, 7u);
    }
    // A program that does not exist gives a result without a process on both ways of starting.
    EXPECT_FALSE(SystemExecutePhaseStarter().Start(program + L".missing", L"", true).process);
    EXPECT_FALSE(SystemExecutePhaseStarter().Start(program + L".missing", L"", false).process);
}

}  // namespace
