/*
 * Finds windows by enumerating handles and filtering them, and reads or changes them with
 * messages. Enumeration gathers all handles first, so the slower questions to each window are
 * asked outside the system's callback. Each sent message has a time limit, and a missing reply
 * turns into an empty text or false. The waiting functions repeat a fresh search through WaitUntil
 * and hand their result out through a captured variable, so WaitUntil's own result is not needed
 * there.
 */
#include "tests/harness/Window.h"

#include <algorithm>
#include <exception>

namespace {

// A loaded machine may leave the program's thread without a turn for seconds.
constexpr UINT kSendTimeoutMs = 20000;
constexpr int kMessageBoxTextId = 0xFFFF;

// Passed through the enumeration's LPARAM: the handles so far, and the exception that stopped it.
struct Collector {
    std::vector<HWND> windows;
    std::exception_ptr failure;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) noexcept
{
    auto& collector = *reinterpret_cast<Collector*>(context);
    try {
        collector.windows.push_back(window);
        return TRUE;
    } catch (...) {
        // An exception must not pass through the system's frames, so it is stored here, FALSE ends
        // the enumeration, and EnumerateWindows throws it again.
        collector.failure = std::current_exception();
        return FALSE;
    }
}

// Top-level windows for a null parent.
std::vector<HWND> EnumerateWindows(HWND parent)
{
    Collector collector;
    if (parent)
        ::EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&collector));
    else
        ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&collector));
    if (collector.failure)
        std::rethrow_exception(collector.failure);
    return std::move(collector.windows);
}

bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result)
{
    // The return value tells whether the window answered; the answer itself, which may rightly be
    // 0, goes into the result.
    return ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result) != 0;
}

// The text control when the window is a message box.
std::optional<Window> MessageBoxText(const Window& window)
{
    if (window.ClassName() != L"#32770")
        return std::nullopt;
    std::optional<Window> text;
    // The loop goes on after the text is found, because a child of some other class further on
    // still shows that this is an ordinary dialog.
    for (const Window& child : window.Descendants()) {
        const std::wstring className = child.ClassName();
        if (className == L"Static" && child.Id() == kMessageBoxTextId)
            text = child;
        else if (className != L"Static" && className != L"Button")
            return std::nullopt;
    }
    return text;
}

std::wstring Hex(DWORD value)
{
    wchar_t text[16];
    // Eight digits with leading zeros: 5 becomes 0x00000005.
    swprintf(text, std::size(text), L"0x%08lX", static_cast<unsigned long>(value));
    return text;
}

} // namespace

std::wstring Window::ClassName() const
{
    wchar_t name[256];
    const int length = ::GetClassNameW(handle_, name, static_cast<int>(std::size(name)));
    return std::wstring(name, static_cast<std::size_t>(std::max(length, 0)));
}

std::wstring Window::Text() const
{
    DWORD_PTR length = 0;
    if (!SendWithTimeout(handle_, WM_GETTEXTLENGTH, 0, 0, length))
        return {};
    // Room for the terminator that WM_GETTEXT writes: a length of 5 makes a buffer of 6.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendWithTimeout(handle_, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), copied))
        return {};
    // The text may change between the two messages. A shorter one is cut to what was copied, and a
    // longer one was already cut to the buffer; the terminator is dropped either way.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

bool Window::SetText(const std::wstring& text) const
{
    DWORD_PTR result = 0;
    // Needs both an answer in time and the control's own consent.
    return SendWithTimeout(handle_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), result) && result;
}

bool Window::IsChecked() const
{
    DWORD_PTR state = 0;
    // The third state of a three-state box counts as not checked.
    return SendWithTimeout(handle_, BM_GETCHECK, 0, 0, state) && state == BST_CHECKED;
}

std::optional<Window> Window::Child(int id) const
{
    if (HWND child = ::GetDlgItem(handle_, id))
        return Window(child);
    return std::nullopt;
}

std::vector<Window> Window::Descendants() const
{
    const std::vector<HWND> handles = EnumerateWindows(handle_);
    return std::vector<Window>(handles.begin(), handles.end());
}

