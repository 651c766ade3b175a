#include "dialogs/window/DialogWindow.h"

#include "core/CallbackGuard.h"
#include "core/MessageWait.h"
#include "core/WindowDc.h"
#include "dialogs/controls/ControlBase.h"
#include "dialogs/controls/DialogControl.h"
#include "dialogs/drawing/TextStyleCache.h"
#include "dialogs/records/InstallerUnits.h"
#include "dialogs/window/ControlFactory.h"
#include "dialogs/window/ControlWindowOrder.h"
#include "dialogs/window/TabChain.h"
#include "resources/StringIds.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/ui/ControlEventRunner.h"
#include "session/ui/DialogHostInterface.h"
#include "window/DialogIcons.h"

#include <algorithm>

namespace {

// Subscribing and unsubscribing both work from this list. An event added here also needs a case in
// OnEvent, which otherwise answers false for it.
constexpr int kDialogWindowEvents[] = {EventId::QmStartPublishing, EventId::QmStopPublishing};

constexpr int kVisibleAttribute = 0x1;
constexpr int kEnabledAttribute = 0x2;
// What a notification becomes when it is handed back to the control that sent it.
constexpr UINT kReflectedOffset = 0x2000;
// The extended style bits that the dialog's row decides. UpdateFrame clears them before it adds
// the row's own, so that none linger from the previous dialog.
constexpr DWORD kReadingOrderExStyles = 0x7000;

std::intptr_t WindowValue(HWND window)
{
    return reinterpret_cast<std::intptr_t>(window);
}

void RemoveTabStop(HWND window)
{
    // A control without a window reads as style 0, so nothing is written for it.
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    if (style & WS_TABSTOP)
        ::SetWindowLongW(window, GWL_STYLE, style & ~WS_TABSTOP);
}

// The state an earlier dialog's conditions gave the window goes; the new
// dialog's row and conditions decide again.
void ResetReusedWindow(DialogControl& control)
{
    HWND window = control.GetHwnd();
    const int attributes = control.GetAttributes();
    ::EnableWindow(window, (attributes & kEnabledAttribute) != 0);
    // Only hiding happens here. Showing is left to RebuildControls, after the windows have been
    // put in order.
    if (control.StaysHidden() || !(attributes & kVisibleAttribute))
        ::ShowWindow(window, SW_HIDE);
}

std::vector<ControlWindow> ControlWindowsOf(const std::vector<std::unique_ptr<DialogControl>>& controls)
{
    // Controls that made no window are left out; the others keep their creation order, containers
    // before their children.
    std::vector<ControlWindow> windows;
    for (const auto& control : controls)
        if (HWND window = control->GetHwnd())
            windows.push_back({window, control->GetContainer() != nullptr, control->ProvidesBackground()});
    return windows;
}

// Shown and enabled, by its own styles: the dialog itself may not be shown yet.
bool CanBeUsed(HWND window)
{
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    return window && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The BS_ type of a push button or check box; -1 for a window of another class.
int ButtonType(HWND window)
{
    if (!(::SendMessageW(window, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return -1;
    return static_cast<int>(::GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK);
}

bool CanTakeFocus(HWND window)
{
    return CanBeUsed(window) && (::GetWindowLongW(window, GWL_STYLE) & WS_TABSTOP);
}

DWORD WithBit(DWORD bits, DWORD bit, bool set)
{
    return set ? (bits | bit) : (bits & ~bit);
}

}  // namespace

DialogWindow::DialogWindow(EventBus& bus, MsiSession& session, DialogHostInterface& host, ControlMaker maker)
    : bus_(bus), session_(session), host_(host), maker_(maker ? maker : CreateControl), record_(session),
      records_(session)
{
    // Subscribing comes last, because the bus may deliver an event on another thread as soon as it
    // knows this object.
    SubscribeAll(bus_);
}

DialogWindow::~DialogWindow()
{
    // The window leaves the bus before anything is torn down, so that later events are not
    // delivered to a half-destroyed object.
    UnsubscribeAll(bus_);
    // Controls go in reverse creation order: children are destroyed while their container still
    // exists.
    while (!controls_.empty()) {
        controls_.back()->Detach();
        controls_.pop_back();
    }
    brushes_.Clear();
    reuseCache_.Clear();
}

INT_PTR DialogWindow::Run(HWND owner)
{
    return RunModal(owner, IDD_INSTALLER_DIALOG);
}

void DialogWindow::PrepareChild(const std::wstring& dialog)
{
    // Must be called before Run, because OnInitDialog already builds the controls from this row
    // when child_ is set.
    child_ = true;
    record_.Load(dialog);
}

TextStyleCache& DialogWindow::GetTextStyles()
{
    return TheTextStyleCache();
}

bool DialogWindow::OnEvent(const EventMessage& message)
{
    switch (message.id) {
    case EventId::QmStartPublishing:
        busy_ = true;
        return true;
    case EventId::QmStopPublishing:
        busy_ = false;
        return true;
    default:
        return false;
    }
}

void DialogWindow::SubscribeAll(EventBus& bus)
{
    SubscribeToList(bus, *this, kDialogWindowEvents);
}

void DialogWindow::UnsubscribeAll(EventBus& bus)
{
    UnsubscribeFromList(bus, *this, kDialogWindowEvents);
}

std::optional<LRESULT> DialogWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND self = Handle();
    switch (message) {
    case WM_CLOSE:
        GuardCallback(self, [&] { RunCancelEvents(); });
        return 0;
    case WM_WINDOWPOSCHANGING:
        // The modal loop would show the main window empty, where its template
        // puts it, before the first dialog is placed.
        if (!child_ && !placed_)
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        break;
    case WM_SETCURSOR:
        return GuardCallback(self, std::optional<LRESULT>{}, [&] { return OnSetCursor(wParam, lParam); });
    case WM_INITDIALOG:
        GuardCallback(self, [&] { OnInitDialog(); });
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            GuardCallback(self, [&] { RunCancelEvents(); });
            return 0;
        }
        break;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case DialogWindowMessage::ShowDialog:
        GuardCallback(self, [&] { ShowDialog(*reinterpret_cast<const std::wstring*>(wParam)); });
        return 1;
    case DialogWindowMessage::SpawnDialog:
        GuardCallback(self, [&] { SpawnDialog(*reinterpret_cast<const std::wstring*>(wParam)); });
        return 0;
    case DialogWindowMessage::CloseDialog:
        GuardCallback(self, [&] { CloseDialog(); });
        return 0;
    case DialogWindowMessage::EnableCancel:
        GuardCallback(self, [&] { EnableCancel(wParam != 0); });
        return 0;
    case DialogWindowMessage::AfterShow:
        GuardCallback(self, [&] { AfterShow(); });
        return 0;
    case DialogWindowMessage::ShowMessageBox:
        return ShowMessageBoxRequest(*reinterpret_cast<const MessageBoxRequest*>(lParam));
    case WM_NOTIFY:
        if (lParam && toolTips_.HandleNotify(*reinterpret_cast<NMHDR*>(lParam)))
            return 0;
        break;
    case DM_GETDEFID:
        // The default only while it is shown and enabled: otherwise Enter
        // goes to the focused push button, or nowhere.
        if (default_ && !CanBeUsed(default_->GetHwnd()))
            return 0;
        break;
    default:
        break;
    }
    HWND child = NotifyingChild(message, wParam, lParam);
    if (child && child != self && FindControl(child))
        return ::SendMessageW(child, message + kReflectedOffset, wParam, lParam);
    return std::nullopt;
}

void DialogWindow::OnInitDialog()
{
    HWND self = Handle();
    SetDialogIcons(self, ::GetModuleHandleW(nullptr), IDI_SETUP);

    RECT client{};
    ::GetClientRect(self, &client);
    ::MapWindowPoints(self, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT frame{};
    ::GetWindowRect(self, &frame);
    // Both rectangles are in screen coordinates by now, so the differences are the border widths.
    // A frame from 100 to 500 around a client area from 108 to 492 gives a left and a right margin
    // of 8.
    record_.marginLeft = client.left - frame.left;
    record_.marginTop = client.top - frame.top;
    record_.marginRight = frame.right - client.right;
    record_.marginBottom = frame.bottom - client.bottom;

    if (const int height = MeasureUnitHeight(self))
        SetUnitHeight(height);

    TextStyleCache& styles = GetTextStyles();
    // A cache that already holds styles is left alone, so a further window does not load them from
    // the session again.
    if (styles.IsEmpty()) {
        WindowDc dc(self);
        if (dc.Get())
            styles.SetPixelsPerInch(::GetDeviceCaps(dc.Get(), LOGPIXELSY));
        styles.Load(session_);
    }

    // A child has its row from PrepareChild and shows it at once, while the main window waits for
    // a ShowDialog message. The created event follows Refresh, so its listeners find the controls
    // in place. The count of pending refreshes is still -1 in a child, so AfterShow publishes
    // immediately.
    if (child_) {
        Refresh();
        EventMessage created(EventId::QmDialogCreated, record_.dialog);
        created.value = WindowValue(self);
        bus_.Publish(created);
        AfterShow();
    }
    host_.NotifyReady();
}

std::optional<LRESULT> DialogWindow::OnSetCursor(WPARAM, LPARAM lParam)
{
    if (LOWORD(lParam) != HTCLIENT)
        return std::nullopt;
    // A control passes WM_SETCURSOR to its parent before it acts itself. TRUE ends the processing,
    // so the wait cursor stays; FALSE still lets the control under the pointer set its own.
    if (IsBusy()) {
        static const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
        ::SetCursor(wait);
        return TRUE;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return FALSE;
}

LRESULT DialogWindow::OnCtlColor(HDC dc, HWND window)
{
    DialogControl* control = FindControl(window);
    if (!control)
        return 0;
    ::SetBkMode(dc, TRANSPARENT);
    if (control->HasTextColor())
        ::SetTextColor(dc, static_cast<COLORREF>(control->GetTextColor(GetTextStyles())));
    // A hollow brush paints nothing, so what lies behind a transparent control remains visible
    // around its text.
    if (control->IsTransparent())
        return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    return reinterpret_cast<LRESULT>(brushes_.GetBrush(*control, dc));
}

void DialogWindow::ShowDialog(const std::wstring& name)
{
    HandlePendingCloseRequests();
    child_ = false;
    record_.Load(name);
    if (record_.attributes & DialogAttribute::Modal) {
        EventMessage created(EventId::QmDialogCreated, name);
        created.value = WindowValue(Handle());
        bus_.Publish(created);
    }
    Refresh();
    if (!placed_) {
        placed_ = true;
        ::ShowWindow(Handle(), SW_SHOW);
        // A window that was hidden had nowhere to put the focus.
        FocusFirstControl();
    }
    ::SetForegroundWindow(Handle());
}

// The close request of the dialog being replaced is posted by a control-event
// worker, and the next show, sent by the installation thread, overtakes it in
// the queue; handled after the show, it would disable the new dialog.
void DialogWindow::HandlePendingCloseRequests()
{
    MSG pending{};
    // Each request taken from the queue still runs CloseDialog, so that pendingRefreshes_ counts
    // it. The controls it disables are the ones about to be replaced.
    while (::PeekMessageW(&pending, Handle(), DialogWindowMessage::CloseDialog, DialogWindowMessage::CloseDialog,
                          PM_REMOVE))
        CloseDialog();
}

void DialogWindow::SpawnDialog(const std::wstring& name)
{
    {
        // Run returns when the child has ended. The inner block destroys the child, which leaves
        // the bus and releases its controls, before this window is told to load its values again.
        DialogWindow child(bus_, session_, host_, maker_);
        child.PrepareChild(name);
        child.Run(Handle());
    }
    ::PostMessageW(Handle(), DialogWindowMessage::AfterShow, 0, 0);
}

void DialogWindow::CloseDialog()
{
    if (child_) {
        // The control-event run that closes this dialog may still call into
        // this thread's windows: its sent messages are served meanwhile.
        while (IsBusy())
            WaitServingSentMessages({}, 10);
        End(1);
        return;
    }
    ++pendingRefreshes_;
    if (bus_.Publish(EventMessage(EventId::QmIsFinalDialog, record_.dialog)))
        return;
    DisableControlsOnCloseRequest();
}

// Each button disabled would draw itself again at once, which for a thousand
// takes seconds: a shown dialog is drawn once, after them all. Drawing is held
// only on a shown dialog, since taking the hold off shows the window.
void DialogWindow::DisableControlsOnCloseRequest()
{
    HWND self = Handle();
    const bool shown = (::GetWindowLongW(self, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown)
        ::SendMessageW(self, WM_SETREDRAW, FALSE, 0);
    for (const auto& control : controls_)
        if (control->DisableOnCloseRequest())
            ::EnableWindow(control->GetHwnd(), FALSE);
    if (shown) {
        ::SendMessageW(self, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(self, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void DialogWindow::EnableCancel(bool enable)
{
    // RunCancelEvents looks at the window's enabled state, so disabling the control also silences
    // Escape and the close box.
    if (cancel_)
        ::EnableWindow(cancel_->GetHwnd(), enable);
}

void DialogWindow::AfterShow()
{
    // The count starts at -1. The first close request brings it to 0, and the next AfterShow still
    // publishes; a second request makes it 1, and then one AfterShow merely takes it back to 0.
    if (pendingRefreshes_ > 0) {
        --pendingRefreshes_;
        return;
    }
    bus_.Publish(EventMessage::FromValue(EventId::QmDdxLoad, WindowValue(Handle())));
}

int DialogWindow::ShowMessageBoxRequest(const MessageBoxRequest& request)
{
    return ::MessageBoxW(Handle(), request.text.c_str(), request.caption.c_str(), request.flags);
}

void DialogWindow::RunCancelEvents()
{
    if (!cancel_ || !::IsWindowEnabled(cancel_->GetHwnd()))
        return;
    ControlEventRunner runner(session_, bus_);
    PublishControlEventsAsync(runner, record_.dialog, record_.controlCancel);
}

void DialogWindow::GetToolTipText(HWND tool, NMTTDISPINFOW& info)
{
    DialogControl* control = FindControl(tool);
    if (!control)
        return;
    // The tooltip reads the text after the notification has returned.
    static std::wstring text;
    // The text is fetched anew for each request, and the pointer handed out is good until the next
    // request replaces the string.
    text = control->GetHelpText();
    info.lpszText = text.data();
    ::SendMessageW(info.hdr.hwndFrom, TTM_SETMAXTIPWIDTH, 0, kToolTipWidth);
}

void DialogWindow::Refresh()
{
    // The frame goes first, so that the window has its new size and styles before controls are
    // created on it.
    UpdateFrame();
    RebuildControls();
}

void DialogWindow::UpdateFrame()
{
    HWND self = Handle();
    ::SetWindowTextW(self, record_.FormatTitle().c_str());

    RECT current{};
    ::GetWindowRect(self, &current);
    // SWP_NOSENDCHANGING makes this move skip WM_WINDOWPOSCHANGING, so HandleMessage does not see
    // it.
    const RECT place = record_.PlaceWindow(current, child_);
    ::SetWindowPos(self, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING);

    const DWORD style = static_cast<DWORD>(::GetWindowLongW(self, GWL_STYLE));
    // A child gets no minimize box, whatever its row says.
    const bool minimize = (record_.attributes & DialogAttribute::Minimize) && !child_;
    const DWORD newStyle = WithBit(style, WS_MINIMIZEBOX, minimize);
    if (newStyle != style)
        ::SetWindowLongW(self, GWL_STYLE, static_cast<LONG>(newStyle));

    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(self, GWL_EXSTYLE));
    const DWORD newExStyle = (exStyle & ~kReadingOrderExStyles) | static_cast<DWORD>(record_.GetExStyles());
    if (newExStyle != exStyle)
        ::SetWindowLongW(self, GWL_EXSTYLE, static_cast<LONG>(newExStyle));
}

void DialogWindow::RebuildControls()
{
    for (const auto& control : controls_)
        control->Detach();
    CacheReusableControls();
    controlIds_ = ControlIds(Handle());
    records_.Load(record_);

    // The chain gives the tab order; the rows it does not reach are made all
    // the same, after it, in the table's order.
    const auto chain = WalkTabChain(record_.controlFirst, [&](const std::wstring& name) { return records_.Find(name); });
    for (ControlTableRecord* record : chain)
        CreateControlTree(*record);
    for (ControlTableRecord* record : records_.InTableOrder())
        if (std::find(chain.begin(), chain.end(), record) == chain.end())
            if (DialogControl* control = CreateControlTree(*record))
                RemoveTabStop(control->GetHwnd());
    // Rows that another control with the same key took first would leave
    // their old windows on the dialog.
    reuseCache_.Clear();

    ArrangeControlWindows(ControlWindowsOf(controls_));
    for (const auto& control : controls_) {
        HWND window = control->GetHwnd();
        if (control->StaysHidden() || !(control->GetAttributes() & kVisibleAttribute))
            continue;
        if (::IsWindowVisible(window) && control->IsTransparent())
            ::InvalidateRect(window, nullptr, FALSE);
        ::ShowWindow(window, SW_SHOW);
    }
    for (const auto& control : controls_)
        control->Attach();
    BuildToolTips();
    if (default_)
        default_->MakeDefault();
    else
        ::SendMessageW(Handle(), DM_SETDEFID, 0, 0);
    FocusFirstControl();
}

// The focus starts on `Control_First`, or on the first control after it in
// the chain that can take it.
void DialogWindow::FocusFirstControl()
{
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (HWND target = FocusTargetAt(i)) {
            FocusControl(target);
            return;
        }
}

// As the dialog manager does when Tab moves the focus, a push button that
// takes it shows itself as the one Enter presses; unlike it, a text the
// focus lands on is not selected whole.
void DialogWindow::FocusControl(HWND target)
{
    ::SetFocus(target);
    if (ButtonType(target) != BS_PUSHBUTTON)
        return;
    for (const auto& control : controls_)
        if (ButtonType(control->GetHwnd()) == BS_DEFPUSHBUTTON)
            ::SendMessageW(control->GetHwnd(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    ::SendMessageW(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// A radio button group gives the focus to its checked button, or its first;
// the buttons have the group's attributes, and a borderless group's own
// window stays hidden. They show the property before the dialog loads its
// values, so that the checked one is known.
HWND DialogWindow::FocusTargetAt(std::size_t index)
{
    DialogControl& control = *controls_[index];
    if (control.GetContainer())
        return nullptr;
    const auto isChild = [&](std::size_t at) {
        return at < controls_.size() && controls_[at]->GetContainer() == &control;
    };
    if (!isChild(index + 1))
        return CanTakeFocus(control.GetHwnd()) ? control.GetHwnd() : nullptr;
    control.UpdateFromProperty();
    HWND first = nullptr;
    for (std::size_t at = index + 1; isChild(at); ++at) {
        HWND button = controls_[at]->GetHwnd();
        if (!CanTakeFocus(button))
            continue;
        if (::SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return button;
        if (!first)
            first = button;
    }
    return first;
}

void DialogWindow::CacheReusableControls()
{
    // These pointers refer to controls that are about to be moved or destroyed, so they are
    // dropped first.
    cancel_ = nullptr;
    default_ = nullptr;
    brushes_.Clear();
    reuseCache_.Clear();
    // The coming rows are read into a temporary set, because records_ must keep the old ones for
    // now. The pointers in rows lead into this set and are valid only inside this method.
    ControlRecordSet next(session_);
    next.Load(record_);
    const std::vector<const ControlRecord*> rows = next.Records();
    while (!controls_.empty()) {
        std::unique_ptr<DialogControl> control = std::move(controls_.back());
        controls_.pop_back();
        reuseCache_.Offer(std::move(control), rows);
    }
}

DialogControl* DialogWindow::CreateControlTree(ControlTableRecord& record)
{
    DialogControl* control = CreateOrReuseControl(&record, nullptr);
    if (!control)
        return nullptr;
    if (control->ProvidesBackground())
        brushes_.Add(*control);
    if (record.GetName() == record_.controlCancel)
        cancel_ = control;
    if (record.GetName() == record_.controlDefault)
        default_ = control;
    std::vector<const ControlRecord*> children;
    // Child rows come from the control itself, which has run Init by now. One level is built: a
    // child is not asked for children, nor compared with the cancel and default names.
    control->GetChildRecords(children);
    for (const ControlRecord* childRecord : children)
        if (DialogControl* child = CreateOrReuseControl(childRecord, control))
            control->AddChild(*child);
    return control;
}

DialogControl* DialogWindow::CreateOrReuseControl(const ControlRecord* record, DialogControl* parent)
{
    if (!record)
        return nullptr;
    std::unique_ptr<DialogControl> control = reuseCache_.Take(*record);
    const bool reused = control != nullptr;
    if (!control)
        control = maker_(*this, record->GetType());
    if (!control)
        return nullptr;
    control->SetRecord(record);
    control->SetContainer(parent);
    if (reused) {
        ResetReusedWindow(*control);
    } else {
        RECT rect = record->GetRect();
        if (parent)
            ::MapWindowPoints(parent->GetHwnd(), Handle(), reinterpret_cast<POINT*>(&rect), 2);
        if (HWND window = control->Create(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top))
            ::SetWindowLongPtrW(window, GWLP_ID, controlIds_.Next());
    }
    control->Init();
    controls_.push_back(std::move(control));
    return controls_.back().get();
}

void DialogWindow::BuildToolTips()
{
    std::vector<ToolEntry> entries;
    // The text is only tested for being present here; GetToolTipText reads it again when the tip
    // is shown.
    for (const auto& control : controls_)
        if (control->HasToolTip() && !control->GetHelpText().empty())
            entries.push_back(ToolEntry{control->GetHwnd(), [this](HWND tool, NMTTDISPINFOW& info) {
                                            GetToolTipText(tool, info);
                                        }});
    toolTips_.AddTools(Handle(), std::move(entries));
}

DialogControl* DialogWindow::FindControl(HWND window) const
{
    for (const auto& control : controls_)
        if (control->GetHwnd() == window)
            return control.get();
    return nullptr;
}
