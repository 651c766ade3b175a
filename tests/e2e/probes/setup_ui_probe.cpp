// The bootstrapper's windows and messages for the end-to-end tests. The
// switches run in order:
//   /quiet                 a quiet run from here on
//   /show ID               SetupUi::ShowPreparing with the string
//   /hide                  SetupUi::HidePreparing
//   /wait NAME             waits for the test to signal the named event
//   /own-window            a window of the probe in front, the active window from here on
//   /no-dialogs            a resource module without the dialog templates
//   /debug TEXT            OutputDebugStringW, a mark for the test
//   /preparing-up          "preparing up" or "preparing gone" to the debugger output
//   /error TEXT            ShowErrorText; /error-topmost TEXT with topmost
//   /errorid ID            ShowErrorById
//   /report CODE           ReportSetupError
//   /diskspace FOLDER MB   AskForDiskSpace; its answer goes to the debugger output
//   /box TEXT              ShowMessageBox without an owner
//   /box-own-window TEXT   the same while a window of the probe is in front
//   /bytes NAME            the progress dialog with a worker reporting bytes
//   /steps NAME            the progress dialog with a worker counting steps
//   /cancel                the progress dialog with a worker that runs until cancelled
// The worker of /bytes and /steps waits for the named event between reports.
#include "core/ComInitGuard.h"
#include "core/Handle.h"
#include "core/MessageWait.h"
#include "core/ResourceModule.h"
#include "resources/StringIds.h"
#include "setup/languages/LanguageManager.h"
#include "setup/ui/Messages.h"
#include "setup/ui/SetupUi.h"
#include "tests/e2e/probes/setup_ui_probe.h"

#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <thread>

namespace {

constexpr int kBadArguments = 0xBAD00001;

void Say(const std::wstring& text)
{
    ::OutputDebugStringW(text.c_str());
}

void WaitForTest(const wchar_t* name)
{
    UniqueKernelHandle event(::OpenEventW(SYNCHRONIZE, FALSE, name));
    if (event)
        WaitServingSentMessages({event.Get()}, 60000);
}

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

HWND MakeFrontWindow()
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"Probe front window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                    300, 200, nullptr, nullptr, nullptr, nullptr);
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
    return window;
}

BOOL CALLBACK FindPreparing(HWND window, LPARAM found) noexcept
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId() || !::GetDlgItem(window, IDC_PREPARING_TEXT))
        return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// Read in the probe, right after a hide has returned: a hide that gave up
// waiting for the window's thread leaves the window up.
void SayWhetherPreparingIsUp()
{
    bool found = false;
    ::EnumWindows(FindPreparing, reinterpret_cast<LPARAM>(&found));
    Say(found ? L"preparing up" : L"preparing gone");
}

void ShowBoxInFrontOfOwnWindow(const wchar_t* text)
{
    HWND window = MakeFrontWindow();
    ShowMessageBox(nullptr, text, L"Probe", MB_OK);
    ::DestroyWindow(window);
}

