// A small program for the tests of the window harness. Its switches run in order:
//   /debug TEXT                    OutputDebugStringW
//   /debuga TEXT                   OutputDebugStringA (ASCII text)
//   /env NAME                      OutputDebugStringW of NAME=value
//   /raise                         raises an exception its own vectored handler takes, then says whether it did
//   /box TEXT CAPTION ok|yesno     a message box; the button pressed becomes the exit code
//   /window                        a window with a few controls, until it is closed
//   /exit CODE                     the exit code (decimal or 0x hex)
#include "core/Handle.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kEditId = 100;
constexpr int kCopyId = 101;
constexpr int kLabelId = 102;
constexpr int kOptionId = 103;
constexpr int kUnavailableId = 104;
constexpr DWORD kProbeException = 0xE0500001;
// Apart from any button id or code a test asks for.
constexpr int kBadArguments = static_cast<int>(0xBAD00001);
// Differs from kBadArguments, so a test can tell an exception from an unknown or incomplete
// switch.
constexpr int kFailed = static_cast<int>(0xBAD00002);

// Carries the result from the handler to RaiseProbeException, as a vectored handler receives no
// argument of the caller's own.
bool g_handlerRan = false;

// A vectored handler sees the exceptions of the whole process, so other codes are passed on. For
// its own code it resumes execution, and RaiseException then returns normally.
LONG CALLBACK TakeProbeException(EXCEPTION_POINTERS* pointers)
{
    if (pointers->ExceptionRecord->ExceptionCode != kProbeException)
        return EXCEPTION_CONTINUE_SEARCH;
    g_handlerRan = true;
    return EXCEPTION_CONTINUE_EXECUTION;
}

void RaiseProbeException()
{
    // The 1 puts the handler first in the list. An attached debugger still sees the exception
    // earlier; if it marks it as handled, RaiseException returns without the handler having run,
    // and the text below reports that.
    PVOID handler = ::AddVectoredExceptionHandler(1, TakeProbeException);
    ::RaiseException(kProbeException, 0, 0, nullptr);
    ::RemoveVectoredExceptionHandler(handler);
    ::OutputDebugStringW(g_handlerRan ? L"exception reached the program" : L"exception did not reach the program");
}

std::wstring WindowText(HWND window)
{
    // One more than the length, for the terminating null: "initial" needs 8 characters.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    // GetWindowTextW returns the count without the null, so the resize cuts the string to the text
    // really copied. The reported length may be larger than that.
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No exception may leave a window procedure into the system code that called it, and the
    // string building below can throw.
    try {
        switch (message) {
        case WM_COMMAND:
            // The edit control sends its notifications through WM_COMMAND too; the high word tells
            // them from button clicks.
            if (HIWORD(wParam) != BN_CLICKED)
                break;
            if (LOWORD(wParam) == kCopyId) {
                const std::wstring label = L"Copied: " + WindowText(::GetDlgItem(window, kEditId));
                ::SetDlgItemTextW(window, kLabelId, label.c_str());
            } else if (LOWORD(wParam) == IDCANCEL) {
                ::DestroyWindow(window);
            }
            return 0;
        // Reached from the Close button and from the title bar alike, since DefWindowProcW answers
        // WM_CLOSE by destroying the window. The quit message ends the loop in ShowProbeWindow.
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
        }
    } catch (...) {
        ::PostQuitMessage(1);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void ShowProbeWindow(HINSTANCE instance)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ProbeWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A class brush given as a system colour needs the 1 added, so that colour 0 is not taken for
    // a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"HarnessProbe";
    ::RegisterClassW(&windowClass);

    HWND window = ::CreateWindowExW(0, L"HarnessProbe", L"Harness probe", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 320, 200, nullptr, nullptr, instance, nullptr);
    // For a child window the menu parameter carries the control id. The cast through INT_PTR
    // widens the int to pointer size first.
    const auto control = [&](const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width,
                             int id) {
        ::CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, 24, window,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    control(L"Edit", L"initial", WS_BORDER | ES_AUTOHSCROLL, 10, 10, 180, kEditId);
    control(L"Button", L"Copy", BS_PUSHBUTTON, 200, 10, 90, kCopyId);
    control(L"Static", L"", 0, 10, 40, 280, kLabelId);
    control(L"Button", L"Option", BS_AUTOCHECKBOX, 10, 70, 180, kOptionId);
    control(L"Button", L"Unavailable", BS_PUSHBUTTON | WS_DISABLED, 10, 100, 120, kUnavailableId);
    // With IDCANCEL as its id, the button reaches the branch of ProbeWindowProc that destroys the
    // window.
    control(L"Button", L"Close", BS_PUSHBUTTON, 200, 130, 90, IDCANCEL);
    ::ShowWindow(window, SW_SHOW);

    MSG message;
    // GetMessageW returns 0 for the quit message and -1 on failure; the comparison stops the loop
    // for both. Control then goes back to wWinMain, which runs the next switch.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void ShowEnvironmentVariable(const wchar_t* name)
{
    std::wstring value(32767, L'\0');
    // The returned count leaves out the null. For an unset variable it is 0, so the output is
    // "NAME=", the same as for an empty value.
    value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    ::OutputDebugStringW((std::wstring(name) + L'=' + value).c_str());
}

// Narrows one character at a time without a code page, which keeps the text intact only for codes
// up to 127.
std::string Ascii(const wchar_t* text)
{
    std::string result;
    for (; *text; ++text)
        result += static_cast<char>(*text);
    return result;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const UniqueLocalMemory arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    // Points into the block that arguments owns, so it is valid only while arguments lives.
    wchar_t** argv = static_cast<wchar_t**>(arguments.Get());
    DWORD exitCode = 0;
    try {
        for (int i = 1; i < count; ++i) {
            const std::wstring command = argv[i];
            // Looks at i as it is at the call, so it has to run before the index moves. For a lone
            // /box with three values count is 5 and i is 1, and 1 + 3 < 5 holds. A switch short of
            // values falls through to kBadArguments.
            const auto hasValues = [&](int needed) { return i + needed < count; };
            if (command == L"/debug" && hasValues(1)) {
                ::OutputDebugStringW(argv[++i]);
            } else if (command == L"/debuga" && hasValues(1)) {
                ::OutputDebugStringA(Ascii(argv[++i]).c_str());
            } else if (command == L"/env" && hasValues(1)) {
                ShowEnvironmentVariable(argv[++i]);
            } else if (command == L"/raise") {
                RaiseProbeException();
            } else if (command == L"/box" && hasValues(3)) {
                // Only the exact word yesno gives two buttons; any other word gives a single OK.
                const UINT buttons = std::wstring(argv[i + 3]) == L"yesno" ? MB_YESNO : MB_OK;
                // Yes gives 6, No 7 and OK 1. A later /box or /exit replaces the value.
                exitCode = static_cast<DWORD>(::MessageBoxW(nullptr, argv[i + 1], argv[i + 2], buttons));
                i += 3;
            } else if (command == L"/window") {
                ShowProbeWindow(instance);
            } else if (command == L"/exit" && hasValues(1)) {
                // Base 0 takes the number's form from its prefix: 0x10 is 16, 10 is 10, and 010 is
                // octal 8. Text that is no number gives 0.
                exitCode = static_cast<DWORD>(std::wcstoul(argv[++i], nullptr, 0));
            } else {
                // Returns at once, dropping any exit code set so far; the switches before this one
                // have already taken effect.
                return kBadArguments;
            }
        }
    } catch (...) {
        return kFailed;
    }
    return static_cast<int>(exitCode);
}
