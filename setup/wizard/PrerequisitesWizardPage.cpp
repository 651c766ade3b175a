#include "setup/wizard/PrerequisitesWizardPage.h"

#include "resources/StringIds.h"
#include "setup/wizard/PrereqWizardSheet.h"

#include <commctrl.h>

namespace {

// PrereqWizardSheet::PlacePage looks the property up by the same text; the two must stay equal.
constexpr wchar_t kExteriorProperty[] = L"IsExterior";

// The control starts with no size; PlaceImages gives it one when the page is first placed.
void CreateStatic(HWND page, const wchar_t* text, int id, DWORD style)
{
    ::CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, page,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

}  // namespace

PrerequisitesWizardPage::PrerequisitesWizardPage(UINT templateId, PrereqWizardSheet& sheet, bool hasHeader)
    : PropertyPage(templateId), sheet(sheet), hasHeader_(hasHeader)
{
}

std::optional<LRESULT> PrerequisitesWizardPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        OnInitPage();
        return TRUE;
    case WM_DESTROY:
        ::RemovePropW(Handle(), kExteriorProperty);
        break;
    case WM_SIZE:
        resize_.Apply();
        break;
    case WM_GETMINMAXINFO:
        resize_.LimitMinimum(*reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    case WM_CTLCOLORSTATIC: {
        const auto control = reinterpret_cast<HWND>(lParam);
        const int id = ::GetDlgCtrlID(control);
        if (id != IDC_PAGE_TITLE && id != IDC_PAGE_SUBTITLE)
            break;
        return reinterpret_cast<LRESULT>(HeaderBackground(control, reinterpret_cast<HDC>(wParam)));
    }
    case WM_NOTIFY:
        if (std::optional<LRESULT> answer = OnNotify(*reinterpret_cast<const NMHDR*>(lParam)))
            return answer;
        break;
    default:
        break;
    }
    return HandlePageMessage(message, wParam, lParam);
}

void PrerequisitesWizardPage::OnInitDialog()
{
    if (hasHeader_) {
        CreateStatic(Handle(), L"HeaderBitmap", IDC_HEADER_IMAGE, SS_BITMAP | SS_CENTERIMAGE | WS_CLIPSIBLINGS);
        CreateStatic(Handle(), L"HeaderLine", IDC_HEADER_LINE, SS_ETCHEDHORZ | SS_SUNKEN);
        if (HWND title = Item(IDC_PAGE_TITLE))
            ::SendMessageW(title, WM_SETFONT, reinterpret_cast<WPARAM>(sheet.GetBoldFont(title)), TRUE);
    }
    ::SetPropW(Handle(), kExteriorProperty, reinterpret_cast<HANDLE>(1));
    resize_.Init(Handle(), ResizeMap(), false);
}

HBRUSH PrerequisitesWizardPage::HeaderBackground(HWND text, HDC dc)
{
    // The texts lie over the header image, which does not paint over them:
    // each fills its background with the part of the image under it.
    ::SetBkMode(dc, TRANSPARENT);
    HBRUSH image = sheet.GetHeaderBrush();
    if (!image)
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    RECT rect{};
    ::GetWindowRect(text, &rect);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&rect), 2);
    ::SetBrushOrgEx(dc, -rect.left, -rect.top, nullptr);
    return image;
}

void PrerequisitesWizardPage::OnPlaced()
{
    // The images take the size of the page as the sheet first places it, and
    // the layout is kept from there.
    if (imagesPlaced_)
        return;
    imagesPlaced_ = true;
    PlaceImages();
    resize_.Init(Handle(), ResizeMap(), false);
}

void PrerequisitesWizardPage::PlaceImages()
{
    if (!hasHeader_)
        return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int height = HeaderImageHeight(client.right);
    HWND image = Item(IDC_HEADER_IMAGE);
    ::SetWindowPos(image, HWND_BOTTOM, 0, 0, client.right, height, SWP_NOACTIVATE);
    ::SendMessageW(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(sheet.GetHeaderBitmap(image)));
    ::SetWindowPos(Item(IDC_HEADER_LINE), nullptr, -1, height, client.right + 2, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    // The texts drew before the image was there.
    for (int id : {IDC_PAGE_TITLE, IDC_PAGE_SUBTITLE})
        ::InvalidateRect(Item(id), nullptr, TRUE);
}

std::optional<LRESULT> PrerequisitesWizardPage::OnNotify(const NMHDR& header)
{
    if (header.hwndFrom != Handle() && header.hwndFrom != Sheet())
        return std::nullopt;
    switch (header.code) {
    case PSN_SETACTIVE:
        // The order matters: PlacePage needs the divider in place, OnPlaced needs the page's final
        // size, and OnSetActive comes last so that the page can override the button states set by
        // the sheet.
        sheet.OnPageActivated();
        sheet.PlacePage(Handle());
        OnPlaced();
        return OnSetActive();
    case PSN_WIZNEXT:
        return sheet.PageAnswer(OnWizardNext());
    case PSN_WIZBACK:
        return sheet.PageAnswer(OnWizardBack());
    case PSN_WIZFINISH:
        // TRUE keeps the wizard open. The cancelled flag is cleared only after the page has
        // agreed, so a refused Finish followed by closing still counts as cancelled.
        if (!OnWizardFinish())
            return TRUE;
        sheet.cancelled = false;
        return FALSE;
    default:
        return std::nullopt;
    }
}