// The worker of a progress scenario, started once the dialog is up.
template <class Progress, class Body>
void RunWithWorker(Progress* progress, Body body)
{
    UniqueKernelHandle ready(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
    progress->SetReadyEvent(ready.Get());
    std::thread worker([&] {
        ::WaitForSingleObject(ready.Get(), INFINITE);
        body();
    });
    progress->RunModal();
    Say(L"dialog closed");
    worker.join();
}

void ReportBytes(SetupUi& ui, const wchar_t* step)
{
    ProgressReporter* reporter = ui.GetProgress().reporter;
    reporter->SetTotal(60);
    RunWithWorker(reporter, [&] {
        reporter->SetFileText(L"C:\\probe\\a folder whose name is far too long for the line of the dialog\\first.txt");
        reporter->NextItem(10);
        reporter->Advance(10);
        WaitForTest(step);
        reporter->SetFileText(L"");
        reporter->NextItem(20);
        reporter->Advance(20);
        WaitForTest(step);
        reporter->NextItem(30);
        const bool cancelled = reporter->Advance(30);
        Say(cancelled ? L"worker cancelled" : L"worker done");
    });
    ui.ReleaseProgress();
}

void CountSteps(SetupUi& ui, const wchar_t* step)
{
    StepProgress* steps = ui.GetProgress().steps;
    steps->SetCancellable(false);
    RunWithWorker(steps, [&] {
        steps->SetTotalCount(3);
        steps->SetFormattedText(L"a.jar.pack");
        steps->Increment();
        WaitForTest(step);
        steps->Increment();
        steps->Increment();
        Say(L"worker done");
    });
    ui.ReleaseProgress();
}

void RunUntilCancelled(SetupUi& ui)
{
    ProgressReporter* reporter = ui.GetProgress().reporter;
    reporter->SetTotal(1000000);
    RunWithWorker(reporter, [&] {
        reporter->NextItem(1000000);
        for (std::uint64_t done = 0; done < 600; ++done) {
            if (reporter->Advance(done)) {
                Say(L"worker cancelled");
                return;
            }
            ::Sleep(100);
        }
        Say(L"worker never cancelled");
    });
    ui.ReleaseProgress();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    const UniqueLocalMemory arguments(::CommandLineToArgvW(::GetCommandLineW(), &count));
    wchar_t** argv = static_cast<wchar_t**>(arguments.Get());
    // As the program entry prepares the process.
    ComInitGuard com(COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    SetupUi ui;
    // Picks the built-in language of the user's, as the main sequence's does.
    LanguageManager languages(&ui, nullptr);
    ui.packagePath = OwnPath();
    // As the main sequence does first: boxes carry the title from here on.
    ui.GetTitle(true);
    for (int i = 1; i < count; ++i) {
        const std::wstring command = argv[i];
        const bool hasValue = i + 1 < count;
        if (command == L"/quiet") {
            UiEnabled = false;
        } else if (command == L"/show" && hasValue) {
            ui.ShowPreparing(static_cast<unsigned>(std::wcstoul(argv[++i], nullptr, 10)));
        } else if (command == L"/hide") {
            ui.HidePreparing();
        } else if (command == L"/own-window") {
            MakeFrontWindow();
        } else if (command == L"/no-dialogs") {
            SetResourceModule(::GetModuleHandleW(L"kernel32.dll"));
        } else if (command == L"/wait" && hasValue) {
            WaitForTest(argv[++i]);
        } else if (command == L"/debug" && hasValue) {
            Say(argv[++i]);
        } else if (command == L"/preparing-up") {
            SayWhetherPreparingIsUp();
        } else if ((command == L"/error" || command == L"/error-topmost") && hasValue) {
            ShowErrorText(argv[++i], command == L"/error-topmost");
        } else if (command == L"/errorid" && hasValue) {
            ShowErrorById(static_cast<unsigned>(std::wcstoul(argv[++i], nullptr, 10)), false);
        } else if (command == L"/report" && hasValue) {
            ReportSetupError(static_cast<int>(std::wcstol(argv[++i], nullptr, 10)));
        } else if (command == L"/diskspace" && i + 2 < count) {
            const std::uint64_t bytes = std::wcstoull(argv[i + 2], nullptr, 10) * 1024 * 1024;
            Say(AskForDiskSpace(argv[i + 1], bytes) ? L"disk space: yes" : L"disk space: no");
            i += 2;
        } else if (command == L"/box" && hasValue) {
            ShowMessageBox(nullptr, argv[++i], L"Probe", MB_OK);
        } else if (command == L"/box-own-window" && hasValue) {
            ShowBoxInFrontOfOwnWindow(argv[++i]);
        } else if (command == L"/bytes" && hasValue) {
            ReportBytes(ui, argv[++i]);
        } else if (command == L"/steps" && hasValue) {
            CountSteps(ui, argv[++i]);
        } else if (command == L"/cancel") {
            RunUntilCancelled(ui);
        } else {
            return kBadArguments;
        }
    }
    return 0;
}
