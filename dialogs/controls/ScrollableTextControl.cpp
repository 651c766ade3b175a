#include "dialogs/controls/ScrollableTextControl.h"

#include "core/ResourceData.h"
#include "core/RichEditLibrary.h"
#include "core/Text.h"
#include "core/WindowDc.h"
#include "core/WindowsVersion.h"
#include "dialogs/controls/DialogServices.h"
#include "dialogs/controls/RtfGroups.h"
#include "dialogs/drawing/UxThemeFunctions.h"
#include "session/events/EventBus.h"
#include "session/events/EventNameTable.h"
#include "session/msi/MsiSession.h"

#include <richedit.h>
#include <vsstyle.h>

#include <string>

namespace {

constexpr DWORD kBaseStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_TABSTOP | ES_READONLY |
                             ES_MULTILINE;
// Far beyond any licence; the RichEdit takes minutes over texts of megabytes.
constexpr std::size_t kMaxRichTextBytes = 1024 * 1024;
// How near the end the lines shown must come for the text to count as read.
constexpr int kEndMarginLines = 5;
// A notification that the dialog window sends back to the control that sent it.
constexpr UINT kReflectedNotify = WM_NOTIFY + 0x2000;

int ThemedBorderPart()
{
    return IsVistaOrLater() ? EP_EDITBORDER_NOSCROLL : EP_EDITTEXT;
}

// The part's own state of each look: disabled, focused, hot, normal.
int ThemedBorderState(HWND window, bool hot)
{
    const bool vista = IsVistaOrLater();
    if (!::IsWindowEnabled(window))
        return vista ? int{EPSN_DISABLED} : int{ETS_DISABLED};
    if (::GetFocus() == window)
        return vista ? int{EPSN_FOCUSED} : int{ETS_FOCUSED};
    if (hot)
        return vista ? int{EPSN_HOT} : int{ETS_HOT};
    return vista ? int{EPSN_NORMAL} : int{ETS_NORMAL};
}

}  // namespace

bool CountsAsRead(int firstVisibleLine, int linesShown, int delta, int lineCount)
{
    return firstVisibleLine + linesShown + delta >= lineCount - kEndMarginLines;
}

HWND ScrollableTextControl::Create(int left, int top, int width, int height)
{
    const DWORD exStyle = IsWindows2000() ? WS_EX_STATICEDGE : 0;
    LoadRichEdit();
    return CreateNativeWindow(RICHEDIT_CLASSW, L"", kBaseStyle, exStyle, left, top, width, height);
}

void ScrollableTextControl::Init()
{
    WindowControlBase::Init();
    ::SendMessageW(GetHwnd(), EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    RefreshFrame();
    LoadRichText();
}

void ScrollableTextControl::LoadRichText()
{
    // The column holds RTF, which is 8-bit text: each unit's low byte is the
    // byte. A text the RichEdit cannot take would hold the dialog up or stop
    // it: the control shows it within its limits, or empty.
    std::string rtf = ToNarrow(GetTextColumn());
    rtf = rtf.size() > kMaxRichTextBytes ? std::string() : FlattenDeepGroups(rtf);
    MemoryStreamCursor cursor{reinterpret_cast<const BYTE*>(rtf.data()), static_cast<LONG>(rtf.size()), 0};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&cursor), 0, ReadMemoryStream};
    ::SendMessageW(GetHwnd(), EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    CheckScrolledToEnd(0);
}

int ScrollableTextControl::LinesShown()
{
    if (lineHeight_ <= 0)
        return 0;
    RECT client{};
    ::GetClientRect(GetHwnd(), &client);
    return (client.bottom - client.top) / lineHeight_;
}

void ScrollableTextControl::CheckScrolledToEnd(int delta)
{
    const std::wstring property = GetPropertyName();
    if (property.empty())
        return;
    // Set once; the control never clears it, nor changes a value the package gave.
    if (!services_.GetSession().GetProperty(property).empty())
        return;
    HWND window = GetHwnd();
    const int first = static_cast<int>(::SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0));
    const int lines = static_cast<int>(::SendMessageW(window, EM_GETLINECOUNT, 0, 0));
    if (CountsAsRead(first, LinesShown(), delta, lines))
        services_.GetEventBus().Publish(EventMessage(EventId::SetProperty, property, L"1"));
}

