// The least a Windows program under Wine can do for an extraction with its
// dialog up: it shows the bootstrapper's progress dialog while a worker,
// started at once, copies <size> bytes from <offset> in <source> into
// <target> through a 1 MiB buffer and flushes them; the bar follows on a
// 100 ms timer and the dialog ends when the copy does. Against dd it gives
// the floor that Wine's process start and window system set.

#include "resources/StringIds.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cwchar>
#include <vector>

namespace {

struct Copy {
    const wchar_t* source;
    const wchar_t* target;
    LARGE_INTEGER offset;
    ULONGLONG size;
    std::atomic<ULONGLONG> done{0};
    std::atomic<HWND> dialog{nullptr};
    std::atomic<bool> ended{false};
    bool copied = false;
};

Copy job;

DWORD WINAPI CopyBytes(void*) noexcept
{
    HANDLE source = ::CreateFileW(job.source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE target = ::CreateFileW(job.target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool copied = source != INVALID_HANDLE_VALUE && target != INVALID_HANDLE_VALUE &&
                  ::SetFilePointerEx(source, job.offset, nullptr, FILE_BEGIN);
    std::vector<char> buffer(1 << 20);
    while (copied && job.done < job.size) {
        const auto chunk = static_cast<DWORD>(job.size - job.done < buffer.size() ? job.size - job.done : buffer.size());
        DWORD read = 0, written = 0;
        copied = ::ReadFile(source, buffer.data(), chunk, &read, nullptr) && read == chunk &&
                 ::WriteFile(target, buffer.data(), chunk, &written, nullptr) && written == chunk;
        job.done += chunk;
    }
    copied = copied && ::FlushFileBuffers(target);
    ::CloseHandle(target);
    ::CloseHandle(source);
    job.copied = copied;
    job.ended = true;
    if (HWND dialog = job.dialog)
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    return 0;
}

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) noexcept
{
    switch (message) {
    case WM_INITDIALOG:
        ::SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, 1000);
        ::SetTimer(dialog, 1, 100, nullptr);
        job.dialog = dialog;
        if (job.ended)
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case WM_TIMER:
        ::SendDlgItemMessageW(dialog, IDC_PROGRESS_BAR, PBM_SETPOS,
                              static_cast<WPARAM>(job.size ? job.done * 1000 / job.size : 0), 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            ::EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!arguments || count != 5)
        return 2;
    job.source = arguments[1];
    job.offset.QuadPart = static_cast<LONGLONG>(std::wcstoull(arguments[2], nullptr, 10));
    job.size = std::wcstoull(arguments[3], nullptr, 10);
    job.target = arguments[4];
    HANDLE worker = ::CreateThread(nullptr, 0, CopyBytes, nullptr, 0, nullptr);
    if (!worker)
        return 1;
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PROGRESS), nullptr, Procedure, 0);
    ::WaitForSingleObject(worker, INFINITE);
    ::CloseHandle(worker);
    return job.copied ? 0 : 1;
}
