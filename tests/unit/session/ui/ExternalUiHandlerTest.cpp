#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/events/ProcessScopedName.h"
#include "session/msi/MsiSession.h"
#include "session/run/MsiexecRunner.h"
#include "session/ui/ExternalUiHandler.h"
#include "tests/NarrowText.h"
#include "tests/harness/Wait.h"
#include "tests/unit/DialogHostRecorder.h"
#include "tests/unit/MsiFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Serves only as an address to recognise later. It is registered with a message filter of 0, so
// msi.dll sends it nothing.
int WINAPI EarlierHandler(LPVOID, UINT, LPCWSTR)
{
    return 0;
}

// A handler over the sequence package's session, with a recording host on
// its bus; msi.dll's messages come from the test itself.
class ExternalUiHandlerTest : public testing::Test {
protected:
    // Extra tokens are appended before parsing, so a derived fixture can add switches such as /qr.
    // The body runs after the member initialisers below, so bus, session and host already exist
    // when the handler subscribes.
    explicit ExternalUiHandlerTest(std::vector<std::wstring> extra = {})
    {
        tokens = {L"/i", FixturePath(L"sequence.msi")};
        tokens.insert(tokens.end(), extra.begin(), extra.end());
        runner = std::make_unique<MsiexecRunner>(tokens);
        // ASSERT_ macros return from the function, which does not compile in a constructor, so a
        // parse failure is recorded here without stopping the test.
        EXPECT_EQ(ParseMsiexecOptions(*runner), 0u);
        handler.SubscribeAll(bus);
        handler.SetOptions(runner->options);
        handler.SetSession(&session);
    }

    // A fatal failure here keeps the test body from running on a package that did not open.
    void SetUp() override { ASSERT_TRUE(install); }

    // The zero timeout polls without blocking. A null handle makes the wait fail, which reads as
    // not signalled.
    bool ModalEventSignalled() const { return ::WaitForSingleObject(modalEvent.Get(), 0) == WAIT_OBJECT_0; }

    std::vector<std::wstring> tokens;
    std::unique_ptr<MsiexecRunner> runner;
    // Declaration order matters from here on: the session takes this handle, and the handler and
    // host take the bus, so each must be built after what it uses and destroyed before it.
    UniqueMsiHandle install = OpenFixturePackage(L"sequence.msi", false);
    MsiSession session{install.Get()};
    EventBus bus;
    ExternalUiHandler handler{bus};
    DialogHostRecorder host{bus};
    // OpenEventW creates nothing, so the event must exist by now; as the last member this is
    // initialised after the handler's constructor has run.
    UniqueKernelHandle modalEvent{
        ::OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, MakeProcessScopedName(L"_mdl_evt").c_str())};
};

TEST_F(ExternalUiHandlerTest, MessagesThatNeedNoDialogAreAnsweredAtOnce)
{
    // FATALEXIT has an empty text here and gets IDOK without a box; the next test sends it with a
    // text and a box is requested. A type outside the known range is answered with 0.
    struct Case {
        UINT type;
        const wchar_t* text;
        int answer;
    } cases[] = {
        {INSTALLMESSAGE_OUTOFDISKSPACE, L"C:", IDIGNORE},
        {INSTALLMESSAGE_RESOLVESOURCE, L"", 0},
        {INSTALLMESSAGE_FATALEXIT, L"", IDOK},
        {0x10000000, L"unknown", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handler.OnMessage(c.type, c.text), c.answer) << std::hex << c.type;
    // Checked once after the loop, so an event published for one of the cases is enough to fail.
    EXPECT_TRUE(host.seen.empty());
}

TEST_F(ExternalUiHandlerTest, BoxesGoToTheHostAndTheirAnswerHoldsUntilTheNextDialog)
{
    // The message type decides the icon, while the buttons come from the low bits of the same
    // number. ERROR with MB_OKCANCEL (0x1) and MB_ICONWARNING (0x30) must reach the host as style
    // 0x31.
    struct Case {
        UINT type;
        UINT icon;
    } cases[] = {
        {INSTALLMESSAGE_FATALEXIT, MB_ICONERROR},
        {INSTALLMESSAGE_ERROR, MB_ICONWARNING},
        {INSTALLMESSAGE_WARNING, MB_ICONWARNING},
        {INSTALLMESSAGE_USER, MB_ICONINFORMATION},
    };
    host.boxAnswer = IDCANCEL;
    for (const Case& c : cases) {
        // Without this the boxes of earlier cases would be counted again and the size check below
        // would fail from the second case on.
        host.seen.clear();
        EXPECT_EQ(handler.OnMessage(c.type | MB_OKCANCEL, L"Disk full"), IDCANCEL);
        const std::vector<EventMessage> boxes = host.Of(EventId::QmMsgBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text1, L"Disk full");
        EXPECT_EQ(boxes[0].text2, L"Session Fixture");
        EXPECT_EQ(boxes[0].value, 0);
        EXPECT_EQ(boxes[0].value2, static_cast<int>(MB_OKCANCEL | c.icon));
    }
    // The box's IDCANCEL also answers the next progress message.
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"1: 2 2: 10 "), IDCANCEL);
    // Showing a dialog replaces the remembered answer, so the same progress text that was just
    // cancelled gets IDOK afterwards.
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"ProgressDlg"), IDOK);
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"1: 2 2: 10 "), IDOK);
}

