#include "core/CommandLine.h"
#include "core/Handle.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"
#include "session/run/MsiexecRunner.h"
#include "session/run/SequenceRunner.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/ExternalUiHandler.h"
#include "session/ui/UiThreadController.h"
#include "tests/NarrowText.h"
#include "window/PostedWork.h"
#include "tests/unit/DialogHostRecorder.h"
#include "tests/unit/MsiFixture.h"
#include "tests/unit/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The run's objects in the start-up's order, with a recording host in place
// of the dialogs, over the sequence package.
class SequenceRunnerTest : public testing::Test {
protected:
    template <class Runner = SequenceRunner>
    int Walk(std::vector<std::wstring> arguments)
    {
        tokens = std::move(arguments);
        tokens.insert(tokens.begin() + 1, FixturePath(package));
        commandLine = std::make_unique<MsiexecRunner>(tokens);
        EXPECT_EQ(ParseMsiexecOptions(*commandLine), 0u);
        ExternalUiHandler handler(bus);
        handler.SubscribeAll(bus);
        EXPECT_EQ(handler.Install(), 0u);
        Runner runner(commandLine->options);
        runner.uiHandler = &handler;
        if (executePhaseStarter)
            runner.executePhaseStarter = executePhaseStarter;
        handler.SetOptions(runner.options);
        EXPECT_TRUE(runner.Open());
        runner.bus = &bus;
        runner.SubscribeAll(bus);
        MsiSession session(runner.installHandle.Get());
        runner.session = &session;
        handler.SetSession(&session);
        running = &session;
        // Stops the UI at the end and waits for the dialogs' workers; it
        // starts no dialogs of its own.
        UiThreadController uiThread(bus, session);
        if (withUiThread)
            uiThread.SubscribeAll(bus);
        const int code = runner.Run();
        uiThread.UnsubscribeAll(bus);
        runner.UnsubscribeAll(bus);
        handler.UnsubscribeAll(bus);
        running = nullptr;
        return code;
    }

