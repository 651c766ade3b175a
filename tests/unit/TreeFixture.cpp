/*
 * Builds the surroundings in which the feature-tree tests run a tree control. TreeSession answers
 * state queries from values a test sets and otherwise asks the real session. TreeTestDialog is a
 * plain window that sends notifications back to the control they came from. What the tree
 * publishes on the dialog's bus reaches ThreadMessageLog, which sorts it by thread. The suite
 * swaps the process-wide feature data for that of trees.msi and puts the earlier data back at the
 * end.
 */
#include "tests/unit/TreeFixture.h"

#include "dialogs/features/FeatureRecord.h"
#include "dialogs/features/FeatureStates.h"

#include <commctrl.h>
#include "session/events/EventListener.h"
#include "session/events/EventNameTable.h"
#include "session/ui/ControlEventRunner.h"

#include <utility>

bool TreeSession::GetFeatureValidStates(const std::wstring& feature, DWORD& states)
{
    if (!validStates)
        return MsiSession::GetFeatureValidStates(feature, states);
    states = *validStates;
    return true;
}

bool TreeSession::GetFeatureState(const std::wstring& feature, INSTALLSTATE& installed, INSTALLSTATE& action)
{
    auto found = states.find(feature);
    if (found == states.end())
        return MsiSession::GetFeatureState(feature, installed, action);
    // A feature listed in states is reported as absent now, whatever the installed flag says, with
    // the listed number as its action. With Core set to 3 the action is INSTALLSTATE_LOCAL.
    installed = INSTALLSTATE_ABSENT;
    action = static_cast<INSTALLSTATE>(found->second);
    return true;
}

TreeTestDialog::TreeTestDialog(MsiSession& session)
    : session_(session),
      window_(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                nullptr))
{
    ::SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    reflector_.Attach(window_);
}

// The window goes first, while the reflector attached to it and the text styles still exist,
// because members are destroyed after this body.
TreeTestDialog::~TreeTestDialog()
{
    ::DestroyWindow(window_);
}

std::optional<LRESULT> TreeTestDialog::Reflector::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_NOTIFY || !lParam)
        return std::nullopt;
    // The control gets its own notification back as WM_NOTIFY plus 0x2000, 0x204E, with the
    // parameters unchanged. Its answer becomes the result the sender sees.
    return ::SendMessageW(reinterpret_cast<const NMHDR*>(lParam)->hwndFrom, message + 0x2000, wParam, lParam);
}

ThreadMessageLog::ThreadMessageLog(EventBus& bus, std::vector<int> ids) : bus_(bus), ids_(std::move(ids))
{
    // An empty list stands for this default set, which is what TreeTest uses. It must be filled in
    // before subscribing, and ids_ must not change later, since unsubscribing goes by the same
    // list.
    if (ids_.empty())
        ids_ = {EventId::QmSetFeatureState, EventId::SetProperty,         EventId::SelectionAction,
                EventId::SelectionSize,     EventId::SelectionDescription, EventId::SelectionPath,
                EventId::SelectionNoItems,  2017};
    SubscribeAll(bus_);
}

ThreadMessageLog::~ThreadMessageLog()
{
    // The bus must outlive the log. In TreeTest it does, because dialog_ is declared before log_.
    UnsubscribeAll(bus_);
}

bool ThreadMessageLog::OnEvent(const EventMessage& message)
{
    // The UI thread and the worker can both arrive here. The UI thread is the one that constructed
    // the log.
    std::lock_guard<std::mutex> guard(lock_);
    (::GetCurrentThreadId() == uiThread_ ? ui_ : worker_).push_back(DescribeMessage(message));
    return false;
}

void ThreadMessageLog::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, ids_);
}

void ThreadMessageLog::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, ids_);
}

std::vector<std::wstring> ThreadMessageLog::TakeUiMessages()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Leaves the list empty, so the next call returns only what came in between.
    return std::exchange(ui_, {});
}

std::vector<std::wstring> ThreadMessageLog::TakeWorkerMessages()
{
    // The wait must come before the lock: the worker may still be publishing, and OnEvent needs
    // the same lock, so waiting while holding it could block both threads for good.
    WaitForControlEventWorker();
    std::lock_guard<std::mutex> guard(lock_);
    return std::exchange(worker_, {});
}

std::wstring DescribeMessage(const EventMessage& message)
{
    switch (message.id) {
    case EventId::QmSetFeatureState:
        return L"SetFeatureState " + message.text1 + L"=" + std::to_wstring(message.value4);
    case EventId::SetProperty:
        return L"SetProperty " + message.text1 + L"=" + message.text2;
    case EventId::SelectionAction:
        return L"SelectionAction " + message.text1;
    case EventId::SelectionSize:
        return L"SelectionSize " + message.text1;
    case EventId::SelectionDescription:
        return L"SelectionDescription " + message.text1;
    case EventId::SelectionPath:
        return L"SelectionPath " + message.text2;
    default:
        // Both separators are written even when a text is empty, so event 2017 with only the first
        // text "a" reads "2017 a " with a space at its end.
        return std::to_wstring(message.id) + L" " + message.text1 + L" " + message.text2;
    }
}

namespace {

FeatureData& SavedFeatureData()
{
    static FeatureData saved;
    return saved;
}

}  // namespace

void TreeTest::SetUpTestSuite()
{
    // The tree-view window class must be registered before a test creates its control.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&classes);
    UniqueMsiHandle install = OpenFixturePackage(L"trees.msi", false);
    ASSERT_TRUE(install);
    // Moving the maps keeps their records where they are.
    SavedFeatureData() = std::move(ProcessFeatureData());
    // A moved-from object need not be empty, so a fresh one is put in place before loading.
    ProcessFeatureData() = FeatureData{};
    // This session serves only to load the tables; each test opens a costed one of its own.
    MsiSession session(install.Get());
    LoadFeatureTable(session, ProcessFeatureData());
    LoadFeatureConditions(session, ProcessFeatureData());
    LoadUIText(session, ProcessFeatureData());
}

void TreeTest::TearDownTestSuite()
{
    ProcessFeatureData() = std::move(SavedFeatureData());
}

void TreeTest::SetUp()
{
    ASSERT_TRUE(install_);
    ASSERT_TRUE(dialogRecord_.Load(L"FeaturesDlg"));
    ASSERT_TRUE(controls_.Load(dialogRecord_));
}

void TreeTest::TearDown()
{
    WaitForControlEventWorker();
}

int TreeTest::State(const std::wstring& feature)
{
    return CurrentFeatureState(session_, feature);
}