TEST_F(ExternalUiHandlerTest, AfterTerminateEveryMessageAnswersOne)
{
    // The first TERMINATE is still answered 0 and publishes both stop events. From then on the
    // handler answers IDOK, which is 1, and publishes nothing, so a second TERMINATE cannot stop
    // the UI twice.
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_TERMINATE, L""), 0);
    EXPECT_EQ(host.Texts(EventId::QmStopUI).size(), 1u);
    EXPECT_EQ(host.Texts(EventId::QmStopINST).size(), 1u);
    host.seen.clear();
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_ERROR, L"text"), IDOK);
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_TERMINATE, L""), IDOK);
    EXPECT_TRUE(host.seen.empty());
}

TEST_F(ExternalUiHandlerTest, ProgressActionAndCommonDataBecomeEvents)
{
    // Field 1 picks the specific event: 0 resets, 1 describes the action, 2 reports and 3 adds to
    // the total. Fields 2 to 4 travel in value2 to value4, so this text arrives as 5000, 0, 1.
    handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"1: 0 2: 5000 3: 0 4: 1 ");
    handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"1: 2 2: 100 3: 0 4: 0 ");
    handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"1: 3 2: 50 ");
    handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"1: 1 2: 7 3: 1 ");
    handler.OnMessage(INSTALLMESSAGE_PROGRESS, L"9: 1 ");
    // All five texts are passed on as SetProgress, including "9: 1 ", whose kind has no specific
    // event of its own.
    EXPECT_EQ(host.Texts(EventId::SetProgress).size(), 5u);
    const auto resets = host.Of(EventId::QmResetProgress);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(std::vector<int>({resets[0].value2, resets[0].value3, resets[0].value4}), std::vector<int>({5000, 0, 1}));
    ASSERT_EQ(host.Of(EventId::QmProgressReport).size(), 1u);
    EXPECT_EQ(host.Of(EventId::QmProgressReport)[0].value2, 100);
    ASSERT_EQ(host.Of(EventId::QmProgressAddition).size(), 1u);
    EXPECT_EQ(host.Of(EventId::QmProgressAddition)[0].value2, 50);
    ASSERT_EQ(host.Of(EventId::QmActionInfo).size(), 1u);
    EXPECT_EQ(host.Of(EventId::QmActionInfo)[0].value3, 1);

    handler.OnMessage(INSTALLMESSAGE_ACTIONSTART, L"Action 10:00:00: InstallFiles. Copying new files ");
    // An action start without a description publishes no ActionText, so the list below holds only
    // the first action's trimmed text. Empty action data is dropped in the same way.
    handler.OnMessage(INSTALLMESSAGE_ACTIONSTART, L"Action 10:00:00: CostFinalize. ");
    EXPECT_EQ(host.Texts(EventId::ActionText), std::vector<std::wstring>{L"Copying new files"});
    handler.OnMessage(INSTALLMESSAGE_ACTIONDATA, L"File: main.bin");
    handler.OnMessage(INSTALLMESSAGE_ACTIONDATA, L"");
    EXPECT_EQ(host.Texts(EventId::ActionData), std::vector<std::wstring>{L"File: main.bin"});

    // Type 2 turns its argument into QmCancelShow, type 1 yields neither event, and type 0 passes
    // fields 2 and 3 on as 1033 and 1252.
    handler.OnMessage(INSTALLMESSAGE_COMMONDATA, L"Message type: 2, Argument: 1");
    handler.OnMessage(INSTALLMESSAGE_COMMONDATA, L"Message type: 1, Argument: 1");
    handler.OnMessage(INSTALLMESSAGE_COMMONDATA, L"1: 0 2: 1033 3: 1252 ");
    ASSERT_EQ(host.Of(EventId::QmCancelShow).size(), 1u);
    EXPECT_EQ(host.Of(EventId::QmCancelShow)[0].value2, 1);
    ASSERT_EQ(host.Of(EventId::QmCommonLanguage).size(), 1u);
    EXPECT_EQ(host.Of(EventId::QmCommonLanguage)[0].value2, 1033);
    EXPECT_EQ(host.Of(EventId::QmCommonLanguage)[0].value3, 1252);
}