    // A run that hangs fails the test, and the test program with it: the
    // hung threads hold what the test owns.
    int WalkWithinAMinute(std::vector<std::wstring> arguments)
    {
        int code = -1;
        UniqueKernelHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        std::thread walker([&] {
            code = Walk(std::move(arguments));
            ::SetEvent(done.Get());
        });
        if (::WaitForSingleObject(done.Get(), 60000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "the run did not end within a minute";
            std::fflush(nullptr);
            std::_Exit(1);
        }
        walker.join();
        return code;
    }

    // The texts of the package's own actions; the installer's standard
    // actions bring texts of their own.
    std::vector<std::wstring> PackageActionTexts() const
    {
        std::vector<std::wstring> texts = host.Texts(EventId::ActionText);
        std::erase(texts, L"Computing space requirements");
        std::erase(texts, L"Dialog created");
        return texts;
    }

    std::wstring package = L"sequence.msi";
    bool withUiThread = false;
    // Starts the execute phase in the system's place when set.
    ExecutePhaseStarter* executePhaseStarter = nullptr;
    // The session of the walk while it runs.
    MsiSession* running = nullptr;
    std::vector<std::wstring> tokens;
    std::unique_ptr<MsiexecRunner> commandLine;
    EventBus bus;
    DialogHostRecorder host{bus};
};

TEST_F(SequenceRunnerTest, TheWalkRunsRowsByConditionAndStopsOnACancelOrFatalError)
{
    struct Case {
        std::vector<std::wstring> arguments;
        std::vector<std::wstring> actions;
        std::vector<std::wstring> dialogs;
        int exitCode;
        std::wstring welcomeEnding = L"Return";
    } cases[] = {
        // ACTION is set as msiexec sets it, for removals too.
        {{L"/i"}, {L"Marking first", L"Marking last", L"Marking the install"}, {L"FinishedDlg"}, 0},
        {{L"/i", L"CASE=userexit"}, {L"Marking first", L"Cancelling"}, {L"CancelledDlg"}, 1602},
        {{L"/i", L"CASE=fatal"}, {L"Marking first", L"Failing"}, {L"FailedDlg"}, 1603},
        // Only -1, -2 and -3 are terminal dialogs: a row of -4 is skipped.
        {{L"/i", L"CASE=early-fatal"}, {L"Marking first", L"Marking last", L"Marking the install"}, {L"FinishedDlg"}, 0},
        // Any other failure: the walk goes on, and the last action decides the success dialog.
        {{L"/i", L"CASE=suspend"},
         {L"Marking first", L"Suspending", L"Marking last", L"Marking the install"},
         {L"FinishedDlg"},
         0},
        {{L"/i", L"SHOW_WELCOME=1"},
         {L"Marking first", L"Marking last", L"Marking the install"},
         {L"WelcomeDlg", L"FinishedDlg"},
         0},
        // The installation ends in the package's own dialogs when the user cancels one.
        {{L"/i", L"SHOW_WELCOME=1"}, {}, {L"WelcomeDlg", L"CancelledDlg"}, 1602, L"Exit"},
        // The command line cannot keep a part of the product when it is removed.
        {{L"/x", L"REMOVE=Extras"},
         {L"Marking first", L"Marking last", L"Marking the install", L"Removing all"},
         {L"FinishedDlg"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(JoinArguments(c.arguments)));
        host.seen.clear();
        host.endings[L"WelcomeDlg"] = c.welcomeEnding;
        const int code = c.arguments[0] == L"/x" ? Walk<UninstallSequenceRunner>(c.arguments) : Walk(c.arguments);
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(PackageActionTexts(), c.actions);
        EXPECT_EQ(host.Texts(EventId::ShowDialog), c.dialogs);
        EXPECT_EQ(host.Texts(EventId::QmStopINST).size(), 1u);
    }
}

// The execute phase runs in the stand-in. One that fails ends the walk with
// its terminal dialog, shown here unless the execute phase had it shown
// already, and the run with its code.
TEST_F(SequenceRunnerTest, AFailedExecutePhaseEndsTheWalkWithItsTerminalDialogShownOnce)
{
    const std::vector<std::wstring> everyAction{L"Marking first", L"Marking last", L"Marking the install"};
    const std::vector<std::wstring> upToTheExecutePhase{L"Marking first"};
    struct Case {
        const char* script;
        std::vector<std::wstring> actions;
        std::vector<std::wstring> dialogs;
        int exitCode;
    } cases[] = {
        {"c,x0", everyAction, {L"FinishedDlg"}, 0},
        {"c,x3010", everyAction, {L"FinishedDlg"}, ERROR_SUCCESS_REBOOT_REQUIRED},
        // It could not open the package, or broke off before it could say so.
        {"c,x1627", upToTheExecutePhase, {L"FailedDlg"}, ERROR_FUNCTION_FAILED},
        {"x0", upToTheExecutePhase, {L"FailedDlg"}, ERROR_INSTALL_FAILURE},
        {"m0E000000:FailedDlg,c,x1603", upToTheExecutePhase, {L"FailedDlg"}, ERROR_INSTALL_FAILURE},
        {"c,x1602", upToTheExecutePhase, {L"CancelledDlg"}, ERROR_INSTALL_USEREXIT},
        {"m0E000000:CancelledDlg,c,x1602", upToTheExecutePhase, {L"CancelledDlg"}, ERROR_INSTALL_USEREXIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        host.seen.clear();
        StandInStarter starter(ToWide(c.script), false);
        executePhaseStarter = &starter;
        EXPECT_EQ(WalkWithinAMinute({L"/i", L"RUN_EXECUTE=1"}), c.exitCode);
        ::DeleteFileW(starter.record.c_str());
        EXPECT_EQ(starter.starts.size(), 1u);
        EXPECT_EQ(PackageActionTexts(), c.actions);
        EXPECT_EQ(host.Texts(EventId::ShowDialog), c.dialogs);
    }
}

TEST_F(SequenceRunnerTest, AModalDialogBeforeCostingIsCompleteWaitsForInstallValidate)
{
    Walk({L"/i", L"SHOW_EARLY=1", L"CostingComplete=0"});
    std::vector<std::wstring> order;
    for (const EventMessage& message : host.seen)
        if (message.id == EventId::ActionText || message.id == EventId::ShowDialog)
            order.push_back(message.text1);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], L"Validating");
    EXPECT_EQ(order[1], L"EarlyDlg");
}

// A dialog's control event asks the installation thread to run an action: the
// dialog's thread waits until the action has run and the dialog is shown
// again, which shows nothing new, and the dialog then ends as usual.
TEST_F(SequenceRunnerTest, AnActionPostedFromADialogRunsBeforeTheNextRowAndTheDialogComesBack)
{
    std::thread dialogWorker;
    bool posted = false;
    host.onShow = [&](const EventMessage& message) {
        if (message.text1 != L"WelcomeDlg")
            return false;
        EventMessage created(EventId::QmDialogCreated, message.text1);
        created.value = 0x42;
        bus.Publish(created);
        dialogWorker = std::thread([&] {
            posted = bus.Publish(EventMessage(EventId::DoAction, L"SkippedRow"));
            bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"WelcomeDlg"));
        });
        return true;
    };
    EXPECT_EQ(Walk({L"/i", L"SHOW_WELCOME=1"}), 0);
    dialogWorker.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(PackageActionTexts(),
              (std::vector<std::wstring>{L"Skipped row", L"Marking first", L"Marking last", L"Marking the install"}));
    EXPECT_EQ(host.Texts(EventId::ShowDialog), (std::vector<std::wstring>{L"WelcomeDlg", L"FinishedDlg"}));
    EXPECT_EQ(host.Texts(EventId::QmPropertyChanged).size(), 4u);
}

