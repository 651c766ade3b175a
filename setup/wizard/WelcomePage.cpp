/*
 * Shows the welcome text in a see-through rich edit over a picture, and repaints both whenever
 * scrolling may have moved the text. The edit's message handler posts kPageRefresh to its parent;
 * the page answers it by redrawing the strip of image under the text, then the text on top.
 * OnInitPage has to load the text and attach the handler before that exchange can start.
 */
#include "setup/wizard/WelcomePage.h"

#include "resources/StringIds.h"
#include "setup/ui/RichTextResource.h"
#include "setup/wizard/PrereqWizardSheet.h"

#include <richedit.h>

std::optional<LRESULT> TransparentRichEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND page = ::GetParent(Handle());
    switch (message) {
    // The 0 ends the message here, so the control's own focus handling, which would create the
    // caret, does not run.
    case WM_SETFOCUS:
        ::SendMessageW(Handle(), EM_SETSEL, 0, 0);
        ::SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
        return 0;
    case WM_SETCURSOR:
        return FALSE;
    // Posted, not sent: nullopt lets the control scroll first, and the page repaints once the
    // message is taken from the queue.
    case WM_HSCROLL:
    case WM_VSCROLL:
        ::PostMessageW(page, kPageRefresh, 0, 0);
        return std::nullopt;
    case WM_MOUSEWHEEL: {
        const LRESULT result = CallOriginal(message, wParam, lParam);
        ::PostMessageW(page, kPageRefresh, 0, 0);
        return result;
    }
    default:
        return std::nullopt;
    }
}

WelcomePage::WelcomePage(PrereqWizardSheet& sheet) : PrerequisitesWizardPage(IDD_PREREQ_WELCOME, sheet, false) {}

void WelcomePage::OnInitPage()
{
    HWND text = Item(IDC_WELCOME_TEXT);
    ShowRichTextResource(text, IDR_WELCOME_TEXT);
    text_.Attach(text);
    const LONG_PTR style = ::GetWindowLongPtrW(text, GWL_EXSTYLE);
    ::SetWindowLongPtrW(text, GWL_EXSTYLE, (style & ~WS_EX_CLIENTEDGE) | WS_EX_TRANSPARENT);
    ::SetWindowPos(text, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
}

std::optional<LRESULT> WelcomePage::HandlePageMessage(UINT message, WPARAM, LPARAM)
{
    if (message != kPageRefresh)
        return std::nullopt;
    RedrawUnderText();
    return 0;
}

void WelcomePage::RedrawUnderText()
{
    HWND text = Item(IDC_WELCOME_TEXT);
    // Text that fits has no scroll bar and cannot move, so the image under it stays valid.
    if ((::GetWindowLongPtrW(text, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) == 0)
        return;
    HWND image = Item(IDC_EXTERIOR_IMAGE);
    RECT area{};
    ::GetWindowRect(text, &area);
    ::MapWindowPoints(nullptr, image, reinterpret_cast<POINT*>(&area), 2);
    ::RedrawWindow(image, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ::RedrawWindow(text, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT WelcomePage::OnSetActive()
{
    sheet.EnableButton(kWizardBack, false);
    sheet.EnableButton(kWizardNext, true);
    return 0;
}

LRESULT WelcomePage::OnWizardNext()
{
    sheet.EnableButton(kWizardBack, true);
    return 0;
}

std::vector<AnchoredControl> WelcomePage::ResizeMap() const
{
    // The image keeps its first width.
    return {{IDC_EXTERIOR_IMAGE, SizeY}, {IDC_WELCOME_TEXT, SizeX | SizeY}};
}

void WelcomePage::PlaceImages()
{
    RECT client{};
    ::GetClientRect(Handle(), &client);
    HWND image = Item(IDC_EXTERIOR_IMAGE);
    ::SetWindowPos(image, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(sheet.GetExteriorBitmap(image)));
}