TEST_F(ExternalUiHandlerTest, EndDialogDecidesTheAnswerOfTheModalDialog)
{
    struct Case {
        const wchar_t* argument;
        int answer;
    } cases[] = {
        {L"Return", IDOK}, {L"Exit", IDCANCEL}, {L"Retry", IDRETRY}, {L"Ignore", IDIGNORE},
    };
    for (const Case& c : cases) {
        host.seen.clear();
        host.endings[L"WelcomeDlg"] = c.argument;
        EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"WelcomeDlg"), c.answer) << Narrow(c.argument);
        EXPECT_EQ(host.Texts(EventId::ShowDialog), std::vector<std::wstring>{L"WelcomeDlg"});
        const auto destroyed = host.Of(EventId::QmDestroyModal);
        ASSERT_EQ(destroyed.size(), 1u);
        EXPECT_EQ(destroyed[0].value, host.lastWindow);
        EXPECT_TRUE(ModalEventSignalled());
    }
}

TEST_F(ExternalUiHandlerTest, ReturnClosesOnlyTheTopDialogAndExitClosesAll)
{
    ASSERT_TRUE(modalEvent);
    // Announces a window as a dialog host would, so the test controls the stack of modal dialogs
    // without showing any.
    auto created = [&](const wchar_t* name, std::intptr_t window) {
        EventMessage message(EventId::QmDialogCreated, name);
        message.value = window;
        return bus.Publish(message);
    };
    ::ResetEvent(modalEvent.Get());
    // With no dialog open there is nothing to end, so the event is refused.
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::EndDialog, L"Return")));
    created(L"First", 1);
    created(L"Second", 2);
    // A repeated announcement must not add a second entry: one Return for Second is enough below
    // to make First the top dialog.
    created(L"Second", 2);
    // Only the top dialog's own event counts.
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"First")));
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"Second")));
    // First is still open, so threads waiting on the modal event must stay blocked until it closes
    // too.
    EXPECT_FALSE(ModalEventSignalled());
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"First")));
    EXPECT_TRUE(ModalEventSignalled());

    ::ResetEvent(modalEvent.Get());
    created(L"First", 1);
    created(L"Second", 2);
    host.seen.clear();
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Exit")));
    EXPECT_TRUE(ModalEventSignalled());
    std::vector<std::intptr_t> windows;
    for (const EventMessage& message : host.Of(EventId::QmDestroyModal))
        windows.push_back(message.value);
    // Exit closes from the top down, so owned windows go before the ones beneath them.
    EXPECT_EQ(windows, (std::vector<std::intptr_t>{2, 1}));
    // Exit also leaves IDCANCEL as the standing answer, so the installer is told to cancel at its
    // next message.
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_INFO, L"info"), IDCANCEL);
}