// A click posts an action that cancels or fails. The dialog that posted it is
// answered that the action failed and ends; the terminal dialog, when the
// package has one, is then the only dialog up and its Return ends the walk
// with the action's code. Without one the run ends as well, and so does the
// click's worker.
TEST_F(SequenceRunnerTest, AClickWhosePostedActionStopsTheWalkEndsTheRunWithTheActionsCode)
{
    struct Case {
        const wchar_t* package;
        const wchar_t* property;
        std::vector<std::wstring> dialogs;
        int exitCode;
    } cases[] = {
        {L"sequence.msi", L"CASE=posted-userexit", {L"WelcomeDlg", L"CancelledDlg"}, 1602},
        {L"sequence.msi", L"CASE=posted-fatal", {L"WelcomeDlg", L"FailedDlg"}, 1603},
        {L"sequence-bare.msi", L"CASE=posted-userexit", {L"WelcomeDlg"}, 1602},
        {L"sequence-bare.msi", L"CASE=posted-fatal", {L"WelcomeDlg"}, 1603},
    };
    withUiThread = true;
    constexpr std::intptr_t kWelcomeWindow = 0x42;
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.package) + " " + Narrow(c.property));
        package = c.package;
        host.seen.clear();
        std::unique_ptr<ControlEventRunner> clicks;
        host.onShow = [&](const EventMessage& message) {
            if (message.text1 != L"WelcomeDlg")
                return false;
            EventMessage created(EventId::QmDialogCreated, message.text1);
            created.value = kWelcomeWindow;
            bus.Publish(created);
            clicks = std::make_unique<ControlEventRunner>(*running, bus);
            EXPECT_TRUE(PublishControlEventsAsync(*clicks, L"WelcomeDlg", L"Next"));
            return true;
        };
        EXPECT_EQ(WalkWithinAMinute({L"/i", L"SHOW_WELCOME=1", c.property}), c.exitCode);
        EXPECT_EQ(host.Texts(EventId::ShowDialog), c.dialogs);
        EXPECT_EQ(PackageActionTexts().back(), c.exitCode == 1602 ? L"Cancelling" : L"Failing");
        const std::vector<EventMessage> replies = host.Of(EventId::QmSetPostActionRet);
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies.back().value, 0);
        std::vector<std::intptr_t> closed;
        for (const EventMessage& message : host.Of(EventId::QmDestroyModal))
            closed.push_back(message.value);
        EXPECT_EQ(closed.front(), kWelcomeWindow);
    }
}