bool Window::Click(ClickMethod method) const
{
    if (!IsEnabled() || !IsVisible())
        return false;
    if (method == ClickMethod::ButtonClick)
        return ::PostMessageW(handle_, BM_CLICK, 0, 0) != 0;
    const HWND parent = ::GetParent(handle_);
    // The low word carries the control's id and the high word the notification. True means only
    // that the message was queued, not that the click has been handled.
    return parent && ::PostMessageW(parent, WM_COMMAND, MAKEWPARAM(Id(), BN_CLICKED),
                                    reinterpret_cast<LPARAM>(handle_)) != 0;
}

std::wstring Window::Describe() const
{
    return L'[' + ClassName() + L" \"" + Text() + L"\" id " + std::to_wstring(Id()) + L']';
}

std::vector<Window> TopLevelWindows(DWORD processId, const WindowFilter& filter)
{
    std::vector<Window> found;
    for (HWND handle : EnumerateWindows(nullptr)) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(handle, &owner);
        const Window window(handle);
        // Tested before the caption, because reading a caption sends a message that may wait the
        // full time limit. Windows of other processes are thus never asked.
        if (owner != processId || !window.IsVisible())
            continue;
        if (filter.className && window.ClassName() != *filter.className)
            continue;
        if (filter.caption && window.Text() != *filter.caption)
            continue;
        found.push_back(window);
    }
    return found;
}

std::optional<Window> WaitForWindow(const ChildProcess& process, const WindowFilter& filter,
                                    std::chrono::milliseconds timeout)
{
    std::optional<Window> found;
    WaitUntil(
        [&] {
            // Checked after the search, so a window shown just before the exit still counts.
            const bool ended = process.HasExited();
            const auto windows = TopLevelWindows(process.Id(), filter);
            // With several matches the first in enumeration order is taken.
            if (!windows.empty())
                found = windows.front();
            return found || ended;
        },
        timeout);
    return found;
}

bool WaitForText(const Window& window, std::wstring_view expected, std::chrono::milliseconds timeout)
{
    return WaitUntil([&] { return window.Text() == expected; }, timeout);
}

bool MessageBoxWindow::HasButton(int id) const
{
    const auto button = window.Child(id);
    return button && button->ClassName() == L"Button";
}

bool MessageBoxWindow::Press(int id) const
{
    return HasButton(id) && window.Child(id)->Click();
}

std::optional<MessageBoxWindow> WaitForMessageBox(const ChildProcess& process, std::chrono::milliseconds timeout)
{
    std::optional<MessageBoxWindow> found;
    std::optional<MessageBoxWindow> previous;
    WaitUntil(
        [&] {
            // Read before the search, so a box shown just before the exit is still looked at.
            const bool ended = process.HasExited();
            for (const Window& window : TopLevelWindows(process.Id(), {.className = L"#32770"})) {
                if (const auto text = MessageBoxText(window)) {
                    MessageBoxWindow box{window, window.Text(), text->Text()};
                    // Compared with the round before. If the rounds read "", "Disk" and "Disk
                    // full", only a fourth round that reads "Disk full" again ends the wait.
                    const bool steady = previous && previous->window.Handle() == window.Handle() &&
                                        previous->caption == box.caption && previous->text == box.text;
                    // Stored in every round that sees a box, and before the box is moved from
                    // below.
                    previous = box;
                    // A text that stays empty is never accepted, however steady it is.
                    if (steady && !box.text.empty()) {
                        found = std::move(box);
                        return true;
                    }
                    // Only the first message box found is judged in a round. The exit of the
                    // process does not end the wait in a round that still saw a box.
                    return false;
                }
            }
            return ended;
        },
        timeout);
    return found;
}

std::wstring DescribeWindows(const ChildProcess& process)
{
    std::wstring description = L"process " + std::to_wstring(process.Id());
    if (const auto code = process.WaitForExit(std::chrono::milliseconds(0)))
        description += L" ended with exit code " + Hex(*code);
    else
        description += L" is running";
    const auto windows = TopLevelWindows(process.Id());
    if (windows.empty())
        return description + L"; no visible windows";
    description += L"; windows seen:";
    for (const Window& window : windows) {
        description += L' ' + window.Describe();
        if (const auto text = MessageBoxText(window))
            description += L" saying \"" + text->Text() + L'"';
    }
    return description;
}