// Taken as -1, such an argument would tell the installer to go on.
TEST_F(ExternalUiHandlerTest, AnEndDialogOfAnUnknownArgumentIsIgnoredAndTheDialogStaysUp)
{
    ASSERT_TRUE(modalEvent);
    ::ResetEvent(modalEvent.Get());
    EventMessage created(EventId::QmDialogCreated, L"WelcomeDlg");
    created.value = 1;
    bus.Publish(created);
    for (const wchar_t* argument : {L"return", L"Finish", L" Exit"})
        EXPECT_FALSE(bus.Publish(EventMessage(EventId::EndDialog, argument, L"WelcomeDlg"))) << Narrow(argument);
    EXPECT_FALSE(ModalEventSignalled());
    EXPECT_TRUE(host.Of(EventId::QmDestroyModal).empty());
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"WelcomeDlg")));
    EXPECT_TRUE(ModalEventSignalled());
}

// Answers a spawn as the dialog host would: the spawned window reports itself.
class SpawnAnswerer final : public EventListener {
public:
    explicit SpawnAnswerer(EventBus& bus) : bus_(bus) { SubscribeAll(bus_); }
    ~SpawnAnswerer() { UnsubscribeAll(bus_); }
    bool OnEvent(const EventMessage& message) override
    {
        EventMessage created(EventId::QmDialogCreated, message.text1);
        created.value = 7;
        bus_.Publish(created);
        spawned = true;
        return true;
    }
    void SubscribeAll(EventBus& bus) override { bus.Subscribe(EventId::QmCreateSpawnDialog, *this); }
    void UnsubscribeAll(EventBus& bus) override { bus.Unsubscribe(EventId::QmCreateSpawnDialog, *this); }

    std::atomic<bool> spawned{false};

private:
    EventBus& bus_;
};

TEST_F(ExternalUiHandlerTest, AWaitDialogShowsUntilItsConditionHoldsOrItIsEnded)
{
    ASSERT_TRUE(modalEvent);
    for (bool conditionComesTrue : {true, false}) {
        SCOPED_TRACE(conditionComesTrue);
        session.SetProperty(L"WAITDONE", L"");
        ::ResetEvent(modalEvent.Get());
        EventMessage created(EventId::QmDialogCreated, L"WelcomeDlg");
        created.value = 1;
        bus.Publish(created);
        SpawnAnswerer answerer(bus);
        std::atomic<int> answer{-1};
        std::thread waiting([&] { answer = bus.Publish(EventMessage(EventId::SpawnWaitDialog, L"EarlyDlg", L"WAITDONE")); });
        ASSERT_TRUE(WaitUntil([&] { return answerer.spawned.load(); }));
        EXPECT_EQ(answer.load(), -1);
        if (conditionComesTrue)
            session.SetProperty(L"WAITDONE", L"1");
        else
            bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"EarlyDlg"));
        waiting.join();
        EXPECT_EQ(answer.load(), conditionComesTrue ? 1 : 0);
        // The wait dialog is closed, the one under it stays and holds the installer.
        const auto destroyed = host.Of(EventId::QmDestroyModal);
        ASSERT_EQ(destroyed.size(), 1u);
        EXPECT_EQ(destroyed[0].value, 7);
        EXPECT_FALSE(ModalEventSignalled());
        EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"WelcomeDlg")));
        host.seen.clear();
    }
}

// Stands in for the installation thread's queue: answers the posted actions
// named "Answered" as the runner does, and counts the dialogs created.
class PostAnswerer final : public EventListener {
public:
    explicit PostAnswerer(EventBus& bus) : bus_(bus) { SubscribeAll(bus_); }
    ~PostAnswerer() { UnsubscribeAll(bus_); }
    bool OnEvent(const EventMessage& message) override
    {
        if (message.id == EventId::QmDialogCreated)
            ++created;
        else if (message.text1 == L"Answered")
            bus_.Publish(EventMessage::FromValue(EventId::QmSetPostActionRet, 1));
        return false;
    }
    void SubscribeAll(EventBus& bus) override
    {
        bus.Subscribe(EventId::QmPostAction, *this);
        bus.Subscribe(EventId::QmDialogCreated, *this);
    }
    void UnsubscribeAll(EventBus& bus) override
    {
        bus.Unsubscribe(EventId::QmPostAction, *this);
        bus.Unsubscribe(EventId::QmDialogCreated, *this);
    }