// A thread that owns a window and runs its message loop, as the dialogs'
// thread does: the host's requests are posted to its window.
class WindowThread {
public:
    WindowThread()
    {
        thread_ = std::thread([this] { Run(); });
        ::WaitForSingleObject(ready_.Get(), INFINITE);
    }
    ~WindowThread()
    {
        ::PostMessageW(window_, WM_CLOSE, 0, 0);
        thread_.join();
    }
    void Post(std::function<void()> work) { PostWork(window_, std::move(work)); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (RunPostedWork(message, lParam))
            return 0;
        if (message == WM_CLOSE) {
            ::DestroyWindow(window);
            ::PostQuitMessage(0);
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    void Run()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"SequenceRunnerTestWindow";
        ::RegisterClassW(&windowClass);
        window_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
        ::SetEvent(ready_.Get());
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&message);
    }

    UniqueKernelHandle ready_{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HWND window_ = nullptr;
    std::thread thread_;
};

// Spawned dialogs are built on the window thread, as the host builds them,
// and each is ended with the next of the given answers.
class SpawnedDialogs final : public EventListener {
public:
    SpawnedDialogs(EventBus& bus, WindowThread& thread) : bus_(bus), thread_(thread) { SubscribeAll(bus); }
    ~SpawnedDialogs() { UnsubscribeAll(bus_); }

    bool OnEvent(const EventMessage& message) override
    {
        const std::wstring dialog = message.text1;
        thread_.Post([this, dialog] {
            EventMessage created(EventId::QmDialogCreated, dialog);
            created.value = 0x77;
            bus_.Publish(created);
            std::wstring answer = answers.empty() ? L"Exit" : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            if (answer == L"Close applications") {
                bus_.Publish(EventMessage(EventId::RMShutdownAndRestart));
                answer = L"Return";
            }
            spawned.push_back(dialog);
            bus_.Publish(EventMessage(EventId::EndDialog, answer, dialog));
        });
        return true;
    }
    void SubscribeAll(EventBus& bus) override { SubscribeToList(bus, *this, kEvents); }
    void UnsubscribeAll(EventBus& bus) override { UnsubscribeFromList(bus, *this, kEvents); }

