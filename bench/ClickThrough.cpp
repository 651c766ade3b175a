// Times a full-UI installation as the user waits for it, from the program's
// start to its end, clicking through the package's dialogs as a user would:
// in a dialog with the package's caption, an accept box that is not ticked is
// ticked, else its Next, Install or Finish is pressed, each as soon as the
// dialog is idle. The same rules drive this program and Wine's own installer
// UI on the same package. Prints the seconds, the exit code, the peak working
// set of the program and the highest of the processes it started (its
// execute phase), in bytes. A run that has not ended after five minutes is
// ended and fails.
//
// usage: click_through <caption> <program> [arguments]

#include "bench/PeakWatch.h"
#include "core/Handle.h"
#include "tests/harness/DialogIdle.h"
#include "tests/harness/Window.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr DWORD kPollMs = 10;
// A press that a busy dialog dropped is made again after this long.
constexpr auto kPressAgain = std::chrono::seconds(2);
constexpr auto kChildSearch = std::chrono::milliseconds(250);
constexpr auto kGiveUp = std::chrono::minutes(5);
constexpr const wchar_t* kButtons[] = {L"&Next >", L"&Install", L"&Finish"};

bool IsCheckBox(const Window& control)
{
    const LONG type = ::GetWindowLongW(control.Handle(), GWL_STYLE) & BS_TYPEMASK;
    return control.ClassName() == L"Button" && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
}

// The text the system keeps for the window: asking another process's window
// for it sends nothing to that process, whose threads are being timed.
std::wstring TextOf(const Window& control)
{
    wchar_t text[256] = L"";
    ::GetWindowTextW(control.Handle(), text, static_cast<int>(std::size(text)));
    return text;
}

bool IsUsable(const Window& control)
{
    return control.IsVisible() && control.IsEnabled();
}

// What the user sees of a dialog: a dialog whose look has not changed since
// the last press is not pressed again at once.
std::wstring LookOf(const std::vector<Window>& controls)
{
    std::wstring look;
    for (const Window& control : controls)
        look += control.ClassName() + L'|' + TextOf(control) + (IsUsable(control) ? L"|1" : L"|0") +
                (IsCheckBox(control) && control.IsChecked() ? L"|x\n" : L"|\n");
    return look;
}

// The control a user would click next, if any.
std::optional<Window> NextClick(const std::vector<Window>& controls)
{
    for (const Window& control : controls)
        if (IsCheckBox(control) && IsUsable(control) && !control.IsChecked())
            return control;
    for (const wchar_t* text : kButtons)
        for (const Window& control : controls)
            if (control.ClassName() == L"Button" && IsUsable(control) && TextOf(control) == text)
                return control;
    return std::nullopt;
}

class Clicker {
public:
    explicit Clicker(std::wstring caption) : caption_(std::move(caption)) {}

    void Step()
    {
        for (HWND handle = ::FindWindowExW(nullptr, nullptr, nullptr, caption_.c_str()); handle;
             handle = ::FindWindowExW(nullptr, handle, nullptr, caption_.c_str())) {
            const Window dialog(handle);
            if (!IsUsable(dialog))
                continue;
            const std::vector<Window> controls = dialog.Descendants();
            const std::wstring look = LookOf(controls);
            if (look == lastLook_ && Clock::now() - lastPress_ < kPressAgain)
                continue;
            DWORD owner = 0;
            ::GetWindowThreadProcessId(handle, &owner);
            const std::optional<Window> control = NextClick(controls);
            if (!control || !IsDialogIdle(owner))
                continue;
            if (control->Click(ClickMethod::ButtonClick)) {
                lastLook_ = look;
                lastPress_ = Clock::now();
            }
            return;
        }
    }

private:
    std::wstring caption_;
    std::wstring lastLook_;
    Clock::time_point lastPress_;
};

// The processes the program starts, watched from when they are seen.
class ChildWatch {
public:
    explicit ChildWatch(DWORD parent) : parent_(parent) {}

    void Step()
    {
        for (auto& watch : watches_)
            watch.second->Read();
        if (Clock::now() - lastSearch_ < kChildSearch)
            return;
        lastSearch_ = Clock::now();
        const UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
            if (entry.th32ParentProcessID == parent_ && !Watched(entry.th32ProcessID))
                Watch(entry.th32ProcessID);
    }

    SIZE_T Peak() const
    {
        SIZE_T peak = 0;
        for (const auto& watch : watches_)
            peak = std::max(peak, watch.second->peak);
        return peak;
    }

private:
    bool Watched(DWORD id) const
    {
        return std::any_of(watches_.begin(), watches_.end(), [&](const auto& watch) { return watch.first == id; });
    }

    void Watch(DWORD id)
    {
        UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id));
        if (!process)
            return;
        auto watch = std::make_unique<PeakWatch>(process.Get());
        handles_.push_back(std::move(process));
        watches_.emplace_back(id, std::move(watch));
    }

    DWORD parent_;
    Clock::time_point lastSearch_;
    std::vector<UniqueKernelHandle> handles_;
    std::vector<std::pair<DWORD, std::unique_ptr<PeakWatch>>> watches_;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: click_through <caption> <program> [arguments]\n");
        return 2;
    }
    std::wstring commandLine = L"\"" + std::wstring(argv[2]) + L"\"";
    for (int i = 3; i < argc; ++i)
        commandLine += L" " + std::wstring(argv[i]);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    const Clock::time_point start = Clock::now();
    if (!::CreateProcessW(argv[2], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        std::fwprintf(stderr, L"click_through: %ls does not start: %lu\n", argv[2], ::GetLastError());
        return 1;
    }
    const UniqueKernelHandle process(started.hProcess);
    const UniqueKernelHandle thread(started.hThread);
    PeakWatch watch(process.Get());
    ChildWatch children(started.dwProcessId);
    Clicker clicker(argv[1]);
    while (!watch.WaitAndRead(kPollMs)) {
        if (Clock::now() - start > kGiveUp) {
            ::TerminateProcess(process.Get(), 1);
            std::fwprintf(stderr, L"click_through: %ls did not end\n", argv[2]);
            return 1;
        }
        children.Step();
        clicker.Step();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    DWORD code = 0;
    ::GetExitCodeProcess(process.Get(), &code);
    std::printf("%.6f %lu %llu %llu\n", seconds, code, static_cast<unsigned long long>(watch.peak),
                static_cast<unsigned long long>(children.Peak()));
    return 0;
}
