#pragma once
// The dialogs of an installation as a user sees them: the visible top-level
// windows that carry the package's caption, whichever process draws them
// (this program, its bootstrapper's copy, or Wine's own installer UI).

#include "tests/NarrowText.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/DialogIdle.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

inline std::vector<std::wstring> ChildTexts(const Window& window, const wchar_t* className)
{
    std::vector<std::wstring> texts;
    for (const Window& child : window.Descendants())
        if (child.ClassName() == className && child.IsVisible())
            texts.push_back(child.Text());
    return texts;
}

inline bool HasText(const Window& window, const std::wstring& text)
{
    const std::vector<std::wstring> texts = ChildTexts(window, L"Static");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A dialog's texts are set one by one after it shows.
inline bool WaitForTextOn(const Window& dialog, const std::wstring& text)
{
    return WaitUntil([&] { return HasText(dialog, text); });
}

inline std::vector<Window> PackageDialogs(const std::wstring& caption)
{
    std::vector<Window> found;
    for (HWND handle = ::FindWindowExW(nullptr, nullptr, nullptr, caption.c_str()); handle;
         handle = ::FindWindowExW(nullptr, handle, nullptr, caption.c_str()))
        if (::IsWindowVisible(handle))
            found.emplace_back(handle);
    return found;
}

// The dialog that shows the text; dialogs of one package share their caption.
inline std::optional<Window> WaitForPackageDialog(const ChildProcess& installer, const std::wstring& caption,
                                                  const std::wstring& text,
                                                  std::chrono::milliseconds timeout = kStateTimeout)
{
    std::optional<Window> found;
    WaitUntil(
        [&] {
            for (const Window& window : PackageDialogs(caption))
                if (HasText(window, text)) {
                    found = window;
                    return true;
                }
            return installer.HasExited();
        },
        timeout);
    return found;
}

// The controls of every dialog up, for failure messages.
inline std::string DescribePackageDialogs(const ChildProcess& installer, const std::wstring& caption)
{
    std::wstring description = DescribeWindows(installer);
    for (const Window& window : PackageDialogs(caption))
        for (const Window& child : window.Descendants())
            description += L"\n  " + child.Describe() + (child.IsVisible() ? L"" : L" hidden");
    return Narrow(description);
}

inline std::optional<Window> FindChild(const Window& dialog, const wchar_t* className, const std::wstring& text)
{
    for (const Window& child : dialog.Descendants())
        if (child.ClassName() == className && child.Text() == text)
            return child;
    return std::nullopt;
}

inline std::optional<Window> Button(const Window& dialog, const std::wstring& text)
{
    return FindChild(dialog, L"Button", text);
}

// Presses the button once the dialog is idle: a click while the run of an
// earlier click is still active is dropped (Wine's own UI has no such run).
inline void PressPackageButton(const ChildProcess& installer, const std::wstring& caption, const Window& dialog,
                               const std::wstring& text)
{
    const std::optional<Window> button = Button(dialog, text);
    ASSERT_TRUE(button) << Narrow(text) << ": " << DescribePackageDialogs(installer, caption);
    ASSERT_TRUE(ClickWhenIdle(*button, ClickMethod::ButtonClick))
        << Narrow(text) << ": " << DescribePackageDialogs(installer, caption);
}
