// The reference for the first window of a setup: a program that does nothing
// but show the bootstrapper's "Preparing..." dialog from the same resources,
// with the same common controls, until it is ended.

#include "resources/StringIds.h"

#include <windows.h>

#include <commctrl.h>

namespace {

INT_PTR CALLBACK Procedure(HWND, UINT message, WPARAM, LPARAM) noexcept
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    return static_cast<int>(::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PREPARING), nullptr, Procedure, 0));
}
