/*
 * Runs a dialog host against the fixture's bus and session and a scripted folder picker, then
 * checks what it publishes and returns. Tests that need a real main window run it on a
 * WindowThread, so effects on that window are polled or waited for from the test's own thread.
 * Requests that arrive as bus events reach the host between SubscribeAll and UnsubscribeAll; the
 * other tests call it directly. The last two tests leave the host aside and call the folder path
 * helpers alone.
 */
#include "dialogs/window/DialogHost.h"
#include "session/events/EventNameTable.h"
#include "tests/harness/Wait.h"
#include "tests/unit/DialogWindowFakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

namespace {

// Gives what the test names and records where it was to start.
class FakePicker final : public FolderPicker {
public:
    std::wstring PickFolder(const std::wstring& startPath, HWND owner, const FolderLabels& labels) override
    {
        // starts and owners grow by one entry per call, so back() belongs to the latest pick; the
        // labels keep just the last set.
        starts.push_back(startPath);
        owners.push_back(owner);
        lastLabels = labels;
        return answer;
    }

    std::wstring answer;
    std::vector<std::wstring> starts;
    std::vector<HWND> owners;
    FolderLabels lastLabels;
};

// A dialog with a No button among the thread's windows.
BOOL CALLBACK FindQuestionBox(HWND window, LPARAM found)
{
    // A longer class name is cut to 15 characters, which still cannot equal the six of "#32770",
    // so the short buffer gives no false match.
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    if (std::wstring(name) != L"#32770" || !::GetDlgItem(window, IDNO))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE ends the enumeration at the first match. Without a match the caller's handle stays
    // null, which is what its polling loop tests.
    return FALSE;
}

class DialogHostTest : public DialogWindowFixture {
protected:
    FakePicker picker_;
    // Members are built in the order they are declared, so picker_ has to stand before the host
    // that is given it.
    DialogHost host_{bus_, session_, picker_, MakeTestControl};
};

TEST_F(DialogHostTest, TheMainWindowReportsTheHostReadyOnceAndShowsDialogsWhenAsked)
{
    // Recording starts before the window thread does, so that a ready event published while the
    // window comes up is not missed.
    Recorder ready(bus_, {EventId::QmUiReady, EventId::QmDdxLoad});
    host_.SubscribeAll(bus_);
    WindowThread thread(host_.MainWindow());
    host_.NotifyReady();
    std::vector<EventMessage> seen = ready.Take();
    // Once in the process: only the first host's window announces itself.
    ASSERT_LE(seen.size(), 1u);
    if (!seen.empty()) {
        // The event carries the address as a DialogHostInterface pointer. The cast matters because
        // a base part can have another address than the whole object.
        EXPECT_EQ(seen[0].value, reinterpret_cast<std::intptr_t>(static_cast<DialogHostInterface*>(&host_)));
    }

    EXPECT_TRUE(host_.ShowDialog(L"ChainDlg"));
    EXPECT_EQ(host_.MainWindow().Record().dialog, L"ChainDlg");
    // The values load once the dialog is up.
    ASSERT_TRUE(WaitUntil([&] {
        // Events are appended, as a ready event from the first Take may already be in the list.
        // That is why the condition looks at the last entry.
        for (const EventMessage& m : ready.Take())
            seen.push_back(m);
        return !seen.empty() && seen.back().id == EventId::QmDdxLoad;
    }));
    EXPECT_EQ(seen.back().value, ValueOf(host_.MainWindow().Handle()));

    host_.EnableCancel(0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(host_.MainWindow().CancelControl()->GetHwnd()); }));

    EXPECT_TRUE(host_.EndDialog());
    ASSERT_TRUE(WaitUntil([&] { return thread.Ended(); }));
    EXPECT_EQ(thread.result, 1);
    host_.UnsubscribeAll(bus_);
}