    // EndDialog arguments, or "Close applications" for the restart manager's choice.
    std::vector<std::wstring> answers;
    std::vector<std::wstring> spawned;

private:
    static constexpr int kEvents[] = {EventId::QmCreateSpawnDialog};
    EventBus& bus_;
    WindowThread& thread_;
};

// The installer asks about files in use: the dialog it asks for is spawned
// and its answer goes back to the installer, also when the action that asks
// was posted by the dialogs' own thread, which then waits for it.
TEST_F(SequenceRunnerTest, FilesInUseDialogsAnswerTheInstallerAlsoForAnActionTheUiThreadPosted)
{
    struct Case {
        const wchar_t* property;
        bool postedByUiThread;
        std::vector<std::wstring> answers;
        std::vector<std::wstring> data;
        int exitCode;
    } cases[] = {
        {L"CASE=filesinuse", false, {L"Retry", L"Ignore"}, {L"answer 4", L"answer 5"}, 0},
        {L"CASE=filesinuse", false, {L"Exit"}, {L"answer 2"}, 1602},
        {L"CASE=rmfilesinuse", false, {L"Close applications"}, {L"answer 1"}, 0},
        // Going on with the applications running.
        {L"CASE=rmfilesinuse", false, {L"Return"}, {L"answer 7"}, 0},
        {L"CASE=rmfilesinuse", false, {L"Exit"}, {L"answer 2"}, 1602},
        {L"POSTED=FilesInUseAction", true, {L"Retry", L"Ignore"}, {L"answer 4", L"answer 5"}, 0},
        {L"POSTED=RmFilesInUseAction", true, {L"Return"}, {L"answer 7"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.property));
        host.seen.clear();
        WindowThread uiThread;
        SpawnedDialogs dialogs(bus, uiThread);
        dialogs.answers = c.answers;
        bool posted = false;
        host.onShow = [&](const EventMessage& message) {
            if (!c.postedByUiThread || message.text1 != L"WelcomeDlg" || posted)
                return false;
            posted = true;
            EventMessage created(EventId::QmDialogCreated, message.text1);
            created.value = 0x42;
            bus.Publish(created);
            const std::wstring action = std::wstring(c.property).substr(std::wstring(L"POSTED=").size());
            // As a cost list loading its values does: the post blocks the
            // dialogs' thread until the dialog is shown again.
            uiThread.Post([this, action] {
                bus.Publish(EventMessage(EventId::DoAction, action));
                bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"WelcomeDlg"));
            });
            return true;
        };
        std::vector<std::wstring> arguments{L"/i", c.property};
        if (c.postedByUiThread)
            arguments.push_back(L"SHOW_WELCOME=1");
        EXPECT_EQ(WalkWithinAMinute(arguments), c.exitCode);
        EXPECT_EQ(host.Texts(EventId::ActionData), c.data);
        const std::wstring property = c.property;
        const wchar_t* asked = property.find(L"Rm") != std::wstring::npos || property.find(L"=rm") != std::wstring::npos
                                   ? L"MsiRMFilesInUse"
                                   : L"FilesInUse";
        EXPECT_EQ(dialogs.spawned, std::vector<std::wstring>(c.data.size(), asked));
    }
}

struct ButtonSearch {
    const std::vector<std::wstring>& titles;
    const wchar_t* button;
};

BOOL CALLBACK PressButtonOfWindow(HWND window, LPARAM parameter)
{
    const auto& search = *reinterpret_cast<const ButtonSearch*>(parameter);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t title[64] = L"";
    ::GetWindowTextW(window, title, 64);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) ||
        std::find(search.titles.begin(), search.titles.end(), title) == search.titles.end())
        return TRUE;
    if (HWND pressed = ::FindWindowExW(window, nullptr, nullptr, search.button))
        ::PostMessageW(pressed, BM_CLICK, 0, 0);
    return TRUE;
}

// Presses the button of every visible window of this process with one of the titles.
void PressButtonsOf(const std::vector<std::wstring>& titles, const wchar_t* button)
{
    ButtonSearch search{titles, button};
    ::EnumWindows(PressButtonOfWindow, reinterpret_cast<LPARAM>(&search));
}

// Nobody shows the package's dialogs: the installer draws them itself, and
// the run goes on once the user has pressed their buttons.
TEST_F(SequenceRunnerTest, DialogsThatNobodyShowsAreLeftToTheInstaller)
{
    host.hostsDialogs = false;
    std::atomic<bool> walked = false;
    // The user presses until the run has ended, however late the dialogs come.
    std::thread user([&] {
        while (!walked) {
            PressButtonsOf({L"Welcome", L"Finished"}, L"Next");
            ::Sleep(50);
        }
    });
    EXPECT_EQ(WalkWithinAMinute({L"/i", L"SHOW_WELCOME=1"}), 0);
    walked = true;
    user.join();
    EXPECT_EQ(PackageActionTexts(),
              (std::vector<std::wstring>{L"Marking first", L"Marking last", L"Marking the install"}));
}

}  // namespace
