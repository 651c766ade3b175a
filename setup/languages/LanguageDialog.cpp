#include "setup/languages/LanguageDialog.h"

#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "setup/languages/LanguageNames.h"
#include "window/DialogIcons.h"
#include "window/WindowCentring.h"

std::optional<LRESULT> LanguageDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        Initialize();
        return TRUE;
    case WM_COMMAND:
        // Other notifications, such as selection changes in the list, need no reaction, because
        // Accept reads the selection at the end.
        if (HIWORD(wParam) != BN_CLICKED)
            return std::nullopt;
        if (LOWORD(wParam) == IDOK) {
            Accept();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            End(IDCANCEL);
            return 0;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<LRESULT> LanguageDialog::CloseKeyPass::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN))
        return ::DefWindowProcW(Handle(), message, wParam, lParam);
    return std::nullopt;
}

void LanguageDialog::Initialize()
{
    ::SetWindowTextW(Handle(), title_.c_str());
    SetDialogIcons(Handle(), GetResourceModule(), IDI_SETUP);
    CentreWindow(Handle());
    ::SetForegroundWindow(Handle());

    HWND list = Item(IDC_LANGUAGE_LIST);
    listKeys_.Attach(list);
    for (LANGID language : languages_) {
        const std::wstring name = GetLanguageName(language);
        const LRESULT index = ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0)
            ::SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(index), language);
    }
    const auto count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    int selection = 0;
    for (int i = 0; i < count; ++i)
        if (static_cast<LANGID>(::SendMessageW(list, CB_GETITEMDATA, i, 0)) == default_) {
            selection = i;
            break;
        }
    ::SendMessageW(list, CB_SETCURSEL, selection, 0);
}

void LanguageDialog::Accept()
{
    HWND list = Item(IDC_LANGUAGE_LIST);
    const LRESULT selection = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    // Without a selection chosen_ keeps its value, and the dialog still ends with OK.
    if (selection >= 0)
        chosen_ = static_cast<LANGID>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
    End(IDOK);
}