// Its window would be empty and untitled, and hold the main window.
TEST_F(DialogHostTest, ADialogThePackageLacksIsNotSpawned)
{
    WindowThread thread(host_.MainWindow());
    // A dialog that exists is shown first, so the window is in normal use before the failing
    // spawn. The recorder comes after it and does not see the event of this show.
    ASSERT_TRUE(host_.ShowDialog(L"ChainDlg"));
    Recorder created(bus_, {EventId::QmDialogCreated});
    EXPECT_FALSE(host_.SpawnDialog(L"NoSuchDlg", nullptr, L""));
    // Whatever was posted to the window has been handled once this returns.
    std::promise<void> drained;
    ASSERT_TRUE(PostWork(host_.MainWindow().Handle(), [&] { drained.set_value(); }));
    ASSERT_EQ(drained.get_future().wait_for(kStateTimeout), std::future_status::ready);
    EXPECT_TRUE(created.Take().empty());
    EXPECT_TRUE(::IsWindowEnabled(host_.MainWindow().Handle()));
}

TEST_F(DialogHostTest, AMessageBoxOverTheMainWindowAnswersThroughTheBus)
{
    Recorder answers(bus_, {EventId::QmSetWIRetCode});
    host_.SubscribeAll(bus_);
    WindowThread thread(host_.MainWindow());
    HWND main = host_.MainWindow().Handle();
    const DWORD uiThread = ::GetWindowThreadProcessId(main, nullptr);
    // A message box stays up until it is answered, so the press comes from a second thread,
    // started before the request is published.
    std::thread presser([&] {
        HWND box = nullptr;
        WaitUntil([&] {
            ::EnumThreadWindows(uiThread, FindQuestionBox, reinterpret_cast<LPARAM>(&box));
            return box != nullptr;
        });
        if (box) {
            EXPECT_EQ(::GetWindow(box, GW_OWNER), main);
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, IDNO)));
        }
    });
    EventMessage request(EventId::QmMsgBox, L"Go on?", L"Question");
    // The style travels in value2. MB_YESNO gives the box the No button by which FindQuestionBox
    // knows it.
    request.value2 = MB_YESNO;
    EXPECT_TRUE(bus_.Publish(request));
    presser.join();
    const auto seen = answers.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, IDNO);
    host_.UnsubscribeAll(bus_);
}

TEST_F(DialogHostTest, AnEventWithoutAStackWindowIsPublishedWithTheMainWindow)
{
    Recorder saves(bus_, {EventId::QmDdxSave});
    host_.SubscribeAll(bus_);
    WindowThread thread(host_.MainWindow());
    // The value of this event is the id of another one: QmDdxSave is what the host has to publish,
    // with the main window's handle as its value.
    EXPECT_TRUE(bus_.Publish(EventMessage::FromValue(EventId::QmEventNoStackHwnd, EventId::QmDdxSave)));
    const auto seen = saves.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, ValueOf(host_.MainWindow().Handle()));
    host_.UnsubscribeAll(bus_);
}

constexpr int kBrowseEvents[] = {EventId::QmDialogCreated, EventId::SetProperty, EventId::SetTargetPath,
                                 EventId::EndDialog, EventId::QmDdxLoad};