void ScrollableTextControl::RefreshFrame()
{
    if (!IsUxThemeAvailable())
        return;
    ::SetWindowPos(GetHwnd(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

void ScrollableTextControl::InvalidateFrame()
{
    ::RedrawWindow(GetHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

// A sunken text keeps its sunken edge; the theme's border would flatten it.
bool ScrollableTextControl::DrawsThemedBorder()
{
    return !(GetAttributes() & ControlAttribute::Sunken);
}

bool ScrollableTextControl::CalcThemedBorder(RECT& proposed)
{
    if (!DrawsThemedBorder())
        return false;
    OpenWindowTheme theme(GetHwnd(), L"edit");
    const UxThemeFunctions& ux = UxTheme();
    if (!theme || !ux.GetThemeBackgroundContentRect)
        return false;
    HWND parent = ::GetParent(GetHwnd());
    WindowDc dc(parent, false);
    RECT content{};
    if (FAILED(ux.GetThemeBackgroundContentRect(theme.Get(), dc.Get(), ThemedBorderPart(), 1, &proposed, &content)))
        return false;
    ::InflateRect(&content, -1, -1);
    margins_[0] = content.left - proposed.left;
    margins_[1] = content.top - proposed.top;
    margins_[2] = proposed.right - content.right;
    margins_[3] = proposed.bottom - content.bottom;
    proposed = content;
    return true;
}

bool ScrollableTextControl::PaintThemedBorder()
{
    if (!DrawsThemedBorder())
        return false;
    HWND window = GetHwnd();
    OpenWindowTheme theme(window, L"edit");
    const UxThemeFunctions& ux = UxTheme();
    if (!theme || !ux.DrawThemeBackground || !ux.IsThemeBackgroundPartiallyTransparent ||
        !ux.DrawThemeParentBackground)
        return false;
    WindowDc dc(window, true);
    RECT whole{};
    ::GetWindowRect(window, &whole);
    ::OffsetRect(&whole, -whole.left, -whole.top);
    ::ExcludeClipRect(dc.Get(), whole.left + margins_[0], whole.top + margins_[1], whole.right - margins_[2],
                      whole.bottom - margins_[3]);
    const int part = ThemedBorderPart();
    if (ux.IsThemeBackgroundPartiallyTransparent(theme.Get(), part, 1))
        ux.DrawThemeParentBackground(window, dc.Get(), &whole);
    ux.DrawThemeBackground(theme.Get(), dc.Get(), part, ThemedBorderState(window, hot_), &whole, nullptr);
    return true;
}

void ScrollableTextControl::OnMouseMove()
{
    if (!tracking_) {
        tracking_ = true;
        return;
    }
    POINT cursor{};
    RECT whole{};
    ::GetCursorPos(&cursor);
    ::GetWindowRect(GetHwnd(), &whole);
    if (!::PtInRect(&whole, cursor))
        return;
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, GetHwnd(), 0};
    ::TrackMouseEvent(&track);
    if (!hot_)
        InvalidateFrame();
    hot_ = true;
}

std::optional<LRESULT> ScrollableTextControl::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateFrame();
        return std::nullopt;
    case WM_NCCALCSIZE:
        if (!wParam)
            return 0;
        return Guarded([&]() -> std::optional<LRESULT> {
            const LRESULT own = CallOriginal(message, wParam, lParam);
            auto* sizes = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            return CalcThemedBorder(sizes->rgrc[0]) ? WVR_REDRAW : own;
        });
    case WM_NCPAINT:
        return Guarded([&]() -> std::optional<LRESULT> {
            const LRESULT own = CallOriginal(message, wParam, lParam);
            return PaintThemedBorder() ? 1 : own;
        });
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_VSCROLL:
        return Guarded([&]() -> std::optional<LRESULT> {
            CheckScrolledToEnd(0);
            return CallOriginal(message, wParam, lParam);
        });
    case WM_MOUSEWHEEL:
        return Guarded([&]() -> std::optional<LRESULT> {
            UINT scrollLines = 3;
            ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &scrollLines, 0);
            const int lines = scrollLines == WHEEL_PAGESCROLL ? LinesShown() : static_cast<int>(scrollLines);
            const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
            CheckScrolledToEnd(-(notches * lines));
            return CallOriginal(message, wParam, lParam);
        });
    case WM_MOUSEMOVE:
        OnMouseMove();
        return std::nullopt;
    case WM_LBUTTONDOWN:
        buttonDown_ = true;
        return std::nullopt;
    case WM_LBUTTONUP:
        buttonDown_ = false;
        return std::nullopt;
    case WM_MOUSELEAVE:
        // Dragging the thumb out of the window keeps the hot look.
        if (buttonDown_)
            return std::nullopt;
        tracking_ = false;
        hot_ = false;
        InvalidateFrame();
        return 0;
    case WM_THEMECHANGED:
        return Guarded([&]() -> std::optional<LRESULT> {
            RefreshFrame();
            return 0;
        });
    case kReflectedNotify:
        return Guarded([&]() -> std::optional<LRESULT> {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header && header->code == EN_REQUESTRESIZE) {
                const auto* request = reinterpret_cast<const REQRESIZE*>(lParam);
                const int lines = static_cast<int>(::SendMessageW(GetHwnd(), EM_GETLINECOUNT, 0, 0));
                if (lines > 0)
                    lineHeight_ = (request->rc.bottom - request->rc.top) / lines;
            }
            return CallOriginal(message, wParam, lParam);
        });
    default:
        return ControlBase::HandleWindowMessage(message, wParam, lParam);
    }
}