    std::atomic<int> created{0};

private:
    EventBus& bus_;
};

// An earlier post's success must not answer for a post nobody answered.
TEST_F(ExternalUiHandlerTest, APostWhoseResultNobodyReportsCountsAsFailed)
{
    host.endings[L"WelcomeDlg"] = L"";
    PostAnswerer answerer(bus);
    std::atomic<bool> ending{false};
    // The installation thread shows the dialog, and again after each post.
    std::thread installation([&] {
        while (!ending)
            handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"WelcomeDlg");
    });
    ASSERT_TRUE(WaitUntil([&] { return answerer.created > 0; }));
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::DoAction, L"Answered")));
    EXPECT_FALSE(bus.Publish(EventMessage(EventId::DoAction, L"Unanswered")));
    ending = true;
    EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Return", L"WelcomeDlg")));
    installation.join();
}

// Once the user has cancelled, every message that asks nothing answers the
// cancel until the installer shows a dialog again or the execute phase ends;
// a box's other answers are not theirs.
TEST_F(ExternalUiHandlerTest, ACancelAnswersEveryLaterMessageThatAsksNothingUntilTheInstallerMovesOn)
{
    const std::pair<UINT, const wchar_t*> askingNothing[] = {
        {INSTALLMESSAGE_INFO, L"info"},
        {INSTALLMESSAGE_ACTIONSTART, L"Action 10:00:00: InstallFiles. Copying new files"},
        {INSTALLMESSAGE_ACTIONDATA, L"File: a.txt"},
        {INSTALLMESSAGE_PROGRESS, L"1: 2 2: 10 "},
    };
    auto answers = [&] {
        std::vector<int> given;
        for (const auto& [type, text] : askingNothing)
            given.push_back(handler.OnMessage(type, text));
        return given;
    };
    const std::vector<int> ok(4, IDOK), cancel(4, IDCANCEL);
    host.boxAnswer = IDRETRY;
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_ERROR | MB_RETRYCANCEL, L"Locked"), IDRETRY);
    EXPECT_EQ(answers(), ok);

    auto confirmCancel = [&] {
        EventMessage created(EventId::QmDialogCreated, L"CancelDlg");
        created.value = 7;
        bus.Publish(created);
        EXPECT_TRUE(bus.Publish(EventMessage(EventId::EndDialog, L"Exit", L"CancelDlg")));
    };
    confirmCancel();
    EXPECT_EQ(answers(), cancel);
    host.boxAnswer = IDOK;
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_ERROR | MB_OK, L"Carry on"), IDOK);
    EXPECT_EQ(answers(), cancel);
    // The run's next dialog, its success dialog among them, is not cancelled.
    handler.ExecutePhaseEnded();
    EXPECT_EQ(answers(), ok);

    confirmCancel();
    EXPECT_EQ(answers(), cancel);
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"ProgressDlg"), IDOK);
    EXPECT_EQ(answers(), ok);
}

TEST_F(ExternalUiHandlerTest, ADialogNobodyShowsIsLeftToTheInstaller)
{
    host.hostsDialogs = false;
    // Answer 0 tells the installer that the message was not handled. The modal event must be set
    // all the same, or a waiter would hang on a dialog that never appeared.
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"WelcomeDlg"), 0);
    EXPECT_TRUE(ModalEventSignalled());
}

class ReducedUiHandlerTest : public ExternalUiHandlerTest {
protected:
    ReducedUiHandlerTest() : ExternalUiHandlerTest({L"/qr"}) {}
};

TEST_F(ReducedUiHandlerTest, ModalDialogsAreAnsweredWithoutShowingThem)
{
    // WelcomeDlg gets IDOK without a ShowDialog event, so the sequence moves on; ProgressDlg is
    // still sent to the host.
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"WelcomeDlg"), IDOK);
    EXPECT_TRUE(host.Texts(EventId::ShowDialog).empty());
    EXPECT_EQ(handler.OnMessage(INSTALLMESSAGE_SHOWDIALOG, L"ProgressDlg"), IDOK);
    EXPECT_EQ(host.Texts(EventId::ShowDialog), std::vector<std::wstring>{L"ProgressDlg"});
}