TEST_F(DialogHostTest, TheFolderBrowserSetsThePropertyOnlyForANewFolder)
{
    const std::wstring start = L"C:\\Start\\Here";
    // An empty answer, the start folder itself and its parent C:\Start all count as no change;
    // C:\Elsewhere is the one case that sets the property.
    struct Case {
        std::wstring picked;
        bool changes;
    } cases[] = {{L"", false}, {start, false}, {L"C:\\Start", false}, {L"C:\\Elsewhere", true}};
    HWND owner = reinterpret_cast<HWND>(0x1234);
    for (const Case& c : cases) {
        // Each round puts the property back before recording begins, so neither an earlier pick
        // nor this call shows up in the events.
        ASSERT_TRUE(session_.SetProperty(L"TARGETFOLDER", start));
        picker_.answer = c.picked;
        Recorder recorder(bus_, {std::begin(kBrowseEvents), std::end(kBrowseEvents)});
        EXPECT_TRUE(host_.SpawnDialog(kPredefinedBrowser, owner, L"TARGETFOLDER"));
        const auto seen = recorder.Take();
        // Three events without a change; with one, the two inserted after the first make it
        // created, property, target path, end, load.
        std::vector<int> expected{EventId::QmDialogCreated, EventId::EndDialog, EventId::QmDdxLoad};
        if (c.changes)
            expected.insert(expected.begin() + 1, {EventId::SetProperty, EventId::SetTargetPath});
        std::vector<int> ids;
        for (const EventMessage& m : seen)
            ids.push_back(m.id);
        ASSERT_EQ(ids, expected) << c.picked.size();
        EXPECT_EQ(seen.front().text1, kPredefinedBrowser);
        // The browser reports 1 here, where a dialog with a window of its own reports its handle.
        EXPECT_EQ(seen.front().value, 1);
        if (c.changes) {
            EXPECT_EQ(seen[1].text1, L"TARGETFOLDER");
            EXPECT_EQ(seen[1].text2, c.picked);
            EXPECT_EQ(seen[2].text1, L"TARGETFOLDER");
            EXPECT_EQ(seen[2].text2, L"");
        }
        // The end event is second to last in both cases: index 1 of three, index 3 of five.
        const EventMessage& end = seen[seen.size() - 2];
        EXPECT_EQ(end.text1, L"Return");
        EXPECT_EQ(end.text2, kPredefinedBrowser);
        EXPECT_EQ(seen.back().value, ValueOf(owner));
        EXPECT_EQ(picker_.starts.back(), start);
        EXPECT_EQ(picker_.owners.back(), owner);
    }
    // No UIText rows for the labels: the built-in texts.
    EXPECT_EQ(picker_.lastLabels.location, L"Location");
    EXPECT_EQ(picker_.lastLabels.selectButton, L"Select Folder");
    EXPECT_EQ(picker_.lastLabels.folderName, L"Folder name:");
}

TEST_F(DialogHostTest, AnOrdinaryDialogBrowsesInsteadWhileBrowsePropertyNamesAProperty)
{
    // The property holds the name of another one, so the start folder is found in two steps:
    // _BrowseProperty gives TARGETFOLDER, and that gives C:\Start.
    ASSERT_TRUE(session_.SetProperty(L"_BrowseProperty", L"TARGETFOLDER"));
    ASSERT_TRUE(session_.SetProperty(L"TARGETFOLDER", L"C:\\Start"));
    Recorder recorder(bus_, {EventId::SetProperty, EventId::QmDialogCreated});
    EXPECT_TRUE(host_.SpawnDialog(L"LoopDlg", nullptr, L""));
    const auto seen = recorder.Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, EventId::SetProperty);
    EXPECT_EQ(seen[0].text1, L"_BrowseProperty");
    EXPECT_EQ(seen[0].text2, L"");
    EXPECT_EQ(seen[1].text1, kPredefinedBrowser);
    EXPECT_EQ(picker_.starts, std::vector<std::wstring>{L"C:\\Start"});
}

TEST(FolderPickerPaths, ADoubledFolderNameOfAMissingPathIsTheFolderItself)
{
    // The folders are real because the result depends on the disk: Inner\Inner is missing while
    // Inner exists, so it shrinks to Inner. Missing\Missing stays as it is, since its parent does
    // not exist either.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / L"doubled-name-test";
    std::filesystem::create_directories(root / L"Inner");
    const std::wstring inner = (root / L"Inner").wstring();
    struct Case {
        std::wstring path;
        std::wstring expected;
    } cases[] = {
        {inner + L"\\Inner", inner},
        {inner, inner},
        {inner + L"\\Other", inner + L"\\Other"},
        {(root / L"Missing" / L"Missing").wstring(), (root / L"Missing" / L"Missing").wstring()},
        {L"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutDoubledFolderName(c.path), c.expected);
    std::filesystem::remove_all(root);
}

TEST(FolderPickerPaths, APickerGivesNothingForAnotherDialogName)
{
    // Any name but the predefined browser's has to return at once, or the test would hang on a
    // real folder dialog.
    EXPECT_EQ(PickFolderVista(L"OtherDlg", nullptr, L"C:\\", {}), L"");
    EXPECT_EQ(PickFolderWithFileDialog(L"OtherDlg", L"C:\\", nullptr, {}), L"");
}

}  // namespace
