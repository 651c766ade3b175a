/*
 * Answers painting, the cursor and clicks in place of the static control. The label is kept as the
 * window's own text and read back at each paint, while fonts, colours and the visited flag are
 * held here, and a change to them invalidates the window so that the next WM_PAINT shows it. A
 * click runs the shell, whose result decides the visited flag.
 */
#include "window/Hyperlink.h"

#include "window/WindowText.h"

#include <shellapi.h>

// Without SS_NOTIFY a static control is transparent to the mouse, and clicks and cursor messages
// would go to the window beneath.
bool HyperlinkWindow::Attach(HWND control)
{
    if (!WindowSubclass::Attach(control))
        return false;
    ::SetWindowLongPtrW(control, GWL_STYLE, ::GetWindowLongPtrW(control, GWL_STYLE) | SS_NOTIFY);
    return true;
}

void HyperlinkWindow::SetLabel(const std::wstring& label)
{
    ::SetWindowTextW(Handle(), label.c_str());
}

void HyperlinkWindow::SetFont(HFONT font) noexcept
{
    font_ = font;
    // Dropped so that a later null font builds the underlined copy anew from the control's present
    // font.
    ownFont_.Reset();
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void HyperlinkWindow::SetColours(COLORREF link, COLORREF visited) noexcept
{
    linkColour_ = link;
    visitedColour_ = visited;
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

HFONT HyperlinkWindow::Font()
{
    if (font_)
        return font_;
    if (!ownFont_) {
        // Null means the control uses the system font; the copy is then made from
        // DEFAULT_GUI_FONT.
        auto base = reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
        LOGFONTW description{};
        ::GetObjectW(base ? base : ::GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
        description.lfUnderline = TRUE;
        ownFont_.Reset(::CreateFontIndirectW(&description));
    }
    return static_cast<HFONT>(ownFont_.Get());
}

void HyperlinkWindow::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(Handle(), &paint);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    // The parent chooses the background, as for any static control.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(Handle()), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(Handle())));
    ::FillRect(dc, &client, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));

    const std::wstring label = ReadWindowText(Handle());
    HGDIOBJ previous = ::SelectObject(dc, Font());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, visited_ ? visitedColour_ : linkColour_);
    ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &client, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    ::SelectObject(dc, previous);
    ::EndPaint(Handle(), &paint);
}

void HyperlinkWindow::Open()
{
    auto instance = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(::GetParent(Handle()), L"open", url_.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // Results above 32 mean success.
    if (instance > 32 && !visited_) {
        // Nothing clears the flag again, so it stays set when SetUrl names another target.
        visited_ = true;
        ::InvalidateRect(Handle(), nullptr, TRUE);
    }
}

std::optional<LRESULT> HyperlinkWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_LBUTTONUP:
        if (!url_.empty())
            Open();
        return 0;
    case WM_SETTEXT: {
        // The control has to store the new text first, since Paint reads it back from there.
        LRESULT result = CallOriginal(message, wParam, lParam);
        ::InvalidateRect(Handle(), nullptr, TRUE);
        return result;
    }
    default:
        return std::nullopt;
    }
}