TEST_F(ExternalUiHandlerTest, PathChecksRollbackAndWaitDialogs)
{
    struct Case {
        int id;
        std::wstring path;
        bool passes;
    } cases[] = {
        {EventId::CheckTargetPath, L"C:\\windows\\no such folder\\deeper", true},
        {EventId::CheckTargetPath, L"Q:\\nothing\\here", false},
        {EventId::CheckTargetPath, L"\\\\server\\share\\folder", true},
        {EventId::CheckExistingTargetPath, L"C:\\windows", true},
        {EventId::CheckExistingTargetPath, L"C:\\windows\\no such folder", false},
        // A property's name tests the property's value.
        {EventId::CheckExistingTargetPath, L"CHECKEDPATH", true},
        {EventId::CheckTargetPath, L"CHECKEDPATH", true},
        {EventId::CheckExistingTargetPath, L"MISSINGPATH", false},
        {EventId::CheckTargetPath, L"MISSINGPATH", false},
        {EventId::CheckExistingTargetPath, L"EMPTYPATH", false},
    };
    session.SetProperty(L"CHECKEDPATH", L"C:\\windows");
    session.SetProperty(L"MISSINGPATH", L"Q:\\nothing\\here");
    for (const Case& c : cases)
        EXPECT_EQ(bus.Publish(EventMessage(c.id, c.path)), c.passes) << Narrow(c.path);

    bus.Publish(EventMessage(EventId::EnableRollback, L"TRUE"));
    bus.Publish(EventMessage(EventId::EnableRollback, L"False"));
    std::vector<std::wstring> values;
    for (const EventMessage& message : host.Of(EventId::SetProperty)) {
        EXPECT_EQ(message.text1, L"DISABLEROLLBACK");
        values.push_back(message.text2);
    }
    EXPECT_EQ(values, (std::vector<std::wstring>{L"", L"1"}));

    EXPECT_TRUE(bus.Publish(EventMessage(EventId::SpawnWaitDialog, L"WaitDlg", L"FIXTUREPROP")));
    EXPECT_TRUE(host.Of(EventId::QmCreateSpawnDialog).empty());
}

// msi.dll's callbacks reach the handler while it is installed, and the
// handlers registered before it come back when it goes.
TEST(ExternalUiHandlerRegistration, InstalledHandlerGetsTheInstallersMessages)
{
    ::MsiSetExternalUIW(EarlierHandler, 0, nullptr);
    {
        EventBus bus;
        DialogHostRecorder host(bus);
        ExternalUiHandler handler(bus);
        handler.SubscribeAll(bus);
        ASSERT_EQ(handler.Install(), 0u);
        const std::vector<std::wstring> tokens{L"/i", FixturePath(L"sequence.msi")};
        MsiexecRunner runner(tokens);
        ASSERT_EQ(ParseMsiexecOptions(runner), 0u);
        handler.SetOptions(runner.options);
        MSIHANDLE opened = 0;
        ASSERT_EQ(::MsiOpenPackageW(FixturePath(L"sequence.msi").c_str(), &opened), 0u);
        // Declared after the handler, so if a later assertion leaves the block early, the session
        // closes while its handler still exists.
        UniqueMsiHandle install(opened);
        MsiSession session(install.Get());
        handler.SetSession(&session);
        EXPECT_EQ(::MsiDoActionW(install.Get(), L"MarkFirst"), 0u);
        EXPECT_EQ(host.Texts(EventId::ActionText), std::vector<std::wstring>{L"Marking first"});
        // Closing the handle ends the session, and the handler must still be installed to receive
        // that final message and publish QmStopINST.
        install.Reset();
        EXPECT_EQ(host.Texts(EventId::QmStopINST).size(), 1u);
    }
    // MsiSetExternalUIW returns the handler it replaces, so this call both reads the restored one
    // and removes it.
    EXPECT_EQ(::MsiSetExternalUIW(nullptr, 0, nullptr), &EarlierHandler);
}

}  // namespace
