#pragma once
// The visual-styles functions the themed controls draw with, looked up in
// uxtheme.dll on first use; every pointer is null where the library or the
// function is missing.

#include <windows.h>
#include <uxtheme.h>

struct UxThemeFunctions {
    BOOL(WINAPI* IsThemeActive)() = nullptr;
    BOOL(WINAPI* IsAppThemed)() = nullptr;
    HRESULT(WINAPI* SetWindowTheme)(HWND, LPCWSTR, LPCWSTR) = nullptr;
    HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
    HRESULT(WINAPI* GetThemeBackgroundContentRect)(HTHEME, HDC, int, int, LPCRECT, LPRECT) = nullptr;
    BOOL(WINAPI* IsThemeBackgroundPartiallyTransparent)(HTHEME, int, int) = nullptr;
    HRESULT(WINAPI* DrawThemeParentBackground)(HWND, HDC, const RECT*) = nullptr;
    HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, LPCRECT, LPCRECT) = nullptr;
};

// Loaded once per process and kept loaded.
const UxThemeFunctions& UxTheme();

// Whether the library loads here.
bool IsUxThemeAvailable();

// The explorer look of lists and trees; false without the library's function.
bool SetExplorerTheme(HWND window);

// A window's theme data of one class, closed when it goes; empty without an
// active theme or when the class has none.
class OpenWindowTheme {
public:
    OpenWindowTheme(HWND window, const wchar_t* themeClass);
    ~OpenWindowTheme();
    OpenWindowTheme(const OpenWindowTheme&) = delete;
    OpenWindowTheme& operator=(const OpenWindowTheme&) = delete;

    HTHEME Get() const { return theme_; }
    explicit operator bool() const { return theme_ != nullptr; }

private:
    HTHEME theme_ = nullptr;
};
